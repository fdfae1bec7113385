#include <fnmatch.h>

#include <cerrno>
#include <cstring>

#include "posix/DirectoryHandle.h"
#include "scan/SearchRec.h"
#include "scan/WalkRules.h"
#include "text/FileTime.h"

namespace mosswick {

struct OpenSearch {
  DirectoryHandle dir;
};

namespace {

bool MaskTakesAll(std::string_view mask) {
  return mask == "*.*" || mask == "*";
}

// The attribute bits of one entry of dir: the walk's own rules (WalkRules.h) as bits. status
// receives the entry's own details (lstat), also for a link. False if it is gone.
bool EntryAttributesOf(const DirectoryHandle& dir, const char* name, std::uint32_t& attributes,
                       EntryStatus& status) {
  if (!dir.status(name, status)) return false;
  attributes = 0;
  if (HiddenByName(name)) attributes |= faHidden;
  bool writable = status.ownerWritable;
  const auto everyLink = [] { return true; };  // a search shows every link as what it is
  const WalkStep step = StepFor(dir, name, status.type, everyLink, &writable);
  if (status.type == EntryType::Directory) {
    attributes |= faDirectory;
    // ".." may be the mount point of the start; it is never entered anyway.
    if (dir.onOtherMount(status) && std::strcmp(name, "..") != 0) attributes |= faSysFile;
  } else if (step == WalkStep::Examine) {
    attributes |= faArchive;
    if (StepFor(dir, status) == WalkStep::Pass) attributes |= faSysFile;  // bound in from elsewhere
  } else {
    attributes |= faSysFile;
  }
  if (!writable) attributes |= faReadOnly;
  return true;
}

}  // namespace

int FindNextEntry(TSearchRec& entry) {
  if (!entry.Search || !entry.Search->dir.isOpen()) return EBADF;
  DirectoryHandle& dir = entry.Search->dir;
  const char* name;
  std::size_t length;
  EntryType type;
  while (dir.next(name, length, type)) {
    if (!MaskTakesAll(entry.Mask) && ::fnmatch(entry.Mask.c_str(), name, 0) != 0) continue;
    std::uint32_t attributes;
    EntryStatus status;
    if (!EntryAttributesOf(dir, name, attributes, status)) continue;  // gone
    if (attributes & entry.ExcludedAttributes) continue;
    entry.EntryName.assign(name, length);
    entry.EntryAttributes = attributes;
    entry.EntrySize = status.size;
    entry.LastWriteTime = status.mtime;
    entry.PackedTime = PackedTime(status.mtime);
    entry.Device = status.device;
    entry.Inode = status.inode;
    return 0;
  }
  const int failed = dir.readError();
  return failed != 0 ? failed : ENOENT;
}

int FindFirstEntry(const std::string& pathAndMask, std::uint32_t attributes, TSearchRec& entry) {
  const std::size_t slash = pathAndMask.rfind('/');
  const std::string directory =
      slash == std::string::npos ? std::string(".") : pathAndMask.substr(0, slash + 1);
  entry.Mask = pathAndMask.substr(slash == std::string::npos ? 0 : slash + 1);
  entry.ExcludedAttributes = ~attributes & 0x1E;
  entry.Search = std::make_shared<OpenSearch>();
  const int error = entry.Search->dir.openPath(directory);
  if (error == 0) {
    const int found = FindNextEntry(entry);
    if (found == 0) return 0;
    CloseSearch(entry);
    return found;
  }
  entry.Search.reset();
  return error;
}

void CloseSearch(TSearchRec& entry) {
  entry.Search.reset();
}

}  // namespace mosswick
