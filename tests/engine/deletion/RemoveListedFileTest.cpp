/*
 * Checks RemoveListedFile against real files in a temporary tree. Each table row records an entry,
 * may then alter the tree or the entry itself, and names the expected outcome and the paths that
 * must be gone or still there. One parameterised test runs the rows, each on a tree of its own.
 * The test for a reused inode stands apart because only at run time can it tell whether the file
 * system gave the inode out again. Entries are recorded before the tree is altered, since the
 * deletion has to notice the difference between the two.
 */
#include "deletion/RemoveListedFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "ListedEntry.h"
#include "TempTree.h"
#include "scan/FoundFiles.h"

namespace mosswick {
namespace {

using testing::ListedEntry;
using testing::TempTree;

struct Case {
  const char* name;
  // Returns the entry to delete, with whatever it changed on disk already done. Changes made after
  // the listing must not be copied back into the entry, or there would be nothing left to detect.
  std::function<NewFoundFile(TempTree&)> listAndChange;
  RemoveOutcome outcome;
  // Checked after the call whatever the outcome was. A path in kept may also be a directory, which
  // shows that the parent was not removed along with its file.
  std::vector<std::string> gone, kept;  // relative paths
};

// Test names and failure reports show the name, never the bytes of the case.
std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.name;
}

// Zero in both fields stands for "not recorded". The entry is taken by value, so the caller's own
// copy keeps its identity.
NewFoundFile WithoutBirthOrHandle(NewFoundFile entry) {
  entry.birth = 0;
  entry.handle = 0;
  return entry;
}

void SetMtime(const std::string& path, std::int64_t seconds) {
  // The access time is left alone and the nanoseconds become zero, so the file agrees with an
  // entry's mtime in whole seconds only.
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// nameOffset is the index in path where the file name begins. It is not checked against path here,
// so rows can build entries whose two parts disagree.
NewFoundFile WithPath(NewFoundFile entry, std::string path, std::size_t nameOffset) {
  entry.path = std::move(path);
  entry.nameOffset = static_cast<std::uint32_t>(nameOffset);
  return entry;
}

const Case kCases[] = {
    {"PlainFile",
     [](TempTree& t) { return ListedEntry(t.file("d/a.tmp")); },
     RemoveOutcome::Removed,
     {"d/a.tmp"},
     {"d"}},
    {"LinkToAFileGoesButNotItsTarget",
     [](TempTree& t) { return ListedEntry(t.symlink("d/link.tmp", t.file("target.txt"))); },
     RemoveOutcome::Removed,
     {"d/link.tmp"},
     {"target.txt"}},
    {"WriteProtectedFileStays",
     [](TempTree& t) {
       NewFoundFile e = ListedEntry(t.file("d/ro.tmp"));
       ::chmod(e.path.c_str(), 0444);
       return e;
     },
     RemoveOutcome::WriteProtected,
     {},
     {"d/ro.tmp"}},
    {"LinkToAWriteProtectedFileGoesAndTheFileStays",
     [](TempTree& t) {
       const std::string target = t.file("ro.txt");
       ::chmod(target.c_str(), 0444);
       return ListedEntry(t.symlink("d/link.tmp", target));
     },
     RemoveOutcome::Removed,
     {"d/link.tmp"},
     {"ro.txt"}},
    {"DoubleSlashesInTheDirectory",
     [](TempTree& t) {
       NewFoundFile e = ListedEntry(t.file("d/e/a.tmp"));
       // The offset counts the repeated slashes too: "d//e///" puts seven characters after the
       // root, and the name "a.tmp" starts right behind them.
       return WithPath(e, t.path("d//e///a.tmp"), t.path("d//e///").size());
     },
     RemoveOutcome::Removed,
     {"d/e/a.tmp"},
     {"d/e"}},
    {"ADirectoryIsNeverRemoved",
     [](TempTree& t) { return ListedEntry(t.dir("d/sub")); },
     RemoveOutcome::IsDirectory,
     {},
     {"d/sub"}},
    {"AncestorSwappedForALinkToTheSameDirectory",  // even a link to the very same place
     [](TempTree& t) {
       // After the rename and the link, the recorded path still leads to the same inode. Comparing
       // identities would find nothing wrong, so the refusal has to come from the link among the
       // directories.
       NewFoundFile e = ListedEntry(t.file("d/e/a.tmp"));
       ::rename(t.path("d").c_str(), t.path("real").c_str());
       t.symlink("d", t.path("real"));
       return e;
     },
     RemoveOutcome::DirectoryUnreachable,
     {},
     {"real/e/a.tmp"}},
    {"ParentTurnedIntoAFile",
     [](TempTree& t) {
       NewFoundFile e = ListedEntry(t.file("d/a.tmp"));
       ::rename(t.path("d").c_str(), t.path("old").c_str());
       t.file("d");
       return e;
     },
     RemoveOutcome::DirectoryUnreachable,
     {},
     {"d", "old/a.tmp"}},
    // Where the file system keeps neither a birth time nor a file handle, size and modification
    // time must both still match. The file is changed in place, so device and inode match.
    {"WithoutBirthOrHandleAnotherSizeInTheSameSecond",
     [](TempTree& t) {
       // The size goes from 3 to 7 bytes. Truncating also updates the modification time, so that
       // is put back afterwards, leaving the size as the only difference.
       NewFoundFile e = WithoutBirthOrHandle(ListedEntry(t.fileWithText("d/a.tmp", "abc")));
       ::truncate(e.path.c_str(), 7);
       SetMtime(e.path, e.mtime);
       return e;
     },
     RemoveOutcome::NotSameFile,
     {},
     {"d/a.tmp"}},
    {"WithoutBirthOrHandleTheSameSizeAnotherSecond",
     [](TempTree& t) {
       NewFoundFile e = WithoutBirthOrHandle(ListedEntry(t.fileWithText("d/a.tmp", "abc")));
       SetMtime(e.path, e.mtime - 1);
       return e;
     },
     RemoveOutcome::NotSameFile,
     {},
     {"d/a.tmp"}},
    {"WithoutBirthOrHandleUnchanged",
     [](TempTree& t) {
       // The counterpart to the two rows above: a missing identity alone is no reason to refuse
       // when size and time both match.
       return WithoutBirthOrHandle(ListedEntry(t.fileWithText("d/a.tmp", "abc")));
     },
     RemoveOutcome::Removed,
     {"d/a.tmp"},
     {"d"}},
    {"RelativePath",
     [](TempTree& t) {
       NewFoundFile e = ListedEntry(t.file("a.tmp"));
       return WithPath(e, "a.tmp", 0);
     },
     RemoveOutcome::BadEntry,
     {},
     {"a.tmp"}},
    {"NulByteCutsThePathShort",  // would name "<root>a.tmp" to the system
     [](TempTree& t) {
       NewFoundFile e = ListedEntry(t.file("a.tmp"));
       // The explicit length 2 keeps the zero byte and the "x"; without it the string would end at
       // the zero byte and add nothing to the path.
       return WithPath(e, e.path + std::string("\0x", 2), e.nameOffset);
     },
     RemoveOutcome::BadEntry,
     {},
     {"a.tmp"}},
    {"NameOffsetPastTheEnd",
     [](TempTree& t) {
       NewFoundFile e = ListedEntry(t.file("a.tmp"));
       return WithPath(e, e.path, e.path.size() + 1);
     },
     RemoveOutcome::BadEntry,
     {},
     {"a.tmp"}},
    {"NameOffsetInsideADirectoryName",
     [](TempTree& t) {
       NewFoundFile e = ListedEntry(t.file("dir/a.tmp"));
       // The offset lands on the "i" of "dir", so the name would read "ir/a.tmp", with a slash
       // inside it.
       return WithPath(e, e.path, t.root().size() + 1);
     },
     RemoveOutcome::BadEntry,
     {},
     {"dir/a.tmp"}},
};

class RemoveListedFileCase : public ::testing::TestWithParam<Case> {};

TEST_P(RemoveListedFileCase, RemovesExactlyTheListedFile) {
  TempTree tree;
  const Case& c = GetParam();
  const NewFoundFile entry = c.listAndChange(tree);
  EXPECT_EQ(RemoveListedFile(entry), c.outcome);
  for (const auto& path : c.gone) EXPECT_FALSE(tree.exists(path)) << path;
  for (const auto& path : c.kept) EXPECT_TRUE(tree.exists(path)) << path;
}

// The printed name becomes part of the test's name, so each row needs a unique one made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Entries, RemoveListedFileCase, ::testing::ValuesIn(kCases),
                         ::testing::PrintToStringParamName());

// ext4 hands a freed inode out again at once; the new file must not pass for the listed one,
// neither by the identity the walk records nor, where the file system keeps no birth time and
// gives no handle, by size and modification time (the new file made in the same second).
TEST(RemoveListedFile, NameGivenToANewFileThatTookTheSameInode) {
  for (const bool recordedIdentity : {true, false}) {
    SCOPED_TRACE(recordedIdentity ? "birth time and handle as recorded" : "neither recorded");
    TempTree tree;
    NewFoundFile entry = ListedEntry(tree.fileWithText("d/a.tmp", "x"));
    if (!recordedIdentity) entry = WithoutBirthOrHandle(entry);
    ASSERT_EQ(::unlink(entry.path.c_str()), 0);
    tree.fileWithText("d/a.tmp", "someone else's new file");
    // With the time put back, the second pass has only the size to go by: 1 byte listed against 23
    // in the new file.
    SetMtime(entry.path, entry.mtime);
    struct stat now;
    ASSERT_EQ(::stat(entry.path.c_str(), &now), 0);
    if (now.st_ino != entry.inode)
      GTEST_SKIP() << "the file system gave the new file another inode (as tmpfs does), so "
                      "there is no reused inode to tell apart here";
    EXPECT_EQ(RemoveListedFile(entry), RemoveOutcome::NotSameFile);
    EXPECT_TRUE(tree.exists("d/a.tmp"));
  }
}

}  // namespace
}  // namespace mosswick
