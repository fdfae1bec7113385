/* slowfs-cached: a read-only passthrough of a folder that waits a fixed time on every request a
 * disk would have to read for, and lets the kernel keep what was read as it does for a disk:
 * names and details for an hour, link bodies, file contents and listings. slowfs.c cannot have
 * the kernel keep listings (libfuse's high-level API does not pass `cache_readdir` on), so there
 * every second listing of a folder reaches the passthrough; here it is read from the kernel's
 * cache as from a disk's page cache. This program keeps no cache of its own: dropping the
 * kernel's caches (`echo 3 > /proc/sys/vm/drop_caches`) makes it cold again, and SIGUSR1 (which
 * the bench sends slowfs to forget) is ignored.
 *
 * Requests are served by libfuse's multi-threaded loop, so parallel readers overlap their waits
 * as on a device with a queue. The requests a disk reads for (a folder's blocks, an inode, a
 * link's body, data) wait: lookup, getattr, readlink, read and the first readdir of a listing.
 * Opening and closing a folder or file and the file system's totals do not: a disk answers them
 * from the inode a lookup already read, or from memory.
 *   cc -O2 slowfs-cached.c -o slowfs-cached $(pkg-config --cflags --libs fuse3)
 *   SLOWFS_ROOT=/tree SLOWFS_US=100 ./slowfs-cached /mnt -f [-o ro,max_threads=64]
 * SLOWFS_COUNT=1: prints at the end how many requests of each kind came and how many waited.
 */
#define FUSE_USE_VERSION 312
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse_lowlevel.h>
#include <limits.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

static const double kKeep = 3600; /* seconds the kernel keeps names, details and misses */
static long waitUs;

/* Requests by kind; a listing is a folder's first readdir request, the one that waits. */
enum {
  LOOKUP,
  FORGET,
  GETATTR,
  READLINK,
  OPENDIR,
  READDIR,
  LISTING,
  RELEASEDIR,
  OPEN,
  READ,
  RELEASE,
  STATFS,
  KINDS
};
static const char* const kindNames[KINDS] = {"lookup",  "forget",  "getattr", "readlink",
                                             "opendir", "readdir", "listing", "releasedir",
                                             "open",    "read",    "release", "statfs"};
static unsigned long requests[KINDS], waits;

static void count(int kind) {
  __atomic_add_fetch(&requests[kind], 1, __ATOMIC_RELAXED);
}
static void wait_request(void) {
  __atomic_add_fetch(&waits, 1, __ATOMIC_RELAXED);
  if (waitUs > 0) {
    struct timespec t = {waitUs / 1000000, (waitUs % 1000000) * 1000};
    nanosleep(&t, NULL);
  }
}

/* A name the kernel looked up: its path below the root and how many lookups it has not yet
 * forgotten. A path rather than a handle: a scan of the 1M tree keeps about 60,000 names, more
 * handles than a process may hold here. Each lookup makes a node of its own (no table by inode
 * number): the kernel asks once per name while it keeps the entry, and a hard link only gets a
 * second kernel inode with the same numbers. */
struct node {
  uint64_t lookups;
  char path[];
};
static int rootFd = -1;
static struct node* rootNode; /* "." */

static struct node* node_of(fuse_ino_t ino) {
  return ino == FUSE_ROOT_ID ? rootNode : (struct node*)(uintptr_t)ino;
}
/* parent NULL: the root itself. */
static struct node* new_node(const char* parent, const char* name) {
  const size_t size = (parent ? strlen(parent) + 1 : 0) + strlen(name) + 1;
  struct node* n = malloc(sizeof *n + size);
  if (!n) return NULL;
  n->lookups = 1;
  if (!parent || strcmp(parent, ".") == 0)
    snprintf(n->path, size, "%s", name);
  else
    snprintf(n->path, size, "%s/%s", parent, name);
  return n;
}

static void sf_lookup(fuse_req_t req, fuse_ino_t parent, const char* name) {
  count(LOOKUP);
  wait_request();
  struct fuse_entry_param e = {.attr_timeout = kKeep, .entry_timeout = kKeep};
  struct node* n = new_node(node_of(parent)->path, name);
  if (!n) return (void)fuse_reply_err(req, ENOMEM);
  if (fstatat(rootFd, n->path, &e.attr, AT_SYMLINK_NOFOLLOW) != 0) {
    const int err = errno;
    free(n);
    if (err == ENOENT)
      return (void)fuse_reply_entry(req, &e); /* ino 0: the kernel keeps the miss */
    return (void)fuse_reply_err(req, err);
  }
  /* The node is the kernel's handle; e.attr.st_ino stays the tree's, so identity checks see it. */
  e.ino = (fuse_ino_t)(uintptr_t)n;
  if (fuse_reply_entry(req, &e) != 0) free(n);
}

static void forget_one(fuse_ino_t ino, uint64_t lookups) {
  struct node* n = node_of(ino);
  if (n != rootNode && __atomic_sub_fetch(&n->lookups, lookups, __ATOMIC_ACQ_REL) == 0) free(n);
}
static void sf_forget(fuse_req_t req, fuse_ino_t ino, uint64_t lookups) {
  count(FORGET);
  forget_one(ino, lookups);
  fuse_reply_none(req);
}
static void sf_forget_multi(fuse_req_t req, size_t n, struct fuse_forget_data* forgets) {
  count(FORGET);
  for (size_t i = 0; i < n; ++i) forget_one(forgets[i].ino, forgets[i].nlookup);
  fuse_reply_none(req);
}

static void sf_getattr(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi) {
  (void)fi;
  count(GETATTR);
  wait_request();
  struct stat st;
  if (fstatat(rootFd, node_of(ino)->path, &st, AT_SYMLINK_NOFOLLOW) != 0)
    return (void)fuse_reply_err(req, errno);
  fuse_reply_attr(req, &st, kKeep);
}

static void sf_readlink(fuse_req_t req, fuse_ino_t ino) {
  count(READLINK);
  wait_request();
  char buf[PATH_MAX + 1];
  const ssize_t n = readlinkat(rootFd, node_of(ino)->path, buf, sizeof buf);
  if (n < 0) return (void)fuse_reply_err(req, errno);
  if (n == sizeof buf) return (void)fuse_reply_err(req, ENAMETOOLONG);
  buf[n] = 0;
  fuse_reply_readlink(req, buf);
}

/* An open folder: where the listing stands, and an entry read that did not fit the last reply. */
struct dir {
  DIR* d;
  off_t offset;
  struct dirent* pending;
};

static void sf_opendir(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi) {
  count(OPENDIR);
  const int fd = openat(rootFd, node_of(ino)->path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  struct dir* d = fd < 0 ? NULL : calloc(1, sizeof *d);
  if (d && !(d->d = fdopendir(fd))) {
    free(d);
    d = NULL;
  }
  if (!d) {
    const int err = fd < 0 ? errno : ENOMEM;
    if (fd >= 0) close(fd);
    return (void)fuse_reply_err(req, err);
  }
  fi->fh = (uint64_t)(uintptr_t)d;
  fi->cache_readdir = 1; /* the kernel keeps the listing once read whole */
  fi->keep_cache = 1;    /* and does not drop it when the folder is opened again */
  fuse_reply_open(req, fi);
}

/* One wait a listing, on its first part: this tree's folders take a block or a few on a disk,
 * read together (and slowfs.c waits once a listing too). */
static void sf_readdir(fuse_req_t req, fuse_ino_t ino, size_t size, off_t offset,
                       struct fuse_file_info* fi) {
  (void)ino;
  count(READDIR);
  if (offset == 0) {
    count(LISTING);
    wait_request();
  }
  struct dir* d = (struct dir*)(uintptr_t)fi->fh;
  char* buf = malloc(size);
  if (!buf) return (void)fuse_reply_err(req, ENOMEM);
  if (offset != d->offset) {
    seekdir(d->d, offset);
    d->pending = NULL;
    d->offset = offset;
  }
  size_t used = 0;
  int err = 0;
  for (;;) {
    if (!d->pending) {
      errno = 0;
      if (!(d->pending = readdir(d->d))) {
        err = errno;
        break;
      }
    }
    struct stat st = {.st_ino = d->pending->d_ino, .st_mode = (mode_t)DTTOIF(d->pending->d_type)};
    const size_t len =
        fuse_add_direntry(req, buf + used, size - used, d->pending->d_name, &st, d->pending->d_off);
    if (len > size - used) break;
    used += len;
    d->offset = d->pending->d_off;
    d->pending = NULL;
  }
  if (err && used == 0)
    fuse_reply_err(req, err);
  else
    fuse_reply_buf(req, buf, used);
  free(buf);
}

static void sf_releasedir(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi) {
  (void)ino;
  count(RELEASEDIR);
  struct dir* d = (struct dir*)(uintptr_t)fi->fh;
  closedir(d->d);
  free(d);
  fuse_reply_err(req, 0);
}

static void sf_open(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi) {
  count(OPEN);
  if ((fi->flags & O_ACCMODE) != O_RDONLY) return (void)fuse_reply_err(req, EROFS);
  const int fd = openat(rootFd, node_of(ino)->path, O_RDONLY | O_NOFOLLOW);
  if (fd < 0) return (void)fuse_reply_err(req, errno);
  fi->fh = (uint64_t)fd;
  fi->keep_cache = 1;
  fuse_reply_open(req, fi);
}

static void sf_read(fuse_req_t req, fuse_ino_t ino, size_t size, off_t offset,
                    struct fuse_file_info* fi) {
  (void)ino;
  count(READ);
  wait_request();
  char* buf = malloc(size);
  if (!buf) return (void)fuse_reply_err(req, ENOMEM);
  const ssize_t n = pread((int)fi->fh, buf, size, offset);
  if (n < 0)
    fuse_reply_err(req, errno);
  else
    fuse_reply_buf(req, buf, (size_t)n);
  free(buf);
}

static void sf_release(fuse_req_t req, fuse_ino_t ino, struct fuse_file_info* fi) {
  (void)ino;
  count(RELEASE);
  close((int)fi->fh);
  fuse_reply_err(req, 0);
}

static void sf_statfs(fuse_req_t req, fuse_ino_t ino) {
  (void)ino;
  count(STATFS);
  struct statvfs st;
  if (fstatvfs(rootFd, &st) != 0) return (void)fuse_reply_err(req, errno);
  fuse_reply_statfs(req, &st);
}

static void sf_init(void* userdata, struct fuse_conn_info* conn) {
  (void)userdata;
  if (conn->capable & FUSE_CAP_CACHE_SYMLINKS) conn->want |= FUSE_CAP_CACHE_SYMLINKS;
}

static const struct fuse_lowlevel_ops ops = {
    .init = sf_init,
    .lookup = sf_lookup,
    .forget = sf_forget,
    .forget_multi = sf_forget_multi,
    .getattr = sf_getattr,
    .readlink = sf_readlink,
    .opendir = sf_opendir,
    .readdir = sf_readdir,
    .releasedir = sf_releasedir,
    .open = sf_open,
    .read = sf_read,
    .release = sf_release,
    .statfs = sf_statfs,
};

int main(int argc, char** argv) {
  const char* root = getenv("SLOWFS_ROOT");
  waitUs = getenv("SLOWFS_US") ? atol(getenv("SLOWFS_US")) : 100;
  if (!root) {
    fprintf(stderr, "SLOWFS_ROOT not set\n");
    return 2;
  }
  struct fuse_args args = FUSE_ARGS_INIT(argc, argv);
  struct fuse_cmdline_opts opts;
  if (fuse_parse_cmdline(&args, &opts) != 0) return 2;
  if (!opts.mountpoint) {
    fprintf(stderr,
            "usage: SLOWFS_ROOT=/tree SLOWFS_US=100 %s MOUNTPOINT [-f] [-o ro,max_threads=64]\n",
            argv[0]);
    return 2;
  }
  if ((rootFd = open(root, O_PATH | O_DIRECTORY)) < 0 || !(rootNode = new_node(NULL, "."))) {
    perror(root);
    return 2;
  }
  signal(SIGUSR1, SIG_IGN);

  int status = 1;
  struct fuse_session* se = fuse_session_new(&args, &ops, sizeof ops, NULL);
  if (se && fuse_set_signal_handlers(se) == 0) {
    if (fuse_session_mount(se, opts.mountpoint) == 0) {
      fuse_daemonize(opts.foreground);
      if (opts.singlethread) {
        status = fuse_session_loop(se);
      } else {
        struct fuse_loop_config* loop = fuse_loop_cfg_create();
        fuse_loop_cfg_set_clone_fd(loop, (unsigned)opts.clone_fd);
        if (opts.max_idle_threads != UINT_MAX)
          fuse_loop_cfg_set_idle_threads(loop, opts.max_idle_threads);
        fuse_loop_cfg_set_max_threads(loop, opts.max_threads);
        status = fuse_session_loop_mt(se, loop);
        fuse_loop_cfg_destroy(loop);
      }
      fuse_session_unmount(se);
    }
    fuse_remove_signal_handlers(se);
  }
  if (se) fuse_session_destroy(se);
  free(opts.mountpoint);
  fuse_opt_free_args(&args);
  if (getenv("SLOWFS_COUNT")) {
    fprintf(stderr, "slowfs-cached: %lu requests waited;", waits);
    for (int k = 0; k < KINDS; ++k) fprintf(stderr, " %s=%lu", kindNames[k], requests[k]);
    fprintf(stderr, "\n");
  }
  return status ? 1 : 0;
}
