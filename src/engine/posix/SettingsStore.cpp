#include "settings/SettingsStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace mosswick {

namespace {

namespace fs = std::filesystem;

constexpr off_t kMaxFileSize = 16 * 1024 * 1024;  // far beyond fourteen values; refuse a stray file
constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::size_t kTempSuffixLength = 6;  // mkstemp's XXXXXX
constexpr int kMaxLinkHops = 40;              // as the kernel's own limit

fs::path directoryOf(const fs::path& path) {
  const fs::path parent = path.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// A descriptor closed when it goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

bool trustedOwner(uid_t uid) {
  return uid == ::geteuid() || uid == 0;
}

bool ownedByUs(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
}

// A folder nobody but its owner (the user or root) can change: no name in it can be swapped.
bool unchangeableByOthers(const struct stat& st) {
  return trustedOwner(st.st_uid) && ((st.st_mode & 022) == 0 || (st.st_mode & S_ISVTX) != 0);
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string parentPath(const std::string& dir) {
  const std::size_t slash = dir.find_last_of('/');
  if (slash == std::string::npos) return dir.empty() ? ".." : std::string();
  return slash == 0 ? "/" : dir.substr(0, slash);
}

// How a path is walked. Every link on the way is followed only where the link and what it leads
// to belong to the user or root: root never works through another user's links.
struct WalkMode {
  bool makeFolders = false;  // missing folders of the path itself (never of a link's target)
  bool strict = false;       // every folder on the way one that no one else can change
  bool toFolder = false;     // the path names a folder, which is the result
};

struct Reached {
  Fd dir;               // the folder that holds `name`; for a folder's walk, the folder itself
  std::string dirPath;  // its path, links resolved
  std::string name;     // the last name, links resolved
  bool exists = false;
  struct stat st {};  // of `name` when it exists; never a link
};

struct Step {
  std::string name;
  bool fromLink = false;
  bool leadsHere = false;  // marks where a link's target ends: what it leads to is checked here
};

void pushNames(std::vector<Step>& steps, const std::string& path, bool fromLink) {
  std::vector<std::string> names;
  std::size_t from = 0;
  while (from <= path.size()) {
    const std::size_t slash = std::min(path.find('/', from), path.size());
    if (slash > from) names.push_back(path.substr(from, slash - from));
    from = slash + 1;
  }
  for (auto name = names.rbegin(); name != names.rend(); ++name)
    steps.push_back(Step{*name, fromLink, false});
}

int readLinkAt(int dir, const std::string& name, std::string& target) {
  std::string buffer(256, '\0');
  while (true) {
    const ssize_t n = ::readlinkat(dir, name.c_str(), buffer.data(), buffer.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) < buffer.size()) {
      target.assign(buffer.data(), static_cast<std::size_t>(n));
      return 0;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Walks `path` one name at a time from the root (or the current directory), each folder opened
// without following a link in its place. Gives an errno value; EPERM for a link that may not be
// followed, a folder that may not be made, or one others can change in a strict walk.
int walkPath(const std::string& path, const WalkMode& mode, Reached& out) {
  std::vector<Step> steps;
  pushNames(steps, path, false);
  Fd dir;
  std::string dirPath;
  // Opens a folder relative to the current one (or absolutely) and makes it the current one.
  const auto enter = [&](int at, const char* name, int flags, std::string nextPath) {
    Fd next(::openat(at, name, flags | O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!next) return errno;
    struct stat st;
    if (mode.strict && (::fstat(next.get(), &st) != 0 || !unchangeableByOthers(st))) return EPERM;
    dir = std::move(next);
    dirPath = std::move(nextPath);
    return 0;
  };
  const bool absolute = path.starts_with('/');
  if (const int e = enter(AT_FDCWD, absolute ? "/" : ".", 0, absolute ? "/" : "")) return e;
  // Where a link's target ends, what it leads to must belong to the user or root.
  const auto checkLeadsHere = [&](const struct stat* target) {
    struct stat st;
    if (!target) {
      if (::fstat(dir.get(), &st) != 0) return errno;
      target = &st;
    }
    return trustedOwner(target->st_uid) ? 0 : EPERM;
  };
  const auto finish = [&](std::string name, const struct stat* st) {
    // A dangling link's file would be made in this folder: the folder is what it leads to.
    if (!steps.empty())  // markers only, each asking the same
      if (const int e = checkLeadsHere(st)) return e;
    out.dir = std::move(dir);
    out.dirPath = std::move(dirPath);
    out.name = std::move(name);
    out.exists = st != nullptr;
    if (st) out.st = *st;
    return 0;
  };
  int hops = 0;
  while (true) {
    while (!steps.empty() && steps.back().leadsHere) {
      if (const int e = checkLeadsHere(nullptr)) return e;
      steps.pop_back();
    }
    if (steps.empty()) break;
    const Step step = std::move(steps.back());
    steps.pop_back();
    if (step.name == ".") continue;
    const bool last =
        std::none_of(steps.begin(), steps.end(), [](const Step& s) { return !s.leadsHere; });
    const bool file = last && !mode.toFolder;
    if (step.name == "..") {
      if (file) return EISDIR;
      if (const int e = enter(dir.get(), "..", 0, parentPath(dirPath))) return e;
      continue;
    }
    struct stat st;
    if (::fstatat(dir.get(), step.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return errno;
      if (file) return finish(step.name, nullptr);
      if (!mode.makeFolders || step.fromLink) return ENOENT;
      if (!ownedByUs(dir.get())) return EPERM;  // never made in another user's folder
      if (::mkdirat(dir.get(), step.name.c_str(), 0700) != 0 && errno != EEXIST) return errno;
      steps.push_back(step);  // look at it again
      continue;
    }
    if (S_ISLNK(st.st_mode)) {
      if (!trustedOwner(st.st_uid)) return EPERM;
      if (++hops > kMaxLinkHops) return ELOOP;
      std::string target;
      if (const int e = readLinkAt(dir.get(), step.name, target)) return e;
      if (target.empty()) return ENOENT;
      steps.push_back(Step{std::string(), true, true});
      pushNames(steps, target, true);
      if (target.starts_with('/'))
        if (const int e = enter(AT_FDCWD, "/", 0, "/")) return e;
      continue;
    }
    if (file) return finish(step.name, &st);
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    // Replaced by a link since the look: ELOOP or ENOTDIR, never followed.
    if (const int e = enter(dir.get(), step.name.c_str(), O_NOFOLLOW, joinPath(dirPath, step.name)))
      return e;
  }
  if (!mode.toFolder) return EISDIR;
  out.dir = std::move(dir);
  out.dirPath = std::move(dirPath);
  out.exists = true;
  return ::fstat(out.dir.get(), &out.st) == 0 ? 0 : errno;
}

// Where a write may change the file: a folder of the user's own, and the file there, when there
// is one, the user's too (root's own files when root).
int checkWritable(const Reached& place) {
  if (!ownedByUs(place.dir.get())) return EPERM;
  if (place.exists && place.st.st_uid != ::geteuid()) return EPERM;
  return 0;
}

void syncDirectory(int dir) {
  // The rename has happened by now; a directory that cannot be synced is not a failed write.
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string randomSuffix() {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kTempSuffixLength];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    const auto seed =
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (std::size_t i = 0; i < sizeof bytes; ++i)
      bytes[i] = static_cast<unsigned char>((seed >> (i * 5)) + ::getpid() * (i + 1));
  }
  std::string suffix;
  for (const unsigned char b : bytes) suffix.push_back(kChars[b % (sizeof kChars - 1)]);
  return suffix;
}

// Each writer holds a lock on its temporary file while the file exists, so a file that can be
// locked was left by an instance that died while writing. The lock, not the store's, decides:
// two stores may link to one target.
void removeStaleTemporaries(int folder, const std::string& fileName) {
  const std::string prefix = fileName + std::string(kTempInfix);
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = ::fdopendir(listing);
  if (!dir) {
    ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + kTempSuffixLength || !name.starts_with(prefix)) continue;
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | flags);
    if (fd < 0 && errno == EACCES) fd = ::openat(::dirfd(dir), entry->d_name, O_WRONLY | flags);
    if (fd < 0) continue;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

// flock that gives up after `wait`. The blocking call waits in a thread of its own: a waiter
// that only tried now and then would lose the lock every time to an instance that takes it
// again at once. A wait given up on leaves the thread to drop the lock when it gets it.
bool lockWithin(int fd, std::chrono::milliseconds wait, int& error) {
  struct Wait {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    int error = 0;
  };
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno != EWOULDBLOCK && errno != EINTR) {
    error = errno;
    return false;
  }
  // The same open file as fd, so a lock taken through it is fd's.
  const int waitFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (waitFd < 0) {
    error = errno;
    return false;
  }
  const auto shared = std::make_shared<Wait>();
  try {
    std::thread([shared, waitFd] {
      int result;
      while ((result = ::flock(waitFd, LOCK_EX)) != 0 && errno == EINTR) {
      }
      const int failure = result == 0 ? 0 : errno;
      {
        const std::lock_guard<std::mutex> hold(shared->mutex);
        shared->done = true;
        shared->error = failure;
        shared->changed.notify_one();
      }
      // Once fd is closed too, this drops a lock taken too late.
      ::close(waitFd);
    }).detach();
  } catch (const std::system_error& e) {
    ::close(waitFd);
    error = e.code().value();
    return false;
  }
  std::unique_lock<std::mutex> hold(shared->mutex);
  if (!shared->changed.wait_for(hold, wait, [&] { return shared->done; })) {
    error = EWOULDBLOCK;
    return false;
  }
  error = shared->error;
  return error == 0;
}

}  // namespace

std::string DefaultSettingsPath() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = ::getpwuid(::getuid());
      home = pw ? pw->pw_dir : "";
    }
    base = std::string(home) + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/mosswick/settings.reg";
}

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {}

SettingsStore::~SettingsStore() {
  unlock();
}

SettingsStore::ReadStatus SettingsStore::read(std::string& bytes, int& error) const {
  bytes.clear();
  Reached place;
  if (const int e = walkPath(path_, WalkMode{}, place)) {
    if (e == ENOENT || e == ENOTDIR) return ReadStatus::Missing;
    error = e;
    return ReadStatus::Failed;
  }
  if (!place.exists) return ReadStatus::Missing;
  // Non-blocking so that a FIFO in the file's place cannot hang the program.
  const int fd =
      ::openat(place.dir.get(), place.name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) return ReadStatus::Missing;
    error = errno;
    return ReadStatus::Failed;
  }
  struct stat st;
  error = 0;
  if (::fstat(fd, &st) != 0)
    error = errno;
  else if (S_ISDIR(st.st_mode))
    error = EISDIR;
  else if (!S_ISREG(st.st_mode))
    error = EINVAL;
  else if (st.st_size > kMaxFileSize)
    error = EFBIG;
  if (error == 0) {
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    while (true) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = errno;
        break;
      }
      if (n == 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
      if (bytes.size() > static_cast<std::size_t>(kMaxFileSize)) {
        error = EFBIG;
        break;
      }
    }
  }
  ::close(fd);
  return error == 0 ? ReadStatus::Read : ReadStatus::Failed;
}

std::string SettingsStore::lockName() const {
  return fs::path(path_).filename().string() + ".lock";
}

// Whether the name still gives the locked file: one removed or replaced orders nothing any more.
bool namesLockedFile(int folder, const std::string& name, int fd) {
  struct stat held, named;
  return ::fstat(fd, &held) == 0 && held.st_nlink > 0 &&
         ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

bool SettingsStore::lockIsCurrent() const {
  return lockFd_ >= 0 && namesLockedFile(folderFd_, lockName(), lockFd_);
}

bool SettingsStore::lock(int& error) {
  if (locked()) return true;
  Reached folder;
  WalkMode mode;
  mode.makeFolders = true;
  mode.toFolder = true;
  if ((error = walkPath(directoryOf(path_).string(), mode, folder))) return false;
  // The lock file is made here: only in a folder of the user's own.
  if (!ownedByUs(folder.dir.get())) {
    error = EPERM;
    return false;
  }
  const std::string name = lockName();
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  for (int attempt = 1;; ++attempt) {
    // Never through a link: whoever can put one here decides nothing about what is opened.
    int fd =
        ::openat(folder.dir.get(), name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS))  // an existing one in a read-only place
      fd = ::openat(folder.dir.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      error = errno;
      return false;
    }
    const auto left = std::max(std::chrono::milliseconds(0),
                               std::chrono::duration_cast<std::chrono::milliseconds>(
                                   deadline - std::chrono::steady_clock::now()));
    if (!lockWithin(fd, left, error)) {
      ::close(fd);
      return false;
    }
    // A lock file removed or replaced while this one waited for it orders nothing any more:
    // another instance may hold the one the name gives now. Take that one instead.
    if (namesLockedFile(folder.dir.get(), name, fd)) {
      lockFd_ = fd;
      break;
    }
    ::close(fd);
    if (attempt == kLockAttempts) {
      error = EWOULDBLOCK;
      return false;
    }
  }
  folderFd_ = ::dup(folder.dir.get());
  if (folderFd_ < 0) {
    error = errno;
    unlock();
    return false;
  }
  ::fcntl(folderFd_, F_SETFD, FD_CLOEXEC);
  // Only in folders of the user's own that the walk reached, and never through a link.
  removeStaleTemporaries(folderFd_, fs::path(path_).filename().string());
  Reached target;
  struct stat here, there;
  if (walkPath(path_, WalkMode{}, target) == 0 && ownedByUs(target.dir.get()) &&
      ::fstat(folderFd_, &here) == 0 && ::fstat(target.dir.get(), &there) == 0 &&
      (here.st_dev != there.st_dev || here.st_ino != there.st_ino ||
       target.name != fs::path(path_).filename().string()))
    removeStaleTemporaries(target.dir.get(), target.name);
  return true;
}

void SettingsStore::unlock() {
  if (folderFd_ >= 0) ::close(folderFd_);
  folderFd_ = -1;
  if (lockFd_ < 0) return;
  ::close(lockFd_);  // closing drops the flock
  lockFd_ = -1;
}

bool SettingsStore::replace(const std::string& bytes, int& error) {
  Reached place;
  if ((error = walkPath(path_, WalkMode{}, place)) || (error = checkWritable(place))) return false;
  const int dir = place.dir.get();
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = place.name + std::string(kTempInfix) + randomSuffix();
    fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = errno;
    return false;
  }
  ::flock(fd, LOCK_EX);  // a new file: nobody else holds it
  bool ok = true;
  if (place.exists && S_ISREG(place.st.st_mode))
    ::fchmod(fd, place.st.st_mode & 07777);  // keep the rights the user gave the file
  if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
    error = errno;
    ok = false;
  }
  // Whoever holds the lock the name gives now may have written since this one read: its
  // change must not be undone.
  if (ok && !lockIsCurrent()) {
    error = ESTALE;
    ok = false;
  }
  if (ok && ::renameat(dir, temp.c_str(), dir, place.name.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) ::unlinkat(dir, temp.c_str(), 0);
  // Closed only now, so that no cleaner takes the file for a dead instance's before the rename;
  // fsync has reported whatever writing the data could fail with.
  ::close(fd);
  if (!ok) return false;
  syncDirectory(dir);
  return true;
}

bool SettingsStore::setAside(std::string& asidePath, int& error) {
  // For a link, the damaged file is its target; the link stays and leads to the next file.
  Reached place;
  if ((error = walkPath(path_, WalkMode{}, place)) || (error = checkWritable(place))) return false;
  if (!place.exists) {
    error = ENOENT;
    return false;
  }
  if (!lockIsCurrent()) {
    error = ESTALE;
    return false;
  }
  const int dir = place.dir.get();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = place.name + ".damaged-" + stamp;
  const char* name = place.name.c_str();
  for (int n = 1; n < 1000; ++n) {
    const std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
    if (::renameat2(dir, name, dir, candidate.c_str(), RENAME_NOREPLACE) == 0) {
      asidePath = joinPath(place.dirPath, candidate);
      syncDirectory(dir);
      return true;
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) {
      error = errno;
      return false;
    }
    // A file system without no-replace renames: test first; we hold the lock.
    struct stat st;
    if (::fstatat(dir, candidate.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) continue;
    if (::renameat(dir, name, dir, candidate.c_str()) != 0) {
      error = errno;
      return false;
    }
    asidePath = joinPath(place.dirPath, candidate);
    syncDirectory(dir);
    return true;
  }
  error = EEXIST;
  return false;
}

bool MakeOwnFolder(const std::string& folder) {
  Reached place;
  WalkMode mode;
  mode.makeFolders = true;
  mode.strict = true;
  mode.toFolder = true;
  return walkPath(folder, mode, place) == 0 && place.st.st_uid == ::geteuid();
}

}  // namespace mosswick
