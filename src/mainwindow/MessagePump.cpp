/*
 * Rations how often a long job on this thread lets Qt handle events. showEntry() only stores
 * bytes, pump() counts calls, and runEventsIfDue() reads the clock and decides: the events wait
 * for interval_, renewing the view for showInterval_ as well. Both waits are recomputed from how
 * long the last round took, so slow painting is followed by longer gaps.
 */
#include "mainwindow/MessagePump.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

#include "mainwindow/StatusLine.h"
#include "text/AsciiCase.h"
#include "widgets/UiText.h"

MessagePump::Clock MessagePump::SteadyClock() {
  return [] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  };
}

MessagePump::MessagePump(StatusLine& statusLine, std::function<void()> beforeEvents, Clock clock,
                         int callsPerClockRead)
    : statusLine_(statusLine),
      beforeEvents_(std::move(beforeEvents)),
      clock_(std::move(clock)),
      callsPerClockRead_(std::max(1, callsPerClockRead)) {}

void MessagePump::showText(const QString& text) {
  statusPending_ = false;
  statusLine_.setText(text);
}

void MessagePump::flushStatus() {
  if (!statusPending_) return;
  statusPending_ = false;
  std::string line = "  ";
  line.append(pendingDirectory_).append(pendingName_, 0, pendingNameLength_);
  for (char& c : line) c = mosswick::asciiLower(c);
  statusLine_.setText(uiText(line));
}

void MessagePump::runEventsIfDue() {
  using std::chrono::nanoseconds;
  calls_ = 0;
  const nanoseconds start = clock_();
  if (running_ && start - lastPump_ < interval_) return;
  const bool show = !running_ || start - lastShow_ >= showInterval_;
  running_ = true;
  lastPump_ = start;
  if (show) {
    lastShow_ = start;
    flushStatus();
    statusLine_.announceIfDue(start.count());
    beforeEvents_();
  }
  QCoreApplication::processEvents();
  // A scan started from inside the events pumps too; the run is measured from the last pump.
  const nanoseconds now = clock_();
  const nanoseconds took = now - lastPump_;
  // A round of 2 ms gives a wait of 10 * 2 = 20 ms; one of 0.5 ms would give 5 and is raised to
  // 10, one of 6 ms would give 60 and is cut to 40.
  interval_ = std::clamp<nanoseconds>(kShare * took, kInterval, kIntervalMax);
  if (show)
    showInterval_ = std::clamp<nanoseconds>(kShowShare * took, kShowInterval, kShowIntervalMax);
  // Set again because a restart() called from within the events clears it.
  running_ = true;
  calls_ = 0;
  lastPump_ = now;
}
