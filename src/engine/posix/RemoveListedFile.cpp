#include "deletion/RemoveListedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#ifdef SYS_openat2
#include <linux/openat2.h>
#endif

#include <cerrno>
#include <string>
#include <string_view>

#include "posix/FileIdentity.h"
#include "scan/FoundFiles.h"

namespace mosswick {

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  void release() { fd_ = -1; }

 private:
  int fd_;
};

constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// From "/" one component at a time. `directory` is absolute and ends with '/'.
int WalkToDirectory(std::string_view directory) {
  // Every '/' turned into a NUL makes each component a C string.
  std::string pieces(directory);
  for (char& c : pieces)
    if (c == '/') c = '\0';
  Descriptor current(::open("/", kDirectoryFlags));
  if (current.get() < 0) return -1;
  for (std::size_t begin = 1; begin < pieces.size();) {
    const std::size_t end = pieces.find('\0', begin);
    if (end > begin) {
      const int next = ::openat(current.get(), pieces.c_str() + begin, kDirectoryFlags);
      if (next < 0) return -1;
      current.reset(next);
    }
    begin = end + 1;
  }
  const int fd = current.get();
  current.release();
  return fd;
}

// The kernel does the same walk in one call where it can (paths up to PATH_MAX); whenever it
// cannot, the walk decides.
int OpenDirectory(std::string_view directory) {
#ifdef SYS_openat2
  const std::string text(directory);
  struct open_how how = {};
  how.flags = kDirectoryFlags;
  how.resolve = RESOLVE_NO_SYMLINKS;
  const long fd = ::syscall(SYS_openat2, AT_FDCWD, text.c_str(), &how, sizeof how);
  if (fd >= 0) return static_cast<int>(fd);
#endif
  return WalkToDirectory(directory);
}

// Whether the name still refers to the listed file. Without a birth time, what the scan
// recorded must still hold: a new file given the freed inode nearly always differs in size or
// modification time, and always in the handle's generation number where the file system gives
// a handle. The inode change time is not compared: renaming, chmod or a new hard link change it
// for the very same file, and where birth times are missing it counts whole seconds only, as the
// modification time does.
bool SameFile(const ListedFile& entry, const struct statx& st, int directory, const char* leaf) {
  if (static_cast<std::uint64_t>(makedev(st.stx_dev_major, st.stx_dev_minor)) != entry.device ||
      st.stx_ino != entry.inode)
    return false;
  if (entry.birth != 0) return BirthOf(st) == entry.birth;
  if (static_cast<std::int64_t>(st.stx_size) != entry.size ||
      static_cast<std::int64_t>(st.stx_mtime.tv_sec) != entry.mtime)
    return false;
  return entry.handle == 0 || HandleDigestAt(directory, leaf) == entry.handle;
}

}  // namespace

RemoveOutcome RemoveListedFile(const ListedFile& entry) {
  const std::string_view directory = entry.directory();
  const std::string_view name = entry.name();
  if (directory.empty() || directory.front() != '/' || directory.back() != '/' || name.empty() ||
      name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      directory.find('\0') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return RemoveOutcome::BadEntry;

  const Descriptor current(OpenDirectory(directory));
  if (current.get() < 0) return RemoveOutcome::DirectoryUnreachable;

  const std::string name0(name);  // as a C string
  const char* const leaf = name0.c_str();
  struct statx st;
  if (::statx(current.get(), leaf, AT_SYMLINK_NOFOLLOW, kStatxMask, &st) != 0)
    return errno == ENOENT ? RemoveOutcome::Missing : RemoveOutcome::DirectoryUnreachable;
  if (!SameFile(entry, st, current.get(), leaf)) return RemoveOutcome::NotSameFile;
  if (S_ISDIR(st.stx_mode)) return RemoveOutcome::IsDirectory;
  if (S_ISREG(st.stx_mode) && !(st.stx_mode & S_IWUSR)) return RemoveOutcome::WriteProtected;
  if (::unlinkat(current.get(), leaf, 0) != 0)
    return errno == ENOENT ? RemoveOutcome::Missing : RemoveOutcome::Refused;
  return RemoveOutcome::Removed;
}

}  // namespace mosswick
