/*
 * Builds a temporary directory tree for a test and removes it at destruction. The constructor
 * makes a uniquely named root, and the creating methods turn a relative name into a full path
 * below it, make the parents and throw a std::system_error when a system call fails. Removal works
 * through directory descriptors and names relative to them instead of full paths, and it reports
 * nothing: what cannot be removed is left behind.
 */
#include "TempTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace mosswick::testing {

namespace {
void check(bool ok, const std::string& what) {
  if (!ok) throw std::system_error(errno, std::generic_category(), what);
}

// Removes the files of the directory and gives the name of its first subdirectory, "" when
// none is left.
std::string RemoveFilesGivingASubdirectory(int fd) {
  // closedir also closes the descriptor it was given, so it gets a duplicate and fd stays open for
  // the caller.
  DIR* dir = ::fdopendir(::dup(fd));
  if (dir == nullptr) return "";
  ::rewinddir(dir);  // the duplicate shares the position with earlier readings
  std::string subdirectory;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    // Links are not followed, so a link to a directory is unlinked like a file and its target is
    // left alone.
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
      // One name is enough: the directory is read again after this subdirectory is gone, and the
      // next one turns up then.
      if (subdirectory.empty()) subdirectory = name;
    } else {
      ::unlinkat(fd, entry->d_name, 0);
    }
  }
  ::closedir(dir);
  return subdirectory;
}

// Removes everything below fd with two descriptors at most and without calls within calls, so
// trees deeper than any path or stack go too. Tests make directories unreadable; each one gets
// its owner's rights back before it is entered.
void RemoveContents(int fd) {
  std::vector<std::string> names;  // the way down from fd
  // A duplicate, because the loop closes current at each move while fd belongs to the caller.
  int current = ::dup(fd);
  while (current >= 0) {
    // With a/b below fd, the passes give "a", then "b", then "" inside b. The loop then steps up
    // and removes b, finds a empty, steps up and removes a, and stops because names is empty.
    const std::string name = RemoveFilesGivingASubdirectory(current);
    if (name.empty()) {
      if (names.empty()) break;
      const int parent = ::openat(current, "..", O_RDONLY | O_DIRECTORY);
      ::close(current);
      current = parent;
      // A directory that cannot be removed must end the loop, or the next pass would find the same
      // name again without end.
      if (current >= 0 && ::unlinkat(current, names.back().c_str(), AT_REMOVEDIR) != 0) break;
      names.pop_back();
      continue;
    }
    ::fchmodat(current, name.c_str(), 0700, 0);
    // Opened before current is closed, since the name is looked up relative to it.
    const int child = ::openat(current, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (child < 0) break;
    ::close(current);
    current = child;
    names.push_back(name);
  }
  if (current >= 0) ::close(current);
}

}  // namespace

TempTree::TempTree() : TempTree(fs::temp_directory_path().string()) {}

TempTree::TempTree(const std::string& base) {
  // mkdtemp replaces the X's in this very buffer, so afterwards pattern holds the real directory
  // name and root_ can be built from it.
  std::string pattern = (fs::path(base) / "mosswick-test-XXXXXX").string();
  check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  root_ = pattern + "/";
}

// The root gets its owner's rights back first, since a test may have taken them and the open would
// then fail.
TempTree::~TempTree() {
  ::chmod(root_.c_str(), 0700);
  const int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  RemoveContents(fd);
  ::close(fd);
  ::rmdir(root_.c_str());
}

std::string TempTree::path(const std::string& relative) const {
  return root_ + relative;
}

// For a name without '/' the parent is the root itself, which exists, so nothing is made.
void TempTree::makeParents(const std::string& relative) {
  fs::create_directories(fs::path(path(relative)).parent_path());
}

std::string TempTree::file(const std::string& relative, std::int64_t size) {
  makeParents(relative);
  const std::string full = path(relative);
  int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  check(fd >= 0, "create " + full);
  // Extending by ftruncate gives a file that reads as zero bytes without writing them; a size of 0
  // or less leaves it empty.
  if (size > 0) check(::ftruncate(fd, size) == 0, "ftruncate " + full);
  ::close(fd);
  return full;
}

std::string TempTree::fileWithText(const std::string& relative, const std::string& content) {
  makeParents(relative);
  const std::string full = path(relative);
  int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  check(fd >= 0, "create " + full);
  check(::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()),
        "write " + full);
  ::close(fd);
  return full;
}

std::string TempTree::dir(const std::string& relative) {
  const std::string full = path(relative);
  fs::create_directories(full);
  return full;
}

std::string TempTree::symlink(const std::string& relative, const std::string& target) {
  makeParents(relative);
  const std::string full = path(relative);
  // The target is stored as given and need not exist, so dangling links can be made too.
  check(::symlink(target.c_str(), full.c_str()) == 0, "symlink " + full);
  return full;
}

std::string TempTree::fifo(const std::string& relative) {
  makeParents(relative);
  const std::string full = path(relative);
  check(::mkfifo(full.c_str(), 0644) == 0, "mkfifo " + full);
  return full;
}

void TempTree::setMtime(const std::string& relative, std::time_t when) {
  // Sets the access time and the modification time alike, in whole seconds; for a link, those of
  // the link itself.
  struct timespec times[2] = {{when, 0}, {when, 0}};
  check(::utimensat(AT_FDCWD, path(relative).c_str(), times, AT_SYMLINK_NOFOLLOW) == 0,
        "utimensat " + relative);
}

bool TempTree::exists(const std::string& relative) const {
  struct stat st;
  // Any failure of lstat counts as absent, also a parent directory that may not be searched.
  return ::lstat(path(relative).c_str(), &st) == 0;
}

}  // namespace mosswick::testing
