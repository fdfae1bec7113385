#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "posix/MountTable.h"
#include "scan/Drives.h"

namespace mosswick {

namespace {

std::string Unescape(std::string_view text) {  // mountinfo writes blanks etc. as \ooo
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size()) {
      const std::string_view digits = text.substr(i + 1, 3);
      if (digits.size() == 3 &&
          std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out +=
            static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t begin = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > begin) words.push_back(line.substr(begin, i - begin));
  }
  return words;
}

const std::set<std::string_view>& NetworkTypes() {
  static const std::set<std::string_view> types{
      "nfs",       "nfs4",           "cifs",   "smb3",  "smbfs",      "ncpfs",       "afs",
      "ceph",      "glusterfs",      "9p",     "davfs", "fuse.sshfs", "fuse.rclone", "fuse.davfs2",
      "fuse.s3fs", "fuse.glusterfs", "lustre", "gpfs"};
  return types;
}

const std::set<std::string_view>& DiskTypes() {
  static const std::set<std::string_view> types{
      "ext2",     "ext3", "ext4",     "xfs",    "btrfs", "zfs",   "f2fs",    "jfs",
      "reiserfs", "vfat", "msdos",    "exfat",  "ntfs",  "ntfs3", "fuseblk", "hfs",
      "hfsplus",  "apfs", "bcachefs", "nilfs2", "ufs",   "minix"};
  return types;
}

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

bool IsNetwork(const MountEntry& m) {
  return NetworkTypes().count(m.fsType) > 0 || m.fsType.rfind("nfs", 0) == 0 ||
         m.source.rfind("//", 0) == 0;
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

class SysfsDeviceFacts : public DeviceFacts {
 public:
  SysfsDeviceFacts() { readLabels(); }

  bool isRemovable(unsigned major, unsigned minor) const override {
    const std::string device =
        "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    char target[4096];
    const ssize_t length = ::readlink(device.c_str(), target, sizeof target - 1);
    if (length <= 0) return false;
    const std::string resolved(target, static_cast<std::size_t>(length));
    if (resolved.find("/usb") != std::string::npos || resolved.find("/mmc") != std::string::npos)
      return true;
    // A partition's flag sits on its disk, one folder up.
    for (const std::string& flag : {device + "/removable", device + "/../removable"}) {
      std::ifstream in(flag);
      int value = 0;
      if (in >> value) return value == 1;
    }
    return false;
  }

  std::string label(unsigned major, unsigned minor) const override {
    const auto it = labels_.find(::makedev(major, minor));
    return it == labels_.end() ? std::string() : it->second;
  }

 private:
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

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> mounts;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::vector<std::string_view> words = Words(text.substr(start, end - start));
    start = end + 1;
    // id parent major:minor root mountpoint options [optional...] - type source superoptions
    const auto dash = std::find(words.begin(), words.end(), std::string_view("-"));
    if (words.size() < 5 || dash == words.end() || words.end() - dash < 3 ||
        dash - words.begin() < 6)
      continue;
    MountEntry m;
    const std::string_view device = words[2];
    const std::size_t colon = device.find(':');
    if (colon == std::string_view::npos) continue;
    try {
      m.major = static_cast<unsigned>(std::stoul(std::string(device.substr(0, colon))));
      m.minor = static_cast<unsigned>(std::stoul(std::string(device.substr(colon + 1))));
    } catch (const std::exception&) {
      continue;
    }
    m.root = Unescape(words[3]);
    m.mountPoint = Unescape(words[4]);
    m.fsType = Unescape(dash[1]);
    m.source = Unescape(dash[2]);
    mounts.push_back(std::move(m));
  }
  return mounts;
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
    if (IsNetwork(*m)) {
      drive.kind = DriveKind::Network;
      drive.label = m->source;
    } else if (IsOptical(*m)) {
      drive.kind = DriveKind::Optical;
      drive.label = facts.label(m->major, m->minor);
    } else if (DiskTypes().count(m->fsType) > 0 || root) {
      drive.kind =
          facts.isRemovable(m->major, m->minor) && !root ? DriveKind::Removable : DriveKind::Fixed;
      drive.label = facts.label(m->major, m->minor);
    } else {
      continue;  // tmpfs, overlays, fuse helpers and the like
    }
    drives.push_back(std::move(drive));
  }
  // The map keeps mount points sorted, so "/" already comes first.
  return drives;
}

std::vector<Drive> ListDrives() {
  std::ifstream in("/proc/self/mountinfo");
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<MountEntry> mounts = ParseMountInfo(text.str());
  SysfsDeviceFacts facts;
  std::vector<Drive> drives = DrivesFromMounts(mounts, facts);
  if (drives.empty() || drives.front().root != "/")
    drives.insert(drives.begin(), Drive{"/", "", DriveKind::Fixed});
  return drives;
}

std::string StartDirectory() {
  return "/";
}

}  // namespace mosswick
