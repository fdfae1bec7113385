#include "scan/Drives.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "posix/MountTable.h"

namespace mosswick {
namespace {

TEST(MountInfo, ParsesFieldsOptionalTagsAndEscapes) {
  const auto mounts = ParseMountInfo(
      "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
      "90 27 8:17 / /media/anna/USB\\040STICK rw,nosuid shared:50 master:3 - vfat /dev/sdb1 rw\n"
      "broken line\n"
      "91 27 0:50 /sub /srv/data rw - nfs4 nas:/export rw\n");
  ASSERT_EQ(mounts.size(), 3u);
  EXPECT_EQ(mounts[0].mountPoint, "/");
  EXPECT_EQ(mounts[0].fsType, "ext4");
  EXPECT_EQ(mounts[0].major, 254u);
  EXPECT_EQ(mounts[1].mountPoint, "/media/anna/USB STICK");
  EXPECT_EQ(mounts[1].source, "/dev/sdb1");
  EXPECT_EQ(mounts[1].minor, 17u);
  EXPECT_EQ(mounts[2].root, "/sub");
  EXPECT_EQ(mounts[2].source, "nas:/export");
}

class FakeFacts : public DeviceFacts {
 public:
  bool isRemovable(unsigned major, unsigned minor) const override {
    return removable.count({major, minor}) > 0;
  }
  std::string label(unsigned major, unsigned minor) const override {
    const auto it = labels.find({major, minor});
    return it == labels.end() ? "" : it->second;
  }
  std::set<std::pair<unsigned, unsigned>> removable;
  std::map<std::pair<unsigned, unsigned>, std::string> labels;
};

TEST(MountInfo, DrivesAreWhatAUserSees) {
  const auto mounts = ParseMountInfo(
      "21 27 0:20 / /proc rw - proc proc rw\n"
      "22 27 0:21 / /sys rw - sysfs sysfs rw\n"
      "23 27 0:6 / /dev rw - devtmpfs devtmpfs rw\n"
      "25 23 0:23 / /dev/shm rw - tmpfs tmpfs rw\n"
      "31 22 0:28 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
      "27 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
      "40 27 8:1 / /boot/efi rw - vfat /dev/sda1 rw\n"
      "41 27 8:3 / /home rw - ext4 /dev/sda3 rw\n"
      "42 27 0:40 / /tmp rw - tmpfs tmpfs rw\n"
      "43 27 8:17 / /run/media/anna/STICK rw - vfat /dev/sdb1 rw\n"
      "44 27 11:0 / /media/cdrom rw - iso9660 /dev/sr0 ro\n"
      "45 27 0:50 / /mnt/nas rw - nfs4 nas:/export rw\n"
      "46 27 0:51 / /mnt/share rw - cifs //server/share rw\n"
      "47 27 8:3 /anna/bound /mnt/bound rw - ext4 /dev/sda3 rw\n"
      "48 27 8:3 /etc-hosts /etc/hosts rw - ext4 /dev/sda3 rw\n"
      "49 27 0:60 / /run/user/1000 rw - tmpfs tmpfs rw\n"
      "50 27 0:61 / /mnt/fuse rw - fuse.portal portal rw\n"
      "51 27 8:33 / /data rw - xfs /dev/sdc1 rw\n"
      "52 27 8:49 / /data rw - ext4 /dev/sdd1 rw\n"
      "53 27 0:70 /@home /home2 rw - btrfs /dev/sde2 rw\n");
  FakeFacts facts;
  facts.removable.insert({8, 17});
  facts.labels[{8, 17}] = "STICK";
  facts.labels[{8, 3}] = "Daten";
  const auto drives = DrivesFromMounts(mounts, facts);

  std::vector<std::pair<std::string, DriveKind>> seen;
  for (const Drive& d : drives) seen.emplace_back(d.root, d.kind);
  const std::vector<std::pair<std::string, DriveKind>> expected{
      {"/", DriveKind::Fixed},
      {"/data/", DriveKind::Fixed},  // the later mount hides the earlier one
      {"/home/", DriveKind::Fixed},
      {"/home2/", DriveKind::Fixed},
      {"/media/cdrom/", DriveKind::Optical},
      {"/mnt/nas/", DriveKind::Network},
      {"/mnt/share/", DriveKind::Network},
      {"/run/media/anna/STICK/", DriveKind::Removable},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(drives[2].label, "Daten");
  EXPECT_EQ(drives[7].label, "STICK");
  EXPECT_EQ(drives[5].label, "nas:/export");
}

TEST(MountInfo, ContainerRootIsAFixedDisk) {
  const auto mounts = ParseMountInfo(
      "600 500 0:45 / / rw - overlay overlay rw,lowerdir=/a\n"
      "601 600 0:46 / /proc rw - proc proc rw\n");
  const auto drives = DrivesFromMounts(mounts, FakeFacts{});
  ASSERT_EQ(drives.size(), 1u);
  EXPECT_EQ(drives[0].root, "/");
  EXPECT_EQ(drives[0].kind, DriveKind::Fixed);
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
