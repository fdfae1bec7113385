#pragma once
// Reading the kernel's mount table and deciding which mounts are drives. Split from
// ListDrives so the rules can be tried on made-up tables.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/Drives.h"

namespace mosswick {

struct MountEntry {
  unsigned major = 0;
  unsigned minor = 0;
  std::string root;        // the mounted subtree of its file system ("/" for a whole one)
  std::string mountPoint;  // unescaped
  std::string fsType;
  std::string source;
};

// Lines of /proc/self/mountinfo; malformed lines are passed over.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// What the rules need to know about a block device beyond the mount table.
class DeviceFacts {
 public:
  virtual ~DeviceFacts() = default;
  virtual bool isRemovable(unsigned major, unsigned minor) const = 0;   // USB stick, SD card ...
  virtual std::string label(unsigned major, unsigned minor) const = 0;  // "" if none
};

std::vector<Drive> DrivesFromMounts(const std::vector<MountEntry>& mounts,
                                    const DeviceFacts& facts);

}  // namespace mosswick
