#pragma once
// The walk from one directory: files first, then subdirectories, depth first.

#include <string>

namespace mosswick {

class FilterSelection;
class FoundFileList;
class WalkHost;

struct ScanContext {
  WalkHost& host;
  const FilterSelection& selection;
  FoundFileList& found;
};

// From directory, a path as a user names it; the entries name the directories themselves, links
// and ".." resolved. A directory that cannot be read is passed over silently.
void ScanDirectory(const std::string& directory, ScanContext& context);

}  // namespace mosswick
