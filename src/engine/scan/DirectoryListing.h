#pragma once
// Reading one directory through an open handle: entries in the order the file system lists
// them, their details on request relative to the handle, subdirectories opened by name without
// following links. Paths of any length work because nothing below the start is opened by path.
//
// On Windows the handle is held without delete sharing, so the directory cannot be renamed or
// removed while it is open, and it is listed by its path; the listing's type is what a walk needs
// of the real attribute bits: hidden and system directories and reparse points (junctions,
// links) are Other, system files too, every other file Regular.

#ifndef _WIN32
#include <dirent.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace mosswick {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// A directory never entered for its name alone: "." and ".."; on Linux every hidden one, whose
// name starts with '.' (Windows marks hidden ones with an attribute instead).
inline bool HiddenByName(const char* name) {
#ifdef _WIN32
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
#else
  return name[0] == '.';
#endif
}

enum class EntryType : unsigned char { Unknown, Regular, Directory, Symlink, Other };

struct EntryStatus {  // of the entry itself, never of a link's target
  EntryType type = EntryType::Unknown;
  std::int64_t size = 0;
  std::int64_t mtime = 0;  // seconds since the epoch
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t birth = 0;    // ns since the epoch; 0 where the file system keeps none
  std::uint64_t handle = 0;  // see FoundFileEntry; filled only by fillHandle
  std::uint64_t mount = 0;   // the mount the entry belongs to, where the system tells it
  bool mountKnown = false;
  bool ownerWritable = true;
};

#ifndef _WIN32
// An open descriptor, closed by whoever holds it last.
class OwnedDescriptor {
 public:
  OwnedDescriptor() = default;
  explicit OwnedDescriptor(int fd) : fd_(fd) {}
  OwnedDescriptor(OwnedDescriptor&& other) noexcept : fd_(other.release()) {}
  OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~OwnedDescriptor() { reset(); }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1);

 private:
  int fd_ = -1;
};
#endif

class DirectoryHandle {
 public:
  DirectoryHandle() = default;
  DirectoryHandle(DirectoryHandle&&) noexcept = default;
  DirectoryHandle& operator=(DirectoryHandle&&) noexcept = default;

  // By path, as a user names it (links within the path are resolved as usual). On failure
  // gives the system's error code and leaves the handle closed.
  int openPath(const std::string& path);
  // A subdirectory by its name; fails on anything that is not a real directory, links included.
  int openChild(const DirectoryHandle& parent, const char* name);
  // The parent of an open directory, accepted only if it is the directory (device, inode) the
  // caller came from.
  int openParentOf(const DirectoryHandle& child, std::uint64_t device, std::uint64_t inode);
  void close();

#ifdef _WIN32
  bool isOpen() const {
    return handle_ != nullptr;
  }
#else
  bool isOpen() const {
    return fd_.get() >= 0;
  }
#endif
  std::uint64_t device() const {
    return device_;
  }
  std::uint64_t inode() const {
    return inode_;
  }
  // Whether another directory, or an entry of this one, belongs to another mount: another file
  // system, or another place of this one bound in here. Decided by the mount id, or by the
  // device number where the system tells no mount id; a btrfs subvolume has a device number
  // of its own but belongs to the mount of its parent. On Windows: another volume.
  bool onOtherMount(const DirectoryHandle& other) const;
  bool onOtherMount(const EntryStatus& entry) const;

  // The next entry, "." and ".." included. name is NUL-terminated and stays valid until the
  // next call. False at the end of the listing or when reading fails (see readError).
#ifdef _WIN32
  bool next(const char*& name, std::size_t& length, EntryType& type);
#else
  // Inline: a walk asks for every entry, and nearly every one is already read.
  bool next(const char*& name, std::size_t& length, EntryType& type) {
    if (position_ >= filled_ && !refill()) return false;
    const char* record = buffer_.get() + position_;
    unsigned short recordLength;
    std::memcpy(&recordLength, record + offsetof(struct dirent64, d_reclen), sizeof recordLength);
    position_ += recordLength;
    name = record + offsetof(struct dirent64, d_name);
    length = std::strlen(name);
    type = TypeOfDirent(static_cast<unsigned char>(record[offsetof(struct dirent64, d_type)]));
    return true;
  }
#endif
  // Frees the reading buffer; the handle stays usable for opening children and details.
  void releaseBuffer();
  // The system's error code when reading the listing failed before its end; 0 while it is
  // read or when it ended as it should.
  int readError() const {
    return readError_;
  }

  // Details of an entry (lstat relative to this directory). False if it is gone or unreadable.
  bool status(const char* name, EntryStatus& out) const;
  // Where the file system keeps no birth time, the entry's handle as well.
  void fillHandle(const char* name, EntryStatus& out) const;
  // Whether a link leads, through any further links, to a regular file. targetWritable gets
  // the target's owner-write permission.
  bool linkLeadsToRegularFile(const char* name, bool* targetWritable = nullptr) const;

 private:
#ifdef _WIN32
  struct Listing;  // the open search and its current entry
  struct EndListing {
    void operator()(Listing* listing) const;
  };
  struct CloseDirectory {
    void operator()(void* handle) const;
  };
  int adopt(void* handle, std::wstring path);

  std::unique_ptr<void, CloseDirectory> handle_;  // the directory itself
  std::wstring path_;  // as the wide-character calls take it, ending with '\\'
  std::unique_ptr<Listing, EndListing> listing_;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
  bool finished_ = false;
  int readError_ = 0;
#else
  int adopt(int fd);
  // Reads the next part of the listing into the buffer; false at its end or when reading fails.
  bool refill();
  static EntryType TypeOfDirent(unsigned char type) {
    switch (type) {
      case DT_REG:
        return EntryType::Regular;
      case DT_DIR:
        return EntryType::Directory;
      case DT_LNK:
        return EntryType::Symlink;
      case DT_UNKNOWN:
        return EntryType::Unknown;
      default:
        return EntryType::Other;
    }
  }

  OwnedDescriptor fd_;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
  std::uint64_t mount_ = 0;
  bool mountKnown_ = false;
  std::unique_ptr<char[]> buffer_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool finished_ = false;
  int readError_ = 0;
#endif
};

// What a walk does with one entry of dir; the one place its rules are written (the search of
// SearchRec.h shows the same decisions as attribute bits). type as listed, or where the listing
// tells none, as status() tells it. A regular file is examined, a link only if it leads to a
// regular file, and never entered; a directory is entered unless it is hidden; devices, FIFOs
// and sockets are passed over. Whether the entry belongs to another mount is asked once its
// details are known (onOtherMount). linkMayCount() is asked before a link is followed: the
// cheapest test first, false passes the link over unread. targetWritable: as for
// linkLeadsToRegularFile.
enum class WalkStep : unsigned char { Examine, Enter, Pass };
template <typename LinkMayCount>
inline WalkStep StepFor(const DirectoryHandle& dir, const char* name, EntryType type,
                        LinkMayCount linkMayCount, bool* targetWritable = nullptr) {
  switch (type) {
    case EntryType::Regular:
      return WalkStep::Examine;
    case EntryType::Symlink:
      return linkMayCount() && dir.linkLeadsToRegularFile(name, targetWritable) ? WalkStep::Examine
                                                                                : WalkStep::Pass;
    case EntryType::Directory:
      return HiddenByName(name) ? WalkStep::Pass : WalkStep::Enter;
    default:
      return WalkStep::Pass;
  }
}

// Whether opening failed for want of handles or memory rather than because of the directory.
bool OutOfResources(int error);

// Whether a failure to open or list a directory leaves a gap a scan must own up to: anything
// but missing permission and a directory that is gone or no longer one (replaced by a link).
bool LeavesDirectoryUnread(int error);

// The directory's own path: links, "." and ".." resolved, ending with kPathSeparator. Files
// listed under it can then be reached without following links. The path itself where it cannot
// be resolved (gone, unreadable, too long).
std::string ResolvedDirectoryPath(const std::string& path);

}  // namespace mosswick
