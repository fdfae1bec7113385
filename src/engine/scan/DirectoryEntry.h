#pragma once
// What both platforms' directory handles (posix/DirectoryHandle.h, win32/DirectoryHandle.h) tell
// of an entry, and how their failures read. The handle itself is the platform's own, picked by
// CMake; the walk's rules for what it is told are in WalkRules.h.

#include <cstdint>
#include <string>

namespace mosswick {

enum class EntryType : unsigned char { Unknown, Regular, Directory, Symlink, Other };

struct EntryStatus {  // of the entry itself, never of a link's target
  EntryType type = EntryType::Unknown;
  std::int64_t size = 0;
  std::int64_t mtime = 0;  // seconds since the epoch
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t birth = 0;    // ns since the epoch; 0 where the file system keeps none
  std::uint64_t handle = 0;  // see NewFoundFile; filled only by fillHandle
  std::uint64_t mount = 0;   // the mount the entry belongs to, where the system tells it
  bool mountKnown = false;
  bool ownerWritable = true;
};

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
