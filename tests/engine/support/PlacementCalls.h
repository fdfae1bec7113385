#pragma once
// A window placement target that keeps every call it is given, as "Top=12", in order.

#include <string>
#include <vector>

#include "settings/StoredSettings.h"

namespace mosswick::testing {

struct PlacementCalls : PlacementTarget {
  std::vector<std::string> calls;
  void setTop(int v) override { calls.push_back("Top=" + std::to_string(v)); }
  void setLeft(int v) override { calls.push_back("Left=" + std::to_string(v)); }
  void setHeight(int v) override { calls.push_back("height=" + std::to_string(v)); }
  void setWidth(int v) override { calls.push_back("width=" + std::to_string(v)); }
};

}  // namespace mosswick::testing
