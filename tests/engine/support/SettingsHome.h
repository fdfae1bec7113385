#pragma once
// A settings home for one test: XDG_CONFIG_HOME points into a temporary tree for the test's
// lifetime, and the store file there can be written and read as bytes.

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TempTree.h"
#include "settings/Registry.h"

namespace mosswick::testing {

inline constexpr const char* kStoreHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
inline constexpr const char* kMainSection =
    "[HKEY_CURRENT_USER\\Software\\Quarnex\\Mosswick\\1.2\\Main]\r\n";
inline constexpr const char* kExtSection =
    "[HKEY_CURRENT_USER\\Software\\Quarnex\\Mosswick\\1.2\\Ext]\r\n";

// The text of the registry error an action raises, or "" when it raises none.
inline std::string errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ERegistryException& e) {
    return e.what();
  }
  return "";
}

class SettingsHome {
 public:
  SettingsHome() {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
    pointAt(tree.root() + "config");
  }
  ~SettingsHome() {
    if (saved_)
      ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
  }
  SettingsHome(const SettingsHome&) = delete;
  SettingsHome& operator=(const SettingsHome&) = delete;

  void pointAt(const std::string& configHome) {
    configHome_ = configHome;
    ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
  }
  std::string directory() const { return configHome_ + "/mosswick"; }
  std::string storePath() const { return directory() + "/settings.reg"; }

  void writeStore(const std::string& bytes) const {
    std::filesystem::create_directories(directory());
    std::ofstream(storePath(), std::ios::binary) << bytes;
  }
  std::optional<std::string> readStore() const { return readFile(storePath()); }

  static std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  // Names in the store's directory, sorted.
  std::vector<std::string> directoryEntries() const {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(directory().c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempTree tree;

 private:
  std::optional<std::string> saved_;
  std::string configHome_;
};

}  // namespace mosswick::testing
