#pragma once
// One scan as the window runs it, with a host that records what the walk shows and pumps, the
// default filters and the list it fills.

#include <algorithm>
#include <string>
#include <vector>

#include "WalkHostFake.h"
#include "scan/DirectoryWalk.h"
#include "scan/FilterCatalogue.h"
#include "scan/FoundFiles.h"

namespace mosswick::testing {

struct Scan {
  RecordingWalkHost host;
  DefaultFilterSelection selection;
  FoundFileList found;
  ReadAheadSettings readAhead;

  // Gives the number of directories not read whole.
  std::size_t run(const std::string& directory) {
    ScanContext context{host, selection, found, readAhead};
    return ScanDirectory(directory, context);
  }
  // The recorded paths in the list's order.
  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < found.size(); ++i) out.push_back(found.at(i).path());
    return out;
  }
  std::vector<std::string> sortedPaths() const {
    std::vector<std::string> out = paths();
    std::sort(out.begin(), out.end());
    return out;
  }
  // Turns a filter on or off by its check box's name ("CheckBox100").
  void check(const char* checkBox, bool on = true) {
    selection.setChecked(*FilterRowOf(checkBox), on);
  }
};

}  // namespace mosswick::testing
