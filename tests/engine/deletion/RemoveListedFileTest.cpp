#include "deletion/RemoveListedFile.h"

#include <gtest/gtest.h>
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
  std::function<FoundFileEntry(TempTree&)> listAndChange;
  RemoveOutcome outcome;
  std::vector<std::string> gone, kept;  // relative paths
};

// Test names and failure reports show the name, never the bytes of the case.
std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.name;
}

FoundFileEntry WithPath(FoundFileEntry entry, std::string path, std::size_t nameOffset) {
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
       FoundFileEntry e = ListedEntry(t.file("d/ro.tmp"));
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
       FoundFileEntry e = ListedEntry(t.file("d/e/a.tmp"));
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
       FoundFileEntry e = ListedEntry(t.file("d/e/a.tmp"));
       ::rename(t.path("d").c_str(), t.path("real").c_str());
       t.symlink("d", t.path("real"));
       return e;
     },
     RemoveOutcome::DirectoryUnreachable,
     {},
     {"real/e/a.tmp"}},
    {"ParentTurnedIntoAFile",
     [](TempTree& t) {
       FoundFileEntry e = ListedEntry(t.file("d/a.tmp"));
       ::rename(t.path("d").c_str(), t.path("old").c_str());
       t.file("d");
       return e;
     },
     RemoveOutcome::DirectoryUnreachable,
     {},
     {"d", "old/a.tmp"}},
    {"NameGivenToANewFileThatTookTheSameInode",  // ext4 hands a freed inode out again at once
     [](TempTree& t) {
       FoundFileEntry e = ListedEntry(t.file("d/a.tmp"));
       ::unlink(e.path.c_str());
       t.fileWithText("d/a.tmp", "someone else's new file");
       return e;
     },
     RemoveOutcome::NotSameFile,
     {},
     {"d/a.tmp"}},
    {"RelativePath",
     [](TempTree& t) {
       FoundFileEntry e = ListedEntry(t.file("a.tmp"));
       return WithPath(e, "a.tmp", 0);
     },
     RemoveOutcome::BadEntry,
     {},
     {"a.tmp"}},
    {"NulByteCutsThePathShort",  // would name "<root>a.tmp" to the system
     [](TempTree& t) {
       FoundFileEntry e = ListedEntry(t.file("a.tmp"));
       return WithPath(e, e.path + std::string("\0x", 2), e.nameOffset);
     },
     RemoveOutcome::BadEntry,
     {},
     {"a.tmp"}},
    {"NameOffsetPastTheEnd",
     [](TempTree& t) {
       FoundFileEntry e = ListedEntry(t.file("a.tmp"));
       return WithPath(e, e.path, e.path.size() + 1);
     },
     RemoveOutcome::BadEntry,
     {},
     {"a.tmp"}},
    {"NameOffsetInsideADirectoryName",
     [](TempTree& t) {
       FoundFileEntry e = ListedEntry(t.file("dir/a.tmp"));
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
  const FoundFileEntry entry = c.listAndChange(tree);
  EXPECT_EQ(RemoveListedFile(entry), c.outcome);
  for (const auto& path : c.gone) EXPECT_FALSE(tree.exists(path)) << path;
  for (const auto& path : c.kept) EXPECT_TRUE(tree.exists(path)) << path;
}

INSTANTIATE_TEST_SUITE_P(Entries, RemoveListedFileCase, ::testing::ValuesIn(kCases),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace mosswick
