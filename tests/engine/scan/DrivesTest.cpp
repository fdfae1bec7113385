#include "scan/Drives.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "Mounts.h"
#include "TempTree.h"
#include "posix/MountTable.h"

namespace mosswick {
namespace {

using testing::BindMount;
using testing::TempTree;

// A made-up sysfs: /sys/dev/block/M:m links into /sys/devices, as the kernel lays it out.
// Disks hold their "removable" flag, partitions a "partition" file.
struct BlockDevice {
  std::string numbers;  // "8:17"
  std::string path;     // below devices/
  bool partition;
  std::string removable;  // of the disk, "" for a partition
  std::string cardType;   // of an MMC or SD card's disk: the card's "type", else ""
};

void MakeSysfs(TempTree& sysfs, const std::vector<BlockDevice>& devices) {
  for (const BlockDevice& d : devices) {
    sysfs.dir("devices/" + d.path);
    if (d.partition) sysfs.fileWithText("devices/" + d.path + "/partition", "1\n");
    if (!d.removable.empty())
      sysfs.fileWithText("devices/" + d.path + "/removable", d.removable + "\n");
    if (!d.cardType.empty()) {
      // The disk's "device" links to the card, two folders up (…/mmc0:0001/block/mmcblk0).
      const std::string block = d.path.substr(0, d.path.rfind('/'));
      const std::string card = block.substr(0, block.rfind('/'));
      sysfs.fileWithText("devices/" + card + "/type", d.cardType + "\n");
      sysfs.symlink("devices/" + d.path + "/device", "../..");
    }
    sysfs.symlink("dev/block/" + d.numbers, "../../devices/" + d.path);
  }
}

const std::vector<BlockDevice> kMachine{
    // SATA disk and its partition: fixed.
    {"8:0", "pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda", false, "0", ""},
    {"8:2", "pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda2", true, "", ""},
    // USB hard disk: calls itself fixed, hangs on USB.
    {"8:16", "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb", false,
     "0", ""},
    {"8:17", "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1",
     true, "", ""},
    // Card reader inside the case, flagged removable by the kernel.
    {"8:32", "pci0000:00/0000:00:1f.2/ata3/host2/target2:0:0/2:0:0:0/block/sdc", false, "1", ""},
    // SD card and the soldered eMMC, on the same kind of bus.
    {"179:0", "platform/fe320000.mmc/mmc_host/mmc1/mmc1:aaaa/block/mmcblk1", false, "0", "SD"},
    {"179:1", "platform/fe320000.mmc/mmc_host/mmc1/mmc1:aaaa/block/mmcblk1/mmcblk1p1", true, "",
     ""},
    {"179:32", "platform/fe330000.mmc/mmc_host/mmc0/mmc0:0001/block/mmcblk0", false, "0", "MMC"},
    {"179:34", "platform/fe330000.mmc/mmc_host/mmc0/mmc0:0001/block/mmcblk0/mmcblk0p2", true, "",
     ""},
    // NVMe disk: fixed.
    {"259:1", "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1/nvme0n1p1", true, "", ""},
    {"259:0", "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1", false, "0", ""},
};

TEST(RemovableDevice, DecidedFromTheDisksFlagAndBus) {
  TempTree sysfs;
  MakeSysfs(sysfs, kMachine);
  const std::vector<std::tuple<unsigned, unsigned, bool, const char*>> cases{
      {8, 0, false, "SATA disk"},
      {8, 2, false, "partition of a SATA disk"},
      {8, 16, true, "USB disk"},
      {8, 17, true, "partition of a USB disk"},
      {8, 32, true, "disk flagged removable"},
      {179, 0, true, "SD card"},
      {179, 1, true, "partition of an SD card"},
      {179, 32, false, "eMMC"},
      {179, 34, false, "partition of an eMMC"},
      {259, 1, false, "partition of an NVMe disk"},
      {0, 45, false, "no block device (btrfs, overlay, FUSE numbers)"},
      {8, 99, false, "device gone"},
  };
  for (const auto& [major, minor, removable, what] : cases)
    EXPECT_EQ(IsRemovableDevice(sysfs.root(), major, minor), removable) << what;
  EXPECT_FALSE(IsRemovableDevice(sysfs.path("nowhere"), 8, 17)) << "no sysfs";
}

TEST(MountInfo, ReadsFieldsOptionalTagsAndEscapes) {
  TempTree tree;
  const auto mounts = ReadMountInfo(tree.fileWithText(
      "mountinfo",
      "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
      "90 27 8:17 / /media/anna/USB\\040STICK rw,nosuid shared:50 master:3 - vfat "
      "/dev/disk/by-label/A\\040B rw\n"
      "broken line\n"
      "91 27 0:50 /sub /srv/data rw - nfs4 nas:/export rw\n"
      "92 27 0:51 / /dev/shm rw - tmpfs tmpfs rw\n"));
  ASSERT_EQ(mounts.size(), 4u);
  EXPECT_EQ(mounts[0].mountPoint, "/");
  EXPECT_EQ(mounts[0].fsType, "ext4");
  EXPECT_EQ(mounts[0].major, 254u);
  EXPECT_FALSE(mounts[0].pseudo || mounts[0].network);
  EXPECT_EQ(mounts[1].mountPoint, "/media/anna/USB STICK");
  EXPECT_EQ(mounts[1].source, "/dev/disk/by-label/A B");
  EXPECT_EQ(mounts[1].minor, 17u);
  EXPECT_EQ(mounts[2].root, "/sub");
  EXPECT_EQ(mounts[2].source, "nas:/export");
  EXPECT_TRUE(mounts[2].network);
  EXPECT_TRUE(mounts[3].pseudo);
  EXPECT_TRUE(ReadMountInfo(tree.path("missing")).empty());
}

// Removable as the made-up sysfs tells; labels by source.
class FixtureFacts : public DeviceFacts {
 public:
  explicit FixtureFacts(std::string sysfs) : sysfs_(std::move(sysfs)) {}
  bool isRemovable(const MountEntry& m) const override {
    return IsRemovableDevice(sysfs_, m.major, m.minor);
  }
  std::string label(const MountEntry& m) const override {
    const auto it = labels.find(m.source);
    return it == labels.end() ? "" : it->second;
  }
  std::map<std::string, std::string> labels;

 private:
  std::string sysfs_;
};

TEST(MountInfo, DrivesAreWhatAUserSees) {
  TempTree tree;
  MakeSysfs(tree, kMachine);
  const auto mounts = ReadMountInfo(
      tree.fileWithText("mountinfo",
                        "21 27 0:20 / /proc rw - proc proc rw\n"
                        "22 27 0:21 / /sys rw - sysfs sysfs rw\n"
                        "23 27 0:6 / /dev rw - devtmpfs devtmpfs rw\n"
                        "25 23 0:23 / /dev/shm rw - tmpfs tmpfs rw\n"
                        "31 22 0:28 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
                        "27 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                        "40 27 8:1 / /boot/efi rw - vfat /dev/sda1 rw\n"
                        "41 27 259:1 / /home rw - ext4 /dev/nvme0n1p1 rw\n"
                        "42 27 0:40 / /tmp rw - tmpfs tmpfs rw\n"
                        "43 27 8:17 / /run/media/anna/STICK rw - vfat /dev/sdb1 rw\n"
                        "44 27 11:0 / /media/cdrom rw - iso9660 /dev/sr0 ro\n"
                        "45 27 0:50 / /mnt/nas rw - nfs4 nas:/export rw\n"
                        "46 27 0:51 / /mnt/share rw - cifs //server/share rw\n"
                        "47 27 259:1 /anna/bound /mnt/bound rw - ext4 /dev/nvme0n1p1 rw\n"
                        "48 27 259:1 /etc-hosts /etc/hosts rw - ext4 /dev/nvme0n1p1 rw\n"
                        "49 27 0:60 / /run/user/1000 rw - tmpfs tmpfs rw\n"
                        "50 27 0:61 / /mnt/ram rw - tmpfs tmpfs rw\n"
                        "51 27 8:33 / /data rw - xfs /dev/sdc1 rw\n"
                        "52 51 8:2 / /data rw - ext4 /dev/sda2 rw\n"
                        "53 27 0:70 /@home /home2 rw - btrfs /dev/sde2 rw\n"
                        "54 27 179:1 / /media/anna/SD\\040Karte rw - exfat /dev/mmcblk1p1 rw\n"
                        "55 27 179:34 / /srv rw - ext4 /dev/mmcblk0p2 rw\n"
                        "56 27 0:71 / /mnt/ssh rw - fuse.sshfs anna@nas:/ rw\n"
                        "57 27 0:72 / /tank rw - zfs tank/data rw\n"
                        "58 27 0:73 / /mnt/auto rw - autofs systemd-1 rw\n"
                        // Listed before the mount it covers, as when a mount was slipped under.
                        "60 61 0:52 / /stack rw - nfs4 nas:/stack rw\n"
                        "61 27 259:1 / /stack rw - ext4 /dev/nvme0n1p1 rw\n"
                        "62 61 8:17 / /stack/usb rw - vfat /dev/sdb1 rw\n"
                        "63 27 0:74 / /union rw - fuse.mergerfs data:more rw\n"));
  FixtureFacts facts(tree.root());
  facts.labels["/dev/sdb1"] = "STICK";
  facts.labels["/dev/nvme0n1p1"] = "Daten";
  const auto drives = DrivesFromMounts(mounts, facts);

  std::vector<std::pair<std::string, DriveKind>> seen;
  for (const Drive& d : drives) seen.emplace_back(d.root, d.kind);
  const std::vector<std::pair<std::string, DriveKind>> expected{
      {"/", DriveKind::Fixed},
      {"/data/", DriveKind::Fixed},  // the later mount hides the earlier one
      {"/home/", DriveKind::Fixed},
      {"/home2/", DriveKind::Fixed},
      {"/media/anna/SD Karte/", DriveKind::Removable},
      {"/media/cdrom/", DriveKind::Optical},
      {"/mnt/nas/", DriveKind::Network},
      {"/mnt/share/", DriveKind::Network},
      {"/mnt/ssh/", DriveKind::Network},
      {"/run/media/anna/STICK/", DriveKind::Removable},
      {"/srv/", DriveKind::Fixed},      // eMMC
      {"/stack/", DriveKind::Network},  // what lies beneath it and on it is hidden
      {"/tank/", DriveKind::Fixed},     // a zfs dataset names its pool, not a device file
      {"/union/", DriveKind::Other},    // local, yet on no device file
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(drives[2].label, "Daten");
  EXPECT_EQ(drives[9].label, "STICK");
  EXPECT_EQ(drives[6].label, "nas:/export");
}

TEST(MountInfo, ContainerRootIsAFixedDisk) {
  TempTree tree;
  const auto mounts =
      ReadMountInfo(tree.fileWithText("mountinfo",
                                      "600 500 0:45 / / rw - overlay overlay rw,lowerdir=/a\n"
                                      "601 600 0:46 / /proc rw - proc proc rw\n"));
  const auto drives = DrivesFromMounts(mounts, FixtureFacts(tree.root()));
  ASSERT_EQ(drives.size(), 1u);
  EXPECT_EQ(drives[0].root, "/");
  EXPECT_EQ(drives[0].kind, DriveKind::Fixed);
}

// The kernel's own table: a second mount on a folder hides the first, and what was mounted on
// the first is hidden with it.
TEST(MountInfo, OverMountsAreHiddenInTheKernelsTable) {
  TempTree tree;
  tree.dir("lower/sub");
  tree.dir("upper/sub");
  tree.dir("inner");
  const std::string point = std::filesystem::canonical(tree.dir("point")).string();
  BindMount lower(tree.path("lower"), point);
  if (!lower.failure().empty())
    GTEST_SKIP() << "needs root, as in CI, to bind a directory: " << lower.failure();
  BindMount inner(tree.path("inner"), point + "/sub");
  BindMount upper(tree.path("upper"), point);
  ASSERT_EQ(inner.failure() + upper.failure(), "");

  std::vector<std::pair<std::string, bool>> seen;  // mount point, hidden
  for (const MountEntry& m : ReadMountInfo("/proc/self/mountinfo"))
    if (m.mountPoint.rfind(point, 0) == 0) seen.emplace_back(m.mountPoint, m.hidden);
  const std::vector<std::pair<std::string, bool>> expected{
      {point, true}, {point + "/sub", true}, {point, false}};
  EXPECT_EQ(seen, expected);
}

// Where a mount's source names no block node, its device is the table's numbers.
TEST(MountInfo, DeviceIsTheTablesWhereTheSourceNamesNoBlockNode) {
  TempTree tree;
  const std::vector<std::pair<std::string, const char*>> sources{
      {"nas:/export", "no path"},           {"tank/data", "a dataset's name"},
      {tree.file("image"), "a plain file"}, {"/dev/null", "a character node"},
      {tree.path("gone"), "nothing there"},
  };
  for (const auto& [source, what] : sources) {
    MountEntry m;
    m.major = 0;
    m.minor = 45;
    m.source = source;
    EXPECT_EQ(DeviceOf(m), ::makedev(0, 45)) << what;
  }
}

// Block nodes in a made-up /dev, as udev makes them; "" if made, else why not.
std::string MakeBlockNodes(TempTree& dev, const std::vector<std::pair<std::string, dev_t>>& nodes) {
  for (const auto& [name, device] : nodes)
    if (::mknod(dev.path(name).c_str(), S_IFBLK | 0600, device) != 0)
      return std::string(std::strerror(errno)) + (::geteuid() != 0 ? " (needs root)" : "");
  return "";
}

// The device is the number of the node the source names, not that of the folder holding the
// node, nor the number btrfs makes up for the mount.
TEST(MountInfo, DeviceIsTheBlockNodeTheSourceNames) {
  TempTree dev;
  const std::string failure = MakeBlockNodes(dev, {{"sdb1", ::makedev(8, 17)}});
  if (!failure.empty()) GTEST_SKIP() << "cannot make a block node here: " << failure;
  dev.symlink("disk/by-label/STICK", "../../sdb1");
  MountEntry m;
  m.major = 0;
  m.minor = 45;
  for (const std::string& source : {dev.path("sdb1"), dev.path("disk/by-label/STICK")}) {
    m.source = source;
    EXPECT_EQ(DeviceOf(m), ::makedev(8, 17)) << source;
  }
}

// What the machine tells of a mount's device: removable from sysfs, the label from udev's
// by-label links, whose names write blanks, slashes and backslashes as \xHH and keep UTF-8.
TEST(MachineDeviceFacts, TellOfTheDeviceTheSourceNames) {
  TempTree sysfs;
  MakeSysfs(sysfs, kMachine);
  TempTree dev;
  const std::string failure = MakeBlockNodes(dev, {{"sdb1", ::makedev(8, 17)},
                                                   {"nvme0n1p1", ::makedev(259, 1)},
                                                   {"mmcblk1p1", ::makedev(179, 1)},
                                                   {"sda2", ::makedev(8, 2)}});
  if (!failure.empty()) GTEST_SKIP() << "cannot make a block node here: " << failure;
  dev.symlink("disk/by-label/Mein\\x20Stick", "../../sdb1");
  dev.symlink("disk/by-label/Daten\\x20\xC3\x84rger", "../../nvme0n1p1");
  dev.symlink("disk/by-label/A\\x2fB\\x5cC", "../../mmcblk1p1");
  dev.file("disk/by-label/Kein\\x20Knoten");
  const MachineDeviceFacts facts(sysfs.root(), dev.path("disk/by-label"));

  struct Case {
    std::string source;
    unsigned major, minor;  // as the mount table gives them
    bool removable;
    std::string label;
  };
  const std::vector<Case> cases{
      {dev.path("sdb1"), 0, 45, true, "Mein Stick"},
      {dev.path("nvme0n1p1"), 0, 46, false, "Daten \xC3\x84rger"},
      {dev.path("mmcblk1p1"), 0, 47, true, "A/B\\C"},
      {dev.path("sda2"), 0, 48, false, ""},
      // An overlay or "/dev/root" names no node: the table's numbers tell.
      {"/dev/root-nowhere", 8, 17, true, "Mein Stick"},
      {"overlay", 259, 1, false, "Daten \xC3\x84rger"},
  };
  for (const Case& c : cases) {
    MountEntry m;
    m.major = c.major;
    m.minor = c.minor;
    m.source = c.source;
    EXPECT_EQ(facts.isRemovable(m), c.removable) << c.source;
    EXPECT_EQ(facts.label(m), c.label) << c.source;
  }
}

TEST(Drives, ThisMachineListsRootFirstAndNoPseudoFileSystems) {
  const auto drives = ListDrives();
  ASSERT_FALSE(drives.empty());
  EXPECT_EQ(drives.front().root, "/");
  for (const Drive& d : drives) {
    EXPECT_EQ(d.root.back(), '/');
    EXPECT_NE(d.root.rfind("/proc", 0), 0u) << d.root;
    EXPECT_NE(d.root.rfind("/sys", 0), 0u) << d.root;
  }
  const auto fixed = FixedDiskRoots();
  ASSERT_FALSE(fixed.empty());
  EXPECT_EQ(fixed.front(), "/");
}

}  // namespace
}  // namespace mosswick
