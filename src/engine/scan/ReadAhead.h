#pragma once
// Warming the kernel's caches ahead of a walk, for a disk whose every request waits for the
// device. Threads list the directories the walk will enter, in its order and a bounded stretch
// ahead of it, and between listings ask for the details the walk will ask for, a few files at a
// time, so that many requests are in flight at once. They follow the walk's rules (never through a
// link, never onto another mount, never into a hidden folder), record nothing and decide nothing:
// the walk's results are the same with or without them.
//
// Where requests are fast (a warm cache, a local disk) the first few show it and the threads
// end; where they wait less than a device with a queue makes them, fewer threads start; with
// fewer than two processors none start.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace mosswick {

class FilterSelection;

enum class ReadAheadMode : unsigned char {
  Off,
  Measured,  // only where the first requests show a disk with latency
  Always,    // for tests and benchmarks: without measuring
};

struct ReadAheadSettings {
  ReadAheadMode mode = ReadAheadMode::Measured;
  unsigned threads = 24;  // requests in flight where each waits long; the threads mostly wait
  // Called on a read-ahead thread with every directory it opened (relative to the start, its
  // identity as the system tells it for the open handle); for tests.
  void (*opened)(std::string_view relative, std::uint64_t device, std::uint64_t inode) = nullptr;
  // Called once when everything found has been listed, unless it was stopped first; for tests.
  void (*finished)() = nullptr;
};

class ReadAhead {
 public:
  ReadAhead();
  ~ReadAhead();  // stop()
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Begins below directory (a resolved path ending with the separator), which the walk has open
  // as (device, inode) and has listed: subdirectories are the names it will enter, in its order,
  // each followed by '\0'. The names the walk examines are those selection takes now.
  void start(const ReadAheadSettings& settings, const std::string& directory, std::uint64_t device,
             std::uint64_t inode, std::string_view subdirectories,
             const FilterSelection& selection);
  // The walk has entered one more directory: the read-ahead may go one further.
  void entered();
  // Returns once every thread has ended and every handle it opened is closed; a thread waiting
  // for a request ends when that request returns.
  void stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace mosswick
