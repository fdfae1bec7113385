#pragma once
// Removing exactly the file that a found-file entry names, and nothing else.

namespace mosswick {

struct ListedFile;

enum class RemoveOutcome {
  Removed,
  BadEntry,              // not an absolute path with a name, or holds a NUL byte
  DirectoryUnreachable,  // a directory on the way is gone, no directory, a symlink, or closed to us
  Missing,               // the name is not in its directory any more
  NotSameFile,           // the name now refers to another file than the one listed
  IsDirectory,
  WriteProtected,  // a regular file its owner may not write to
  Refused,         // the system would not remove it (no write access to the directory, ...)
};

// The file's directory is reached from "/" one component at a time without following any
// symbolic link, so paths of any length work and a directory swapped for a link leads nowhere.
// The name must still refer to the listed device and inode, with the listed birth time where
// one was recorded (a freed inode is soon given to a new file); where none was, with the listed
// size, modification time and file handle. It must not be a directory. A
// regular file without write permission for its owner is write-protected and stays, whoever
// runs the program: the system would unlink it, but its owner marked it to be kept. A listed
// symbolic link is removed itself, never its target, so its target's protection plays no part.
//
// Between the identity check and the removal the name could still be replaced by another
// process; the system offers no way to remove a name only if it refers to a given inode.
//
// On Windows the file is opened without following a reparse point, checked on that handle
// (volume, file index, creation time; read-only bit) and deleted through it, the directories on
// the way held open so they cannot be renamed: nothing can come between check and deletion.
RemoveOutcome RemoveListedFile(const ListedFile& entry);

}  // namespace mosswick
