#include "settings/SettingsStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace mosswick {

namespace {

constexpr off_t kMaxFileSize = 16 * 1024 * 1024;  // far beyond fourteen values; refuse a stray file
constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::size_t kTempSuffixLength = 6;  // mkstemp's XXXXXX

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int makeDirectories(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) == 0) return 0;
  if (errno == ENOENT) {
    const std::string parent = directoryOf(dir);
    if (parent == dir) return ENOENT;
    if (const int e = makeDirectories(parent)) return e;
    if (::mkdir(dir.c_str(), 0700) == 0) return 0;
  }
  if (errno != EEXIST) return errno;
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

void syncDirectory(const std::string& dir) {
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

// Temporary files exist only while an instance holds the lock; any found by the holder were left
// by an instance that died while writing.
void removeStaleTemporaries(const std::string& path) {
  const std::string prefix = baseNameOf(path) + std::string(kTempInfix);
  DIR* dir = ::opendir(directoryOf(path).c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() == prefix.size() + kTempSuffixLength && name.starts_with(prefix))
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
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
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    error = errno;
    ::close(fd);
    return false;
  }
  lockFd_ = fd;
  removeStaleTemporaries(path_);
  return true;
}

void SettingsStore::unlock() {
  if (lockFd_ < 0) return;
  ::close(lockFd_);  // closing drops the flock
  lockFd_ = -1;
}

bool SettingsStore::replace(const std::string& bytes, int& error) {
  // A store file that is a symbolic link (kept in a dotfile repository, say) is replaced at its
  // target, so the link stays.
  std::string target = path_;
  struct stat st;
  if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* resolved = ::realpath(path_.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  std::string temp = target + std::string(kTempInfix) + std::string(kTempSuffixLength, 'X');
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  bool ok = true;
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    ::fchmod(fd, st.st_mode & 07777);  // keep the rights the user gave the file
  if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
    error = errno;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    error = errno;
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  syncDirectory(directoryOf(target));
  return true;
}

bool SettingsStore::setAside(std::string& asidePath, int& error) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = path_ + ".damaged-" + stamp;
  for (int n = 1; n < 1000; ++n) {
    const std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
      asidePath = candidate;
      syncDirectory(directoryOf(path_));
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
    if (::rename(path_.c_str(), candidate.c_str()) != 0) {
      error = errno;
      return false;
    }
    asidePath = candidate;
    syncDirectory(directoryOf(path_));
    return true;
  }
  error = EEXIST;
  return false;
}

}  // namespace mosswick
