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
#include <mutex>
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
// Below this limit of descriptors the walk keeps them all.
constexpr rlim_t kLeastDescriptors = 256;
constexpr unsigned kMostThreads = 32;
constexpr std::size_t kListingBuffer = 32 * 1024;
constexpr std::size_t kBatchBytes = 64 * 1024;

std::int64_t NowNs() {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The order a walk enters directories in: each level's position among its parent's
// subdirectories, four bytes each, most significant first; a parent sorts before its children.
void AppendOrdinal(std::string& key, std::uint32_t ordinal) {
  for (int shift = 24; shift >= 0; shift -= 8) key.push_back(static_cast<char>(ordinal >> shift));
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
  std::size_t taken = 0;    // directories taken for listing
  std::size_t entered = 0;  // directories the walk has entered
  std::size_t busy = 0;     // threads listing one now
  bool told = false;        // that everything was listed
  std::vector<std::jthread> threads;

  void run(bool probing);
  void list(const std::string& key, const std::string& relative, FileMatcher& matcher,
            std::vector<std::int64_t>* probe);
  void add(std::vector<std::pair<std::string, std::string>>& found);
  bool enoughMeasured(std::vector<std::int64_t>& probe);
};

// Takes the directory the walk reaches first, lists it, and adds its subdirectories, until the
// walk stops or nothing is left. The first thread alone measures the first requests.
void ReadAhead::State::run(bool probing) {
  FileMatcher ownMatcher = matcher;
  std::vector<std::int64_t> probe;
  while (true) {
    std::string key, relative;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] {
        return stopping.load(std::memory_order_relaxed) || (pending.empty() && busy == 0) ||
               (!pending.empty() && taken < entered + kWindow);
      });
      if (stopping.load(std::memory_order_relaxed) || pending.empty()) {
        const bool tell = !stopping.load(std::memory_order_relaxed) && !told;
        told = true;
        lock.unlock();
        wake.notify_all();  // the others see the end too
        if (tell && settings.finished) settings.finished();
        return;
      }
      auto first = pending.begin();
      key = first->first;
      relative = std::move(first->second);
      pendingBytes -= key.size() + relative.size();
      pending.erase(first);
      ++taken;
      ++busy;
    }
    list(key, relative, ownMatcher, probing ? &probe : nullptr);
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
      if (!stopping.load(std::memory_order_relaxed))
        for (unsigned i = 1; i < settings.threads; ++i)
          threads.emplace_back([this] { run(false); });
    }
  }
}

bool ReadAhead::State::enoughMeasured(std::vector<std::int64_t>& probe) {
  if (probe.size() >= kProbeRequests) return true;
  const std::lock_guard lock(mutex);
  return pending.empty();  // a small tree: decide on what there was
}

void ReadAhead::State::list(const std::string& key, const std::string& relative,
                            FileMatcher& ownMatcher, std::vector<std::int64_t>* probe) {
  auto timed = [&](auto request) {
    if (!probe) return request();
    const std::int64_t begin = NowNs();
    auto result = request();
    probe->push_back(NowNs() - begin);
    return result;
  };
  const OwnedDescriptor dir(timed([&] { return OpenBeneath(root.get(), relative); }));
  if (dir.get() < 0) return;
  struct statx st;
  if (::statx(dir.get(), "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_MNT_ID, &st) != 0 ||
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
  std::size_t foundBytes = 0;
  std::uint32_t ordinal = 0;
  bool firstRead = true;
  while (!stopping.load(std::memory_order_relaxed)) {
    const ssize_t got =
        firstRead ? timed([&] { return ::getdents64(dir.get(), buffer.get(), kListingBuffer); })
                  : ::getdents64(dir.get(), buffer.get(), kListingBuffer);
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
        if (timed([&] {
              return ::statx(dir.get(), name, AT_SYMLINK_NOFOLLOW, kStatxMask, &entry);
            }) != 0)
          continue;
        if (!S_ISDIR(entry.stx_mode)) continue;  // a file's details the walk has now
        type = DT_DIR;
      }
      if (type == DT_DIR) {
        if (!MayEnterByName(name)) continue;
        std::string childKey = key;
        AppendOrdinal(childKey, ordinal++);
        std::string childPath = relative;
        childPath.append(name).push_back('/');
        foundBytes += childKey.size() + childPath.size();
        found.emplace_back(std::move(childKey), std::move(childPath));
        if (foundBytes >= kBatchBytes) {
          add(found);
          foundBytes = 0;
        }
      } else if (type == DT_REG) {
        // The details the walk asks for: those of a file a filter may take.
        MatchedRows rows;
        if (!ownMatcher.usesSize()) ownMatcher.matchName(name, rows);
        if (ownMatcher.usesSize() || rows.count > 0) {
          struct statx entry;
          timed([&] { return ::statx(dir.get(), name, AT_SYMLINK_NOFOLLOW, kStatxMask, &entry); });
        }
      }
    }
  }
  add(found);
}

// Adds subdirectories found; beyond the bound, those the walk reaches last are forgotten.
void ReadAhead::State::add(std::vector<std::pair<std::string, std::string>>& found) {
  if (found.empty()) return;
  {
    const std::lock_guard lock(mutex);
    for (auto& [key, path] : found) {
      pendingBytes += key.size() + path.size();
      pending.emplace(std::move(key), std::move(path));
    }
    while (pendingBytes > kPendingBytes) {
      const auto last = std::prev(pending.end());
      pendingBytes -= last->first.size() + last->second.size();
      pending.erase(last);
    }
  }
  found.clear();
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
    std::string key;
    AppendOrdinal(key, ordinal++);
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
