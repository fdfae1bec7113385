#pragma once
// The recursive walk from one directory: files first, then subdirectories, depth first.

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

// directory ends with '/'. A directory that cannot be read is passed over silently.
void ScanDirectory(const std::string& directory, ScanContext& context);

}  // namespace mosswick
