#include "TempTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace mosswick::testing {

namespace {
void check(bool ok, const std::string& what) {
  if (!ok) throw std::system_error(errno, std::generic_category(), what);
}
}  // namespace

TempTree::TempTree() {
  std::string pattern = (fs::temp_directory_path() / "mosswick-test-XXXXXX").string();
  check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  root_ = pattern + "/";
}

TempTree::~TempTree() {
  // Tests make directories read-only; give the rights back so everything can go.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root_, ec);
}

std::string TempTree::path(const std::string& relative) const {
  return root_ + relative;
}

void TempTree::makeParents(const std::string& relative) {
  fs::create_directories(fs::path(path(relative)).parent_path());
}

std::string TempTree::file(const std::string& relative, std::int64_t size) {
  makeParents(relative);
  const std::string full = path(relative);
  int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  check(fd >= 0, "create " + full);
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
  struct timespec times[2] = {{when, 0}, {when, 0}};
  check(::utimensat(AT_FDCWD, path(relative).c_str(), times, AT_SYMLINK_NOFOLLOW) == 0,
        "utimensat " + relative);
}

bool TempTree::exists(const std::string& relative) const {
  struct stat st;
  return ::lstat(path(relative).c_str(), &st) == 0;
}

}  // namespace mosswick::testing
