/*
 * Makes mounts for tests inside a mount namespace of the process's own. The base constructor
 * enters that namespace and keeps the outcome in failure_; each derived constructor returns at
 * once if it is not empty, then makes its mount and sets mounted_ last. The base destructor
 * unmounts only when mounted_ is set. Outside programs such as mkfs and mount go through
 * RunQuietly, which reduces their outcome to true or false.
 */
#include "Mounts.h"

#include <fcntl.h>
#include <linux/btrfs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace mosswick::testing {

namespace {

// Reads errno, so call it before anything else, such as close, can overwrite the value.
std::string Reason(const std::string& what) {
  return what + ": " + std::strerror(errno) + (::geteuid() != 0 ? " (needs root)" : "");
}

}  // namespace

std::string EnterPrivateMountNamespace() {
  // The static runs the lambda on the first call only. Later calls get the stored result, a
  // failure included, and do not unshare again.
  static std::string result = [] {
    if (::unshare(CLONE_NEWNS) != 0) return Reason("no private mount namespace");
    // Mounts made from here on must not propagate back to the parent namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return Reason("cannot make mounts private");
    return std::string();
  }();
  return result;
}

bool RunQuietly(const std::vector<std::string>& argv) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    // execvp wants a null-terminated array of pointers. These point into argv's own strings, which
    // stay alive in the child until the exec.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program that cannot be executed ends the child with 127 and one killed by a signal has not
  // exited normally, so both give false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TestMount::TestMount(const std::string& mountPoint)
    : mountPoint_(mountPoint), failure_(EnterPrivateMountNamespace()) {}

TestMount::~TestMount() {
  // MNT_DETACH takes the mount out of the tree even while files on it are still open.
  if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
}

LoopFileSystem::LoopFileSystem(const std::string& image, const std::string& mountPoint,
                               const std::vector<std::string>& mkfs, int megabytes)
    : TestMount(mountPoint) {
  if (!failure_.empty()) return;
  const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Shifting by 20 turns megabytes into bytes: 64 becomes 67108864. The cast comes first so that
  // 2048 and more do not overflow an int.
  if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(megabytes) << 20) != 0) {
    failure_ = Reason("cannot make the image " + image);
    if (fd >= 0) ::close(fd);
    return;
  }
  ::close(fd);
  std::vector<std::string> command = mkfs;
  command.push_back(image);
  if (!RunQuietly(command)) {
    failure_ = mkfs.front() + " is missing or failed";
    return;
  }
  if (!RunQuietly({"mount", "-o", "loop", image, mountPoint})) {
    failure_ = "cannot loop-mount " + mkfs.front() + "'s image" +
               (::geteuid() != 0 ? " (needs root)" : " (no loop devices?)");
    return;
  }
  mounted_ = true;
}

BindMount::BindMount(const std::string& from, const std::string& to) : TestMount(to) {
  if (!failure_.empty()) return;
  if (::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    failure_ = Reason("cannot bind " + from);
    return;
  }
  mounted_ = true;
}

TmpfsMount::TmpfsMount(const std::string& mountPoint) : TestMount(mountPoint) {
  if (!failure_.empty()) return;
  if (::mount("mosswick-test", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0) {
    failure_ = Reason("cannot mount a tmpfs at " + mountPoint);
    return;
  }
  mounted_ = true;
}

std::string CreateSubvolume(const std::string& path) {
  const std::filesystem::path where(path);
  // The ioctl works on the parent directory and takes only the last name: for "/mnt/a/sub" it
  // opens "/mnt/a" and passes "sub".
  const int parent = ::open(where.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (parent < 0) return Reason("cannot open " + where.parent_path().string());
  // Zeroed first, so the name stays terminated even when strncpy fills its whole limit; the array
  // is one byte longer.
  struct btrfs_ioctl_vol_args args = {};
  std::strncpy(args.name, where.filename().c_str(), BTRFS_PATH_NAME_MAX);
  const bool made = ::ioctl(parent, BTRFS_IOC_SUBVOL_CREATE, &args) == 0;
  std::string failure = made ? std::string() : Reason("cannot create the subvolume " + path);
  ::close(parent);
  return failure;
}

}  // namespace mosswick::testing
