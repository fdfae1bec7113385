#include "scan/Drives.h"

namespace mosswick {

// The same on every platform: the layer below only tells each drive's kind.
std::vector<std::string> FixedDiskRoots() {
  std::vector<std::string> roots;
  for (const Drive& drive : ListDrives())
    if (drive.kind == DriveKind::Fixed) roots.push_back(drive.root);
  return roots;
}

}  // namespace mosswick
