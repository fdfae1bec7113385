#pragma once
// The FUSE file system of fuse_fixture.c, mounted on a temporary directory for one test and
// unmounted at destruction, also when the test fails; the fixture ends with the test program.

#include <sys/types.h>

#include <string>
#include <vector>

namespace mosswick::testing {

class FuseMount {
 public:
  // mode: one of fuse_fixture.c's ("endless-dirs", "eio", ...).
  explicit FuseMount(const std::string& mode);
  ~FuseMount();
  FuseMount(const FuseMount&) = delete;
  FuseMount& operator=(const FuseMount&) = delete;

  // "" when mounted; else why not here (no /dev/fuse, no fusermount3, no fuse3 at build time).
  const std::string& failure() const { return failure_; }
  // The mount point, ending with '/'.
  const std::string& root() const { return root_; }
  // Every question the file system was asked so far, in order ("getattr /ln-a.tmp").
  std::vector<std::string> requests() const;

 private:
  std::string directory_;
  std::string root_;
  std::string log_;
  std::string failure_;
  pid_t fixture_ = -1;
};

}  // namespace mosswick::testing
