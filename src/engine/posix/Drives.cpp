#include <dirent.h>
#include <libmount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>

#include "posix/MountTable.h"
#include "scan/Drives.h"

namespace mosswick {

namespace {

bool Under(std::string_view path, std::string_view folder) {
  return path == folder || (path.size() > folder.size() &&
                            path.substr(0, folder.size()) == folder && path[folder.size()] == '/');
}

// Places where the system keeps its own file systems; no user looks for a drive there.
bool IsSystemPlace(std::string_view mountPoint) {
  if (Under(mountPoint, "/run/media")) return false;
  for (std::string_view folder : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap", "/var/lib",
                                  "/var/snap", "/efi", "/tmp", "/var/tmp"})
    if (Under(mountPoint, folder)) return true;
  return false;
}

bool IsOptical(const MountEntry& m) {
  return m.fsType == "iso9660" || m.fsType == "udf" || m.source.rfind("/dev/sr", 0) == 0 ||
         m.source.rfind("/dev/scd", 0) == 0;
}

// A disk's file system names its device file; what names none (a FUSE program, a cluster) is no
// disk of this machine that a user would call fixed. zfs datasets are the exception, see below.
bool OnDeviceFile(const MountEntry& m) {
  return m.source.rfind("/dev/", 0) == 0;
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string Text(const char* text) {
  return text != nullptr ? text : "";
}

libmnt_fs* MountWithId(libmnt_table* table, int id) {
  libmnt_fs* fs = nullptr;
  const std::unique_ptr<libmnt_iter, decltype(&mnt_free_iter)> iter(mnt_new_iter(MNT_ITER_FORWARD),
                                                                    &mnt_free_iter);
  while (iter && mnt_table_next_fs(table, iter.get(), &fs) == 0)
    if (mnt_fs_get_id(fs) == id) return fs;
  return nullptr;
}

// No path leads into a mount that another stands over, nor into one mounted on such a mount:
// up the chain of parents, each is asked whether a mount other than the one below it in the
// chain stands over it.
bool IsHidden(libmnt_table* table, libmnt_fs* fs) {
  libmnt_fs* below = nullptr;
  // The kernel's mounts form a tree; the count of steps only ends a made-up table that loops.
  for (int steps = mnt_table_get_nents(table); fs != nullptr && steps > 0; --steps) {
    libmnt_fs* over = nullptr;
    if (mnt_table_over_fs(table, fs, &over) == 0 && over != fs && over != below) return true;
    below = fs;
    fs = MountWithId(table, mnt_fs_get_parent_id(fs));
  }
  return false;
}

// udev names a label's link with blanks, slashes and backslashes written as \xHH.
std::string UnescapedLinkName(const std::string& raw) {
  std::string name;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw.compare(i, 2, "\\x") == 0 && i + 3 < raw.size() &&
        std::isxdigit(static_cast<unsigned char>(raw[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(raw[i + 3]))) {
      name += static_cast<char>(std::stoi(raw.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      name += raw[i];
    }
  }
  return name;
}

}  // namespace

dev_t DeviceOf(const MountEntry& mount) {
  struct stat st;
  if (mount.source.starts_with('/') && ::stat(mount.source.c_str(), &st) == 0 &&
      S_ISBLK(st.st_mode))
    return st.st_rdev;
  return ::makedev(mount.major, mount.minor);
}

MachineDeviceFacts::MachineDeviceFacts(std::string sysfs, const std::string& labelLinks)
    : sysfs_(std::move(sysfs)) {
  DIR* dir = ::opendir(labelLinks.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    struct stat st;
    if (::stat((labelLinks + "/" + entry->d_name).c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
      continue;
    labels_[st.st_rdev] = UnescapedLinkName(entry->d_name);
  }
  ::closedir(dir);
}

bool MachineDeviceFacts::isRemovable(const MountEntry& mount) const {
  const dev_t device = DeviceOf(mount);
  return IsRemovableDevice(sysfs_, ::major(device), ::minor(device));
}

std::string MachineDeviceFacts::label(const MountEntry& mount) const {
  const auto it = labels_.find(DeviceOf(mount));
  return it == labels_.end() ? std::string() : it->second;
}

std::vector<MountEntry> ReadMountInfo(const std::string& path) {
  std::vector<MountEntry> mounts;
  const std::unique_ptr<libmnt_table, decltype(&mnt_unref_table)> table(mnt_new_table(),
                                                                        &mnt_unref_table);
  if (!table || mnt_table_parse_file(table.get(), path.c_str()) != 0) return mounts;
  const std::unique_ptr<libmnt_iter, decltype(&mnt_free_iter)> iter(mnt_new_iter(MNT_ITER_FORWARD),
                                                                    &mnt_free_iter);
  if (!iter) return mounts;
  libmnt_fs* fs = nullptr;
  while (mnt_table_next_fs(table.get(), iter.get(), &fs) == 0) {
    MountEntry m;
    const dev_t device = mnt_fs_get_devno(fs);
    m.major = ::major(device);
    m.minor = ::minor(device);
    m.root = Text(mnt_fs_get_root(fs));
    m.mountPoint = Text(mnt_fs_get_target(fs));
    m.fsType = Text(mnt_fs_get_fstype(fs));
    m.source = Text(mnt_fs_get_source(fs));
    m.pseudo = mnt_fs_is_pseudofs(fs) != 0;
    m.network = mnt_fs_is_netfs(fs) != 0;
    m.hidden = IsHidden(table.get(), fs);
    mounts.push_back(std::move(m));
  }
  return mounts;
}

bool IsRemovableDevice(const std::string& sysfs, unsigned major, unsigned minor) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path device = fs::canonical(
      fs::path(sysfs) / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor)),
      error);
  if (error) return false;
  // A partition's flags sit on its disk, one folder up.
  if (fs::exists(device / "partition", error)) device = device.parent_path();
  if (FirstLine(device / "removable") == "1") return true;
  // USB disks call themselves fixed, yet are plugged in and out.
  for (const fs::path& part : device)
    if (part.native().rfind("usb", 0) == 0) return true;
  // An SD card, not the eMMC soldered on beside it on the same bus.
  return FirstLine(device / "device" / "type") == "SD";
}

std::vector<Drive> DrivesFromMounts(const std::vector<MountEntry>& mounts,
                                    const DeviceFacts& facts) {
  std::vector<const MountEntry*> visible;
  for (const MountEntry& m : mounts)
    if (!m.hidden) visible.push_back(&m);
  // By mount point, so "/" comes first.
  std::ranges::stable_sort(visible, {}, &MountEntry::mountPoint);

  std::vector<Drive> drives;
  for (const MountEntry* m : visible) {
    const std::string& point = m->mountPoint;
    const bool root = point == "/";
    // A bound subtree is no drive of its own; btrfs shows its subvolumes the same way.
    if (!root && (IsSystemPlace(point) || (m->root != "/" && m->fsType != "btrfs"))) continue;
    Drive drive{WithSlash(point), {}, DriveKind::Other};
    if (m->network) {
      drive.kind = DriveKind::Network;
      drive.label = m->source;
    } else if (root) {
      drive.kind = DriveKind::Fixed;  // a container's overlay too
      drive.label = facts.label(*m);
    } else if (m->pseudo) {
      continue;  // tmpfs, overlays, autofs and the like
    } else if (IsOptical(*m)) {
      drive.kind = DriveKind::Optical;
      drive.label = facts.label(*m);
    } else if (OnDeviceFile(*m)) {
      drive.kind = facts.isRemovable(*m) ? DriveKind::Removable : DriveKind::Fixed;
      drive.label = facts.label(*m);
    } else if (m->fsType == "zfs") {
      // A dataset names its pool, not a device file, yet lies on this machine's own disks.
      drive.kind = DriveKind::Fixed;
    }
    drives.push_back(std::move(drive));
  }
  return drives;
}

std::vector<Drive> ListDrives() {
  std::vector<Drive> drives =
      DrivesFromMounts(ReadMountInfo("/proc/self/mountinfo"), MachineDeviceFacts());
  if (drives.empty() || drives.front().root != "/")
    drives.insert(drives.begin(), Drive{"/", "", DriveKind::Fixed});
  return drives;
}

std::string StartDirectory() {
  return "/";
}

}  // namespace mosswick
