#pragma once
// The walk's rules, all in one place: which entries it examines, which directories it enters and
// which it passes over. The walk asks them of every entry, the read-ahead follows them ahead of
// it, and the search of SearchRec.h shows the same decisions as attribute bits. On Windows the
// listing's type already says what the attribute bits say (see win32/DirectoryHandle.h).

#include "DirectoryHandle.h"  // the platform's, from posix/ or win32/ as CMake chooses
#include "scan/DirectoryEntry.h"

namespace mosswick {

enum class WalkStep : unsigned char { Examine, Enter, Pass };

// "." and "..", listed in every directory.
inline bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Hidden by its name alone: on Linux one starting with '.' ("." and ".." are no hidden entries,
// though never entered either).
inline bool HiddenByName(const char* name) {
  return kLeadingDotHides && name[0] == '.' && !IsDotOrDotDot(name);
}

// Whether a directory of this name may be entered: neither "." nor "..", nor a hidden one.
inline bool MayEnterByName(const char* name) {
  if constexpr (kLeadingDotHides)
    return name[0] != '.';  // "." and ".." start with one too
  else
    return !IsDotOrDotDot(name);
}

// A listed entry of dir, by its type as listed, or where the listing tells none, as status()
// tells it. A regular file is examined, a link only if it leads to a regular file, and never
// entered; a directory is entered if its name allows; devices, FIFOs and sockets are passed
// over. linkMayCount() is asked before a link is followed: the cheapest test first, false passes
// the link over unread. targetWritable: as for linkLeadsToRegularFile.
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
      return MayEnterByName(name) ? WalkStep::Enter : WalkStep::Pass;
    default:
      return WalkStep::Pass;
  }
}

// A directory of dir the walk has opened to enter: passed over on another mount (another file
// system, or another place bound in here).
inline WalkStep StepFor(const DirectoryHandle& dir, const DirectoryHandle& opened) {
  return dir.onOtherMount(opened) ? WalkStep::Pass : WalkStep::Enter;
}

// A file of dir the walk examines, once its details are known: examined further only while it
// is still a file or a link, and of dir's own mount (not a file bound in from elsewhere).
inline WalkStep StepFor(const DirectoryHandle& dir, const EntryStatus& details) {
  if (details.type != EntryType::Regular && details.type != EntryType::Symlink)
    return WalkStep::Pass;
  return dir.onOtherMount(details) ? WalkStep::Pass : WalkStep::Examine;
}

}  // namespace mosswick
