#pragma once
// A walk host that records what the walk shows and when it pumps, and lets a test act inside
// the pump as a nested command would.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scan/WalkHost.h"

namespace mosswick::testing {

class RecordingWalkHost : public WalkHost {
 public:
  bool abortRequested() const override {
    ++abortChecks;
    return abort;
  }
  void showDirectory(std::string_view directory) override { directory_ = directory; }
  void showEntry(std::string_view name) override {
    shown.push_back(directory_ + std::string(name));
    events.push_back("show " + shown.back());
  }
  void pumpMessages() override {
    ++pumps;
    events.push_back("pump");
    if (onPump) onPump(pumps);
  }

  bool abort = false;
  mutable int abortChecks = 0;
  int pumps = 0;
  std::vector<std::string> shown;   // directory + name, exact bytes
  std::vector<std::string> events;  // "show <path>" and "pump" in order
  std::function<void(int pumpNumber)> onPump;

 private:
  std::string directory_;
};

}  // namespace mosswick::testing
