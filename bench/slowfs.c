/* slowfs: a read-only passthrough of a folder that waits a fixed time on every request, as a disk
 * with latency does. Requests are served by fuse's multi-threaded loop, so parallel readers overlap
 * their waits as they would on a device with a queue.
 *
 * As with a disk, what was read once is then served from a cache until the caches are dropped:
 * the kernel keeps names and details (entry and attribute timeouts of an hour), and this program
 * answers a request it has answered before without waiting (the kernel's cache of listings is not
 * kept for a passthrough of the high-level API). `kill -USR1` forgets, as dropping the kernel's
 * caches does: send it together with `echo 3 > /proc/sys/vm/drop_caches`. SLOWFS_CACHE=0: every
 * request waits, warm or not, which no local disk does.
 *   cc -O2 slowfs.c -o slowfs $(pkg-config --cflags --libs fuse3)
 *   SLOWFS_ROOT=/tree SLOWFS_US=100 ./slowfs /mnt [-o max_threads=64]
 */
#define FUSE_USE_VERSION 34
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char* root;
static long waitUs;
static int cache = 1;

static unsigned long waits;  /* requests that waited, printed at the end with SLOWFS_COUNT=1 */

/* Requests answered since the last USR1, by a 64-bit hash of kind and path. */
#define SEEN_SLOTS (1u << 23)
static unsigned long long* seen;
static unsigned char* done;  /* per slot: the first request for it has been answered */
static volatile sig_atomic_t forget;
static pthread_mutex_t seenLock = PTHREAD_MUTEX_INITIALIZER;

static void on_usr1(int sig) { (void)sig; forget = 1; }

/* Whether the request (kind, path) was answered before: 1, or asked before and still waiting: 2
 * (it waits too, as a second reader of a block in flight does); remembers it. *slot: where. */
static int answered_before(char kind, const char* path, unsigned* slot) {
  if (!cache) return 0;
  unsigned long long h = 1469598103934665603ull ^ (unsigned char)kind;
  for (const char* c = path; *c; ++c) h = (h ^ (unsigned char)*c) * 1099511628211ull;
  if (h == 0) h = 1;
  int found = 0;
  pthread_mutex_lock(&seenLock);
  if (forget) {
    memset(seen, 0, SEEN_SLOTS * sizeof *seen);
    memset(done, 0, SEEN_SLOTS);
    forget = 0;
  }
  for (unsigned i = (unsigned)(h >> 40) & (SEEN_SLOTS - 1), n = 0; n < SEEN_SLOTS; i = (i + 1) & (SEEN_SLOTS - 1), ++n) {
    if (seen[i] == h) { found = __atomic_load_n(&done[i], __ATOMIC_ACQUIRE) ? 1 : 2; break; }
    if (seen[i] == 0) { seen[i] = h; *slot = i; break; }
  }
  pthread_mutex_unlock(&seenLock);
  return found;
}

static void wait_request_for(char kind, const char* path) {
  unsigned slot = SEEN_SLOTS;
  const int before = answered_before(kind, path, &slot);
  if (before == 1) return;
  if (before == 0) __atomic_add_fetch(&waits, 1, __ATOMIC_RELAXED);
  if (waitUs > 0) {
    struct timespec t = {waitUs / 1000000, (waitUs % 1000000) * 1000};
    nanosleep(&t, NULL);
  }
  if (slot < SEEN_SLOTS) __atomic_store_n(&done[slot], 1, __ATOMIC_RELEASE);
}
static void real(char* out, const char* path) { snprintf(out, PATH_MAX, "%s%s", root, path); }

static int sf_getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
  (void)fi;
  char p[PATH_MAX];
  real(p, path);
  wait_request_for('a', path);
  return lstat(p, st) == 0 ? 0 : -errno;
}
static int sf_readlink(const char* path, char* buf, size_t size) {
  char p[PATH_MAX];
  real(p, path);
  wait_request_for('l', path);
  ssize_t n = readlink(p, buf, size - 1);
  if (n < 0) return -errno;
  buf[n] = 0;
  return 0;
}
static int sf_opendir(const char* path, struct fuse_file_info* fi) {
  char p[PATH_MAX];
  real(p, path);
  DIR* d = opendir(p);
  if (!d) return -errno;
  fi->fh = (uint64_t)(uintptr_t)d;
  return 0;
}
static int sf_readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t off, struct fuse_file_info* fi,
                      enum fuse_readdir_flags flags) {
  (void)off; (void)flags;
  DIR* d = (DIR*)(uintptr_t)fi->fh;
  wait_request_for('d', path);
  rewinddir(d);
  struct dirent* e;
  while ((e = readdir(d))) {
    struct stat st = {0};
    st.st_ino = e->d_ino;
    st.st_mode = (mode_t)DTTOIF(e->d_type);
    if (fill(buf, e->d_name, &st, 0, 0)) break;
  }
  return 0;
}
static int sf_releasedir(const char* path, struct fuse_file_info* fi) {
  (void)path;
  closedir((DIR*)(uintptr_t)fi->fh);
  return 0;
}
static int sf_open(const char* path, struct fuse_file_info* fi) {
  char p[PATH_MAX];
  real(p, path);
  wait_request_for('o', path);
  int fd = open(p, O_RDONLY);
  if (fd < 0) return -errno;
  fi->fh = (uint64_t)fd;
  return 0;
}
static int sf_read(const char* path, char* buf, size_t size, off_t off, struct fuse_file_info* fi) {
  wait_request_for('r', path);
  ssize_t n = pread((int)fi->fh, buf, size, off);
  return n < 0 ? -errno : (int)n;
}
static int sf_release(const char* path, struct fuse_file_info* fi) {
  (void)path;
  close((int)fi->fh);
  return 0;
}
static void* sf_init(struct fuse_conn_info* conn, struct fuse_config* cfg) {
  (void)conn;
  cfg->use_ino = 1;  /* the tree's inode numbers, so identity checks see real ones */
  if (cache) {
    cfg->entry_timeout = cfg->attr_timeout = cfg->negative_timeout = 3600;
    cfg->kernel_cache = 1;
  }
  return NULL;
}
static const struct fuse_operations ops = {
    .getattr = sf_getattr, .readlink = sf_readlink, .opendir = sf_opendir, .readdir = sf_readdir,
    .releasedir = sf_releasedir, .open = sf_open, .read = sf_read, .release = sf_release, .init = sf_init,
};
int main(int argc, char** argv) {
  root = getenv("SLOWFS_ROOT");
  waitUs = getenv("SLOWFS_US") ? atol(getenv("SLOWFS_US")) : 100;
  cache = !(getenv("SLOWFS_CACHE") && strcmp(getenv("SLOWFS_CACHE"), "0") == 0);
  if (!root) { fprintf(stderr, "SLOWFS_ROOT not set\n"); return 2; }
  if (cache && (!(seen = calloc(SEEN_SLOTS, sizeof *seen)) || !(done = calloc(SEEN_SLOTS, 1)))) return 2;
  signal(SIGUSR1, on_usr1);
  const int status = fuse_main(argc, argv, &ops, NULL);
  if (getenv("SLOWFS_COUNT")) fprintf(stderr, "slowfs: %lu requests waited\n", waits);
  return status;
}
