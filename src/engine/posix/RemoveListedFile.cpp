#include "RemoveListedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "FoundFiles.h"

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

 private:
  int fd_;
};

constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

RemoveOutcome RemoveListedFile(const FoundFileEntry& entry) {
  if (entry.nameOffset > entry.path.size()) return RemoveOutcome::BadEntry;
  const std::string_view directory = entry.directory();
  const std::string_view name = entry.name();
  if (directory.empty() || directory.front() != '/' || directory.back() != '/' || name.empty() ||
      name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      entry.path.find('\0') != std::string::npos)
    return RemoveOutcome::BadEntry;

  // One copy with every '/' turned into a NUL gives each component and the name as C strings.
  std::string pieces(entry.path);
  for (char& c : pieces)
    if (c == '/') c = '\0';

  Descriptor current(::open("/", kDirectoryFlags));
  if (current.get() < 0) return RemoveOutcome::DirectoryUnreachable;
  for (std::size_t begin = 1; begin < directory.size();) {
    const std::size_t end = directory.find('/', begin);
    if (end > begin) {
      const int next = ::openat(current.get(), pieces.c_str() + begin, kDirectoryFlags);
      if (next < 0) return RemoveOutcome::DirectoryUnreachable;
      current.reset(next);
    }
    begin = end + 1;
  }

  const char* const leaf = pieces.c_str() + entry.nameOffset;
  struct stat st;
  if (::fstatat(current.get(), leaf, &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? RemoveOutcome::Missing : RemoveOutcome::DirectoryUnreachable;
  if (static_cast<std::uint64_t>(st.st_dev) != entry.device ||
      static_cast<std::uint64_t>(st.st_ino) != entry.inode)
    return RemoveOutcome::NotSameFile;
  if (S_ISDIR(st.st_mode)) return RemoveOutcome::IsDirectory;
  if (::unlinkat(current.get(), leaf, 0) != 0)
    return errno == ENOENT ? RemoveOutcome::Missing : RemoveOutcome::Refused;
  return RemoveOutcome::Removed;
}

}  // namespace mosswick
