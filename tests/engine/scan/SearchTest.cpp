#include "scan/SearchRec.h"

#include <sys/mount.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

#include "TempTree.h"
#include "text/FileTime.h"

namespace mosswick {
namespace {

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
    GTEST_SKIP() << "cannot mount a file system here";
  const auto all = SearchAll(tree.root() + "*.*", faAnyFile);
  const auto directories = SearchAll(tree.root() + "*.*", faDirectory);
  ::umount2(tree.path("mounted").c_str(), MNT_DETACH);
  EXPECT_EQ(all.at("mounted"), faDirectory | faSysFile);
  EXPECT_EQ(directories.count("mounted"), 0u);
}

}  // namespace
}  // namespace mosswick
