#pragma once
// What the directory walk asks of the main window.

#include <string_view>

namespace mosswick {

class WalkHost {
 public:
  virtual ~WalkHost() = default;

  virtual bool abortRequested() const = 0;
  // The status line becomes "  " + asciiLower(directory + name) for each entry walked. The
  // directory is told before the entries it holds (and again after a walk started inside
  // pumpMessages has told its own), each entry then by its name alone: a host that paints only
  // the latest text copies a directory once, not once for every entry in it.
  virtual void showDirectory(std::string_view directory) = 0;
  virtual void showEntry(std::string_view name) = 0;
  // Let pending window messages run; nested commands run inside this call.
  virtual void pumpMessages() = 0;
};

}  // namespace mosswick
