/*
 * Runs a FUSE fixture program as a child process and holds the directory it mounts on for as long
 * as the object lives. The constructor checks what is needed, makes the directory and a pipe,
 * forks, and waits for one byte from the child as the sign that the mount is up. A step that fails
 * fills failure_ and returns early with root_ still empty. The destructor goes by fixture_,
 * directory_ and log_ to undo just the steps that were reached.
 */
#include "FuseMount.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace mosswick::testing {

namespace {

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  // For "a:b" (size 3) the pieces start at 0 and 2; begin then becomes 4, past the size, and the
  // loop ends.
  for (std::size_t begin = 0; begin <= dirs.size();) {
    std::size_t end = dirs.find(':', begin);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(begin, end - begin) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    begin = end + 1;
  }
  return false;
}

}  // namespace

FuseMount::FuseMount(const std::string& mode) {
#ifndef MOSSWICK_FUSE_FIXTURE
  (void)mode;
  failure_ = "built without fuse3 (pkg-config found no fuse3)";
#else
  if (::access("/dev/fuse", R_OK | W_OK) != 0) {
    failure_ = "no usable /dev/fuse here";
    return;
  }
  if (!OnPath("fusermount3")) {
    failure_ = "no fusermount3 here (package fuse3)";
    return;
  }
  char pattern[] = "/tmp/mosswick-fuse-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    failure_ = std::string("mkdtemp: ") + std::strerror(errno);
    return;
  }
  directory_ = pattern;
  log_ = directory_ + ".requests";
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) {
    failure_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  // The executed program can learn the descriptor's number only as text in its arguments. The pipe
  // closes on exec, so the child lifts that flag from this end alone.
  const std::string readyFd = std::to_string(ready[1]);
  // Taken before the fork: if the parent dies before the child has asked for its death signal, the
  // child sees another parent id and exits.
  const pid_t parent = ::getpid();
  fixture_ = ::fork();
  if (fixture_ == 0) {
    // Ends (and so unmounts) with the test program, however that ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    ::fcntl(ready[1], F_SETFD, 0);
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) ::dup2(quiet, STDOUT_FILENO);
    ::execl(MOSSWICK_FUSE_FIXTURE, MOSSWICK_FUSE_FIXTURE, mode.c_str(), directory_.c_str(),
            readyFd.c_str(), log_.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ready[1]);
  if (fixture_ < 0) {
    ::close(ready[0]);
    failure_ = std::string("fork: ") + std::strerror(errno);
    return;
  }
  // A guard, not a measure: a fixture that cannot mount ends at once or never answers.
  pollfd wait{ready[0], POLLIN, 0};
  char byte = 0;
  // A fixture that exits closes the last write end, which wakes poll while read gives 0, so this
  // is false without the full 30 seconds. That works only because our own copy of the write end is
  // already closed.
  const bool mounted = ::poll(&wait, 1, 30000) == 1 && ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (!mounted) {
    failure_ = "the FUSE fixture could not mount here (see its messages above)";
    return;
  }
  root_ = directory_ + "/";
#endif
}

FuseMount::~FuseMount() {
  // The test also keeps -1 from kill, which would signal every process we may signal.
  if (fixture_ > 0) {
    ::kill(fixture_, SIGTERM);
    int status;
    while (::waitpid(fixture_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (!directory_.empty()) {
    ::umount2(directory_.c_str(), MNT_DETACH);  // in case the fixture could not
    ::rmdir(directory_.c_str());
  }
  if (!log_.empty()) ::unlink(log_.c_str());
}

std::vector<std::string> FuseMount::requests() const {
  std::vector<std::string> lines;
  // A log that cannot be opened reads as no requests.
  std::ifstream log(log_);
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

}  // namespace mosswick::testing
