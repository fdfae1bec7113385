#pragma once
// The walk from one directory: files first, then subdirectories, depth first.

#include <cstddef>
#include <string>

#include "scan/ReadAhead.h"

namespace mosswick {

class FilterSelection;
class FoundFileList;
class WalkHost;

struct ScanContext {
  WalkHost& host;
  const FilterSelection& selection;
  FoundFileList& found;
  ReadAheadSettings readAhead{};
};

// From directory, a path as a user names it; the entries name the directories themselves, links
// and ".." resolved. Messages run after every entry and before every subdirectory, and a stop
// request seen then ends the walk, also in the middle of a listing. A directory the user may
// not read, or that is gone, is passed over silently; gives the number of directories that
// could not be read whole for any other reason (an I/O error, a name the system refuses, no
// handles or memory left).
std::size_t ScanDirectory(const std::string& directory, ScanContext& context);

}  // namespace mosswick
