#include "scan/ReadAhead.h"

#include <sys/sysmacros.h>

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "posix/DirectoryHandle.h"
#include "posix/FileIdentity.h"
#include "scan/FileMatching.h"
#include "scan/FilterSelection.h"
#include "scan/WalkRules.h"

namespace mosswick {

namespace {

// Directories listed ahead of the walk at most: enough to keep every thread busy on a disk
// with latency, few enough that what was read is still cached when the walk comes.
constexpr std::size_t kWindow = 1024;
// Directories found but not yet listed, by the bytes of their paths; beyond it the ones the walk
// reaches last are forgotten (the walk then reads them itself).
constexpr std::size_t kPendingBytes = std::size_t{4} << 20;
// The first requests, timed before more threads are started.
constexpr std::size_t kProbeRequests = 48;
// A request that takes longer waited for the device: a cache answers in a few microseconds.
constexpr std::int64_t kSlowRequestNs = 40'000;
// Below this wait the processors, not the device, bound how many requests are answered: more
// threads than this many then only contend with the walk.
constexpr std::int64_t kDeviceBoundNs = 400'000;
constexpr unsigned kThreadsWhereProcessorsBound = 16;
// Below this limit of descriptors the walk keeps them all.
constexpr rlim_t kLeastDescriptors = 256;
constexpr unsigned kMostThreads = 32;
constexpr std::size_t kListingBuffer = 32 * 1024;
constexpr std::size_t kBatchBytes = 64 * 1024;
// A directory's files are asked about a few at a time by whichever threads are free, so one
// directory with many candidates does not keep the walk waiting behind a single thread.
constexpr std::size_t kFilesPerJob = 4;
// Directories held open for such questions at most; beyond it the lister asks itself.
constexpr int kMostHeldDirectories = 64;
// Directories the walk enters next, whose files are asked about before any further listing.
constexpr std::size_t kNearWalk = 64;

std::int64_t NowNs() {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Makes a request; while the first requests are measured (probe given), adds how long it took.
template <typename Request>
auto Timed(std::vector<std::int64_t>* probe, Request&& request) {
  if (!probe) return request();
  const std::int64_t begin = NowNs();
  auto result = request();
  probe->push_back(NowNs() - begin);
  return result;
}

// The order a walk meets things in: each level's position among its parent's subdirectories,
// four bytes each from 1, most significant first; a parent sorts before its children. A
// directory's files sort after it and before its first child: its key, four zero bytes and the
// job's number.
void AppendOrdinal(std::string& key, std::uint32_t ordinal) {
  for (int shift = 24; shift >= 0; shift -= 8) key.push_back(static_cast<char>(ordinal >> shift));
}

std::string ChildKey(const std::string& parent, std::uint32_t index) {
  std::string key = parent;
  AppendOrdinal(key, index + 1);
  return key;
}

std::string FilesKey(const std::string& directory, std::uint32_t job) {
  std::string key = directory;
  AppendOrdinal(key, 0);
  AppendOrdinal(key, job);
  return key;
}

// Beneath the start only, never through a link, never across a mount point (a bind mount
// included): the walk's own rules for the directories it enters.
int OpenBeneath(int root, const std::string& relative) {
  open_how how;
  std::memset(&how, 0, sizeof how);
  how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(
      ::syscall(SYS_openat2, root, relative.empty() ? "." : relative.c_str(), &how, sizeof how));
}

}  // namespace

// An open directory shared by the jobs that ask about its files; counted, to bound descriptors.
struct HeldDirectory {
  HeldDirectory(OwnedDescriptor descriptor, std::atomic<int>& held)
      : fd(std::move(descriptor)), count(held) {
    ++count;
  }
  ~HeldDirectory() { --count; }
  HeldDirectory(const HeldDirectory&) = delete;
  HeldDirectory& operator=(const HeldDirectory&) = delete;
  OwnedDescriptor fd;
  std::atomic<int>& count;
};

// Names of files in one listed directory to be asked about, each after its kind and followed
// by '\0'.
constexpr char kFile = 'f';
constexpr char kLink = 'l';
struct FilesJob {
  std::shared_ptr<const HeldDirectory> dir;
  std::string names;
  std::size_t listedAs = 0;  // how many directories were taken for listing before this one
};

struct ReadAhead::State {
  ReadAheadSettings settings;
  OwnedDescriptor root;
  std::uint64_t rootDevice = 0;
  std::uint64_t rootMount = 0;
  bool rootMountKnown = false;
  FileMatcher matcher;  // compiled on the walk's thread; each thread works on a copy

  std::atomic<bool> stopping{false};
  std::mutex mutex;
  std::condition_variable wake;
  std::map<std::string, std::string> pending;  // walk-order key -> path below the start
  std::size_t pendingBytes = 0;
  std::map<std::string, FilesJob> files;  // walk-order key -> files to ask about
  std::atomic<int> held{0};               // directories open, listed or asked about
  std::size_t taken = 0;                  // directories taken for listing
  std::size_t entered = 0;                // directories the walk has entered
  std::size_t busy = 0;                   // threads listing one now
  bool told = false;                      // that everything was listed
  std::vector<std::jthread> threads;

  void run(bool probing);
  void list(const std::string& key, const std::string& relative, std::size_t listedAs,
            FileMatcher& matcher, std::vector<std::int64_t>* probe);
  void add(std::vector<std::pair<std::string, std::string>>& found,
           std::vector<std::pair<std::string, FilesJob>>& asks);
  static void askAbout(int dir, const std::string& names, std::vector<std::int64_t>* probe);
  bool enoughMeasured(std::vector<std::int64_t>& probe);
};

// Takes what the walk reaches first, a directory to list or files to ask about, until the walk
// stops or nothing is left. The first thread alone measures the first requests.
void ReadAhead::State::run(bool probing) {
  FileMatcher ownMatcher = matcher;
  std::vector<std::int64_t> probe;
  while (true) {
    std::string key, relative;
    std::size_t listedAs = 0;
    FilesJob job;
    {
      std::unique_lock lock(mutex);
      const auto mayList = [&] { return !pending.empty() && taken < entered + kWindow; };
      wake.wait(lock, [&] {
        return stopping.load(std::memory_order_relaxed) || !files.empty() || mayList() ||
               (pending.empty() && busy == 0);
      });
      if (stopping.load(std::memory_order_relaxed) || (pending.empty() && files.empty())) {
        const bool tell = !stopping.load(std::memory_order_relaxed) && !told;
        told = true;
        lock.unlock();
        wake.notify_all();  // the others see the end too
        if (tell && settings.finished) settings.finished();
        return;
      }
      // Listing first, which finds more work for every thread; files first where the walk is
      // about to ask for them.
      if (!files.empty() && (!mayList() || files.begin()->second.listedAs < entered + kNearWalk)) {
        auto first = files.begin();
        job = std::move(first->second);
        pendingBytes -= first->first.size() + job.names.size();
        files.erase(first);
      } else {
        auto first = pending.begin();
        key = first->first;
        relative = std::move(first->second);
        pendingBytes -= key.size() + relative.size();
        pending.erase(first);
        listedAs = taken++;
      }
      ++busy;
    }
    if (job.dir)
      askAbout(job.dir->fd.get(), job.names, probing ? &probe : nullptr);
    else
      list(key, relative, listedAs, ownMatcher, probing ? &probe : nullptr);
    {
      const std::lock_guard lock(mutex);
      --busy;
    }
    wake.notify_all();
    if (probing && enoughMeasured(probe)) {
      probing = false;
      std::int64_t median = 0;
      if (!probe.empty()) {
        auto middle = probe.begin() + static_cast<std::ptrdiff_t>(probe.size() / 2);
        std::nth_element(probe.begin(), middle, probe.end());
        median = *middle;
      }
      const std::lock_guard lock(mutex);
      if (median < kSlowRequestNs) {
        stopping = true;  // a cache answers: the walk is as fast alone
        wake.notify_all();
        return;
      }
      const unsigned count = median < kDeviceBoundNs
                                 ? std::min(settings.threads, kThreadsWhereProcessorsBound)
                                 : settings.threads;
      if (!stopping.load(std::memory_order_relaxed))
        for (unsigned i = 1; i < count; ++i) threads.emplace_back([this] { run(false); });
    }
  }
}

// The details the walk asks for, of the files it may record. Of a link also what it holds,
// which the walk reads to follow it; the read-ahead itself never follows one.
void ReadAhead::State::askAbout(int dir, const std::string& names,
                                std::vector<std::int64_t>* probe) {
  for (std::size_t at = 0; at < names.size();) {
    const char kind = names[at];
    const char* name = names.c_str() + at + 1;
    at += std::char_traits<char>::length(name) + 2;
    struct statx entry;
    Timed(probe, [&] { return ::statx(dir, name, AT_SYMLINK_NOFOLLOW, kStatxMask, &entry); });
    if (kind == kLink) {
      char target[256];
      Timed(probe, [&] { return ::readlinkat(dir, name, target, sizeof target); });
    }
  }
}

bool ReadAhead::State::enoughMeasured(std::vector<std::int64_t>& probe) {
  if (probe.size() >= kProbeRequests) return true;
  const std::lock_guard lock(mutex);
  return pending.empty() && files.empty();  // a small tree: decide on what there was
}

void ReadAhead::State::list(const std::string& key, const std::string& relative,
                            std::size_t listedAs, FileMatcher& ownMatcher,
                            std::vector<std::int64_t>* probe) {
  auto dir = std::make_shared<const HeldDirectory>(
      OwnedDescriptor(Timed(probe, [&] { return OpenBeneath(root.get(), relative); })), held);
  const int fd = dir->fd.get();
  if (fd < 0) return;
  struct statx st;
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_MNT_ID, &st) != 0 ||
      !S_ISDIR(st.stx_mode))
    return;
  const std::uint64_t device = makedev(st.stx_dev_major, st.stx_dev_minor);
  const bool onOtherMount = rootMountKnown && (st.stx_mask & STATX_MNT_ID) != 0
                                ? st.stx_mnt_id != rootMount
                                : device != rootDevice;
  if (onOtherMount) return;
  if (settings.opened) settings.opened(relative, device, st.stx_ino);

  thread_local std::unique_ptr<char[]> buffer;
  if (!buffer) buffer = std::make_unique_for_overwrite<char[]>(kListingBuffer);
  std::vector<std::pair<std::string, std::string>> found;
  std::vector<std::pair<std::string, FilesJob>> asks;
  std::size_t foundBytes = 0;
  std::uint32_t ordinal = 0;
  std::uint32_t jobs = 0;
  std::string names;
  std::size_t namesInJob = 0;
  const auto passOn = [&] {
    if (namesInJob == 0) return;
    if (held.load(std::memory_order_relaxed) <= kMostHeldDirectories) {
      foundBytes += names.size();
      asks.emplace_back(FilesKey(key, jobs++), FilesJob{dir, std::move(names), listedAs});
    } else {
      askAbout(fd, names, probe);
    }
    names.clear();
    namesInJob = 0;
  };
  bool firstRead = true;
  while (!stopping.load(std::memory_order_relaxed)) {
    const ssize_t got =
        firstRead ? Timed(probe, [&] { return ::getdents64(fd, buffer.get(), kListingBuffer); })
                  : ::getdents64(fd, buffer.get(), kListingBuffer);
    firstRead = false;
    if (got <= 0) break;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      if (stopping.load(std::memory_order_relaxed)) break;
      const char* record = buffer.get() + at;
      unsigned short recordLength;
      std::memcpy(&recordLength, record + offsetof(struct dirent64, d_reclen), sizeof recordLength);
      at += recordLength;
      const char* name = record + offsetof(struct dirent64, d_name);
      unsigned char type = static_cast<unsigned char>(record[offsetof(struct dirent64, d_type)]);
      if (type == DT_UNKNOWN) {  // the walk asks for the details to learn the type
        struct statx entry;
        if (Timed(probe,
                  [&] { return ::statx(fd, name, AT_SYMLINK_NOFOLLOW, kStatxMask, &entry); }) != 0)
          continue;
        if (!S_ISDIR(entry.stx_mode)) continue;  // a file's details the walk has now
        type = DT_DIR;
      }
      if (type == DT_DIR) {
        if (!MayEnterByName(name)) continue;
        std::string childKey = ChildKey(key, ordinal++);
        std::string childPath = relative;
        childPath.append(name).push_back('/');
        foundBytes += childKey.size() + childPath.size();
        found.emplace_back(std::move(childKey), std::move(childPath));
      } else if (type == DT_REG || type == DT_LNK) {
        // The details the walk asks for: those of a file a filter may take.
        MatchedRows rows;
        if (!ownMatcher.usesSize()) ownMatcher.matchName(name, rows);
        if (ownMatcher.usesSize() || rows.count > 0) {
          names.push_back(type == DT_LNK ? kLink : kFile);
          names.append(name).push_back('\0');
          if (++namesInJob == kFilesPerJob) passOn();
        }
      }
      if (foundBytes >= kBatchBytes) {
        add(found, asks);
        foundBytes = 0;
      }
    }
  }
  passOn();
  add(found, asks);
}

// Adds subdirectories found and files to ask about; beyond the bound, the directories the walk
// reaches last are forgotten (the walk then reads them itself).
void ReadAhead::State::add(std::vector<std::pair<std::string, std::string>>& found,
                           std::vector<std::pair<std::string, FilesJob>>& asks) {
  if (found.empty() && asks.empty()) return;
  {
    const std::lock_guard lock(mutex);
    for (auto& [key, job] : asks) {
      pendingBytes += key.size() + job.names.size();
      files.emplace(std::move(key), std::move(job));
    }
    for (auto& [key, path] : found) {
      pendingBytes += key.size() + path.size();
      pending.emplace(std::move(key), std::move(path));
    }
    while (pendingBytes > kPendingBytes && !pending.empty()) {
      const auto last = std::prev(pending.end());
      pendingBytes -= last->first.size() + last->second.size();
      pending.erase(last);
    }
  }
  found.clear();
  asks.clear();
  wake.notify_all();
}

ReadAhead::ReadAhead() = default;

ReadAhead::~ReadAhead() {
  stop();
}

void ReadAhead::start(const ReadAheadSettings& settings, const std::string& directory,
                      std::uint64_t device, std::uint64_t inode, std::string_view subdirectories,
                      const FilterSelection& selection) {
  stop();
  if (settings.mode == ReadAheadMode::Off || settings.threads == 0) return;
  if (settings.mode == ReadAheadMode::Measured && std::thread::hardware_concurrency() < 2) return;
  rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < kLeastDescriptors) return;

  auto state = std::make_unique<State>();
  state->settings = settings;
  state->settings.threads = std::min(settings.threads, kMostThreads);
  state->root =
      OwnedDescriptor(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
  if (state->root.get() < 0) return;
  struct statx st;
  if (::statx(state->root.get(), "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_MNT_ID, &st) !=
      0)
    return;
  state->rootDevice = makedev(st.stx_dev_major, st.stx_dev_minor);
  if (state->rootDevice != device || st.stx_ino != inode) return;  // not the walk's directory
  state->rootMountKnown = (st.stx_mask & STATX_MNT_ID) != 0;
  state->rootMount = state->rootMountKnown ? st.stx_mnt_id : 0;
  state->matcher.refresh(selection);
  std::uint32_t ordinal = 0;
  for (std::size_t at = 0; at < subdirectories.size();) {
    const std::string_view name(subdirectories.data() + at);
    at += name.size() + 1;
    std::string key = ChildKey({}, ordinal++);
    std::string relative(name);
    relative.push_back('/');
    state->pendingBytes += key.size() + relative.size();
    state->pending.emplace(std::move(key), std::move(relative));
  }
  State* const running = state.get();
  // Held while the vector grows: the first thread adds the others to it.
  const std::lock_guard lock(state->mutex);
  if (settings.mode == ReadAheadMode::Measured) {
    state->threads.emplace_back([running] { running->run(true); });
  } else {
    for (unsigned i = 0; i < state->settings.threads; ++i)
      state->threads.emplace_back([running] { running->run(false); });
  }
  state_ = std::move(state);
}

void ReadAhead::entered() {
  if (!state_) return;
  {
    const std::lock_guard lock(state_->mutex);
    ++state_->entered;
  }
  state_->wake.notify_all();
}

void ReadAhead::stop() {
  if (!state_) return;
  std::vector<std::jthread> threads;
  {
    const std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    threads = std::move(state_->threads);
  }
  state_->wake.notify_all();
  threads.clear();  // joins
  state_.reset();   // closes the start
}

}  // namespace mosswick
