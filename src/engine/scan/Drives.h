#pragma once
// The mounted file systems a user sees as drives, and which of them are fixed disks.

#include <string>
#include <vector>

namespace mosswick {

enum class DriveKind { Fixed, Removable, Network, Optical, Other };

struct Drive {
  std::string root;  // ends with '/'
  std::string label;
  DriveKind kind;
};

// Stable order: "/" first, then by mount point.
std::vector<Drive> ListDrives();
// Roots of the local, non-removable disks, in the same order.
std::vector<std::string> FixedDiskRoots();

}  // namespace mosswick
