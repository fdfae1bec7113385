#pragma once
// Lets pending window messages run while a scan or a deletion works on this thread; they call
// it after every file. The events run when about 10 ms have passed since they last did, so the
// window answers at once. Painting is what costs: what the user watches go by (the latest entry
// in the status line, the list and its counter) is brought up to date at a slower pace, still
// quicker than anyone reads it.

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

class QString;
class StatusLine;

class MessagePump {
 public:
  // Monotonic time; tests pass a clock of their own.
  using Clock = std::function<std::chrono::nanoseconds()>;
  static Clock SteadyClock();

  // The events run when kInterval has passed since the last time they did, or kShare times as
  // long as that last run took (up to kIntervalMax), so painting on a slow display takes no
  // more than about a tenth of a scan.
  static constexpr std::chrono::milliseconds kInterval{10};
  static constexpr std::chrono::milliseconds kIntervalMax{40};
  static constexpr int kShare = 10;

  // The status line, and whatever beforeEvents brings up to date, are renewed at a pump when
  // kShowInterval has passed since they last were, or kShowShare times as long as that pump
  // took (up to kShowIntervalMax), so painting takes about a hundredth of a scan.
  static constexpr std::chrono::milliseconds kShowInterval{50};
  static constexpr std::chrono::milliseconds kShowIntervalMax{250};
  static constexpr int kShowShare = 80;

  // Reading the clock costs more than a file's pump otherwise does: it is read at every
  // kCallsPerClockRead-th call only, a few hundredths of a millisecond apart while files go by.
  static constexpr int kCallsPerClockRead = 32;

  // beforeEvents runs at each pump that renews the view, after the status line (which then
  // tells a screen reader of its text when that is due) and before the events.
  MessagePump(StatusLine& statusLine, std::function<void()> beforeEvents,
              Clock clock = SteadyClock(), int callsPerClockRead = kCallsPerClockRead);

  // The walked directory, and an entry of it by name: kept until the view is next renewed,
  // then painted together lower-cased. A walk shows every entry, so the name is one plain byte
  // copy into a buffer that only ever grows.
  void showDirectory(std::string_view directory) { pendingDirectory_.assign(directory); }
  void showEntry(std::string_view name) {
    if (name.size() > pendingName_.size()) pendingName_.resize(name.size());
    std::memcpy(pendingName_.data(), name.data(), name.size());
    pendingNameLength_ = name.size();
    statusPending_ = true;
  }
  // A text painted now; a kept entry is dropped.
  void showText(const QString& text);
  // Paints the kept entry now, if there is one.
  void flushStatus();

  // Runs the events when they are due, and renews the view first when that is due. Inline:
  // a walk calls it after every file, and most calls only count.
  void pump() {
    if (running_ && ++calls_ < callsPerClockRead_) return;
    runEventsIfDue();
  }
  // The next pump renews the view and runs the events whatever the clock says.
  void restart() {
    running_ = false;
    calls_ = 0;
  }

 private:
  // Reads the clock; renews the view and runs the events when each is due.
  void runEventsIfDue();

  StatusLine& statusLine_;
  std::function<void()> beforeEvents_;
  Clock clock_;
  int callsPerClockRead_;
  int calls_ = 0;         // since the clock was last read
  bool running_ = false;  // lastPump_ and lastShow_ hold times of pumps
  std::chrono::nanoseconds lastPump_{0};
  std::chrono::nanoseconds interval_ = kInterval;
  std::chrono::nanoseconds lastShow_{0};
  std::chrono::nanoseconds showInterval_ = kShowInterval;
  std::string pendingDirectory_;
  std::string pendingName_;  // only the first pendingNameLength_ bytes count
  std::size_t pendingNameLength_ = 0;
  bool statusPending_ = false;
};
