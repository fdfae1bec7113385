#pragma once
// Found-file entries for existing files, filled the way the walk records them (lstat).

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "scan/FoundFiles.h"

namespace mosswick::testing {

inline NewFoundFile EntryFromStat(const std::string& path, std::size_t nameOffset,
                                  const struct stat& st, bool marked) {
  NewFoundFile entry;
  entry.path = path;
  entry.nameOffset = static_cast<std::uint32_t>(nameOffset);
  entry.marked = marked;
  entry.size = st.st_size;
  entry.mtime = st.st_mtime;
  entry.device = st.st_dev;
  entry.inode = st.st_ino;
  return entry;
}

// The birth time as the walk records it: 0 where the file system keeps none.
inline std::int64_t BirthAt(int directoryFd, const std::string& name) {
  struct statx st;
  if (::statx(directoryFd, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &st) != 0 ||
      !(st.stx_mask & STATX_BTIME))
    return 0;
  return static_cast<std::int64_t>(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec;
}

inline NewFoundFile ListedEntry(const std::string& path, bool marked = false) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) throw std::runtime_error("lstat " + path);
  NewFoundFile entry = EntryFromStat(path, path.rfind('/') + 1, st, marked);
  entry.birth = BirthAt(AT_FDCWD, path);
  return entry;
}

// For paths longer than the system takes in one piece: the name is looked up in an open directory.
inline NewFoundFile ListedEntryAt(int directoryFd, const std::string& directory,
                                  const std::string& name, bool marked = false) {
  struct stat st;
  if (::fstatat(directoryFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("fstatat " + name);
  NewFoundFile entry = EntryFromStat(directory + name, directory.size(), st, marked);
  entry.birth = BirthAt(directoryFd, name);
  return entry;
}

}  // namespace mosswick::testing
