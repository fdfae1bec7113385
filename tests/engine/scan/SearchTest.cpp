#include "scan/SearchRec.h"

#include <sys/mount.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>
#include <string>

#include "Mounts.h"
#include "Scan.h"
#include "TempTree.h"
#include "scan/WalkRules.h"
#include "text/FileTime.h"

namespace mosswick {
namespace {

using testing::Scan;
using testing::TempTree;

std::map<std::string, std::uint32_t> SearchAll(const std::string& pathAndMask,
                                               std::uint32_t attributes) {
  std::map<std::string, std::uint32_t> seen;
  TSearchRec entry;
  if (FindFirstEntry(pathAndMask, attributes, entry) != 0) return seen;
  do seen[entry.EntryName] = entry.EntryAttributes;
  while (FindNextEntry(entry) == 0);
  CloseSearch(entry);
  return seen;
}

class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.file("plain.txt", 10);
    tree.file("locked.txt");
    ::chmod(tree.path("locked.txt").c_str(), 0444);
    tree.file(".hidden");
    tree.dir("folder");
    tree.dir(".hiddenfolder");
    tree.symlink("tofile", "plain.txt");
    tree.symlink("tofolder", "folder");
    tree.symlink("dangling", "nowhere");
    tree.symlink("self", "self");
    tree.fifo("pipe");
  }
  TempTree tree;
};

TEST_F(Search, AttributesOfEveryKindOfEntry) {
  const auto all = SearchAll(tree.root() + "*.*", faAnyFile);
  const std::map<std::string, std::uint32_t> expected{
      {".", faDirectory},
      {"..", faDirectory},
      {"plain.txt", faArchive},
      {"locked.txt", faArchive | faReadOnly},
      {".hidden", faArchive | faHidden},
      {"folder", faDirectory},
      {".hiddenfolder", faDirectory | faHidden},
      {"tofile", faArchive},
      {"tofolder", faSysFile},
      {"dangling", faSysFile},
      {"self", faSysFile},
      {"pipe", faSysFile},
  };
  EXPECT_EQ(all, expected);
}

TEST_F(Search, MaskExcludesHiddenSystemAndVolumeEntries) {
  // 16 excludes hidden, system and volume label entries; files themselves stay.
  const auto directories = SearchAll(tree.root() + "*.*", faDirectory);
  const std::map<std::string, std::uint32_t> expected{
      {".", faDirectory},       {"..", faDirectory},
      {"plain.txt", faArchive}, {"locked.txt", faArchive | faReadOnly},
      {"folder", faDirectory},  {"tofile", faArchive},
  };
  EXPECT_EQ(directories, expected);
  // Read-only and archive are never excluded; directory is excluded unless asked for.
  const auto files = SearchAll(tree.root() + "*", faReadOnly);
  EXPECT_EQ(files.count("folder"), 0u);
  EXPECT_EQ(files.count("plain.txt"), 1u);
  EXPECT_EQ(SearchAll(tree.root() + "*.txt", faAnyFile).size(), 2u);
}

TEST_F(Search, SizeTimeAndIdentityOfTheEntryItself) {
  tree.setMtime("plain.txt", 1709647538);
  TSearchRec entry;
  ASSERT_EQ(FindFirstEntry(tree.root() + "plain.txt", faAnyFile, entry), 0);
  EXPECT_EQ(entry.EntryName, "plain.txt");
  EXPECT_EQ(entry.EntrySize, 10);
  EXPECT_EQ(entry.LastWriteTime, 1709647538);
  EXPECT_EQ(entry.PackedTime, PackedTime(1709647538));
  struct stat st;
  ASSERT_EQ(::lstat(tree.path("plain.txt").c_str(), &st), 0);
  EXPECT_EQ(entry.Inode, st.st_ino);
  EXPECT_NE(FindNextEntry(entry), 0);
  EXPECT_NE(FindNextEntry(entry), 0);  // stays at the end
  CloseSearch(entry);

  tree.file("huge.bin", 5LL << 30);
  ASSERT_EQ(FindFirstEntry(tree.root() + "huge.bin", faAnyFile, entry), 0);
  EXPECT_EQ(entry.EntrySize, 5LL << 30);
  CloseSearch(entry);

  // The link's own size, not its target's.
  ASSERT_EQ(FindFirstEntry(tree.root() + "tofile", faAnyFile, entry), 0);
  EXPECT_EQ(entry.EntrySize, static_cast<std::int64_t>(std::string("plain.txt").size()));
  CloseSearch(entry);
}

// The search shows the walk's own decisions: a file it examines is an archive entry and no
// system entry, a directory it enters is a directory neither hidden nor system.
TEST_F(Search, AttributesSayWhatTheWalkDoes) {
  Scan scan;
  scan.selection.setAllChecked(false);
  scan.check("CheckBox100");  // every examined file here is matched by its size
  tree.file("folder/inside");
  scan.run(tree.root());
  // What the walk examines, by the rule it asks for every entry (a link as if its name may
  // count); every entry now lets messages run, so the pumps no longer tell.
  std::set<std::string> examined, entered;
  DirectoryHandle dir;
  ASSERT_EQ(dir.openPath(tree.root()), 0);
  const char* listed;
  std::size_t length;
  EntryType type;
  while (dir.next(listed, length, type)) {
    EntryStatus status;
    if (type == EntryType::Unknown && dir.status(listed, status)) type = status.type;
    if (StepFor(dir, listed, type, [] { return true; }) == WalkStep::Examine)
      examined.insert(std::string(listed, length));
  }
  for (std::size_t i = 0; i < scan.host.events.size(); ++i) {
    const std::string& event = scan.host.events[i];
    if (event.rfind("show " + tree.root(), 0) == 0) {
      const std::string below = event.substr(5 + tree.root().size());
      if (below.find('/') != std::string::npos) entered.insert(below.substr(0, below.find('/')));
    }
  }
  std::set<std::string> files, directories;
  for (const auto& [name, attributes] : SearchAll(tree.root() + "*.*", faAnyFile)) {
    if ((attributes & faArchive) && !(attributes & faSysFile)) files.insert(name);
    if ((attributes & faDirectory) && !(attributes & (faHidden | faSysFile)) && name != "." &&
        name != "..")
      directories.insert(name);
  }
  EXPECT_EQ(examined, files);
  EXPECT_EQ(entered, directories);
  EXPECT_EQ(files, (std::set<std::string>{"plain.txt", "locked.txt", ".hidden", "tofile"}));
  EXPECT_EQ(directories, std::set<std::string>{"folder"});
}

TEST_F(Search, FailuresEndTheSearch) {
  TSearchRec entry;
  EXPECT_EQ(FindFirstEntry(tree.root() + "missing/*.*", faAnyFile, entry), ENOENT);
  EXPECT_EQ(entry.Search, nullptr);
  EXPECT_EQ(FindFirstEntry(tree.root() + "*.none", faAnyFile, entry), ENOENT);
  EXPECT_EQ(entry.Search, nullptr);
  EXPECT_EQ(FindFirstEntry(tree.root() + "plain.txt/*.*", faAnyFile, entry), ENOTDIR);
  // A hidden file alone, asked for without the hidden bit: nothing.
  EXPECT_NE(FindFirstEntry(tree.root() + ".hidden", faArchive, entry), 0);
}

TEST(SearchMounts, MountPointOfAnotherFileSystemIsSystem) {
  TempTree tree;
  tree.dir("mounted");
  if (::mount("mosswick-test", tree.path("mounted").c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "cannot mount a file system here (needs root, as in CI)";
  const auto all = SearchAll(tree.root() + "*.*", faAnyFile);
  const auto directories = SearchAll(tree.root() + "*.*", faDirectory);
  ::umount2(tree.path("mounted").c_str(), MNT_DETACH);
  EXPECT_EQ(all.at("mounted"), faDirectory | faSysFile);
  EXPECT_EQ(directories.count("mounted"), 0u);
}

// Decided by the mount, not the device number: a bind mount of this very file system is
// another mount; a btrfs subvolume that is not mounted on its own, with a device number of its
// own, is not.
TEST(SearchMounts, BindMountsAreSystemAndUnmountedSubvolumesAreNot) {
  TempTree tree;
  tree.file("outside/secret.tmp");
  tree.file("scan/bound.tmp");
  tree.dir("scan/bound");
  testing::BindMount directory(tree.path("outside"), tree.path("scan/bound"));
  if (!directory.failure().empty())
    GTEST_SKIP() << "needs root, as in CI, to bind a directory: " << directory.failure();
  testing::BindMount file(tree.path("outside/secret.tmp"), tree.path("scan/bound.tmp"));
  ASSERT_EQ(file.failure(), "");
  const auto bound = SearchAll(tree.path("scan/*.*"), faAnyFile);
  EXPECT_EQ(bound.at("bound"), faDirectory | faSysFile);
  EXPECT_EQ(bound.at("bound.tmp"), faArchive | faSysFile);
  EXPECT_EQ(SearchAll(tree.path("scan/*.*"), faDirectory).count("bound"), 0u);

  testing::LoopFileSystem btrfs(tree.path("btrfs.img"), tree.dir("btrfs"),
                                {"mkfs.btrfs", "-q", "-f"}, 128);
  if (!btrfs.failure().empty())
    GTEST_SKIP() << "skipped the btrfs part (needs root, as in CI, and mkfs.btrfs): "
                 << btrfs.failure();
  ASSERT_EQ(testing::CreateSubvolume(tree.path("btrfs/sub")), "");
  struct stat top, sub;
  ASSERT_EQ(::stat(tree.path("btrfs").c_str(), &top), 0);
  ASSERT_EQ(::stat(tree.path("btrfs/sub").c_str(), &sub), 0);
  ASSERT_NE(top.st_dev, sub.st_dev);
  EXPECT_EQ(SearchAll(tree.path("btrfs/*.*"), faDirectory).at("sub"), faDirectory);
}

}  // namespace
}  // namespace mosswick
