#include <dirent.h>
#include <libmount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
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

class SysfsDeviceFacts : public DeviceFacts {
 public:
  SysfsDeviceFacts() { readLabels(); }

  bool isRemovable(const MountEntry& mount) const override {
    const dev_t device = deviceOf(mount);
    return IsRemovableDevice("/sys", ::major(device), ::minor(device));
  }

  std::string label(const MountEntry& mount) const override {
    const auto it = labels_.find(deviceOf(mount));
    return it == labels_.end() ? std::string() : it->second;
  }

 private:
  // The mount table gives btrfs and FUSE file systems numbers of their own; the device file
  // tells the disk's.
  static dev_t deviceOf(const MountEntry& mount) {
    struct stat st;
    if (OnDeviceFile(mount) && ::stat(mount.source.c_str(), &st) == 0 && S_ISBLK(st.st_mode))
      return st.st_rdev;
    return ::makedev(mount.major, mount.minor);
  }

  void readLabels() {
    const std::string folder = "/dev/disk/by-label/";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      struct stat st;
      if (::stat((folder + entry->d_name).c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) continue;
      // udev writes unusual characters as \xHH.
      std::string name, raw = entry->d_name;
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
      labels_[st.st_rdev] = name;
    }
    ::closedir(dir);
  }

  std::map<dev_t, std::string> labels_;
};

std::string Text(const char* text) {
  return text != nullptr ? text : "";
}

}  // namespace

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
  // A later mount on the same point hides the earlier one.
  std::map<std::string, const MountEntry*> visible;
  for (const MountEntry& m : mounts) visible[m.mountPoint] = &m;

  std::vector<Drive> drives;
  for (const auto& [point, m] : visible) {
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
  // The map keeps mount points sorted, so "/" already comes first.
  return drives;
}

std::vector<Drive> ListDrives() {
  SysfsDeviceFacts facts;
  std::vector<Drive> drives = DrivesFromMounts(ReadMountInfo("/proc/self/mountinfo"), facts);
  if (drives.empty() || drives.front().root != "/")
    drives.insert(drives.begin(), Drive{"/", "", DriveKind::Fixed});
  return drives;
}

std::string StartDirectory() {
  return "/";
}

}  // namespace mosswick
