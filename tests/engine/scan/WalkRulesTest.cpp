#include "scan/WalkRules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TempTree.h"

namespace mosswick {
namespace {

using testing::TempTree;

TEST(WalkRules, HiddenNamesAndNamesNeverEntered) {
  struct Case {
    const char* name;
    bool hidden;
    bool entered;
  };
  for (const Case& c :
       {Case{".", false, false}, Case{"..", false, false}, Case{".cache", true, false},
        Case{"..x", true, false}, Case{"...", true, false}, Case{"a.b", false, true},
        Case{"x", false, true}, Case{"x.", false, true}}) {
    EXPECT_EQ(HiddenByName(c.name), c.hidden) << c.name;
    EXPECT_EQ(MayEnterByName(c.name), c.entered) << c.name;
  }
}

// Every entry of a real directory, by its listed type: what the walk does with it, and for which
// the link's target was looked at.
TEST(WalkRules, EveryKindOfEntryAsListed) {
  TempTree tree;
  tree.file("plain.tmp");
  tree.file(".hidden.tmp");
  tree.dir("folder");
  tree.dir(".folder");
  tree.symlink("tofile", tree.path("plain.tmp"));
  tree.symlink("tofolder", tree.path("folder"));
  tree.symlink("dangling", tree.path("gone"));
  tree.fifo("pipe");
  DirectoryHandle dir;
  ASSERT_EQ(dir.openPath(tree.root()), 0);

  std::map<std::string, WalkStep> steps;
  std::map<std::string, int> asked;
  const char* name;
  std::size_t length;
  EntryType type;
  while (dir.next(name, length, type)) {
    if (type == EntryType::Unknown) {
      EntryStatus status;
      ASSERT_TRUE(dir.status(name, status));
      type = status.type;
    }
    const std::string entry(name, length);
    steps[entry] = StepFor(dir, name, type, [&] {
      ++asked[entry];
      return true;
    });
  }
  const std::map<std::string, WalkStep> expected{{".", WalkStep::Pass},
                                                 {"..", WalkStep::Pass},
                                                 {"plain.tmp", WalkStep::Examine},
                                                 {".hidden.tmp", WalkStep::Examine},
                                                 {"folder", WalkStep::Enter},
                                                 {".folder", WalkStep::Pass},
                                                 {"tofile", WalkStep::Examine},
                                                 {"tofolder", WalkStep::Pass},
                                                 {"dangling", WalkStep::Pass},
                                                 {"pipe", WalkStep::Pass}};
  EXPECT_EQ(steps, expected);
  // Only links ask whether they may count, each once.
  EXPECT_EQ(asked, (std::map<std::string, int>{{"tofile", 1}, {"tofolder", 1}, {"dangling", 1}}));

  // A link whose name no filter takes is passed over without its target being looked at.
  EXPECT_EQ(StepFor(dir, "tofile", EntryType::Symlink, [] { return false; }), WalkStep::Pass);
}

// Closer up: a directory opened on the same mount is entered; a file's details decide whether it
// is examined further.
TEST(WalkRules, OpenedDirectoriesAndFileDetails) {
  TempTree tree;
  tree.file("plain.tmp");
  tree.dir("folder");
  tree.fifo("pipe");
  tree.symlink("tofile", tree.path("plain.tmp"));
  DirectoryHandle dir, folder;
  ASSERT_EQ(dir.openPath(tree.root()), 0);
  ASSERT_EQ(folder.openChild(dir, "folder"), 0);
  EXPECT_EQ(StepFor(dir, folder), WalkStep::Enter);

  for (const auto& [entry, step] : std::map<std::string, WalkStep>{{"plain.tmp", WalkStep::Examine},
                                                                   {"tofile", WalkStep::Examine},
                                                                   {"folder", WalkStep::Pass},
                                                                   {"pipe", WalkStep::Pass}}) {
    EntryStatus details;
    ASSERT_TRUE(dir.status(entry.c_str(), details)) << entry;
    EXPECT_EQ(StepFor(dir, details), step) << entry;
  }
  // Of another mount: passed over, as the device number tells where no mount id is known.
  EntryStatus elsewhere;
  ASSERT_TRUE(dir.status("plain.tmp", elsewhere));
  elsewhere.mountKnown = false;
  elsewhere.device = dir.device() + 1;
  EXPECT_EQ(StepFor(dir, elsewhere), WalkStep::Pass);
}

}  // namespace
}  // namespace mosswick
