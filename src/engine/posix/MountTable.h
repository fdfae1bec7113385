#pragma once
// Reading the kernel's mount table and deciding which mounts are drives. Split from
// ListDrives so the rules can be tried on made-up tables and device trees.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "scan/Drives.h"

namespace mosswick {

struct MountEntry {
  unsigned major = 0;
  unsigned minor = 0;
  std::string root;        // the mounted subtree of its file system ("/" for a whole one)
  std::string mountPoint;  // unescaped
  std::string fsType;
  std::string source;    // unescaped
  bool pseudo = false;   // proc, tmpfs, overlay ...: libmount's judgement
  bool network = false;  // nfs, cifs, sshfs ...: libmount's judgement
  bool hidden = false;   // over-mounted, or on a mount that is: libmount's over-mount test
};

// A table in the form of /proc/self/mountinfo, read by libmount; lines it cannot read are
// passed over. Empty if the file cannot be opened.
std::vector<MountEntry> ReadMountInfo(const std::string& path);

// What the rules need to know about the device a mount sits on beyond the mount table.
class DeviceFacts {
 public:
  virtual ~DeviceFacts() = default;
  virtual bool isRemovable(const MountEntry& mount) const = 0;   // USB stick, SD card ...
  virtual std::string label(const MountEntry& mount) const = 0;  // "" if none
};

// The device a mount lies on: the block node its source names (the node's own number, not that
// of the folder holding it), else the table's numbers, which btrfs and FUSE make up.
dev_t DeviceOf(const MountEntry& mount);

// The facts as this machine tells them: sysfs says what is removable, udev's by-label links
// name the labels. Tests pass folders of their own.
class MachineDeviceFacts : public DeviceFacts {
 public:
  explicit MachineDeviceFacts(std::string sysfs = "/sys",
                              const std::string& labelLinks = "/dev/disk/by-label");
  bool isRemovable(const MountEntry& mount) const override;
  std::string label(const MountEntry& mount) const override;

 private:
  std::string sysfs_;
  std::map<dev_t, std::string> labels_;
};

// Whether block device major:minor is plugged in and out: its disk is flagged removable, hangs
// on USB or is an SD card. sysfs is where sysfs is mounted, "/sys".
bool IsRemovableDevice(const std::string& sysfs, unsigned major, unsigned minor);

std::vector<Drive> DrivesFromMounts(const std::vector<MountEntry>& mounts,
                                    const DeviceFacts& facts);

}  // namespace mosswick
