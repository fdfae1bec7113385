// A small FUSE file system whose listings misbehave as broken or hostile ones do, for the walk's
// tests. Usage: fuse_fixture MODE MOUNTPOINT READY_FD LOG
//   endless-dirs    the root lists directories d0, d1, ... without end
//   endless-links   the root lists links n0, n1, ... (names no filter takes) without end
//   eio             the root lists "sub" and twenty files f00.tmp ... f19.tmp, then fails with EIO
//   slash           the root lists a.tmp, "bad/name.tmp" (refused by the kernel), c.tmp
//   links           the root lists the links ln-a.tmp and ln-notes.txt, each leading to a file
//                   of its own (to-a.tmp, to-notes.txt) that is not listed
// Once mounted it writes one byte to READY_FD. Every question about an entry is written to LOG
// before it is answered, one line each ("getattr /ln-a.tmp", "readlink /ln-a.tmp"), so a test
// can tell what a walk looked up. It runs in the foreground, single-threaded, and unmounts on
// SIGTERM (and, through auto_unmount, when it dies).

#define FUSE_USE_VERSION 31

#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* mode;
int readyFd = -1;
int logFd = -1;

void logRequest(const char* request, const char* path) {
  const std::string line = std::string(request) + ' ' + path + '\n';
  if (logFd >= 0 && ::write(logFd, line.data(), line.size()) != ssize_t(line.size()))
    std::perror("log");
}

bool startsWith(const char* text, const char* start) {
  return std::strncmp(text, start, std::strlen(start)) == 0;
}

bool isMode(const char* name) {
  return std::strcmp(mode, name) == 0;
}

bool endsWith(const char* text, const char* end) {
  const std::size_t length = std::strlen(text), endLength = std::strlen(end);
  return length >= endLength && std::strcmp(text + length - endLength, end) == 0;
}

void* fixtureInit(fuse_conn_info*, fuse_config* config) {
  config->use_ino = 0;
  config->entry_timeout = config->attr_timeout = config->negative_timeout = 0;
  if (readyFd >= 0) {
    const char byte = 1;
    if (::write(readyFd, &byte, 1) != 1) std::perror("ready");
    ::close(readyFd);
    readyFd = -1;
  }
  return nullptr;
}

int fixtureGetattr(const char* path, struct stat* st, fuse_file_info*) {
  logRequest("getattr", path);
  std::memset(st, 0, sizeof *st);
  st->st_nlink = 1;
  if (isMode("links") && (startsWith(path, "/ln-") || startsWith(path, "/to-"))) {
    st->st_mode = path[1] == 'l' ? S_IFLNK | 0777 : S_IFREG | 0644;
    return 0;
  }
  if (std::strcmp(path, "/") == 0 || std::strcmp(path, "/sub") == 0 ||
      (isMode("endless-dirs") && path[1] == 'd' && std::strchr(path + 1, '/') == nullptr)) {
    st->st_mode = S_IFDIR | 0755;
    st->st_nlink = 2;
    return 0;
  }
  if (endsWith(path, ".tmp")) {
    st->st_mode = S_IFREG | 0644;
    return 0;
  }
  if (isMode("endless-links") && path[1] == 'n') {
    st->st_mode = S_IFLNK | 0777;
    return 0;
  }
  return -ENOENT;
}

int fixtureReadlink(const char* path, char* target, std::size_t size) {
  logRequest("readlink", path);
  if (isMode("links"))
    std::snprintf(target, size, "to-%s", path + 4);  // "/ln-a.tmp" leads to "to-a.tmp"
  else
    std::snprintf(target, size, "nowhere");
  return 0;
}

// Entries are numbered from 0; each carries the number of the next as its offset, so a listing
// continues where the kernel's buffer ran full.
int fixtureReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                   fuse_file_info*, fuse_readdir_flags) {
  struct stat st;
  std::memset(&st, 0, sizeof st);
  char name[64];
  for (off_t index = offset;; ++index) {
    const char* entry = name;
    st.st_mode = S_IFREG | 0644;
    if (index == 0) {
      entry = ".";
      st.st_mode = S_IFDIR | 0755;
    } else if (index == 1) {
      entry = "..";
      st.st_mode = S_IFDIR | 0755;
    } else if (std::strcmp(path, "/sub") == 0) {
      if (index > 2) return 0;
      entry = "s.tmp";
    } else if (std::strcmp(path, "/") != 0) {
      return 0;  // every other directory is empty
    } else if (isMode("endless-dirs")) {
      std::snprintf(name, sizeof name, "d%lld", (long long)(index - 2));
      st.st_mode = S_IFDIR | 0755;
    } else if (isMode("endless-links")) {
      std::snprintf(name, sizeof name, "n%lld", (long long)(index - 2));
      st.st_mode = S_IFLNK | 0777;
    } else if (isMode("eio")) {
      if (index == 2) {
        entry = "sub";
        st.st_mode = S_IFDIR | 0755;
      } else if (index < 23) {
        std::snprintf(name, sizeof name, "f%02lld.tmp", (long long)(index - 3));
      } else {
        return index > offset ? 0 : -EIO;  // what is filled goes first; the next call fails
      }
    } else if (isMode("links")) {
      static const char* const names[] = {"ln-a.tmp", "ln-notes.txt"};
      if (index - 2 >= 2) return 0;
      entry = names[index - 2];
      st.st_mode = S_IFLNK | 0777;
    } else if (isMode("slash")) {
      static const char* const names[] = {"a.tmp", "bad/name.tmp", "c.tmp"};
      if (index - 2 >= 3) return 0;
      entry = names[index - 2];
    } else {
      return 0;
    }
    if (fill(buffer, entry, &st, index + 1, static_cast<fuse_fill_dir_flags>(0)) != 0)
      return 0;  // full: asked again from here
  }
}

int fixtureOpen(const char*, fuse_file_info*) {
  return 0;
}

int fixtureRead(const char*, char*, std::size_t, off_t, fuse_file_info*) {
  return 0;  // every file is empty
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s MODE MOUNTPOINT READY_FD LOG\n", argv[0]);
    return 2;
  }
  mode = argv[1];
  readyFd = std::atoi(argv[3]);
  logFd = ::open(argv[4], O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  if (logFd < 0) {
    std::perror(argv[4]);
    return 1;
  }
  static fuse_operations operations;
  operations.init = fixtureInit;
  operations.getattr = fixtureGetattr;
  operations.readlink = fixtureReadlink;
  operations.readdir = fixtureReaddir;
  operations.open = fixtureOpen;
  operations.read = fixtureRead;
  std::string options[] = {"-f", "-s", "-o", "auto_unmount,fsname=mosswick-fixture"};
  char* fuseArgs[] = {
      argv[0], options[0].data(), options[1].data(), options[2].data(), options[3].data(), argv[2],
      nullptr};
  return fuse_main(6, fuseArgs, &operations, nullptr);
}
