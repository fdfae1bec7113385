#pragma once
// What the directory walk asks of the main window.

#include <string_view>

namespace mosswick {

class WalkHost {
 public:
  virtual ~WalkHost() = default;

  virtual bool abortRequested() const = 0;
  // The status line becomes "  " + asciiLower(directory + name). Passed in pieces so a host that
  // paints only the latest text need not build a string for every entry.
  virtual void showEntry(std::string_view directory, std::string_view name) = 0;
  // Let pending window messages run; nested commands run inside this call.
  virtual void pumpMessages() = 0;
};

}  // namespace mosswick
