/*
 * Turns a signal into a call of `end` on the GUI thread. The handler, which may do almost nothing,
 * sets a flag and writes a byte to a pipe; the socket notifier wakes the event loop, and
 * readPipe() drains the pipe and runs the callback once. The pipe's write end and the flag are
 * process-wide, so two watchers must not overlap.
 */
#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

volatile sig_atomic_t gWriteEnd = -1;
volatile sig_atomic_t gArrived = 0;

// Async-signal-safe: write(2) only, errno kept for the code it interrupted.
extern "C" void WriteSignalToPipe(int signal) {
  gArrived = 1;
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  if (gWriteEnd >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(gWriteEnd, &number, 1);
  }
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> end, QObject* parent)
    : QObject(parent), end_(std::move(end)) {
  gArrived = 0;
  int ends[2];
  // Non-blocking at both ends: the handler cannot hang on a full pipe, and readPipe() stops once
  // the pipe is empty. Without a pipe no handler is installed and the signals keep their handling.
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("mosswick: pipe for signals");
    return;
  }
  readEnd_ = ends[0];
  gWriteEnd = ends[1];
  notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
  for (const int signal : kSignals) {
    struct sigaction current = {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_handler = WriteSignalToPipe;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    ::sigaction(signal, &action, nullptr);
  }
}

TerminationSignals::~TerminationSignals() {
  for (const int signal : kSignals) {
    struct sigaction current = {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == WriteSignalToPipe)
      ::signal(signal, SIG_DFL);
  }
  gArrived = 0;  // a request belongs to the watcher that caught it
  if (readEnd_ < 0) return;
  const int writeEnd = gWriteEnd;
  // Cleared before the close, so a late handler cannot write to a closed or reused descriptor.
  gWriteEnd = -1;
  ::close(writeEnd);
  delete notifier_;
  ::close(readEnd_);
}

bool TerminationSignals::arrived() {
  return gArrived != 0;
}

void TerminationSignals::readPipe() {
  unsigned char numbers[16];
  bool any = false;
  while (::read(readEnd_, numbers, sizeof numbers) > 0) any = true;
  if (!any || received_) return;
  // Set before the call, so a second signal read while `end_` runs does not start it again.
  received_ = true;
  if (end_) end_();
}
