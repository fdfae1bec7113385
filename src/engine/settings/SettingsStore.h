#pragma once
// The file behind the registry: one per user, replaced atomically, changed under a lock that all
// instances of the program share. Errors are errno values.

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

  // Makes the directory if need be and waits until no other instance holds the lock. The lock is
  // advisory: it orders the program's own instances, nothing else.
  bool lock(int& error);
  void unlock();
  bool locked() const { return lockFd_ >= 0; }

  // Only while locked. Temporary file in the same directory, fsync, rename, fsync of the
  // directory: the file is either the old one or the new one, whole.
  bool replace(const std::string& bytes, int& error);

  // Only while locked. Renames the file to "<path>.damaged-<date>-<time>[-n]", never over
  // another file, and gives the new name.
  bool setAside(std::string& asidePath, int& error);

 private:
  std::string path_;
  int lockFd_ = -1;
};

}  // namespace mosswick
