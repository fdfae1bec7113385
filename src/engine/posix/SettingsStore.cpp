#include "settings/SettingsStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Every missing directory is made for the owner alone, as the one of the file itself.
int makeDirectories(const fs::path& dir) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return 0;
  const fs::path parent = dir.parent_path();
  if (!parent.empty() && parent != dir)
    if (const int e = makeDirectories(parent)) return e;
  if (fs::create_directory(dir, ec)) {
    fs::permissions(dir, fs::perms::owner_all, ec);
    return 0;
  }
  if (ec) return ec.value();
  return 0;  // made meanwhile by another instance
}

void syncDirectory(const fs::path& dir) {
  // The rename has happened by now; a directory that cannot be synced is not a failed write.
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

// The file a write of the store changes: the store itself, or the end of its chain of links
// (which need not exist yet). Links are resolved one at a time, so a link that dangles still
// names its file.
bool resolveLinks(const fs::path& path, fs::path& target, int& error) {
  target = path;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0) {
      if (errno == ENOENT) return true;  // made by the write
      error = errno;
      return false;
    }
    if (!S_ISLNK(st.st_mode)) return true;
    if (hops == kMaxLinkHops) {
      error = ELOOP;
      return false;
    }
    std::error_code ec;
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) {
      error = ec.value();
      return false;
    }
    target = next.is_absolute() ? next : directoryOf(target) / next;
  }
}

// Each writer holds a lock on its temporary file while the file exists, so a file that can be
// locked was left by an instance that died while writing. The lock, not the store's, decides:
// two stores may link to one target.
void removeStaleTemporaries(const fs::path& file) {
  const std::string prefix = file.filename().string() + std::string(kTempInfix);
  DIR* dir = ::opendir(directoryOf(file).c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + kTempSuffixLength || !name.starts_with(prefix)) continue;
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | flags);
    if (fd < 0 && errno == EACCES) fd = ::openat(::dirfd(dir), entry->d_name, O_WRONLY | flags);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlinkat(::dirfd(dir), entry->d_name, 0);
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
  // Non-blocking so that a FIFO in the file's place cannot hang the program.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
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

bool SettingsStore::lock(int& error) {
  if (locked()) return true;
  if ((error = makeDirectories(directoryOf(path_)))) return false;
  const std::string lockPath = path_ + ".lock";
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EACCES || errno == EROFS))
    fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);  // an existing one in a read-only place
  if (fd < 0) {
    error = errno;
    return false;
  }
  if (!lockWithin(fd, kLockWait, error)) {
    ::close(fd);
    return false;
  }
  lockFd_ = fd;
  removeStaleTemporaries(path_);
  fs::path target;
  int ignored = 0;
  if (resolveLinks(path_, target, ignored) && target != fs::path(path_))
    removeStaleTemporaries(target);
  return true;
}

void SettingsStore::unlock() {
  if (lockFd_ < 0) return;
  ::close(lockFd_);  // closing drops the flock
  lockFd_ = -1;
}

bool SettingsStore::replace(const std::string& bytes, int& error) {
  fs::path target;
  if (!resolveLinks(path_, target, error)) return false;
  std::string temp =
      target.string() + std::string(kTempInfix) + std::string(kTempSuffixLength, 'X');
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  ::flock(fd, LOCK_EX);  // a new file: nobody else holds it
  bool ok = true;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    ::fchmod(fd, st.st_mode & 07777);  // keep the rights the user gave the file
  if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
    error = errno;
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) ::unlink(temp.c_str());
  // Closed only now, so that no cleaner takes the file for a dead instance's before the rename;
  // fsync has reported whatever writing the data could fail with.
  ::close(fd);
  if (!ok) return false;
  syncDirectory(directoryOf(target));
  return true;
}

bool SettingsStore::setAside(std::string& asidePath, int& error) {
  // For a link, the damaged file is its target; the link stays and leads to the next file.
  fs::path file;
  if (!resolveLinks(path_, file, error)) return false;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = file.string() + ".damaged-" + stamp;
  for (int n = 1; n < 1000; ++n) {
    const std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
      asidePath = candidate;
      syncDirectory(directoryOf(file));
      return true;
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) {
      error = errno;
      return false;
    }
    // A file system without no-replace renames: test first; we hold the lock.
    struct stat st;
    if (::lstat(candidate.c_str(), &st) == 0) continue;
    if (::rename(file.c_str(), candidate.c_str()) != 0) {
      error = errno;
      return false;
    }
    asidePath = candidate;
    syncDirectory(directoryOf(file));
    return true;
  }
  error = EEXIST;
  return false;
}

}  // namespace mosswick
