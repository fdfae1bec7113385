#pragma once
// Real file systems for tests that need one of a given kind: loop-mounted images, bind mounts
// and tmpfs. All of them live in a private mount namespace of the test process, so none outlives
// it or shows outside it. Each step gives "" on success, or why it cannot be done here (no
// root, no loop devices, no mkfs program), for the test to say when it skips.

#include <string>
#include <vector>

namespace mosswick::testing {

// Idempotent; the process stays in the namespace.
std::string EnterPrivateMountNamespace();

// A mount of a test's own, taken away at destruction.
class TestMount {
 public:
  ~TestMount();
  TestMount(const TestMount&) = delete;
  TestMount& operator=(const TestMount&) = delete;

  const std::string& failure() const { return failure_; }

 protected:
  // Enters the private namespace first; failure() says if that failed.
  explicit TestMount(const std::string& mountPoint);
  // The mount is made (mounted_) or why not (failure_); the constructors say which.
  std::string mountPoint_;
  std::string failure_;
  bool mounted_ = false;
};

// An image file of `megabytes` (sparse), made by the mkfs command (program and options; the
// image path is added) and mounted at mountPoint until destruction.
class LoopFileSystem : public TestMount {
 public:
  LoopFileSystem(const std::string& image, const std::string& mountPoint,
                 const std::vector<std::string>& mkfs, int megabytes);
};

// Binds `from` (a directory or a file) onto `to` until destruction.
class BindMount : public TestMount {
 public:
  BindMount(const std::string& from, const std::string& to);
};

// A small tmpfs (another file system) mounted at mountPoint until destruction.
class TmpfsMount : public TestMount {
 public:
  explicit TmpfsMount(const std::string& mountPoint);
};

// A btrfs subvolume at path (its parent on a mounted btrfs); "" on success.
std::string CreateSubvolume(const std::string& path);

// Runs a program with its output thrown away; true if it ran and exited with 0.
bool RunQuietly(const std::vector<std::string>& argv);

}  // namespace mosswick::testing
