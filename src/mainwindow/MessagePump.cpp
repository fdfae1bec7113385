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

MessagePump::MessagePump(StatusLine& statusLine, std::function<void()> beforeEvents, Clock clock)
    : statusLine_(statusLine), beforeEvents_(std::move(beforeEvents)), clock_(std::move(clock)) {}

void MessagePump::showEntry(std::string_view directory, std::string_view name) {
  pendingDirectory_.assign(directory);
  pendingName_.assign(name);
  statusPending_ = true;
}

void MessagePump::showText(const QString& text) {
  statusPending_ = false;
  statusLine_.setText(text);
}

void MessagePump::flushStatus() {
  if (!statusPending_) return;
  statusPending_ = false;
  std::string line;
  line.reserve(2 + pendingDirectory_.size() + pendingName_.size());
  line += "  ";
  line += pendingDirectory_;
  line += pendingName_;
  for (char& c : line) c = mosswick::asciiLower(c);
  statusLine_.setText(uiText(line));
}

void MessagePump::pump() {
  if (running_ && clock_() - lastPumpNs_ < intervalNs_) return;
  running_ = true;
  lastPumpNs_ = clock_();
  flushStatus();
  beforeEvents_();
  QCoreApplication::processEvents();
  // A scan started from inside the events pumps too; the run is measured from the last pump.
  const qint64 now = clock_();
  intervalNs_ =
      std::clamp(kShare * (now - lastPumpNs_), kIntervalMs * 1000000, kIntervalMaxMs * 1000000);
  running_ = true;
  lastPumpNs_ = now;
}
