#pragma once
// Lets pending window messages run while a scan or a deletion works on this thread; they call
// it after every file. Painting is what costs, so the events run only when about 10 ms have
// passed since they last did, and the status line is given only the latest entry, then.

#include <QtGlobal>

#include <functional>
#include <string>
#include <string_view>

class QString;
class StatusLine;

class MessagePump {
 public:
  // Monotonic time in nanoseconds; tests pass a clock of their own.
  using Clock = std::function<qint64()>;
  static Clock SteadyClock();

  // The events run when this many milliseconds have passed since the last time they did, or
  // kShare times as long as that last run took (up to kIntervalMaxMs), so painting on a slow
  // display takes no more than about a tenth of a scan.
  static constexpr qint64 kIntervalMs = 10;
  static constexpr qint64 kIntervalMaxMs = 40;
  static constexpr qint64 kShare = 10;

  // beforeEvents runs at each real pump, after the status line and before the events.
  MessagePump(StatusLine& statusLine, std::function<void()> beforeEvents,
              Clock clock = SteadyClock());

  // The walked entry, kept until the next real pump and painted lower-cased.
  void showEntry(std::string_view directory, std::string_view name);
  // A text painted now; a kept entry is dropped.
  void showText(const QString& text);
  // Paints the kept entry now, if there is one.
  void flushStatus();

  // Runs the events when they are due.
  void pump();
  // The next pump runs the events whatever the clock says.
  void restart() { running_ = false; }

 private:
  StatusLine& statusLine_;
  std::function<void()> beforeEvents_;
  Clock clock_;
  bool running_ = false;  // lastPumpNs_ holds the time of a pump
  qint64 lastPumpNs_ = 0;
  qint64 intervalNs_ = kIntervalMs * 1000000;
  std::string pendingDirectory_;
  std::string pendingName_;
  bool statusPending_ = false;
};
