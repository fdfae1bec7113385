#pragma once
// Searching a directory entry by entry with an attribute mask, as the walk and the scan
// commands see the file system.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace mosswick {

// The platform's search in progress (posix/Search.cpp, win32/Search.cpp).
struct OpenSearch;

// On Windows the bits are the file system's own (FILE_ATTRIBUTE_*, 0x400 marking a reparse
// point); on Linux they are made from what lstat says, as below.
enum : std::uint32_t {
  faReadOnly = 0x01,   // the owner may not write
  faHidden = 0x02,     // the name starts with "." ("." and ".." excepted)
  faSysFile = 0x04,    // device, FIFO, socket, a link not leading to a regular file, or an
                       // entry of another mount (file system or bind mount)
  faVolumeID = 0x08,   // never set here
  faDirectory = 0x10,  // a real directory, never a link
  faArchive = 0x20,    // a regular file, or a link leading to one
  faAnyFile = 0x3F,
};

struct TSearchRec {
  std::uint32_t PackedTime = 0;  // last write, local time, packed
  std::int64_t EntrySize = 0;    // the true size in bytes
  std::uint32_t EntryAttributes = 0;
  std::string EntryName;
  // The same file as the list keeps it.
  std::int64_t LastWriteTime = 0;  // seconds since the epoch
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  // The search's own state.
  std::uint32_t ExcludedAttributes = 0;
  std::string Mask;
  std::shared_ptr<OpenSearch> Search;
};

// pathAndMask: directory + mask, e.g. "/home/anna/*.*" or "c:\temp\*.*" ("*.*" and "*" take
// every entry). Entries holding any bit of (~attributes & 0x1E) are passed over. Gives 0 with the
// first entry stored in entry, or the system's error code (ENOENT when nothing is left; on
// Windows ERROR_FILE_NOT_FOUND or ERROR_NO_MORE_FILES) with the search already ended.
int FindFirstEntry(const std::string& pathAndMask, std::uint32_t attributes, TSearchRec& entry);
// 0 with the next entry stored, or nonzero at the end or on failure; the search stays open.
int FindNextEntry(TSearchRec& entry);
void CloseSearch(TSearchRec& entry);

}  // namespace mosswick
