/*
 * Opens directories, reads their listings in blocks and looks up single entries relative to the
 * open descriptor. Each way of opening first closes what the handle held, then has adopt check
 * that the new descriptor is a directory and record its device, inode and mount. next() calls
 * refill when its buffer is used up, and that buffer passes between the handles of a thread
 * through spareBuffer. Opening gives errno values, 0 meaning success.
 */
#include "posix/DirectoryHandle.h"

#include <sys/sysmacros.h>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "posix/FileIdentity.h"

namespace mosswick {

namespace {

constexpr std::size_t kBufferSize = 32 * 1024;
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

EntryType TypeOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryType::Regular;
  if (S_ISDIR(mode)) return EntryType::Directory;
  if (S_ISLNK(mode)) return EntryType::Symlink;
  return EntryType::Other;
}

// A walk lists one directory at a time: the buffer of a finished listing is kept here for the
// next one instead of 32 KiB allocated and freed for every directory.
thread_local std::unique_ptr<char[]> spareBuffer;

void KeepSpare(std::unique_ptr<char[]>& buffer) {
  if (!spareBuffer) spareBuffer = std::move(buffer);
  buffer.reset();
}

// close may overwrite errno, so the code of the call that failed is saved first.
int CloseKeepingErrno(int fd) {
  const int saved = errno;
  ::close(fd);
  return saved;
}

}  // namespace

void OwnedDescriptor::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

void DirectoryHandle::close() {
  fd_.reset();
  KeepSpare(buffer_);
  position_ = filled_ = 0;
  finished_ = false;
  readError_ = 0;
}

// Takes over fd and closes it on failure, so callers never do. A negative fd means the open just
// failed: nothing may touch errno between that call and this one.
int DirectoryHandle::adopt(int fd) {
  if (fd < 0) return errno;
  struct statx st;
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_MNT_ID, &st) != 0)
    return CloseKeepingErrno(fd);
  if (!S_ISDIR(st.stx_mode)) {
    ::close(fd);
    return ENOTDIR;
  }
  fd_.reset(fd);
  device_ = makedev(st.stx_dev_major, st.stx_dev_minor);
  inode_ = st.stx_ino;
  mountKnown_ = (st.stx_mask & STATX_MNT_ID) != 0;
  mount_ = mountKnown_ ? st.stx_mnt_id : 0;
  return 0;
}

bool DirectoryHandle::onOtherMount(const DirectoryHandle& other) const {
  if (mountKnown_ && other.mountKnown_) return mount_ != other.mount_;
  return device_ != other.device_;
}

bool DirectoryHandle::onOtherMount(const EntryStatus& entry) const {
  if (mountKnown_ && entry.mountKnown) return mount_ != entry.mount;
  return device_ != entry.device;
}

int DirectoryHandle::openPath(const std::string& path) {
  close();
  if (path.empty()) return ENOENT;
  if (path.find('\0') != std::string::npos) return EINVAL;
  if (path.size() < PATH_MAX) return adopt(::open(path.c_str(), kDirectoryFlags));
  // Too long for one call: open it piece by piece, each piece ending at a '/'.
  int fd = path[0] == '/' ? ::open("/", kDirectoryFlags) : ::open(".", kDirectoryFlags);
  if (fd < 0) return errno;
  std::size_t begin = path.find_first_not_of('/');
  while (begin != std::string::npos && begin < path.size()) {
    std::size_t end = begin;
    for (std::size_t slash = path.find('/', begin);; slash = path.find('/', slash + 1)) {
      const std::size_t stop = slash == std::string::npos ? path.size() : slash;
      // Leaves room for the closing NUL. With PATH_MAX 4096 and a 5000-byte path of 9-byte names,
      // slashes stand at 0, 10, 20 and so on: the one at 4090 gives a piece of 4089 bytes and
      // fits, the one at 4100 gives 4099 and ends the search, so the next piece begins at 4091.
      if (stop - begin >= PATH_MAX - 1) break;
      end = stop;
      if (slash == std::string::npos) break;
    }
    if (end == begin) {  // one name longer than any path may be
      ::close(fd);
      return ENAMETOOLONG;
    }
    const std::string piece = path.substr(begin, end - begin);
    const int next = ::openat(fd, piece.c_str(), kDirectoryFlags);
    const int error = errno;
    ::close(fd);
    if (next < 0) return error;
    fd = next;
    // Skipping the slashes keeps the next piece relative: with a leading '/' openat would ignore
    // fd and start from the root.
    begin = path.find_first_not_of('/', end);
  }
  return adopt(fd);
}

int DirectoryHandle::openChild(const DirectoryHandle& parent, const char* name) {
  close();
  return adopt(::openat(parent.fd_.get(), name, kDirectoryFlags | O_NOFOLLOW));
}

// child must be another handle, since this one is closed before child is used. The identity check
// catches a directory moved during the walk, whose ".." now leads to a different parent.
int DirectoryHandle::openParentOf(const DirectoryHandle& child, std::uint64_t device,
                                  std::uint64_t inode) {
  close();
  const int error = adopt(::openat(child.fd_.get(), "..", kDirectoryFlags | O_NOFOLLOW));
  if (error != 0) return error;
  if (device_ != device || inode_ != inode) {
    close();
    return ESTALE;
  }
  return 0;
}

bool DirectoryHandle::refill() {
  if (fd_.get() < 0 || finished_) return false;
  // Not zeroed: getdents fills what is read.
  if (!buffer_)
    buffer_ =
        spareBuffer ? std::move(spareBuffer) : std::make_unique_for_overwrite<char[]>(kBufferSize);
  const ssize_t got = ::getdents64(fd_.get(), buffer_.get(), kBufferSize);
  if (got <= 0) {  // the end, or a directory that can no longer be read
    if (got < 0) readError_ = errno;
    finished_ = true;
    return false;
  }
  filled_ = static_cast<std::size_t>(got);
  position_ = 0;
  return true;
}

void DirectoryHandle::releaseBuffer() {
  KeepSpare(buffer_);
  position_ = filled_ = 0;
  // Makes next() return false from here on; otherwise it would fetch a new buffer and read
  // further.
  finished_ = true;
}

bool DirectoryHandle::status(const char* name, EntryStatus& out) const {
  struct statx st;
  if (fd_.get() < 0 || ::statx(fd_.get(), name, AT_SYMLINK_NOFOLLOW, kStatxMask, &st) != 0)
    return false;
  out.type = TypeOfMode(st.stx_mode);
  out.size = static_cast<std::int64_t>(st.stx_size);
  out.mtime = static_cast<std::int64_t>(st.stx_mtime.tv_sec);
  out.device = makedev(st.stx_dev_major, st.stx_dev_minor);
  out.inode = st.stx_ino;
  out.birth = BirthOf(st);
  out.handle = 0;
  out.mountKnown = (st.stx_mask & STATX_MNT_ID) != 0;
  out.mount = out.mountKnown ? st.stx_mnt_id : 0;
  out.ownerWritable = (st.stx_mode & S_IWUSR) != 0;
  return true;
}

// Goes by out.birth, so status must have filled out first; with a birth time present the handle is
// 0.
void DirectoryHandle::fillHandle(const char* name, EntryStatus& out) const {
  out.handle = out.birth == 0 && fd_.get() >= 0 ? HandleDigestAt(fd_.get(), name) : 0;
}

// Flags of 0 make fstatat follow the link, so a dangling one gives false. targetWritable is
// written only when the answer is true.
bool DirectoryHandle::linkLeadsToRegularFile(const char* name, bool* targetWritable) const {
  struct stat st;
  if (fd_.get() < 0 || ::fstatat(fd_.get(), name, &st, 0) != 0 || !S_ISREG(st.st_mode))
    return false;
  if (targetWritable) *targetWritable = (st.st_mode & S_IWUSR) != 0;
  return true;
}

bool OutOfResources(int error) {
  return error == EMFILE || error == ENFILE || error == ENOMEM;
}

// A code not listed counts as unread, so an unfamiliar failure is reported rather than passed
// over.
bool LeavesDirectoryUnread(int error) {
  switch (error) {
    case 0:
    case EACCES:
    case EPERM:
    case ENOENT:
    case ENOTDIR:
    case ELOOP:  // a link now, which is never entered
    case ESTALE:
      return false;
    default:  // EIO, a name the kernel refuses (EINVAL, ENAMETOOLONG), EMFILE, ENOMEM, ...
      return true;
  }
}

std::string ResolvedDirectoryPath(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return path;
  // Given a null buffer, realpath allocates the result itself, hence the free below. A result of
  // "/" gets no second slash.
  char* const resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string out(resolved);
  std::free(resolved);
  if (out.back() != '/') out += '/';
  return out;
}

}  // namespace mosswick
