#pragma once
// The file behind the registry: one per user, replaced atomically, changed under a lock that all
// instances of the program share. Errors are errno values.

#include <chrono>
#include <string>

namespace mosswick {

// $XDG_CONFIG_HOME/mosswick/settings.reg; without an absolute XDG_CONFIG_HOME, ~/.config.
std::string DefaultSettingsPath();

// Every path is walked one name at a time; a symbolic link on the way is followed only where the
// link and what it leads to belong to the running user or root, so root running with another
// user's HOME never works through that user's links. Elsewhere the store fails with EPERM.

// Makes `folder` where missing (for the owner alone, only in folders of the user's own) and tells
// whether it is a folder of the running user that files may be worked on in by name: it and
// every folder on the way belong to the user or root and no one else can change them.
bool MakeOwnFolder(const std::string& folder);

class SettingsStore {
 public:
  explicit SettingsStore(std::string path);
  ~SettingsStore();  // releases the lock
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  const std::string& path() const { return path_; }

  enum class ReadStatus { Missing, Read, Failed };
  ReadStatus read(std::string& bytes, int& error) const;

  // How long lock() waits for another instance. One that is stopped (Ctrl+Z) or hangs while
  // holding the lock must not stop this one from starting or ending.
  static constexpr std::chrono::milliseconds kLockWait{2000};
  static constexpr int kLockAttempts = 16;  // lock files removed or replaced while waiting

  // Makes the directory if need be and waits until no other instance holds the lock, at most
  // kLockWait (then false, EWOULDBLOCK). The lock is advisory: it orders the program's own
  // instances, nothing else. The directory must be the user's own; the lock file is never opened
  // through a link, and one removed or replaced while waiting for it is given up for the file
  // the name gives then. Temporary files left by an instance that died while writing are
  // removed here, beside the file and beside the target of a link, in folders of the user's own.
  bool lock(int& error);
  void unlock();
  bool locked() const { return lockFd_ >= 0; }

  // Only while locked. Temporary file in the same directory, fsync, rename, fsync of the
  // directory: the file is either the old one or the new one, whole. A store file that is a
  // symbolic link (kept in a dotfile repository, say) stays one: the file is written at the end
  // of its chain of links, made there if the link dangles; where that cannot be done (a loop,
  // a missing directory) the write fails. The directory written in and the file replaced must
  // be the user's own (EPERM). Fails with ESTALE, writing nothing, when the lock file was
  // removed or replaced since it was locked: another instance may have written meanwhile.
  bool replace(const std::string& bytes, int& error);

  // Only while locked. Renames the file (the link's target, for a link) to
  // "<name>.damaged-<date>-<time>[-n]", never over another file, and gives the new name. The
  // same rules as for replace.
  bool setAside(std::string& asidePath, int& error);

 private:
  std::string lockName() const;
  bool lockIsCurrent() const;

  std::string path_;
  int lockFd_ = -1;
  int folderFd_ = -1;  // the directory the lock file is in, while locked
};

}  // namespace mosswick
