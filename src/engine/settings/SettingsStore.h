#pragma once
// The file behind the registry: one per user, replaced atomically, changed under a lock that all
// instances of the program share. Errors are errno values.

#include <chrono>
#include <string>

namespace mosswick {

// $XDG_CONFIG_HOME/mosswick/settings.reg; without an absolute XDG_CONFIG_HOME, ~/.config.
std::string DefaultSettingsPath();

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

  // Makes the directory if need be and waits until no other instance holds the lock, at most
  // kLockWait (then false, EWOULDBLOCK). The lock is advisory: it orders the program's own
  // instances, nothing else. Temporary files left by an instance that died while writing are
  // removed here, beside the file and beside the target of a link.
  bool lock(int& error);
  void unlock();
  bool locked() const { return lockFd_ >= 0; }

  // Only while locked. Temporary file in the same directory, fsync, rename, fsync of the
  // directory: the file is either the old one or the new one, whole. A store file that is a
  // symbolic link (kept in a dotfile repository, say) stays one: the file is written at the end
  // of its chain of links, made there if the link dangles; where that cannot be done (a loop,
  // a missing directory) the write fails.
  bool replace(const std::string& bytes, int& error);

  // Only while locked. Renames the file (the link's target, for a link) to
  // "<name>.damaged-<date>-<time>[-n]", never over another file, and gives the new name.
  bool setAside(std::string& asidePath, int& error);

 private:
  std::string path_;
  int lockFd_ = -1;
};

}  // namespace mosswick
