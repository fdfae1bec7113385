#include "scan/ReadAhead.h"

#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "Mounts.h"
#include "Scan.h"
#include "TempTree.h"
#include "scan/DirectoryWalk.h"

namespace mosswick {
namespace {

using testing::Scan;
using testing::TempTree;

// What the read-ahead opened, told from its threads: the path below the start and the identity
// of the handle it held.
struct Opened {
  std::mutex mutex;
  std::condition_variable changed;
  std::multiset<std::string> paths;
  std::set<std::pair<std::uint64_t, std::uint64_t>> identities;
  bool finished = false;
  std::atomic<bool> walkReturned{false};
  std::atomic<int> afterReturn{0};
};
Opened* opened = nullptr;

void RecordOpened(std::string_view relative, std::uint64_t device, std::uint64_t inode) {
  if (opened->walkReturned) ++opened->afterReturn;
  const std::lock_guard lock(opened->mutex);
  opened->paths.emplace(relative);
  opened->identities.emplace(device, inode);
  opened->changed.notify_all();
}

void RecordFinished() {
  const std::lock_guard lock(opened->mutex);
  opened->finished = true;
  opened->changed.notify_all();
}

std::pair<std::uint64_t, std::uint64_t> IdentityOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {st.st_dev, st.st_ino};
}

std::size_t EntriesOf(const char* directory) {
  std::size_t count = 0;
  for (auto it = std::filesystem::directory_iterator(directory);
       it != std::filesystem::directory_iterator(); ++it)
    ++count;
  return count;
}

class ReadAheadTest : public ::testing::Test {
 protected:
  void SetUp() override { opened = &record_; }
  void TearDown() override { opened = nullptr; }
  // A scan whose read-ahead always runs and tells what it opened.
  static Scan& Recorded(Scan& scan) {
    scan.readAhead = {ReadAheadMode::Always, 4, RecordOpened, RecordFinished};
    return scan;
  }
  // Holds the walk at its first pump below the start (the read-ahead begins once the start is
  // listed) until the read-ahead has listed all it found, so that everything it would open is
  // opened while the walk still runs.
  void awaitReadAheadAtFirstPumpBelow(Scan& scan, const std::string& start) {
    scan.host.onPump = [this, &scan, start, waited = false](int) mutable {
      if (waited || scan.host.shown.back().find('/', start.size()) == std::string::npos) return;
      waited = true;
      std::unique_lock lock(record_.mutex);
      EXPECT_TRUE(record_.changed.wait_for(lock, std::chrono::seconds(30),
                                           [&] { return record_.finished; }));
    };
  }

  Opened record_;
};

// A tree with every kind of entry a walk meets: matched and unmatched files, nested and empty
// directories, a hidden folder, links to a file, to a directory of the tree and to "/".
void MakeMixedTree(TempTree& tree) {
  for (const char* file : {"a.tmp", "b.txt", "one/x.bak", "one/two/y.old", "one/two/three/z.tmp",
                           "one/two/three/w.txt", "four/v.$$$", ".hidden/inside.tmp",
                           ".hidden/deeper/deep.tmp", "five/.h.tmp"})
    tree.file(file);
  tree.dir("empty");
  tree.dir("four/.hiddenToo");
  tree.symlink("toRoot", "/");
  tree.symlink("one/toFour", "../four");
  tree.symlink("four/toFile.tmp", "../a.tmp");
}

TEST_F(ReadAheadTest, TheListIsTheSameWithAndWithoutIt) {
  TempTree tree;
  MakeMixedTree(tree);

  Scan with;
  Recorded(with);
  awaitReadAheadAtFirstPumpBelow(with, tree.root());
  with.run(tree.root());
  Scan without;
  without.readAhead.mode = ReadAheadMode::Off;
  without.run(tree.root());

  EXPECT_EQ(with.paths(), without.paths());
  EXPECT_EQ(with.host.shown, without.host.shown);
  EXPECT_EQ(with.paths().size(), 7u);
  // It did run: every directory the walk entered below the start was opened by the read-ahead
  // too, once.
  const std::multiset<std::string> expected{"empty/", "five/",    "four/",
                                            "one/",   "one/two/", "one/two/three/"};
  EXPECT_EQ(record_.paths, expected);
}

// Never through a link, never into a hidden folder, never onto another file system or into a
// bind mount beside the tree: told by the identity of every handle the read-ahead held.
TEST_F(ReadAheadTest, NeverOpensWhatTheWalkDoesNotEnter) {
  TempTree tree;
  MakeMixedTree(tree);
  tree.file("outside/secret.tmp");
  tree.file("outside/deeper/deep.tmp");
  tree.dir("scan/bound");
  tree.dir("scan/mounted");
  tree.file("scan/kept/kept.tmp");
  tree.symlink("scan/toRoot", "/");
  tree.symlink("scan/toOutside", "../outside");
  tree.file("scan/.hidden/inner/x.tmp");
  testing::BindMount bound(tree.path("outside"), tree.path("scan/bound"));
  if (!bound.failure().empty())
    GTEST_SKIP() << "needs root, as in CI, to bind a directory: " << bound.failure();
  testing::TmpfsMount mounted(tree.path("scan/mounted"));
  ASSERT_EQ(mounted.failure(), "");
  tree.file("scan/mounted/inside/inside.tmp");

  Scan scan;
  Recorded(scan);
  awaitReadAheadAtFirstPumpBelow(scan, tree.path("scan/"));
  scan.run(tree.path("scan/"));

  EXPECT_EQ(scan.paths(), std::vector<std::string>{tree.path("scan/kept/kept.tmp")});
  const std::multiset<std::string> expected{"kept/"};
  EXPECT_EQ(record_.paths, expected);
  for (const char* forbidden : {"/", "outside", "outside/deeper", "scan/mounted",
                                "scan/mounted/inside", "scan/.hidden", "scan/.hidden/inner"}) {
    const std::string path = forbidden[0] == '/' ? std::string(forbidden) : tree.path(forbidden);
    EXPECT_EQ(record_.identities.count(IdentityOf(path)), 0u) << path;
  }
}

// Stopped with the walk: when a walk told to stop returns, every thread has ended, every handle
// is closed, and nothing more is opened.
TEST_F(ReadAheadTest, EndsWithTheWalkThatIsStopped) {
  // More folders than the read-ahead lists ahead of the walk, so its threads are still there,
  // waiting for the walk, when it is stopped.
  TempTree tree;
  for (int i = 0; i < 60; ++i)
    for (int j = 0; j < 20; ++j)
      tree.file("d" + std::to_string(i) + "/e" + std::to_string(j) + "/f.tmp");
  {  // a first whole walk: threads a runtime starts once (ThreadSanitizer's) are counted before
    Scan first;
    Recorded(first).run(tree.root());
  }
  record_.paths.clear();
  const std::size_t descriptorsBefore = EntriesOf("/proc/self/fd");
  const std::size_t threadsBefore = EntriesOf("/proc/self/task");

  Scan scan;
  Recorded(scan);
  scan.host.onPump = [&, stopped = false](int) mutable {
    // Stopped at the first pump below the start: the read-ahead begins once the start is listed.
    if (stopped || scan.host.shown.back().find('/', tree.root().size()) == std::string::npos)
      return;
    stopped = true;
    // The read-ahead is running: it has opened a few directories ahead of the walk.
    std::unique_lock lock(record_.mutex);
    ASSERT_TRUE(record_.changed.wait_for(lock, std::chrono::seconds(30),
                                         [&] { return record_.paths.size() >= 8; }));
    EXPECT_GT(EntriesOf("/proc/self/task"), threadsBefore);
    scan.host.abort = true;
  };
  scan.run(tree.root());
  record_.walkReturned = true;

  EXPECT_TRUE(scan.paths().empty());  // the start and its first folder hold no files
  EXPECT_EQ(EntriesOf("/proc/self/fd"), descriptorsBefore);
  EXPECT_EQ(EntriesOf("/proc/self/task"), threadsBefore);
  EXPECT_EQ(record_.afterReturn, 0);
}

}  // namespace
}  // namespace mosswick
