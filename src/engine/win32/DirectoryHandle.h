#pragma once
// Reading one directory through an open handle, on the wide-character API: entries in the order
// FindFirstFileExW lists them, their details on request, subdirectories opened by name without
// following reparse points. The handle is held without delete sharing, so the directory cannot
// be renamed or removed while it is open, and it is listed by its path.
//
// The listing's type is what a walk needs of the real attribute bits: hidden and system
// directories and reparse points (junctions, links) are Other, system files too, every other
// file Regular.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "scan/DirectoryEntry.h"

namespace mosswick {

inline constexpr char kPathSeparator = '\\';
// Windows marks hidden entries with an attribute instead, which the listing tells as above.
inline constexpr bool kLeadingDotHides = false;

class DirectoryHandle {
 public:
  DirectoryHandle() = default;
  DirectoryHandle(DirectoryHandle&&) noexcept = default;
  DirectoryHandle& operator=(DirectoryHandle&&) noexcept = default;

  // By path, as a user names it (reparse points within the path are followed as usual). On
  // failure gives the system's error code and leaves the handle closed.
  int openPath(const std::string& path);
  // A subdirectory by its name; fails on anything that is not a real directory, reparse points
  // included.
  int openChild(const DirectoryHandle& parent, const char* name);
  // The parent of an open directory, accepted only if it is the directory (volume, file index)
  // the caller came from.
  int openParentOf(const DirectoryHandle& child, std::uint64_t device, std::uint64_t inode);
  void close();

  bool isOpen() const { return handle_ != nullptr; }
  std::uint64_t device() const { return device_; }
  std::uint64_t inode() const { return inode_; }
  // Whether another directory, or an entry of this one, is on another volume.
  bool onOtherMount(const DirectoryHandle& other) const;
  bool onOtherMount(const EntryStatus& entry) const;

  // The next entry, "." and ".." included. name is NUL-terminated and stays valid until the
  // next call. False at the end of the listing or when reading fails (see readError).
  bool next(const char*& name, std::size_t& length, EntryType& type);
  // Ends the listing; the handle stays usable for opening children and details.
  void releaseBuffer();
  // The system's error code when reading the listing failed before its end; 0 while it is
  // read or when it ended as it should.
  int readError() const { return readError_; }

  // Details of an entry (the entry itself, never a reparse point's target). False if it is gone
  // or unreadable.
  bool status(const char* name, EntryStatus& out) const;
  // Nothing to add: every file system the walk meets keeps a creation time.
  void fillHandle(const char* name, EntryStatus& out) const;
  // Whether a link leads, through any further links, to a file. targetWritable gets whether
  // the target is not read-only.
  bool linkLeadsToRegularFile(const char* name, bool* targetWritable = nullptr) const;

 private:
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
};

}  // namespace mosswick
