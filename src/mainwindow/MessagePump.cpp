#include "mainwindow/MessagePump.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

#include "mainwindow/StatusLine.h"
#include "text/AsciiCase.h"
#include "widgets/UiText.h"

MessagePump::Clock MessagePump::SteadyClock() {
  return [] {
    return static_cast<qint64>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
  };
}

MessagePump::MessagePump(StatusLine& statusLine, std::function<void()> beforeEvents, Clock clock,
                         int callsPerLook)
    : statusLine_(statusLine),
      beforeEvents_(std::move(beforeEvents)),
      clock_(std::move(clock)),
      callsPerLook_(std::max(1, callsPerLook)) {}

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

void MessagePump::look() {
  calls_ = 0;
  const qint64 start = clock_();
  if (running_ && start - lastPumpNs_ < intervalNs_) return;
  const bool show = !running_ || start - lastShowNs_ >= showIntervalNs_;
  running_ = true;
  lastPumpNs_ = start;
  if (show) {
    lastShowNs_ = start;
    flushStatus();
    statusLine_.announceIfDue(start);
    beforeEvents_();
  }
  QCoreApplication::processEvents();
  // A scan started from inside the events pumps too; the run is measured from the last pump.
  const qint64 now = clock_();
  const qint64 took = now - lastPumpNs_;
  intervalNs_ = std::clamp(kShare * took, kIntervalMs * 1000000, kIntervalMaxMs * 1000000);
  if (show)
    showIntervalNs_ =
        std::clamp(kShowShare * took, kShowIntervalMs * 1000000, kShowIntervalMaxMs * 1000000);
  running_ = true;
  calls_ = 0;
  lastPumpNs_ = now;
}
