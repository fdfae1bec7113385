// The store under stress: damaged files, writes that fail half-way, two instances at once.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>

#include "PlacementCalls.h"
#include "ReadToEnd.h"
#include "SettingsHome.h"
#include "settings/Registry.h"
#include "settings/SettingsStore.h"
#include "settings/StoredSettings.h"

namespace mosswick {
namespace {

using namespace std::string_literals;
using testing::errorOf;
using testing::kExtSection;
using testing::kMainSection;
using testing::kStoreHeader;
using testing::PlacementCalls;
using testing::SettingsHome;

// Names come in the order of directoryEntries. The test with two damaged files relies on this: it
// expects the older one, whose name has no counter, at index 0.
std::vector<std::string> asideFiles(const SettingsHome& home) {
  std::vector<std::string> names;
  for (const std::string& name : home.directoryEntries())
    if (name.starts_with("settings.reg.damaged-")) names.push_back(name);
  return names;
}

// A child process that runs `body` once the gate opens (its write end closed by the parent) and
// hands back the text `body` returns.
class Child {
 public:
  // Forks at once, but with a gate the child waits for end of file on it, so several children can
  // be set up first and then started together. Whatever the body returns or throws travels back
  // through a pipe of the child's own.
  Child(const std::function<std::string()>& body, int gateRead = -1, int gateWrite = -1) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(out[0]);
      // The child inherits a copy of the write end. As long as that stays open the read below
      // never reports end of file, and the child would wait on itself.
      if (gateWrite >= 0) ::close(gateWrite);
      char c;
      if (gateRead >= 0)
        while (::read(gateRead, &c, 1) > 0) {
        }
      std::string result;
      try {
        result = body();
      } catch (const std::exception& e) {
        // An exception must not leave the child's branch, or the child would go on running the
        // parent's test code. As text it shows up in the comparison instead.
        result = "exception: "s + e.what();
      }
      std::size_t done = 0;
      // write may take fewer bytes than offered, so it is repeated from where it stopped.
      while (done < result.size()) {
        const ssize_t n = ::write(out[1], result.data() + done, result.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::_exit(0);  // no test teardown in the child
    }
    ::close(out[1]);
    // The parent has closed its copy of the write end, so reading ends when the child exits.
    out_ = out[0];
  }
  // Reads to the end before waiting: a child with more output than the pipe holds would otherwise
  // block in write while the parent blocks in waitpid. Call it once, as it reaps the child.
  std::string result() {
    std::string text = testing::ReadToEnd(out_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Death by a signal, such as the SIGALRM some bodies arm against endless waits, is not a
    // normal exit and is marked in the text, so the caller's comparison fails.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += " [child died]";
    return text;
  }

 private:
  pid_t pid_;
  int out_;
};

const std::string kDamaged =
    kStoreHeader + std::string(kMainSection) + "\"Top\"=dword:000000c0\r\n\"Left\"=dword:zz\r\n";

TEST(RegistryStore, ADamagedFileIsReportedOnceKeptAsideAndNeverOverwritten) {
  SettingsHome home;
  home.writeStore(kDamaged);
  PlacementCalls target;
  const std::string error = errorOf([&] { ReadMainPlacement(target); });
  EXPECT_EQ(target.calls.size(), 0u);  // the window keeps its designed placement
  auto aside = asideFiles(home);
  ASSERT_EQ(aside.size(), 1u);
  // The name carries a stamp of date and time, eight and six digits.
  EXPECT_THAT(aside[0], ::testing::MatchesRegex(R"(settings\.reg\.damaged-[0-9]{8}-[0-9]{6})"));
  EXPECT_EQ(error, "Die Einstellungsdatei '" + home.storePath() +
                       "' ist beschädigt (Zeile 5: ungültige Daten) und wurde als '" +
                       home.directory() + "/" + aside[0] +
                       "' beiseitegelegt; es gelten die Voreinstellungen");
  EXPECT_EQ(SettingsHome::readFile(home.directory() + "/" + aside[0]), kDamaged);

  // The rest of the start-up and the end of the run go on with a fresh store.
  ReadUserExtensions([](int, const std::string& text) { EXPECT_EQ(text, ""); });
  WriteUserExtensions([](int) { return ".X"; });
  WriteMainPlacement(1, 2, 3, 4);
  ReadMainPlacement(target);
  // All four values arrive because the write has just created a new store in place of the one
  // moved away.
  EXPECT_EQ(target.calls.size(), 4u);

  // A second damaged file does not replace the first one kept aside, even in the same second.
  home.writeStore(kDamaged + "more");
  EXPECT_NE(errorOf([&] { ReadMainPlacement(target); }), "");
  aside = asideFiles(home);
  ASSERT_EQ(aside.size(), 2u);
  // Both files may bear the same stamp; then the second name gets a counter, as in "-2". The
  // different contents show which file is which.
  EXPECT_EQ(SettingsHome::readFile(home.directory() + "/" + aside[0]), kDamaged);
  EXPECT_EQ(SettingsHome::readFile(home.directory() + "/" + aside[1]), kDamaged + "more");
}

// Ways the store file can be there but not readable. Each gives its reason; the last one needs a
// user that permissions apply to, so as root it runs in a child process as "nobody".
struct Unreadable {
  const char* name;
  std::function<void(SettingsHome&)> make;
  const char* reason;
  bool asNobody = false;
};

const Unreadable kUnreadable[] = {
    {"Directory",
     [](SettingsHome& h) { h.tree.fileWithText("config/mosswick/settings.reg/inside", "kept"); },
     "an ihrer Stelle steht ein Verzeichnis"},
    {"Fifo", [](SettingsHome& h) { h.tree.fifo("config/mosswick/settings.reg"); },
     "keine gewöhnliche Datei"},
    {"TooLarge",
     [](SettingsHome& h) {
       // The content begins as a valid store and goes on with 16 MiB of semicolons, which would be
       // a comment. Only the size can be the reason for refusing it.
       h.writeStore(kStoreHeader + std::string(kExtSection) + "\"NR1\"=\".X\"\r\n" +
                    std::string(16 * 1024 * 1024, ';'));
     },
     "die Datei ist zu groß"},
    {"NoPermission",
     [](SettingsHome& h) {
       // The content is valid here too. Mode 0200 lets the owner write but not read, so a writer
       // that skipped reading would get through and lose it.
       h.writeStore(kStoreHeader + std::string(kExtSection) + "\"NR1\"=\".X\"\r\n");
       ::chmod(h.storePath().c_str(), 0200);
     },
     "keine Berechtigung", true},
};

class UnreadableStore : public ::testing::TestWithParam<Unreadable> {};

// Only a file that was read and could not be parsed is put aside. One that cannot be read is
// reported once at the start, left where it is, and not replaced at the end: the writes fail.
TEST_P(UnreadableStore, IsReportedLeftAloneAndNotReplaced) {
  const Unreadable& c = GetParam();
  SettingsHome home;
  c.make(home);
  struct stat before;
  ASSERT_EQ(::lstat(home.storePath().c_str(), &before), 0);
  // One whole run of the program, start and end, recorded as one string. The lambda passed to
  // ReadUserExtensions adds its texts to `log` before the error text is added, so the order in the
  // log is texts first, then error.
  const auto run = [&] {
    std::string log;
    PlacementCalls target;
    log += errorOf([&] { ReadMainPlacement(target); }) + "|" + std::to_string(target.calls.size());
    log += errorOf(
        [&] { ReadUserExtensions([&](int, const std::string& text) { log += "|" + text; }); });
    log += "|" + errorOf([] { WriteUserExtensions([](int) { return ".Y"; }); });
    log += "|" + errorOf([] { WriteMainPlacement(1, 2, 3, 4); });
    return log;
  };
  std::string log;
  // Root is not held back by file permissions, so the case would not be unreadable for it. The
  // identity is changed in a child because the test process could not take it back afterwards.
  if (c.asNobody && ::geteuid() == 0) {
    // The settings home is the child's own, as it would be a user's.
    ASSERT_EQ(::chown(home.tree.root().c_str(), 65534, 65534), 0);
    // Every entry must belong to the new user, or other errors than the intended one would come
    // up. lchown changes a link itself and not the file it points to.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.tree.root()))
      ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0);
    log = Child([&] {
            // The group has to go first; after setuid the process no longer has the right to
            // change it.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) return std::string("setuid failed");
            return run();
          }).result();
  } else {
    log = run();
  }
  // The message appears only once, at the first read. Ten of the bars after the 0 stand for the
  // ten empty extension texts, which are delivered without an error, and one more separates the
  // first failed write.
  EXPECT_EQ(log, "Die Einstellungsdatei '" + home.storePath() + "' kann nicht gelesen werden (" +
                     c.reason +
                     ") und bleibt, wie sie ist; es gelten die Voreinstellungen|0|||||||||||"
                     "Konnte Daten für 'NR1' nicht setzen|Konnte Daten für 'Top' nicht setzen");
  struct stat after;
  ASSERT_EQ(::lstat(home.storePath().c_str(), &after), 0);
  // Replacing the file by renaming another over it would change the inode, and writing into it the
  // time of change or the size.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(asideFiles(home), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableStore, ::testing::ValuesIn(kUnreadable),
                         [](const auto& row) { return std::string(row.param.name); });

// Here the write is the first access, so it has to find the damage itself, set the file aside and
// continue with an empty store.
TEST(RegistryStore, AFileDamagedBeforeAWriteIsKeptAsideAndTheWriteGoesOn) {
  SettingsHome home;
  home.writeStore(kDamaged);
  WriteUserExtensions([](int field) { return "." + std::to_string(field); });
  const auto aside = asideFiles(home);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(SettingsHome::readFile(home.directory() + "/" + aside[0]), kDamaged);
  Registry registry;
  // Main stood only in the damaged file, and nothing is carried over from there, not even its
  // readable Top.
  EXPECT_FALSE(registry.KeyExists(kMainSettingsKey));
  ASSERT_TRUE(registry.OpenKey(kExtSettingsKey, false));
  EXPECT_EQ(registry.ReadString("NR10"), ".10");
}

TEST(RegistryStore, AWriteThatFailsHalfWayLeavesTheOldFileWhole) {
  // A file-size limit makes every write past 64 bytes fail, as a full disk would, also for root.
  for (const bool placement : {true, false}) {
    SettingsHome home;
    const std::string old = kStoreHeader + std::string(kExtSection) + "\"NR1\"=\".ALT\"\r\n\r\n" +
                            kMainSection + "\"Top\"=dword:00000001\r\n\r\n";
    home.writeStore(old);
    // The limit and the ignored signal apply to the whole process, so they are set in a child.
    // Without ignoring SIGXFSZ the child would be killed at the limit; with it, write returns an
    // error. Pipes are not subject to the limit, so the error text still gets back.
    Child child([placement] {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{64, 64};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      return errorOf([placement] {
        if (placement)
          WriteMainPlacement(5, 6, 7, 8);
        else
          WriteUserExtensions([](int) { return ".NEU"; });
      });
    });
    EXPECT_EQ(child.result(), placement ? "Konnte Daten für 'Top' nicht setzen"
                                        : "Konnte Daten für 'NR1' nicht setzen");
    // The new text never gets complete, so the old file must stay in place until a full
    // replacement exists. The directory check after this shows that the partial file is removed
    // too.
    EXPECT_EQ(home.readStore(), old);
    EXPECT_EQ(home.directoryEntries(),
              (std::vector<std::string>{"settings.reg", "settings.reg.lock"}));
  }
}

// Writing also clears the directory of leftovers. The names differ after the dash: six characters
// in the one that goes, seven in the one that stays because it does not fit the pattern.
TEST(RegistryStore, TemporaryFilesLeftByADeadInstanceAreCleanedUp) {
  SettingsHome home;
  home.writeStore(kStoreHeader);
  home.tree.fileWithText("config/mosswick/settings.reg.tmp-Ab12Cd", "half");
  home.tree.fileWithText("config/mosswick/settings.reg.tmp-notours", "other");
  WriteMainPlacement(1, 1, 1, 1);
  EXPECT_EQ(home.directoryEntries(), (std::vector<std::string>{"settings.reg", "settings.reg.lock",
                                                               "settings.reg.tmp-notours"}));
}

// Another instance that took the lock and was then stopped (Ctrl+Z while writing, say).
class StoppedLockHolder {
 public:
  // Returns only after the child has reported the lock or has ended, so a caller that sees held()
  // can count on the lock being taken.
  explicit StoppedLockHolder(const std::string& lockPath) {
    int ready[2];
    if (::pipe(ready) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      // Leaves without sending the byte, and the parent then reads end of file and sets held_ to
      // false.
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      // Sent after flock has succeeded and before the stop, since a stopped process could not send
      // it any more.
      [[maybe_unused]] const ssize_t n = ::write(ready[1], "x", 1);
      ::raise(SIGSTOP);
      ::_exit(0);
    }
    ::close(ready[1]);
    char c;
    // The parent has closed its own write end; otherwise this read would hang if the child ended
    // without a word.
    held_ = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
  }
  ~StoppedLockHolder() { release(); }
  bool held() const { return held_; }
  // SIGKILL also ends a stopped process, and the kernel drops the lock with its last descriptor.
  // Waiting for the child makes sure this has happened on return. The pid is then reset, so the
  // destructor does nothing after an explicit release.
  void release() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

TEST(RegistryStore, AnInstanceStoppedWithTheLockDelaysStartAndEndOnlyBriefly) {
  SettingsHome home;
  // No Ext key yet: the filter dialog's first start creates it, which takes the lock.
  const std::string old = kStoreHeader + std::string(kMainSection) + "\"Top\"=dword:00000001\r\n" +
                          "\"Left\"=dword:00000002\r\n\"height\"=dword:00000003\r\n" +
                          "\"width\"=dword:00000004\r\n\r\n";
  home.writeStore(old);
  StoppedLockHolder holder(home.storePath() + ".lock");
  ASSERT_TRUE(holder.held());

  const std::string log =
      Child([] {
        ::alarm(30);  // a wait without end fails the test, not hangs it
        std::string seen;
        // Records the error text of an action and whether it took about kLockWait. The lower bound
        // allows 50 ms for imprecise timing; the upper one, a second more than the limit, would
        // catch an action that waits again for each of its values.
        const auto timed = [&](const std::function<void()>& action) {
          const auto start = std::chrono::steady_clock::now();
          seen += errorOf(action);
          const auto waited = std::chrono::steady_clock::now() - start;
          const auto limit = SettingsStore::kLockWait;
          seen += waited >= limit - std::chrono::milliseconds(50) &&
                          waited < limit + std::chrono::seconds(1)
                      ? "|waited the limit\n"
                      : "|wrong wait\n";
        };
        timed([&] {
          ReadUserExtensions([&](int, const std::string& text) { seen += "[" + text + "]"; });
        });
        timed([] { WriteUserExtensions([](int) { return ".NEU"; }); });
        timed([] { WriteMainPlacement(5, 6, 7, 8); });
        return seen;
      }).result();
  // The read gives ten empty texts and no message although the Ext key could not be created. The
  // two writes do report, each at its first value.
  EXPECT_EQ(log,
            "[][][][][][][][][][]|waited the limit\n"
            "Konnte Daten für 'NR1' nicht setzen|waited the limit\n"
            "Konnte Daten für 'Top' nicht setzen|waited the limit\n");
  EXPECT_EQ(home.readStore(), old);
  EXPECT_EQ(home.directoryEntries(),
            (std::vector<std::string>{"settings.reg", "settings.reg.lock"}));

  holder.release();  // once it is gone, the next end writes as always
  WriteMainPlacement(5, 6, 7, 8);
  Registry registry;
  ASSERT_TRUE(registry.OpenKey(kMainSettingsKey, false));
  EXPECT_EQ(registry.ReadInteger("width"), 8);
}

// Fills every name a damaged file could be set aside as during the next seconds.
void TakeEveryAsideName(const SettingsHome& home, int seconds) {
  const std::time_t now = std::time(nullptr);
  for (std::time_t when = now - 1; when <= now + seconds; ++when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string stem = home.storePath() + ".damaged-" + stamp;
    // Counter 1 is the name without a suffix, so "-1" is never used.
    for (int n = 1; n < 1000; ++n) {
      const std::string name = n == 1 ? stem : stem + "-" + std::to_string(n);
      ::close(::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    }
  }
}

// A damaged file that cannot be set aside is reported, and no write of the run replaces it:
// another instance keeps the lock, the directory cannot be written (as "nobody" when root), or
// every name to set it aside under is taken while the directory can be written.
TEST(RegistryStore, ADamagedFileThatCannotBeSetAsideIsNeverOverwritten) {
  enum Why { LockHeld, DirectoryReadOnly, EveryNameTaken };
  for (const Why why : {LockHeld, DirectoryReadOnly, EveryNameTaken}) {
    SCOPED_TRACE(why == LockHeld            ? "lock held by a stopped instance"
                 : why == DirectoryReadOnly ? "directory not writable"
                                            : "every name taken");
    SettingsHome home;
    home.writeStore(kDamaged);
    // Declared after `home`, so it is destroyed first in each round and the lock is gone before
    // the directory is.
    std::optional<StoppedLockHolder> holder;
    if (why == LockHeld) {
      // Builds the holder in place. A temporary copied into the optional would kill the child in
      // its destructor and so free the lock at once.
      holder.emplace(home.storePath() + ".lock");
      ASSERT_TRUE(holder->held());
    } else if (why == DirectoryReadOnly) {
      // An existing lock file can be opened without write permission on the directory. Taking the
      // lock therefore succeeds, and the step that fails is the one under test, the renaming.
      home.tree.fileWithText("config/mosswick/settings.reg.lock", "");
      if (::geteuid() == 0) {
        ASSERT_EQ(::chown(home.tree.root().c_str(), 65534, 65534), 0);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home.tree.root()))
          ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0);
      }
      // Mode 0500 still allows listing and opening files but no creating, renaming or removing. It
      // is set after the ownership, when all entries are in place.
      ASSERT_EQ(::chmod(home.directory().c_str(), 0500), 0);
    } else {
      TakeEveryAsideName(home, 10);
    }
    // Taken as a baseline: empty in two of the cases, full of placeholders in the third.
    // Afterwards the list must be the same, so no further file was set aside.
    const auto taken = asideFiles(home);
    const std::string log =
        Child([why] {
          ::alarm(30);
          if (why == DirectoryReadOnly && ::geteuid() == 0 &&
              (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return std::string("setuid failed");
          // Reads first and writes afterwards in the same process, as a run does. The writes must
          // fail although the read has already reported the damage.
          PlacementCalls target;
          std::string seen = errorOf([&] { ReadMainPlacement(target); });
          seen += "|" + std::to_string(target.calls.size());
          seen += "|" + errorOf([] { WriteUserExtensions([](int) { return ".NEU"; }); });
          seen += "|" + errorOf([] { WriteMainPlacement(1, 2, 3, 4); });
          return seen;
        }).result();
    ::chmod(home.directory().c_str(), 0700);
    EXPECT_EQ(log, "Die Einstellungsdatei '" + home.storePath() +
                       "' ist beschädigt (Zeile 5: ungültige Daten) und konnte nicht "
                       "beiseitegelegt werden; es gelten die Voreinstellungen|0|"
                       "Konnte Daten für 'NR1' nicht setzen|Konnte Daten für 'Top' nicht setzen");
    EXPECT_EQ(home.readStore(), kDamaged);
    EXPECT_EQ(asideFiles(home), taken);
  }
}

// A linked store stays a link: written at the end of the chain, made there if it dangles,
// refused where that cannot be done.
struct LinkCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // relative to the tree: name, target
  const char* targetFile;  // where the store's bytes end up, relative to the tree; "" if refused
};

// Relative targets are resolved from the directory of the link, so "../../" leads from
// config/mosswick to the root of the tree, and the second link of Chain is resolved from dotfiles.
// A leading "@" marks a target that the test turns into an absolute path.
const LinkCase kLinkCases[] = {
    {"ToAFile",
     {{"config/mosswick/settings.reg", "../../dotfiles/settings.reg"}},
     "dotfiles/settings.reg"},
    {"Dangling", {{"config/mosswick/settings.reg", "../../dotfiles/new.reg"}}, "dotfiles/new.reg"},
    {"DanglingAbsolute",
     {{"config/mosswick/settings.reg", "@dotfiles/new.reg"}},
     "dotfiles/new.reg"},
    {"Chain",
     {{"config/mosswick/settings.reg", "../../dotfiles/link.reg"},
      {"dotfiles/link.reg", "deeper/settings.reg"}},
     "dotfiles/deeper/settings.reg"},
    {"Loop",
     {{"config/mosswick/settings.reg", "../../dotfiles/a.reg"},
      {"dotfiles/a.reg", "b.reg"},
      {"dotfiles/b.reg", "a.reg"}},
     ""},
    {"IntoAMissingDirectory", {{"config/mosswick/settings.reg", "../../gone/settings.reg"}}, ""},
};

std::ostream& operator<<(std::ostream& out, const LinkCase& c) {
  return out << c.name;
}

class LinkedStore : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkedStore, StaysALink) {
  const LinkCase& c = GetParam();
  SettingsHome home;
  // Chain needs this directory, since a missing one is not created for the store; that is what
  // IntoAMissingDirectory checks.
  home.tree.dir("dotfiles/deeper");
  // Made in every case, also where no link leads to it, so that the final check can tell whether a
  // write went to the wrong file.
  home.tree.fileWithText("dotfiles/settings.reg",
                         kStoreHeader + std::string(kExtSection) + "\"NR1\"=\".A\"\r\n\r\n");
  for (const auto& [name, target] : c.links)
    home.tree.symlink(name, target.starts_with('@') ? home.tree.path(target.substr(1)) : target);
  const std::string before = *SettingsHome::readFile(home.tree.path("dotfiles/settings.reg"));

  const std::string error = errorOf([] { WriteMainPlacement(1, 2, 3, 4); });
  for (const auto& [name, target] : c.links) {
    // lstat looks at the link itself. A store replaced by renaming over the link would show up
    // here as an ordinary file.
    struct stat st;
    ASSERT_EQ(::lstat(home.tree.path(name).c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
  }
  const std::string placement = std::string(kMainSection) +
                                "\"Top\"=dword:00000001\r\n\"Left\"=dword:00000002\r\n"
                                "\"height\"=dword:00000003\r\n\"width\"=dword:00000004\r\n\r\n";
  if (*c.targetFile) {
    EXPECT_EQ(error, "");
    // An existing target keeps its Ext group and gets Main appended; a newly made one holds only
    // the header and Main.
    const bool existed = std::string(c.targetFile) == "dotfiles/settings.reg";
    EXPECT_EQ(SettingsHome::readFile(home.tree.path(c.targetFile)),
              (existed ? before : std::string(kStoreHeader)) + placement);
  } else {
    EXPECT_EQ(error, "Konnte Daten für 'Top' nicht setzen");
    EXPECT_FALSE(home.tree.exists("gone"));
  }
  EXPECT_EQ(SettingsHome::readFile(home.tree.path("dotfiles/settings.reg")),
            std::string(c.targetFile) == "dotfiles/settings.reg" ? before + placement : before);
  // No temporary file stays behind anywhere.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.tree.root()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Kinds, LinkedStore, ::testing::ValuesIn(kLinkCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(RegistryStore, ADamagedLinkedStoreIsSetAsideAtItsTargetAndTheLinkStays) {
  SettingsHome home;
  home.tree.fileWithText("dotfiles/settings.reg", kDamaged);
  home.tree.symlink("config/mosswick/settings.reg", "../../dotfiles/settings.reg");
  PlacementCalls target;
  EXPECT_THAT(errorOf([&] { ReadMainPlacement(target); }), ::testing::HasSubstr("beiseitegelegt"));
  // After the damaged target was moved away the link points to nothing, so this write has to
  // create the target anew through it.
  WriteMainPlacement(1, 2, 3, 4);
  struct stat st;
  ASSERT_EQ(::lstat(home.storePath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  std::vector<std::string> dotfiles;
  for (const auto& entry : std::filesystem::directory_iterator(home.tree.path("dotfiles")))
    dotfiles.push_back(entry.path().filename().string());
  // directory_iterator promises no order. Sorted, the plain name comes first because it is the
  // beginning of the other.
  std::sort(dotfiles.begin(), dotfiles.end());
  ASSERT_EQ(dotfiles.size(), 2u);
  EXPECT_EQ(dotfiles[0], "settings.reg");
  EXPECT_THAT(dotfiles[1], ::testing::StartsWith("settings.reg.damaged-"));
  EXPECT_EQ(SettingsHome::readFile(home.tree.path("dotfiles/" + dotfiles[1])), kDamaged);
  EXPECT_THAT(*SettingsHome::readFile(home.tree.path("dotfiles/settings.reg")),
              ::testing::HasSubstr("\"width\"=dword:00000004"));
}

TEST(RegistryStore, TemporaryFilesOfADeadInstanceBesideALinksTargetAreCleanedUp) {
  SettingsHome home;
  home.tree.fileWithText("dotfiles/settings.reg", kStoreHeader);
  home.tree.symlink("config/mosswick/settings.reg", "../../dotfiles/settings.reg");
  home.tree.fileWithText("dotfiles/settings.reg.tmp-Ab12Cd", "half");
  home.tree.fileWithText("dotfiles/settings.reg.tmp-notours", "other");
  // One being written right now by an instance of another store linked to the same file.
  const std::string live = home.tree.fileWithText("dotfiles/settings.reg.tmp-Xy34Zw", "writing");
  // flock belongs to the open file, not to the process, so a lock held through this descriptor
  // also keeps out other descriptors of the same test process. A descriptor opened for reading is
  // enough for an exclusive lock.
  const int liveFd = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(liveFd, 0);
  ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);
  WriteMainPlacement(1, 1, 1, 1);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(home.tree.path("dotfiles")))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // The abandoned file is gone, while the locked one counts as in use and stays, although its name
  // fits the pattern just as well. Nor is there a settings.reg.lock beside the target.
  EXPECT_EQ(names, (std::vector<std::string>{"settings.reg", "settings.reg.tmp-Xy34Zw",
                                             "settings.reg.tmp-notours"}));
  ::close(liveFd);
}

TEST(RegistryStore, TwoInstancesWritingTheirGroupsAtOnceLoseNothing) {
  SettingsHome home;
  constexpr int kRounds = 100;
  // Both children wait on this pipe. It opens when the last write end is closed, which is why each
  // child also gets that end, to close its copy.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);

  // Each writes its own group over and over and checks that the other group, once seen, only
  // ever moves forward.
  Child placement(
      [] {
        int seen = 0;
        for (int round = 1; round <= kRounds; ++round) {
          WriteMainPlacement(round, round, round, round);
          int now = 0;
          ReadUserExtensions([&](int field, const std::string& text) {
            // Stays at 0 until the other child has written for the first time, because the texts
            // are empty up to then.
            if (field == 10 && !text.empty()) now = std::stoi(text);
          });
          // A writer that saved the whole file from an outdated copy would bring back older values
          // of the other group, and the number would drop, say from 40 to 39.
          if (now < seen) return "extensions went back from " + std::to_string(seen);
          seen = now;
        }
        return "ok"s;
      },
      gate[0], gate[1]);
  Child extensions(
      [] {
        // Only Top is kept, as all four values carry the same round number. `top` stays 0 while
        // there is no Main key yet.
        struct Top : PlacementTarget {
          int top = 0;
          void setTop(int v) override { top = v; }
          void setLeft(int) override {}
          void setHeight(int) override {}
          void setWidth(int) override {}
        };
        int seen = 0;
        for (int round = 1; round <= kRounds; ++round) {
          WriteUserExtensions([&](int) { return std::to_string(round); });
          Top target;
          // A Main key stored with only some of its values would raise an error here, and the
          // child's text would no longer be "ok".
          ReadMainPlacement(target);
          if (target.top < seen) return "placement went back from " + std::to_string(seen);
          seen = target.top;
        }
        return "ok"s;
      },
      gate[0], gate[1]);
  ::close(gate[0]);
  ::close(gate[1]);  // both start now
  EXPECT_EQ(placement.result(), "ok");
  EXPECT_EQ(extensions.result(), "ok");

  Registry registry;
  // Both groups must end at the last round. This also catches a loss in the final writes, which
  // neither child may have read again.
  ASSERT_TRUE(registry.OpenKey(kMainSettingsKey, false));
  for (const char* name : {"Top", "Left", "height", "width"})
    EXPECT_EQ(registry.ReadInteger(name), kRounds) << name;
  ASSERT_TRUE(registry.OpenKey(kExtSettingsKey, false));
  for (int field = 1; field <= 10; ++field)
    EXPECT_EQ(registry.ReadString("NR" + std::to_string(field)), std::to_string(kRounds));
  EXPECT_EQ(home.directoryEntries(),
            (std::vector<std::string>{"settings.reg", "settings.reg.lock"}));
}

}  // namespace
}  // namespace mosswick
