#pragma once
// The drives a user sees, with their kind, and which of them are fixed disks. On Linux these
// are mounted file systems; on Windows the drive letters.

#include <string>
#include <vector>

namespace mosswick {

enum class DriveKind { Fixed, Removable, Network, Optical, Other };

struct Drive {
  std::string root;  // ends with the path separator: "/home/", "C:\"
  std::string label;
  DriveKind kind;
};

// Stable order: "/" first, then by mount point; on Windows by letter.
std::vector<Drive> ListDrives();
// Roots of the local, non-removable disks, in the same order.
std::vector<std::string> FixedDiskRoots();
// Where a scan starts until the user chooses: the system's root, "/"; on Windows "c:\".
std::string StartDirectory();

}  // namespace mosswick
