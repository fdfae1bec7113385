#include "scan/DirectoryWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuseMount.h"
#include "ListedEntry.h"
#include "Mounts.h"
#include "ReadToEnd.h"
#include "Scan.h"
#include "TempTree.h"
#include "WalkHostFake.h"
#include "deletion/RemoveListedFile.h"
#include "scan/FilterCatalogue.h"
#include "scan/FoundFileText.h"
#include "scan/FoundFiles.h"
#include "text/AsciiCase.h"
#include "text/Formats.h"

namespace mosswick {
namespace {

using testing::Scan;
using testing::TempTree;

// Names of a directory in the order the file system lists them, "." and ".." included.
std::vector<std::string> Listing(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

std::vector<std::string> Sorted(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

TEST(ScanDirectory, FilesFirstThenSubdirectoriesDepthFirstInListingOrder) {
  TempTree tree;
  for (const char* file : {"a.tmp", "b.bak", "c.txt", "d.old", "sub1/x.tmp", "sub1/deep/y.tmp",
                           "sub1/deep/z.txt", "sub2/w.tmp", "sub3/v.tmp", "sub3/u.$$$"})
    tree.file(file);
  tree.dir("empty");

  Scan scan;
  scan.run(tree.root());

  // Every entry of every directory is shown, in listing order, files before descending, and
  // followed by a pump, "." and ".." and directories too; each subdirectory pumps once more
  // before it is entered.
  std::vector<std::string> expectedShown, expectedFound, expectedEvents;
  std::function<void(const std::string&)> walk = [&](const std::string& dir) {
    std::vector<std::string> subdirs;
    for (const std::string& name : Listing(dir)) {
      expectedShown.push_back(dir + name);
      expectedEvents.push_back("show " + dir + name);
      expectedEvents.push_back("pump");
      const std::string full = dir + name;
      if (std::filesystem::is_directory(full)) {
        if (name != "." && name != "..") subdirs.push_back(name);
      } else if (name.find(".txt") == std::string::npos) {
        expectedFound.push_back(full);
      }
    }
    for (const std::string& sub : subdirs) {
      expectedEvents.push_back("pump");
      walk(dir + sub + "/");
    }
  };
  walk(tree.root());
  EXPECT_EQ(scan.host.shown, expectedShown);
  EXPECT_EQ(scan.paths(), expectedFound);
  EXPECT_EQ(scan.found.size(), 8u);
  EXPECT_EQ(scan.host.events, expectedEvents);
}

// Whether every shown entry is followed at once by a pump.
bool EveryEntryPumps(const std::vector<std::string>& events) {
  for (std::size_t i = 0; i < events.size(); ++i)
    if (events[i] != "pump" && (i + 1 == events.size() || events[i + 1] != "pump")) return false;
  return true;
}

TEST(ScanDirectory, SkipsWhatIsNoFileAndEntersNoHiddenOrLinkedDirectory) {
  TempTree tree;
  tree.file(".hidden.tmp");
  tree.file(".bak");
  tree.file(".hiddendir/inside.tmp");
  tree.file("target/real.tmp", 100);
  tree.symlink("dirlink.tmp", "target");                       // link to a directory
  tree.symlink("filelink.tmp", tree.path("target/real.tmp"));  // link to a file
  tree.symlink("chain.tmp", "filelink.tmp");                   // link to a link to a file
  tree.symlink("notes.txt", tree.path("target/real.tmp"));     // a name no filter takes
  tree.symlink("dangling.tmp", "nowhere");
  tree.symlink("self.tmp", "self.tmp");
  tree.symlink("loop", ".");  // a loop back to the start
  tree.symlink("target/up", "..");
  tree.fifo("pipe.tmp");

  Scan scan;
  scan.run(tree.root());

  EXPECT_EQ(Sorted(scan.paths()),
            Sorted({tree.path(".hidden.tmp"), tree.path(".bak"), tree.path("filelink.tmp"),
                    tree.path("chain.tmp"), tree.path("target/real.tmp")}));
  for (const std::string& shown : scan.host.shown) {
    EXPECT_EQ(shown.find(".hiddendir/"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("loop/"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("dirlink.tmp/"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("target/up/"), std::string::npos) << shown;
  }
  // Passed-over entries let messages run as examined ones do.
  EXPECT_TRUE(EveryEntryPumps(scan.host.events));

  // A link is listed under its own name with its own size and time.
  struct stat link;
  ASSERT_EQ(::lstat(tree.path("filelink.tmp").c_str(), &link), 0);
  for (std::size_t i = 0; i < scan.found.size(); ++i) {
    const ListedFile entry = scan.found.at(i);
    if (entry.name() != "filelink.tmp") continue;
    EXPECT_EQ(entry.size, link.st_size);
    EXPECT_EQ(entry.inode, link.st_ino);
    EXPECT_NE(entry.size, 100);
  }
}

// A listed subdirectory, not yet entered, swapped for a link to a directory outside while the
// walk lets messages run: the link is not followed, so nothing outside is shown or listed.
TEST(ScanDirectory, SubdirectorySwappedForALinkDuringThePumpIsNotEntered) {
  TempTree tree;
  tree.file("outside/secret.tmp");
  tree.file("scan/a.tmp");
  tree.file("scan/sub/inside.tmp");
  Scan scan;
  bool swapped = false;
  scan.host.onPump = [&](int pump) {
    if (pump != 1) return;
    swapped = ::rename(tree.path("scan/sub").c_str(), tree.path("moved").c_str()) == 0 &&
              ::symlink(tree.path("outside").c_str(), tree.path("scan/sub").c_str()) == 0;
  };
  scan.run(tree.path("scan/"));
  ASSERT_TRUE(swapped);
  EXPECT_EQ(scan.paths(), std::vector<std::string>{tree.path("scan/a.tmp")});
  for (const std::string& shown : scan.host.shown)
    EXPECT_EQ(shown.find("secret"), std::string::npos) << shown;
}

// A start reached through links or "..": the entries name the directories themselves, so the
// files can be deleted, which never follows a link.
TEST(ScanDirectory, StartThroughALinkListsPathsThatCanBeDeleted) {
  TempTree tree;
  tree.file("real/sub/one.tmp");
  tree.file("real/two.tmp");
  tree.symlink("link", "real");

  for (const std::string& start : {tree.path("link/"), tree.path("link/sub/../"),
                                   tree.path("real/../link"), tree.path("link//")}) {
    SCOPED_TRACE(start);
    Scan scan;
    scan.run(start);
    EXPECT_EQ(Sorted(scan.paths()),
              Sorted({tree.path("real/two.tmp"), tree.path("real/sub/one.tmp")}));
    for (std::size_t i = 0; i < scan.found.size(); ++i)
      EXPECT_EQ(RemoveListedFile(scan.found.at(i)), RemoveOutcome::Removed);
    tree.file("real/sub/one.tmp");
    tree.file("real/two.tmp");
  }
}

TEST(ScanDirectory, DirectoryWithOnlySubdirectoriesShowsAndPumps) {
  TempTree tree;
  tree.dir("a");
  tree.dir("b");
  tree.file("b/c/found.tmp");
  Scan scan;
  scan.run(tree.root() + "b/");
  EXPECT_EQ(scan.paths(), std::vector<std::string>{tree.path("b/c/found.tmp")});
  EXPECT_EQ(scan.host.pumps, 7);  // six entries and the one subdirectory
  EXPECT_TRUE(EveryEntryPumps(scan.host.events));
  // "b/": ".", "..", "c"; then the three entries of "c/".
  EXPECT_EQ(scan.host.shown.size(), 6u);
  EXPECT_EQ(std::count(scan.host.shown.begin(), scan.host.shown.end(), tree.path("b/.")), 1);
  EXPECT_EQ(std::count(scan.host.shown.begin(), scan.host.shown.end(), tree.path("b/..")), 1);
}

// The host gets every entry's exact bytes; the status line shows them ASCII-lower-cased.
TEST(ScanDirectory, ShowsTheExactPathOfEveryEntry) {
  TempTree tree;
  tree.file("Temp/Report.TMP");
  tree.file("Temp/\xC3\x84RGER.txt");
  Scan scan;
  scan.run(tree.path("Temp/"));
  const std::string root = tree.root();
  EXPECT_EQ(std::set<std::string>(scan.host.shown.begin(), scan.host.shown.end()),
            (std::set<std::string>{root + "Temp/.", root + "Temp/..", root + "Temp/Report.TMP",
                                   root + "Temp/\xC3\x84RGER.txt"}));
  std::set<std::string> texts;
  for (const std::string& shown : scan.host.shown) texts.insert("  " + asciiLower(shown));
  const std::string lowerRoot = "  " + asciiLower(root);
  EXPECT_EQ(texts, (std::set<std::string>{lowerRoot + "temp/.", lowerRoot + "temp/..",
                                          lowerRoot + "temp/report.tmp",
                                          lowerRoot + "temp/\xC3\x84rger.txt"}));
}

// Names of every length, with bytes next to zero, in a directory that takes several reads: the
// bytes a read leaves after each name are not cleared, and no name may run into them.
TEST(ScanDirectory, ShowsNamesOfEveryLengthWhole) {
  TempTree tree;
  const std::string bytes = "a\x01\x7f\x80\xff.Z";
  std::set<std::string> expected = {tree.path("Names/."), tree.path("Names/..")};
  for (std::size_t length = 1; length <= 255; ++length) {
    for (char last : {'1', '\x01'}) {
      std::string name;
      for (std::size_t i = 0; i + 1 < length; ++i) name += bytes[(i * 7 + length) % bytes.size()];
      name += last;
      if (name == "." || name == "..") continue;
      expected.insert(tree.file("Names/" + name));
    }
  }
  Scan scan;
  scan.run(tree.path("Names/"));
  EXPECT_EQ(std::set<std::string>(scan.host.shown.begin(), scan.host.shown.end()), expected);
  EXPECT_EQ(scan.host.shown.size(), expected.size());
}

// With only the size filters on, files whose names match nothing are still measured.
TEST(ScanDirectory, SizeFiltersAloneMeasureEveryFile) {
  TempTree tree;
  tree.file("empty.dat");
  tree.file("big.dat", 11 * 1024 * 1024);  // sparse
  tree.file("almost.dat", 11 * 1024 * 1024 - 1);
  tree.fileWithText("small.dat", "x");
  Scan scan;
  scan.selection.setAllChecked(false);
  scan.check("CheckBox100");  // "Leere Dateien"
  scan.check("CheckBox116");  // larger than 10 MB
  scan.run(tree.root());
  EXPECT_EQ(Sorted(scan.paths()), Sorted({tree.path("big.dat"), tree.path("empty.dat")}));
}

// A stop request ends the walk at the pump that sees it: the rest of the directory is neither
// read nor examined, and nothing more is entered.
TEST(ScanDirectory, AbortSetDuringAFilePassEndsTheWalkThere) {
  TempTree tree;
  for (int i = 0; i < 10; ++i) tree.file(std::string("f").append(std::to_string(i)) + ".tmp");
  tree.file("sub/inner.tmp");
  tree.file("sub2/inner.tmp");

  Scan scan;
  std::size_t eventsAtStop = 0;
  scan.host.onPump = [&](int) {
    if (scan.found.size() == 3 && !scan.host.abort) {
      scan.host.abort = true;
      eventsAtStop = scan.host.events.size();
    }
  };
  EXPECT_EQ(scan.run(tree.root()), 0u);
  EXPECT_EQ(scan.found.size(), 3u);
  EXPECT_EQ(scan.host.events.size(), eventsAtStop);
  for (const std::string& shown : scan.host.shown) {
    EXPECT_EQ(shown.find("/sub/"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("/sub2/"), std::string::npos) << shown;
  }

  // Already set: nothing is shown, searched or pumped.
  Scan stopped;
  stopped.host.abort = true;
  stopped.run(tree.root());
  EXPECT_TRUE(stopped.host.events.empty());
  EXPECT_EQ(stopped.found.size(), 0u);
}

TEST(ScanDirectory, MissingOrVanishingDirectoriesArePassedOverSilently) {
  TempTree tree;
  Scan missing;
  missing.run(tree.path("does-not-exist/"));
  EXPECT_TRUE(missing.host.events.empty());

  // A command run from the pump removes a directory the walk has listed but not yet entered.
  tree.file("first.tmp");
  tree.file("a/one.tmp");
  tree.file("b/two.tmp");
  tree.file("c/three.tmp");
  std::vector<std::string> subdirs;
  for (const std::string& name : Listing(tree.root()))
    if (name.size() == 1 && name != ".") subdirs.push_back(name);
  ASSERT_EQ(subdirs.size(), 3u);
  Scan scan;
  scan.host.onPump = [&](int pump) {
    if (pump == 1) std::filesystem::remove_all(tree.path(subdirs[1]));
  };
  scan.run(tree.root());
  EXPECT_EQ(scan.found.size(), 3u);
  for (const std::string& path : scan.paths())
    EXPECT_EQ(path.find("/" + subdirs[1] + "/"), std::string::npos) << path;
}

// A host that only counts, for trees too deep to keep every shown path.
class CountingWalkHost : public WalkHost {
 public:
  bool abortRequested() const override { return false; }
  void showDirectory(std::string_view) override {}
  void showEntry(std::string_view) override { ++shown; }
  void pumpMessages() override { ++pumps; }
  long shown = 0;
  long pumps = 0;
};

// How a scan runs in a child process, where a crash fails the test instead of ending the test
// program.
struct ChildScan {
  std::size_t stackSize = 0;  // the walk on a thread with this much stack; 0: on the main thread
  rlim_t fileLimit = 0;       // the descriptors the child may hold; 0: as inherited
  bool unprivileged = false;  // as the user "nobody" where run as root
};

struct ThreadScan {
  const std::string* directory;
  FoundFileList* found;
};

void* ScanOnThread(void* argument) {
  auto* scan = static_cast<ThreadScan*>(argument);
  CountingWalkHost host;
  DefaultFilterSelection selection;
  ScanContext context{host, selection, *scan->found};
  ScanDirectory(*scan->directory, context);
  return nullptr;
}

// Gives the recorded paths in order, or one text saying how the child ended.
std::vector<std::string> ScanInChild(const std::string& directory, const ChildScan& how) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {"pipe failed"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    if (how.unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(2);
    if (how.fileLimit != 0) {
      struct rlimit limit;
      ::getrlimit(RLIMIT_NOFILE, &limit);
      limit.rlim_cur = how.fileLimit;
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(4);
    }
    FoundFileList found;
    ThreadScan scan{&directory, &found};
    if (how.stackSize == 0) {
      ScanOnThread(&scan);
    } else {
      pthread_attr_t attributes;
      pthread_t thread;
      if (::pthread_attr_init(&attributes) != 0 ||
          ::pthread_attr_setstacksize(&attributes, how.stackSize) != 0 ||
          ::pthread_create(&thread, &attributes, ScanOnThread, &scan) != 0 ||
          ::pthread_join(thread, nullptr) != 0)
        ::_exit(5);
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
      const std::string path = found.at(i).path();
      if (::write(pipeEnds[1], path.c_str(), path.size() + 1) < 0) ::_exit(3);
    }
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  const std::string bytes = testing::ReadToEnd(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return {"child killed by signal " + std::to_string(WTERMSIG(status))};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {"child failed with " + std::to_string(WEXITSTATUS(status))};
  std::vector<std::string> paths;
  for (std::size_t at = 0; at < bytes.size(); at = bytes.find('\0', at) + 1)
    paths.emplace_back(bytes.c_str() + at);
  return paths;
}

// Runs a scan as it would run for the user "nobody": root reads every directory whatever its
// permissions say. Gives the recorded paths.
std::vector<std::string> ScanWithoutPrivileges(const std::string& directory) {
  return ScanInChild(directory, ChildScan{.unprivileged = true});
}

TEST(ScanDirectory, UnreadableDirectoryIsPassedOver) {
  TempTree tree;
  ASSERT_EQ(::chmod(tree.root().c_str(), 0755), 0);
  tree.file("open/a.tmp");
  tree.file("closed/b.tmp");
  tree.file("listonly/c.tmp");
  tree.file("zlast/d.tmp");
  ASSERT_EQ(::chmod(tree.path("closed").c_str(), 0), 0);
  ASSERT_EQ(::chmod(tree.path("listonly").c_str(), 0444), 0);  // names, but no details
  EXPECT_EQ(Sorted(ScanWithoutPrivileges(tree.root())),
            Sorted({tree.path("open/a.tmp"), tree.path("zlast/d.tmp")}));
}

TEST(ScanDirectory, RecursionSwitchIsReadForEveryDirectory) {
  TempTree tree;
  tree.file("top.tmp");
  tree.file("sub/below.tmp");
  Scan flat;
  flat.selection.setRecurseSubDirs(false);
  flat.run(tree.root());
  EXPECT_EQ(flat.paths(), std::vector<std::string>{tree.path("top.tmp")});

  // Switched off by a command while the start directory's files are examined.
  Scan changed;
  changed.host.onPump = [&](int) { changed.selection.setRecurseSubDirs(false); };
  changed.run(tree.root());
  EXPECT_EQ(changed.paths(), std::vector<std::string>{tree.path("top.tmp")});
}

TEST(ScanDirectory, SelectionChangedDuringTheWalkHoldsFromTheNextFile) {
  TempTree tree;
  tree.file("a.tmp");
  tree.file("b.tmp");
  tree.file("c.tmp");
  const std::vector<std::string> order = [&] {
    std::vector<std::string> names;
    for (const std::string& n : Listing(tree.root()))
      if (n != "." && n != "..") names.push_back(n);
    return names;
  }();
  Scan scan;
  scan.host.onPump = [&](int) {
    if (scan.host.shown.back() == tree.path(order[0]))
      scan.check("CheckBox100");  // now empty files count twice
  };
  scan.run(tree.root());
  EXPECT_EQ(scan.paths(),
            (std::vector<std::string>{tree.path(order[0]), tree.path(order[1]), tree.path(order[1]),
                                      tree.path(order[2]), tree.path(order[2])}));
}

TEST(ScanDirectory, ASecondScanFromThePumpRunsToItsEndInsideTheFirst) {
  TempTree tree;
  tree.file("outer/a.tmp");
  tree.file("outer/b.tmp");
  tree.file("outer/sub/c.tmp");
  tree.file("other/x.tmp");
  tree.file("other/deep/y.tmp");
  std::vector<std::string> outerFiles;
  for (const std::string& name : Listing(tree.path("outer")))
    if (name.size() == 5) outerFiles.push_back(tree.path("outer/" + name));
  ASSERT_EQ(outerFiles.size(), 2u);

  Scan scan;
  bool nested = false;
  std::size_t innerEnded = 0;
  scan.host.onPump = [&](int) {
    if (nested || scan.host.shown.back() != outerFiles[0]) return;
    nested = true;
    ScanContext context{scan.host, scan.selection, scan.found};
    ScanDirectory(tree.path("other/"), context);
    innerEnded = scan.host.shown.size();
  };
  scan.run(tree.path("outer/"));
  EXPECT_EQ(scan.paths(), (std::vector<std::string>{outerFiles[0], tree.path("other/x.tmp"),
                                                    tree.path("other/deep/y.tmp"), outerFiles[1],
                                                    tree.path("outer/sub/c.tmp")}));
  // After the inner scan the outer one's entries are shown in its own directories again.
  ASSERT_GT(scan.host.shown.size(), innerEnded);
  for (std::size_t i = innerEnded; i < scan.host.shown.size(); ++i)
    EXPECT_EQ(scan.host.shown[i].rfind(tree.path("outer/"), 0), 0u) << scan.host.shown[i];
}

TEST(ScanDirectory, RecordsExactBytesIdentitySizeAndTime) {
  TempTree tree;
  const std::string names[] = {
      "Report.TMP",
      "ctrl\x01name.tmp",
      "new\nline.tmp",
      "tab\there.bak",
      "bad\xFF\xFEutf8.old",
      std::string(251, 'n') + ".tmp",  // the longest name a file system takes
  };
  for (const std::string& name : names) tree.file("Dir/" + name, 1536);
  tree.file("Dir/big.tmp", 3221225472LL);  // sparse
  tree.setMtime("Dir/Report.TMP", 1709647538);

  Scan scan;
  scan.run(tree.path("Dir/"));
  ASSERT_EQ(scan.found.size(), 7u);
  std::set<std::string> seen;
  for (std::size_t i = 0; i < scan.found.size(); ++i) {
    const ListedFile entry = scan.found.at(i);
    seen.insert(std::string(entry.name()));
    EXPECT_EQ(entry.directory(), tree.path("Dir/"));
    struct stat st;
    ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0) << entry.path();
    EXPECT_EQ(entry.size, st.st_size);
    EXPECT_EQ(entry.mtime, st.st_mtime);
    EXPECT_EQ(entry.inode, st.st_ino);
    EXPECT_EQ(entry.device, st.st_dev);
    EXPECT_EQ(entry.birth, testing::BirthAt(AT_FDCWD, entry.path()));
    if (entry.name() == "big.tmp") {
      EXPECT_EQ(entry.size, 3221225472LL);
    }
    if (entry.name() == "Report.TMP") {
      EXPECT_EQ(entry.mtime, 1709647538);
    }
  }
  std::set<std::string> expected(std::begin(names), std::end(names));
  expected.insert("big.tmp");
  EXPECT_EQ(seen, expected);
}

TEST(ScanDirectory, EntryTextUnderGermanFormats) {
  TempTree tree;
  tree.file("Temp/Report.TMP", 1536);
  tree.file("Temp/Night.BAK", 0);
  tree.setMtime("Temp/Report.TMP", 1709647538);  // 2024-03-05 14:05:38 UTC
  tree.setMtime("Temp/Night.BAK", 1709596800);   // 2024-03-05 00:00:00 UTC
  const char* oldZone = std::getenv("TZ");
  const std::string savedZone = oldZone ? oldZone : "";
  ::setenv("TZ", "UTC0", 1);
  ::tzset();

  Scan scan;
  scan.run(tree.path("Temp/"));
  std::set<std::string> texts;
  for (std::size_t i = 0; i < scan.found.size(); ++i)
    texts.insert(FoundFileText(scan.found.at(i), GermanFormats()));
  const std::string dir = asciiLower(tree.path("Temp/"));
  EXPECT_EQ(texts, (std::set<std::string>{"report.tmp\x01" + dir +
                                              "\x01"
                                              "1536\x01"
                                              "05.03.2024 14:05",
                                          "night.bak\x01" + dir +
                                              "\x01"
                                              "0\x01"
                                              "05.03.2024 00:00"}));

  if (oldZone)
    ::setenv("TZ", savedZone.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

// mkdir/open by relative steps: the whole path is too long for one call.
int MakeDirectoryChain(int fd, const std::vector<std::string>& names) {
  int current = ::dup(fd);
  for (const std::string& name : names) {
    if (::mkdirat(current, name.c_str(), 0755) != 0 && errno != EEXIST) return -1;
    const int next = ::openat(current, name.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(current);
    if (next < 0) return -1;
    current = next;
  }
  return current;
}

void MakeFileAt(int fd, const std::string& name) {
  const int file = ::openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(file, 0) << name;
  ::close(file);
}

// A chain of `levels` directories named "d" below fd, with f.tmp every thousand levels and
// bottom.tmp at the end. Gives the files' paths below the chain's top, top first.
std::vector<std::string> MakeDeepChain(int fd, int levels) {
  std::vector<std::string> files;
  std::string relative;
  int current = ::dup(fd);
  for (int level = 0; level < levels && current >= 0; ++level) {
    const int next = MakeDirectoryChain(current, {"d"});
    ::close(current);
    current = next;
    relative += "d/";
    if ((level + 1) % 1000 == 0 && level + 1 < levels) {
      MakeFileAt(current, "f.tmp");
      files.push_back(relative + "f.tmp");
    }
  }
  if (current < 0) return {"cannot make the chain"};
  MakeFileAt(current, "bottom.tmp");
  files.push_back(relative + "bottom.tmp");
  ::close(current);
  return files;
}

struct DepthCase {
  const char* name;
  int levels;
  std::size_t stackSize;
  bool needsTmpfs;  // every case is made on tmpfs where there is one: deep trees come quickly
};

class DeepTree : public ::testing::TestWithParam<DepthCase> {};

// The walk's own depth costs memory, not stack: a tree far deeper than a recursive walk's
// stack would hold is walked in full and in order, and a sibling after it too.
TEST_P(DeepTree, IsWalkedToTheBottomWithoutRunningOutOfStack) {
  const DepthCase& param = GetParam();
  struct statfs fs;
  const bool tmpfs = ::statfs("/dev/shm", &fs) == 0 && fs.f_type == TMPFS_MAGIC;
  if (param.needsTmpfs && !tmpfs) GTEST_SKIP() << "/dev/shm is no tmpfs here";
  TempTree tree = tmpfs ? TempTree("/dev/shm") : TempTree();
  tree.file("after/after.tmp");
  const int rootFd = ::open(tree.root().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(rootFd, 0);
  std::vector<std::string> chain = MakeDeepChain(rootFd, param.levels);
  ::close(rootFd);
  ASSERT_EQ(chain.size(), static_cast<std::size_t>((param.levels - 1) / 1000 + 1));

  std::vector<std::string> expected;
  for (const std::string& name : Listing(tree.root())) {
    if (name == "after") expected.push_back(tree.path("after/after.tmp"));
    if (name == "d")
      for (const std::string& file : chain) expected.push_back(tree.root() + file);
  }
  const std::vector<std::string> found =
      ScanInChild(tree.root(), ChildScan{.stackSize = param.stackSize});
  ASSERT_EQ(found.size(), expected.size()) << (found.empty() ? "" : found.front().substr(0, 200));
  for (std::size_t i = 0; i < found.size(); ++i)  // paths 80 KB long are printed by their end
    EXPECT_TRUE(found[i] == expected[i])
        << i << ": ..." << found[i].substr(found[i].size() - 40) << " instead of ..."
        << expected[i].substr(expected[i].size() - 40);
}

INSTANTIATE_TEST_SUITE_P(
    ScanDirectory, DeepTree,
    ::testing::Values(DepthCase{"FourThousandLevelsOnA256KiBStack", 4000, 256 * 1024, false},
                      DepthCase{"TwentyThousandLevelsOnTmpfsOnA2MiBStack", 20000, 2 * 1024 * 1024,
                                true}),
    [](const ::testing::TestParamInfo<DepthCase>& tested) { return tested.param.name; });

// With few descriptors left to the process, every level of a deep tree is still listed, and
// the siblings met on the way back up too.
TEST(ScanDirectory, AFewDescriptorsStillReachEveryLevel) {
  TempTree tree;
  std::set<std::string> expected;
  std::string relative;
  for (int level = 0; level < 100; ++level) {
    expected.insert(tree.file(relative + "level" + std::to_string(level) + ".tmp"));
    expected.insert(tree.file(relative + "sibling/s.tmp"));
    relative += "n/";
  }
  const std::vector<std::string> found = ScanInChild(tree.root(), ChildScan{.fileLimit = 24});
  EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), expected);
  EXPECT_EQ(found.size(), expected.size());
}

// A directory moved away while the walk is inside it, deeper than the walk keeps its parents
// open: its parent is found again by name, so the siblings not yet walked are still listed.
// Where the parent by that name is another directory by then, it is not listed as the old one.
TEST(ScanDirectory, ADirectoryMovedAwayWhileDeepLeavesItsSiblingsListed) {
  for (const bool parentReplaced : {false, true}) {
    SCOPED_TRACE(parentReplaced ? "parent replaced too" : "moved away");
    TempTree tree;
    std::string parent;
    std::set<std::string> levelFiles;
    for (int level = 0; level < 70; ++level) {
      levelFiles.insert(tree.file(parent + "l.tmp"));
      parent += "l/";
    }
    for (const char* name : {"x", "y", "z"}) tree.file(parent + name + "/f.tmp");
    std::vector<std::string> order;
    for (const std::string& name : Listing(tree.path(parent)))
      if (name.size() == 1 && name != ".") order.push_back(name);
    ASSERT_EQ(order.size(), 3u);
    const std::string firstFile = tree.path(parent + order[0] + "/f.tmp");

    Scan scan;
    bool moved = false;
    scan.host.onPump = [&](int) {
      if (moved || scan.host.shown.back() != firstFile) return;
      moved = ::rename(tree.path(parent + order[0]).c_str(), tree.path("away").c_str()) == 0;
      if (parentReplaced)
        moved = moved &&
                ::rename(tree.path(parent).c_str(), tree.path("old-parent").c_str()) == 0 &&
                ::mkdir(tree.path(parent).c_str(), 0755) == 0;
      for (std::size_t i = 1; parentReplaced && i < order.size(); ++i)
        tree.file(parent + order[i] + "/f.tmp");  // look-alikes in a look-alike parent
    };
    scan.run(tree.root());
    ASSERT_TRUE(moved);

    std::set<std::string> expected = levelFiles;
    expected.insert(firstFile);
    if (!parentReplaced)
      for (std::size_t i = 1; i < order.size(); ++i)
        expected.insert(tree.path(parent + order[i] + "/f.tmp"));
    const std::vector<std::string> found = scan.paths();
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), expected);
    EXPECT_EQ(found.size(), expected.size());
  }
}

TEST(ScanDirectory, DeepTreesAndPathsLongerThanAnyPathCall) {
  TempTree tree;
  const int rootFd = ::open(tree.root().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(rootFd, 0);
  // 120 levels of 60-byte names: paths grow past 7,000 bytes, and the walk goes deeper than it
  // keeps directory handles open. Every level has a file and, listed after or before the next
  // level, a sibling directory that must still be walked once the deep branch returns.
  const int levels = 120;
  std::set<std::string> expected;
  std::string relative;
  int current = ::dup(rootFd);
  for (int level = 0; level < levels; ++level) {
    MakeFileAt(current, "file" + std::to_string(level) + ".tmp");
    expected.insert(tree.root() + relative + "file" + std::to_string(level) + ".tmp");
    const int sibling = MakeDirectoryChain(current, {"sibling"});
    ASSERT_GE(sibling, 0);
    MakeFileAt(sibling, "s.tmp");
    ::close(sibling);
    expected.insert(tree.root() + relative + "sibling/s.tmp");
    const std::string name = "level" + std::to_string(level) + std::string(50, 'x');
    const int next = MakeDirectoryChain(current, {name});
    ASSERT_GE(next, 0);
    ::close(current);
    current = next;
    relative += name + "/";
  }
  ::close(current);
  ::close(rootFd);
  ASSERT_GT(tree.root().size() + relative.size(), 4096u);

  Scan scan;
  scan.run(tree.root());
  const std::vector<std::string> found = scan.paths();
  EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), expected);
  EXPECT_EQ(found.size(), expected.size());

  // The tree's own clean-up works by path; take the deep part down from inside first.
  std::function<void(int)> removeAll = [&](int fd) {
    DIR* dir = ::fdopendir(::dup(fd));
    std::vector<std::pair<std::string, bool>> entries;
    while (const dirent* e = ::readdir(dir)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") entries.emplace_back(n, e->d_type == DT_DIR);
    }
    ::closedir(dir);
    for (const auto& [n, isDir] : entries) {
      if (isDir) {
        const int sub = ::openat(fd, n.c_str(), O_RDONLY | O_DIRECTORY);
        removeAll(sub);
        ::close(sub);
      }
      ::unlinkat(fd, n.c_str(), isDir ? AT_REMOVEDIR : 0);
    }
  };
  const int again = ::open(tree.root().c_str(), O_RDONLY | O_DIRECTORY);
  removeAll(again);
  ::close(again);
}

// Another file system below the start directory: its mount point is not entered.
TEST(ScanDirectory, DoesNotEnterAnotherFileSystem) {
  TempTree tree;
  tree.file("before.tmp");
  tree.dir("mounted");
  tree.file("after/after.tmp");
  testing::TmpfsMount mounted(tree.path("mounted"));
  if (!mounted.failure().empty())
    GTEST_SKIP() << "cannot mount a file system here (needs root, as in CI): " << mounted.failure();
  tree.file("mounted/inside.tmp");

  Scan scan;
  scan.run(tree.root());
  EXPECT_EQ(Sorted(scan.paths()), Sorted({tree.path("before.tmp"), tree.path("after/after.tmp")}));
  for (const std::string& shown : scan.host.shown)
    EXPECT_EQ(shown.find("mounted/"), std::string::npos) << shown;

  // Started on the other file system itself, the walk does list it.
  Scan inside;
  inside.run(tree.path("mounted/"));
  EXPECT_EQ(inside.paths(), std::vector<std::string>{tree.path("mounted/inside.tmp")});
}

// A directory of this same file system bound into the tree is another mount: not entered, and
// a file bound in from outside is not listed, so nothing outside can be deleted through them.
TEST(ScanDirectory, DoesNotEnterABindMountOfTheSameFileSystem) {
  TempTree tree;
  tree.file("outside/secret.tmp");
  tree.file("outside/deeper/deep.tmp");
  tree.file("scan/before.tmp");
  tree.file("scan/bound.tmp");
  tree.dir("scan/bound");
  testing::BindMount directory(tree.path("outside"), tree.path("scan/bound"));
  if (!directory.failure().empty())
    GTEST_SKIP() << "needs root, as in CI, to bind a directory: " << directory.failure();
  testing::BindMount file(tree.path("outside/secret.tmp"), tree.path("scan/bound.tmp"));
  ASSERT_EQ(file.failure(), "");
  struct stat scanDir, boundDir;
  ASSERT_EQ(::stat(tree.path("scan").c_str(), &scanDir), 0);
  ASSERT_EQ(::stat(tree.path("scan/bound").c_str(), &boundDir), 0);
  ASSERT_EQ(scanDir.st_dev, boundDir.st_dev);

  Scan scan;
  scan.run(tree.path("scan/"));
  EXPECT_EQ(scan.paths(), std::vector<std::string>{tree.path("scan/before.tmp")});
  for (const std::string& shown : scan.host.shown)
    EXPECT_EQ(shown.find("bound/"), std::string::npos) << shown;

  Scan inside;  // started on the bind mount itself, the walk does list it
  inside.run(tree.path("scan/bound/"));
  EXPECT_EQ(Sorted(inside.paths()),
            Sorted({tree.path("scan/bound/secret.tmp"), tree.path("scan/bound/deeper/deep.tmp")}));
}

// A btrfs subvolume has a device number of its own, but unless it is mounted on its own it
// belongs to its parent's mount: it is walked, and its files can be deleted.
TEST(ScanDirectory, WalksABtrfsSubvolumeThatIsNotMountedOnItsOwn) {
  TempTree tree;
  const std::string top = tree.dir("btrfs") + "/";
  testing::LoopFileSystem btrfs(tree.path("btrfs.img"), top, {"mkfs.btrfs", "-q", "-f"}, 128);
  if (!btrfs.failure().empty())
    GTEST_SKIP() << "needs root, as in CI, and mkfs.btrfs: " << btrfs.failure();
  ASSERT_EQ(testing::CreateSubvolume(top + "sub"), "");
  ASSERT_EQ(testing::CreateSubvolume(top + "sub/nested"), "");
  tree.file("btrfs/top.tmp");
  tree.file("btrfs/sub/inside.tmp");
  tree.file("btrfs/sub/deeper/deep.tmp");
  tree.file("btrfs/sub/nested/nested.tmp");
  struct stat topDir, subDir;
  ASSERT_EQ(::stat(top.c_str(), &topDir), 0);
  ASSERT_EQ(::stat((top + "sub").c_str(), &subDir), 0);
  ASSERT_NE(topDir.st_dev, subDir.st_dev);

  Scan scan;
  scan.run(top);
  const std::vector<std::string> expected = {top + "top.tmp", top + "sub/inside.tmp",
                                             top + "sub/deeper/deep.tmp",
                                             top + "sub/nested/nested.tmp"};
  EXPECT_EQ(Sorted(scan.paths()), Sorted(expected));
  for (std::size_t i = 0; i < scan.found.size(); ++i)
    EXPECT_EQ(RemoveListedFile(scan.found.at(i)), RemoveOutcome::Removed)
        << scan.found.at(i).path();
  for (const std::string& path : expected) EXPECT_FALSE(std::filesystem::exists(path)) << path;
}

// The same rule on a mount every Linux system has: /dev/shm below /dev.
TEST(ScanDirectory, DoesNotEnterSharedMemoryBelowDev) {
  struct stat dev, shm;
  if (::stat("/dev", &dev) != 0 || ::stat("/dev/shm", &shm) != 0 || dev.st_dev == shm.st_dev)
    GTEST_SKIP() << "/dev/shm is no file system of its own here";
  char name[] = "/dev/shm/mosswick-XXXXXX.tmp";
  const int fd = ::mkstemps(name, 4);
  if (fd < 0) GTEST_SKIP() << "cannot write to /dev/shm";
  ::close(fd);
  Scan scan;
  scan.run("/dev/");
  ::unlink(name);
  for (const std::string& shown : scan.host.shown)
    EXPECT_NE(shown.rfind("/dev/shm/", 0), 0u) << shown;
  EXPECT_NE(std::find(scan.host.shown.begin(), scan.host.shown.end(), "/dev/shm"),
            scan.host.shown.end());
}

// ---- Every walk can be stopped; no failure passes for a complete walk ----

// A tree of directories alone: messages run for every entry and every directory, and a stop
// request from inside any pump ends the walk at that pump.
TEST(ScanDirectory, ATreeOfDirectoriesAloneStopsAtThePumpThatAsks) {
  TempTree tree;
  for (int i = 0; i < 60; ++i) tree.dir("wide/d" + std::to_string(i) + "/e");
  std::string deep = "deep";
  for (int i = 0; i < 30; ++i) deep += "/n";
  tree.dir(deep);

  Scan whole;
  whole.run(tree.root());
  ASSERT_TRUE(EveryEntryPumps(whole.host.events));
  ASSERT_GT(whole.host.pumps, 400);
  for (const int stopAt : {1, 2, 3, 57, 200, whole.host.pumps - 1, whole.host.pumps}) {
    SCOPED_TRACE(stopAt);
    Scan scan;
    std::size_t eventsAtStop = 0;
    scan.host.onPump = [&](int pump) {
      if (pump != stopAt) return;
      scan.host.abort = true;
      eventsAtStop = scan.host.events.size();
    };
    EXPECT_EQ(scan.run(tree.root()), 0u);
    EXPECT_EQ(scan.host.pumps, stopAt);
    EXPECT_EQ(scan.host.events.size(), eventsAtStop);  // nothing shown or pumped after it
  }
}

// A host that stops the walk at a given pump, and ends a walk that will not stop by failing
// it: a listing without end must not hang the test.
class StoppingHost : public WalkHost {
 public:
  explicit StoppingHost(long stopAt) : stopAt_(stopAt) {}
  bool abortRequested() const override { return pumps >= stopAt_; }
  void showDirectory(std::string_view) override {}
  void showEntry(std::string_view) override {
    if (++shown > 20 * stopAt_) throw std::runtime_error("the walk did not stop");
  }
  void pumpMessages() override { ++pumps; }
  long shown = 0;
  long pumps = 0;

 private:
  long stopAt_;
};

class EndlessListing : public ::testing::TestWithParam<const char*> {};

// Seen on a FUSE folder whose listing never ends: neither entries that are passed over nor
// directories let a stop through. It must end the reading of the listing itself.
TEST_P(EndlessListing, EndsAtTheStopRequest) {
  testing::FuseMount fuse(GetParam());
  if (!fuse.failure().empty()) GTEST_SKIP() << fuse.failure();
  StoppingHost host(5000);
  DefaultFilterSelection selection;
  FoundFileList found;
  ScanContext context{host, selection, found};
  std::size_t unread = 99;
  ASSERT_NO_THROW(unread = ScanDirectory(fuse.root(), context));
  EXPECT_EQ(host.pumps, 5000);
  EXPECT_EQ(host.shown, 5000);
  EXPECT_EQ(unread, 0u);  // a stop is the user's, no failure
  EXPECT_EQ(found.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(ScanDirectory, EndlessListing,
                         ::testing::Values("endless-dirs", "endless-links"),
                         [](const ::testing::TestParamInfo<const char*>& tested) {
                           return tested.param[8] == 'd' ? "OfDirectories" : "OfLinksPassedOver";
                         });

struct FailingListing {
  const char* mode;
  std::vector<std::string> found;  // relative to the mount
};

class ListingThatFails : public ::testing::TestWithParam<FailingListing> {};

// A listing that fails half-way (EIO from the file system, or a name the kernel refuses) is no
// end of it: what was read is walked, and the directory is counted as not read whole.
TEST_P(ListingThatFails, IsCountedAndWhatWasReadIsWalked) {
  testing::FuseMount fuse(GetParam().mode);
  if (!fuse.failure().empty()) GTEST_SKIP() << fuse.failure();
  Scan scan;
  EXPECT_EQ(scan.run(fuse.root()), 1u);
  std::vector<std::string> expected;
  for (const std::string& name : GetParam().found) expected.push_back(fuse.root() + name);
  EXPECT_EQ(Sorted(scan.paths()), Sorted(expected));
}

std::vector<std::string> TwentyFilesAndSub() {
  std::vector<std::string> names{"sub/s.tmp"};
  for (int i = 0; i < 20; ++i) names.push_back((i < 10 ? "f0" : "f") + std::to_string(i) + ".tmp");
  return names;
}

INSTANTIATE_TEST_SUITE_P(ScanDirectory, ListingThatFails,
                         ::testing::Values(FailingListing{"eio", TwentyFilesAndSub()},
                                           FailingListing{"slash", {"a.tmp"}}),
                         [](const ::testing::TestParamInfo<FailingListing>& tested) {
                           return std::string(tested.param.mode) == "eio" ? "WithEIOAfterTwenty"
                                                                          : "AtANameWithASlash";
                         });

// A link is judged by its name first: the file system is asked about it, and about its target,
// only where a filter may take the name. A folder of links no filter takes costs no lookup at
// all; where a size filter is on, any name may count, so every link is followed. The results
// are the same either way; what the file system was asked shows the difference.
TEST(ScanDirectory, ALinkIsLookedUpOnlyWhereAFilterMayTakeItsName) {
  const auto askedAbout = [](const std::vector<std::string>& requests, const std::string& name) {
    return std::count_if(requests.begin(), requests.end(), [&](const std::string& request) {
      return request.size() > name.size() + 1 &&
             request.compare(request.size() - name.size() - 1, std::string::npos, "/" + name) == 0;
    });
  };
  for (const bool sizeFilter : {false, true}) {
    SCOPED_TRACE(sizeFilter ? "with a size filter" : "by name alone");
    testing::FuseMount fuse("links");
    if (!fuse.failure().empty()) GTEST_SKIP() << fuse.failure();
    Scan scan;
    if (sizeFilter) scan.check("CheckBox116");  // larger than 10 MB: takes none of these
    EXPECT_EQ(scan.run(fuse.root()), 0u);
    const std::vector<std::string> asked = fuse.requests();
    std::string told;
    for (const std::string& request : asked) told += "\n  " + request;
    SCOPED_TRACE("asked:" + told);
    EXPECT_EQ(scan.paths(), std::vector<std::string>{fuse.root() + "ln-a.tmp"});
    EXPECT_GE(askedAbout(asked, "ln-a.tmp"), 1);
    EXPECT_GE(askedAbout(asked, "to-a.tmp"), 1);  // followed: its name may count
    if (sizeFilter) {
      EXPECT_GE(askedAbout(asked, "to-notes.txt"), 1);
    } else {
      EXPECT_EQ(askedAbout(asked, "ln-notes.txt"), 0);
      EXPECT_EQ(askedAbout(asked, "to-notes.txt"), 0);
    }
  }
}

// Leaves this process exactly `left` descriptors until destruction.
class DescriptorsLeft {
 public:
  explicit DescriptorsLeft(int left) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe < 0) return;
    struct rlimit lower = saved_;
    lower.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, static_cast<rlim_t>(probe) + 256);
    if (::setrlimit(RLIMIT_NOFILE, &lower) != 0) {
      ::close(probe);
      return;
    }
    filler_.push_back(probe);
    for (int fd; (fd = ::fcntl(probe, F_DUPFD_CLOEXEC, 0)) >= 0;) filler_.push_back(fd);
    for (int i = 0; i < left && !filler_.empty(); ++i) {
      ::close(filler_.back());
      filler_.pop_back();
    }
  }
  ~DescriptorsLeft() {
    for (const int fd : filler_) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved_);
  }
  bool ready() const { return !filler_.empty(); }

 private:
  struct rlimit saved_ {};
  std::vector<int> filler_;
};

// Seen with two descriptors left: 2 of 80 files listed and the walk returned as complete.
// Every directory the walk could not open for want of descriptors is counted.
TEST(ScanDirectory, DirectoriesLeftUnreadForWantOfDescriptorsAreCounted) {
  TempTree tree;
  std::set<std::string> all;
  for (int i = 0; i < 80; ++i) all.insert(tree.file("d" + std::to_string(i) + "/f.tmp"));
  // Once with descriptors to spare: a sanitizer checking the walk's calls needs some of its
  // own the first time it meets a call.
  Scan warm;
  ASSERT_EQ(warm.run(tree.root()), 0u);
  ASSERT_EQ(warm.found.size(), all.size());
  for (const int left : {1, 2}) {
    SCOPED_TRACE(left);
    Scan scan;
    std::size_t unread = 0;
    {
      DescriptorsLeft limit(left);
      ASSERT_TRUE(limit.ready());
      unread = scan.run(tree.root());
    }
    const std::vector<std::string> found = scan.paths();
    for (const std::string& path : found) EXPECT_EQ(all.count(path), 1u) << path;
    EXPECT_EQ(found.size() + unread, all.size());
    if (left == 1) {
      EXPECT_EQ(unread, all.size());
    }
  }
}

// Folders the user may not read, and those that are gone, are still passed over without a word
// (as the user "nobody" where run as root, who reads every folder).
TEST(ScanDirectory, UnreadableOrMissingDirectoriesAreNotCounted) {
  TempTree tree;
  ASSERT_EQ(::chmod(tree.root().c_str(), 0755), 0);
  tree.file("closed/b.tmp");
  tree.file("open/a.tmp");
  ASSERT_EQ(::chmod(tree.path("closed").c_str(), 0), 0);
  for (const std::string& start : {tree.root(), tree.path("closed/"), tree.path("gone/")}) {
    SCOPED_TRACE(start);
    const pid_t child = ::fork();
    if (child == 0) {
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
      Scan scan;
      const std::size_t unread = scan.run(start);
      ::_exit(static_cast<int>(std::min<std::size_t>(unread, 99)));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
}  // namespace mosswick
