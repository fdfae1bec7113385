#pragma once
// Found-file entries for existing files, filled the way the walk records them (lstat).

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "FoundFiles.h"

namespace mosswick::testing {

inline FoundFileEntry EntryFromStat(const std::string& path, std::size_t nameOffset,
                                    const struct stat& st, bool marked) {
  FoundFileEntry entry;
  entry.path = path;
  entry.nameOffset = static_cast<std::uint32_t>(nameOffset);
  entry.marked = marked;
  entry.size = st.st_size;
  entry.mtime = st.st_mtime;
  entry.device = st.st_dev;
  entry.inode = st.st_ino;
  return entry;
}

inline FoundFileEntry ListedEntry(const std::string& path, bool marked = false) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) throw std::runtime_error("lstat " + path);
  return EntryFromStat(path, path.rfind('/') + 1, st, marked);
}

// For paths longer than the system takes in one piece: the name is looked up in an open directory.
inline FoundFileEntry ListedEntryAt(int directoryFd, const std::string& directory,
                                    const std::string& name, bool marked = false) {
  struct stat st;
  if (::fstatat(directoryFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("fstatat " + name);
  return EntryFromStat(directory + name, directory.size(), st, marked);
}

}  // namespace mosswick::testing
