#pragma once
// Reading one directory through an open descriptor: entries in the order the file system lists
// them (getdents64), their details on request relative to the descriptor (statx), subdirectories
// opened by name without following links. Paths of any length work because nothing below the
// start is opened by path.

#include <dirent.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "scan/DirectoryEntry.h"

namespace mosswick {

inline constexpr char kPathSeparator = '/';
// A name starting with '.' is hidden.
inline constexpr bool kLeadingDotHides = true;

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

  bool isOpen() const { return fd_.get() >= 0; }
  std::uint64_t device() const { return device_; }
  std::uint64_t inode() const { return inode_; }
  // Whether another directory, or an entry of this one, belongs to another mount: another file
  // system, or another place of this one bound in here. Decided by the mount id, or by the
  // device number where the system tells no mount id; a btrfs subvolume has a device number
  // of its own but belongs to the mount of its parent.
  bool onOtherMount(const DirectoryHandle& other) const;
  bool onOtherMount(const EntryStatus& entry) const;

  // The next entry, "." and ".." included. name is NUL-terminated and stays valid until the
  // next call. False at the end of the listing or when reading fails (see readError).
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
  // Frees the reading buffer; the handle stays usable for opening children and details.
  void releaseBuffer();
  // The system's error code when reading the listing failed before its end; 0 while it is
  // read or when it ended as it should.
  int readError() const { return readError_; }

  // Details of an entry (lstat relative to this directory). False if it is gone or unreadable.
  bool status(const char* name, EntryStatus& out) const;
  // Where the file system keeps no birth time, the entry's handle as well.
  void fillHandle(const char* name, EntryStatus& out) const;
  // Whether a link leads, through any further links, to a regular file. targetWritable gets
  // the target's owner-write permission.
  bool linkLeadsToRegularFile(const char* name, bool* targetWritable = nullptr) const;

 private:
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
};

}  // namespace mosswick
