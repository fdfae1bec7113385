#include "scan/DirectoryWalk.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/FileMatching.h"
#include "scan/FilterSelection.h"
#include "scan/FoundFiles.h"
#include "scan/ReadAhead.h"
#include "scan/WalkHost.h"
#include "scan/WalkRules.h"

namespace mosswick {

namespace {

// Walks begun on this thread: one begun inside the pump of another shows its own directories,
// after which the other shows its directory again.
thread_local std::uint64_t walksBegun = 0;

// Directories this deep give up their handle while their subdirectories are walked and take
// it back afterwards, so a deep tree cannot use up the process's descriptors.
constexpr std::size_t kDepthWithOpenParents = 64;

class Walk {
 public:
  explicit Walk(ScanContext& context) : context_(context) {}

  // Gives the number of directories that could not be read whole.
  std::size_t start(const std::string& directory) {
    if (context_.host.abortRequested()) return 0;
    ++walksBegun;
    // Entries name the directories themselves: deleting never follows a link.
    path_ = ResolvedDirectoryPath(directory);
    DirectoryHandle dir;
    if (const int error = dir.openPath(path_)) {
      if (LeavesDirectoryUnread(error)) ++unread_;
      return unread_;
    }
    enter(std::move(dir));
    run();
    readAhead_.stop();
    return unread_;
  }

 private:
  // A directory on the way down: its handle (closed while deep below it), the names of its
  // subdirectories not yet walked, and what identifies it when it must be opened again.
  struct Frame {
    DirectoryHandle dir;
    std::string subdirectories;  // names, each followed by '\0'
    std::size_t next = 0;        // the first subdirectory not yet walked
    std::size_t pathLength = 0;  // path_ up to and including this directory's separator
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
  };

  // The walk as a loop over a stack of directories instead of calls within calls, so the
  // depth of a tree is bounded by memory alone. The order is that of a recursive walk: the
  // entries of a directory, then its subdirectories depth first in the order they were listed.
  void run() {
    DirectoryHandle cameFrom;  // the directory just finished, the quick way back up
    while (!stack_.empty() && !stopped_) {
      Frame& top = stack_.back();
      if (top.next >= top.subdirectories.size()) {
        leave(cameFrom);
        continue;
      }
      const char* child = top.subdirectories.c_str() + top.next;
      const std::size_t childLength = std::char_traits<char>::length(child);
      top.next += childLength + 1;
      // Every directory lets messages run, whether it can be opened or not.
      context_.host.pumpMessages();
      if (context_.host.abortRequested()) {
        stopped_ = true;  // no directory waiting above is entered either
        break;
      }
      if (!top.dir.isOpen() && !reopenTop(cameFrom)) {  // neither way back holds
        leave(cameFrom);
        continue;
      }
      cameFrom.close();
      DirectoryHandle sub;
      int error;
      while (OutOfResources(error = sub.openChild(top.dir, child)) &&
             releaseShallowHandle(stack_.size() - 1)) {
      }
      if (error != 0) {  // silently where it is gone, not readable or replaced by a link
        if (LeavesDirectoryUnread(error)) ++unread_;
        continue;
      }
      if (StepFor(top.dir, sub) == WalkStep::Pass) continue;  // another mount
      if (stack_.size() > kDepthWithOpenParents) top.dir.close();
      path_.append(child, childLength).push_back(kPathSeparator);
      enter(std::move(sub));
    }
  }

  // One directory, just opened: every entry is shown and every file examined in listing
  // order, each followed by the pump. The listing is read once and its subdirectories
  // remembered for later; a stop request ends the reading, however long the listing is.
  void enter(DirectoryHandle&& opened) {
    readAhead_.entered();
    stack_.emplace_back();
    Frame& frame = stack_.back();
    frame.dir = std::move(opened);
    frame.pathLength = path_.size();
    frame.device = frame.dir.device();
    frame.inode = frame.dir.inode();
    DirectoryHandle& dir = frame.dir;
    context_.host.showDirectory(path_);
    std::uint64_t walksSoFar = walksBegun;
    const char* name;
    std::size_t length;
    EntryType type;
    EntryStatus status;  // of an entry the listing gave no type for
    while (dir.next(name, length, type)) {
      const std::string_view entryName(name, length);
      context_.host.showEntry(entryName);
      bool haveStatus = false;
      if (type == EntryType::Unknown) {
        status = EntryStatus{};
        haveStatus = dir.status(name, status);
        type = haveStatus ? status.type : EntryType::Other;  // gone: passed over
      }
      switch (StepFor(dir, name, type, [&] { return recorder_.mayRecord(entryName); })) {
        case WalkStep::Examine:
          recorder_.examine(dir, path_, entryName, haveStatus ? &status : nullptr);
          break;
        case WalkStep::Enter:
          frame.subdirectories.append(name, length + 1);
          break;
        case WalkStep::Pass:
          break;
      }
      context_.host.pumpMessages();
      if (walksBegun != walksSoFar) {
        context_.host.showDirectory(path_);
        walksSoFar = walksBegun;
      }
      if (context_.host.abortRequested()) {  // nothing more is read or entered
        stopped_ = true;
        return;
      }
    }
    if (LeavesDirectoryUnread(dir.readError())) ++unread_;
    dir.releaseBuffer();
    if (!context_.selection.recurseSubDirs()) frame.subdirectories.clear();
    if (stack_.size() == 1 && !frame.subdirectories.empty())
      readAhead_.start(context_.readAhead, path_, frame.device, frame.inode, frame.subdirectories,
                       context_.selection);
  }

  // Back up one level; the finished directory's handle is kept to find its parent through.
  void leave(DirectoryHandle& cameFrom) {
    cameFrom = std::move(stack_.back().dir);
    stack_.pop_back();
    if (!stack_.empty()) path_.resize(stack_.back().pathLength);
  }

  // The top directory gave up its handle while below it. Its child's ".." leads back unless
  // the child was moved away meanwhile; else it is opened again from the nearest directory
  // still held, name by name, never through a link. Either way only if it is still the very
  // directory that was listed.
  bool reopenTop(const DirectoryHandle& cameFrom) {
    Frame& top = stack_.back();
    if (cameFrom.isOpen()) {
      int error;
      while (OutOfResources(error = top.dir.openParentOf(cameFrom, top.device, top.inode)) &&
             releaseShallowHandle(stack_.size() - 1)) {
      }
      if (error == 0) return true;
    }
    std::size_t held = stack_.size() - 1;
    while (held > 0 && !stack_[held - 1].dir.isOpen()) --held;
    if (held == 0) return false;  // the start directory is always held
    const DirectoryHandle* from = &stack_[held - 1].dir;
    DirectoryHandle step;
    for (std::size_t level = held; level < stack_.size(); ++level) {
      const std::size_t begin = stack_[level - 1].pathLength;
      const std::string name = path_.substr(begin, stack_[level].pathLength - 1 - begin);
      DirectoryHandle opened;
      int error;
      while (OutOfResources(error = opened.openChild(*from, name.c_str())) &&
             releaseShallowHandle(held - 1)) {
      }
      if (error != 0) {  // a directory gone or replaced is passed over silently
        if (LeavesDirectoryUnread(error)) ++unread_;
        return false;
      }
      if (opened.device() != stack_[level].device || opened.inode() != stack_[level].inode)
        return false;
      step = std::move(opened);
      from = &step;
    }
    top.dir = std::move(step);
    return true;
  }

  // Out of descriptors or memory: the directory nearest the start that still holds a handle
  // gives it up (the start itself never, nor any from level `below` on, which the caller is
  // using); it is opened again when the walk comes back to it. False when none is left.
  bool releaseShallowHandle(std::size_t below) {
    for (std::size_t level = 1; level < below; ++level) {
      if (stack_[level].dir.isOpen()) {
        stack_[level].dir.close();
        return true;
      }
    }
    return false;
  }

  ScanContext& context_;
  MatchRecorder recorder_{context_};
  std::string path_;
  std::vector<Frame> stack_;
  std::size_t unread_ = 0;  // directories not read whole, passed over
  bool stopped_ = false;    // a stop request was seen
  ReadAhead readAhead_;     // last: stopped before the rest goes
};

}  // namespace

std::size_t ScanDirectory(const std::string& directory, ScanContext& context) {
  return Walk(context).start(directory);
}

}  // namespace mosswick
