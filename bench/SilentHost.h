#pragma once
// The walk with nothing to show and no messages to run: the engine alone, what the window's
// scan and the other tools are measured against.

#include <string_view>

#include "scan/WalkHost.h"

class SilentHost : public mosswick::WalkHost {
 public:
  bool abortRequested() const override { return false; }
  void showDirectory(std::string_view) override {}
  void showEntry(std::string_view) override {}
  void pumpMessages() override {}
};
