// Whose files the store may change: root running with another user's HOME works through none of
// that user's links; a lock file removed or replaced under an instance loses no other's write.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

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

constexpr uid_t kOther = 65534;  // "nobody": the user whose HOME root runs with

// What a run of the program does with the store: the four handlers, start to end.
std::string RunStartAndEnd() {
  PlacementCalls target;
  std::string log = errorOf([&] { ReadMainPlacement(target); }) + "|";
  std::string first;
  const std::string error = errorOf([&] {
    ReadUserExtensions([&](int field, const std::string& text) {
      if (field == 1) first = "NR1=" + text;
    });
  });
  log += first + error;
  log += "|" + errorOf([] { WriteUserExtensions([](int) { return ".NEU"; }); });
  log += "|" + errorOf([] { WriteMainPlacement(1, 2, 3, 4); });
  return log;
}

// Everything under a folder as lstat and the bytes give it, links not followed.
std::map<std::string, std::string> Fingerprint(const std::string& root) {
  std::map<std::string, std::string> seen;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    struct stat st;
    if (::lstat(entry.path().c_str(), &st) != 0) continue;
    std::ostringstream line;
    line << std::oct << st.st_mode << std::dec << " " << st.st_uid << ":" << st.st_gid << " "
         << st.st_ino << " " << st.st_size << " " << st.st_mtim.tv_sec << "." << st.st_mtim.tv_nsec;
    if (S_ISLNK(st.st_mode))
      line << " -> " << std::filesystem::read_symlink(entry.path()).string();
    else if (S_ISREG(st.st_mode))
      line << " " << SettingsHome::readFile(entry.path()).value_or("?");
    seen[entry.path().string()] = line.str();
  }
  return seen;
}

void GiveTo(const std::string& path, uid_t uid) {
  ASSERT_EQ(::lchown(path.c_str(), uid, uid), 0) << path;
}

const std::string kValid = kStoreHeader + std::string(kExtSection) + "\"NR1\"=\".ROOT\"\r\n\r\n";
const std::string kDamaged = kStoreHeader + std::string(kMainSection) + "\"Top\"=dword:zz\r\n";

// The tree: "home" (the other user's, holding config/) and "root" (root's own, 0700). Each case
// plants what the other user could plant in its home beforehand.
struct PlantedCase {
  const char* name;
  std::function<void(SettingsHome&)> plant;
  const char* log;  // with <store> for the store's path
};

const PlantedCase kPlanted[] = {
    {"StoreLinkedToARootFile",
     [](SettingsHome& h) {
       h.tree.fileWithText("root/secret", kDamaged);
       h.tree.fileWithText("root/secret.tmp-abc123", "root's own");
       h.tree.symlink("home/config/mosswick/settings.reg", h.tree.path("root/secret"));
     },
     "Die Einstellungsdatei '<store>' kann nicht gelesen werden (keine Berechtigung) und "
     "bleibt, wie sie ist; es gelten die Voreinstellungen|NR1=|Konnte Daten für 'NR1' nicht "
     "setzen|Konnte Daten für 'Top' nicht setzen"},
    {"StoreLinkedToAMissingNameInARootFolder",
     [](SettingsHome& h) {
       h.tree.fileWithText("root/new.reg.tmp-abc123", "root's own");
       h.tree.symlink("home/config/mosswick/settings.reg", h.tree.path("root/new.reg"));
     },
     "Die Einstellungsdatei '<store>' kann nicht gelesen werden (keine Berechtigung) und "
     "bleibt, wie sie ist; es gelten die Voreinstellungen|NR1=|Konnte Daten für 'NR1' nicht "
     "setzen|Konnte Daten für 'Top' nicht setzen"},
    {"LockLinkedToAMissingFile",
     [](SettingsHome& h) {
       h.tree.fileWithText("home/config/mosswick/settings.reg", kValid);
       h.tree.symlink("home/config/mosswick/settings.reg.lock", h.tree.path("root/made.lock"));
     },
     "|NR1=.ROOT|Konnte Daten für 'NR1' nicht setzen|Konnte Daten für 'Top' nicht setzen"},
    {"ConfigFolderLinkedToARootFolder",
     [](SettingsHome& h) {
       h.tree.fileWithText("root/settings.reg", kValid);
       h.tree.fileWithText("root/settings.reg.tmp-abc123", "root's own");
       std::filesystem::remove(h.tree.path("home/config/mosswick"));
       h.tree.symlink("home/config/mosswick", h.tree.path("root"));
     },
     "Die Einstellungsdatei '<store>' kann nicht gelesen werden (keine Berechtigung) und "
     "bleibt, wie sie ist; es gelten die Voreinstellungen|NR1=|Konnte Daten für 'NR1' nicht "
     "setzen|Konnte Daten für 'Top' nicht setzen"},
    {"TheUsersOwnFile",
     [](SettingsHome& h) { h.tree.fileWithText("home/config/mosswick/settings.reg", kValid); },
     "|NR1=.ROOT|Konnte Daten für 'NR1' nicht setzen|Konnte Daten für 'Top' nicht setzen"},
    {"TheUsersOwnDamagedFile",
     [](SettingsHome& h) { h.tree.fileWithText("home/config/mosswick/settings.reg", kDamaged); },
     // Each window that reads the store says so: it stays damaged.
     "Die Einstellungsdatei '<store>' ist beschädigt (Zeile 4: ungültige Daten) und konnte "
     "nicht beiseitegelegt werden; es gelten die Voreinstellungen|Die Einstellungsdatei "
     "'<store>' ist beschädigt (Zeile 4: ungültige Daten) und konnte nicht beiseitegelegt "
     "werden; es gelten die Voreinstellungen|Konnte Daten für 'NR1' nicht setzen|Konnte "
     "Daten für 'Top' nicht setzen"},
    {"NoConfigFolderYet",
     [](SettingsHome& h) { std::filesystem::remove(h.tree.path("home/config/mosswick")); },
     "|NR1=|Konnte Daten für 'NR1' nicht setzen|Konnte Daten für 'Top' nicht setzen"},
};

std::ostream& operator<<(std::ostream& out, const PlantedCase& c) {
  return out << c.name;
}

class PlantedByAnotherUser : public ::testing::TestWithParam<PlantedCase> {};

// Root finds the store in another user's HOME: it reads what it may, reports what it may not,
// and changes nothing, neither there nor where a link leads.
TEST_P(PlantedByAnotherUser, RootChangesNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
  const PlantedCase& c = GetParam();
  SettingsHome home;
  home.pointAt(home.tree.dir("home/config"));
  home.tree.dir("home/config/mosswick");
  ASSERT_EQ(::chmod(home.tree.dir("root").c_str(), 0700), 0);
  c.plant(home);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.tree.path("home")))
    GiveTo(entry.path(), kOther);
  GiveTo(home.tree.path("home"), kOther);
  for (const auto& entry : std::filesystem::directory_iterator(home.tree.path("root")))
    ASSERT_EQ(::chmod(entry.path().c_str(), 0600), 0);
  const auto before = Fingerprint(home.tree.root());

  std::string expected = c.log;
  for (auto at = expected.find("<store>"); at != std::string::npos; at = expected.find("<store>"))
    expected.replace(at, 7, home.storePath());
  EXPECT_EQ(RunStartAndEnd(), expected);
  EXPECT_EQ(Fingerprint(home.tree.root()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedByAnotherUser, ::testing::ValuesIn(kPlanted),
                         [](const auto& row) { return std::string(row.param.name); });

// Root's own store in root's own folder: a lock file that is a link is not followed, whoever
// made it.
TEST(StoreOwnership, ALockFileThatIsALinkIsNeverFollowed) {
  SettingsHome home;
  home.writeStore(kValid);
  home.tree.symlink("config/mosswick/settings.reg.lock", home.tree.path("elsewhere/made.lock"));
  home.tree.dir("elsewhere");
  const auto before = Fingerprint(home.tree.root());
  EXPECT_EQ(errorOf([] { WriteMainPlacement(1, 2, 3, 4); }), "Konnte Daten für 'Top' nicht setzen");
  EXPECT_EQ(Fingerprint(home.tree.root()), before);
}

// A child process, as `uid` where that is not the test's own user, that hands back a text.
std::string AsUser(uid_t uid, const std::function<std::string()>& body) {
  int out[2];
  if (::pipe(out) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    std::string result;
    if (uid != ::geteuid() && (::setgid(uid) != 0 || ::setuid(uid) != 0))
      result = "setuid failed";
    else
      result = body();
    [[maybe_unused]] const ssize_t n = ::write(out[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(out[1]);
  const std::string text = testing::ReadToEnd(out[0]);
  ::waitpid(pid, nullptr, 0);
  return text;
}

// An ordinary user's own links keep working: the store kept in a dotfile repository, reached
// through a link of the user's to a folder of the user's, and a link of root's on the way.
TEST(StoreOwnership, AUsersOwnDotfileLinksKeepWorking) {
  SettingsHome home;
  const uid_t user = ::geteuid() == 0 ? kOther : ::geteuid();
  home.pointAt(home.tree.dir("home/config"));
  home.tree.fileWithText("home/dotfiles/mosswick/settings.reg", kValid);
  home.tree.symlink("home/config/mosswick", "../dotfiles/mosswick-link");
  home.tree.symlink("home/dotfiles/mosswick-link", "mosswick");
  home.tree.dir("home/dotfiles/mosswick/deeper");
  std::filesystem::rename(home.tree.path("home/dotfiles/mosswick/settings.reg"),
                          home.tree.path("home/dotfiles/mosswick/deeper/settings.reg"));
  home.tree.symlink("home/dotfiles/mosswick/settings.reg", "deeper/settings.reg");
  if (::geteuid() == 0) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.tree.path("home")))
      GiveTo(entry.path(), user);
    GiveTo(home.tree.path("home"), user);
    GiveTo(home.tree.root(), user);
    GiveTo(home.tree.path("home/dotfiles/mosswick-link"), 0);  // root's link is followed too
  }
  EXPECT_EQ(AsUser(user, [] { return RunStartAndEnd(); }), "|NR1=.ROOT||");
  const std::string stored =
      SettingsHome::readFile(home.tree.path("home/dotfiles/mosswick/deeper/settings.reg"))
          .value_or("");
  EXPECT_NE(stored.find("\"NR1\"=\".NEU\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("\"width\"=dword:00000004"), std::string::npos) << stored;
  struct stat st;
  ASSERT_EQ(::lstat(home.tree.path("home/dotfiles/mosswick/settings.reg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::lstat(home.tree.path("home/dotfiles/mosswick/deeper/settings.reg").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, user);
}

std::string NR(int field) {
  Registry registry;
  if (!registry.OpenKey(kExtSettingsKey, false)) return "<no key>";
  return registry.ReadString("NR" + std::to_string(field));
}

// Instance A holds the lock and has read the file; then the lock file is removed or replaced,
// B locks the new one at once and stores NR1. A's commit must not take NR1 back.
TEST(StoreOwnership, ALockFileRemovedOrReplacedUnderItsHolderLosesNoWrite) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "removed");
    SettingsHome home;
    home.writeStore(kStoreHeader + std::string(kExtSection) + "\"NR1\"=\".ALT\"\r\n\r\n");
    Registry a;
    a.BeginGroup();
    ASSERT_TRUE(a.OpenKey(kExtSettingsKey, true));
    a.WriteString("NR2", ".A");
    const std::string lock = home.storePath() + ".lock";
    if (replaced) {
      home.tree.fileWithText("config/mosswick/other", "");
      ASSERT_EQ(::rename(home.tree.path("config/mosswick/other").c_str(), lock.c_str()), 0);
    } else {
      ASSERT_EQ(::unlink(lock.c_str()), 0);
    }
    {
      Registry b;
      ASSERT_TRUE(b.OpenKey(kExtSettingsKey, true));
      b.WriteString("NR1", ".B");
    }
    EXPECT_EQ(errorOf([&] { a.CommitGroup(); }), "Konnte Daten für 'NR2' nicht setzen");
    EXPECT_EQ(NR(1), ".B");
    // The next change goes through as always.
    WriteUserExtensions([](int field) { return field == 2 ? ".A" : field == 1 ? ".B" : ""; });
    EXPECT_EQ(NR(2), ".A");
  }
}

// How many of this process's descriptors are open on the file.
int OpenDescriptorsOn(const struct stat& file) {
  int count = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return -1;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && st.st_dev == file.st_dev &&
        st.st_ino == file.st_ino)
      ++count;
  }
  ::closedir(dir);
  return count;
}

// B waits for the lock file A holds; the file is removed and C locks the new one. When A lets
// go, B must not count the removed file's lock as the lock: C holds it.
TEST(StoreOwnership, AWaiterForARemovedLockFileDoesNotTakeItsLock) {
  SettingsHome home;
  SettingsStore a(home.storePath()), b(home.storePath()), c(home.storePath());
  int error = 0;
  ASSERT_TRUE(a.lock(error));
  struct stat old;
  ASSERT_EQ(::stat((home.storePath() + ".lock").c_str(), &old), 0);
  ASSERT_EQ(OpenDescriptorsOn(old), 1);
  std::atomic<bool> bLocked = false;
  int bError = 0;
  std::thread waiter([&] { bLocked = b.lock(bError); });
  // Until B has the old file open: from then on it can only wait for A.
  while (OpenDescriptorsOn(old) < 2) std::this_thread::yield();
  ASSERT_EQ(::unlink((home.storePath() + ".lock").c_str()), 0);
  ASSERT_TRUE(c.lock(error));
  a.unlock();
  waiter.join();
  EXPECT_FALSE(bLocked && c.locked()) << "two instances hold the lock";
  EXPECT_EQ(bError, EWOULDBLOCK);
  c.unlock();
  EXPECT_TRUE(b.lock(error));
}

}  // namespace
}  // namespace mosswick
