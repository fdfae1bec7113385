#pragma once
// One helper for every engine test: a real temporary directory tree, removed afterwards.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

namespace mosswick::testing {

class TempTree {
 public:
  TempTree();
#ifndef _WIN32
  // Below base instead of the system's temporary directory (a tmpfs, say).
  explicit TempTree(const std::string& base);
#endif
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  // The root, ending with the path separator; on Windows with links resolved, as a walk names it.
  const std::string& root() const {
    return root_;
  }
  // relative uses '/', on Windows too.
  std::string path(const std::string& relative) const;

  // Each creates missing parent directories and returns the full path.
  std::string file(const std::string& relative, std::int64_t size = 0);  // sparse beyond 0
  std::string fileWithText(const std::string& relative, const std::string& content);
  std::string dir(const std::string& relative);
  std::string symlink(const std::string& relative, const std::string& target);
#ifdef _WIN32
  // FILE_ATTRIBUTE_* bits, set with SetFileAttributesW.
  void setAttributes(const std::string& relative, unsigned long attributes);
  // A junction to target; false where the system cannot make one (Wine 8).
  bool junction(const std::string& relative, const std::string& target);
#else
  std::string fifo(const std::string& relative);
#endif
  void setMtime(const std::string& relative, std::time_t when);
  bool exists(const std::string& relative) const;  // without following a final link

 private:
  void makeParents(const std::string& relative);
  std::string root_;
};

}  // namespace mosswick::testing
