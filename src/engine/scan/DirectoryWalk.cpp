#include "scan/DirectoryWalk.h"

#include <string>
#include <string_view>

#include "scan/DirectoryListing.h"
#include "scan/FileMatching.h"
#include "scan/FilterSelection.h"
#include "scan/FoundFiles.h"
#include "scan/WalkHost.h"

namespace mosswick {

namespace {

// Directories this deep give up their handle while their subdirectories are walked and take
// it back through ".." afterwards, so a deep tree cannot use up the process's descriptors.
constexpr int kDepthWithOpenParents = 64;

class Walk {
 public:
  explicit Walk(ScanContext& context) : context_(context) {}

  void start(const std::string& directory) {
    if (context_.host.abortRequested()) return;
    // Entries name the directories themselves: deleting never follows a link.
    path_ = ResolvedDirectoryPath(directory);
    DirectoryHandle dir;
    if (dir.openPath(path_) != 0) return;  // passed over silently
    walk(dir, 0);
  }

 private:
  // One directory, already entered: every entry is shown and every file examined in listing
  // order; then the subdirectories, depth first, in the order they were listed. The listing is
  // read once and its subdirectories remembered.
  void walk(DirectoryHandle& dir, int depth) {
    std::string subdirectories;  // names, each followed by '\0'
    const char* name;
    std::size_t length;
    EntryType type;
    while (dir.next(name, length, type)) {
      const std::string_view entryName(name, length);
      context_.host.showEntry(path_, entryName);
      EntryStatus status;
      bool haveStatus = false;
      if (type == EntryType::Unknown) {
        if (!dir.status(name, status)) continue;
        type = status.type;
        haveStatus = true;
      }
      switch (type) {
        case EntryType::Regular:
          examine(dir, entryName, haveStatus ? &status : nullptr);
          context_.host.pumpMessages();
          break;
        case EntryType::Symlink:
          // A link is examined as a file only if it leads to one; it is never entered.
          if (dir.linkLeadsToRegularFile(name)) {
            examine(dir, entryName, haveStatus ? &status : nullptr);
            context_.host.pumpMessages();
          }
          break;
        case EntryType::Directory:
          // Hidden ones (and "." and "..") are never entered.
          if (!HiddenByName(name)) subdirectories.append(name, length + 1);
          break;
        default:  // devices, FIFOs, sockets
          break;
      }
    }
    dir.releaseBuffer();

    if (!context_.selection.recurseSubDirs()) return;
    const std::size_t pathLength = path_.size();
    const bool giveUpHandle = depth >= kDepthWithOpenParents;
    const std::uint64_t device = dir.device(), inode = dir.inode();
    for (std::size_t at = 0; at < subdirectories.size();) {
      const char* child = subdirectories.c_str() + at;
      const std::size_t childLength = std::char_traits<char>::length(child);
      at += childLength + 1;
      if (context_.host.abortRequested()) return;
      DirectoryHandle sub;
      if (sub.openChild(dir, child) != 0) continue;  // gone, unreadable or replaced by a link
      if (dir.onOtherMount(sub)) continue;           // another file system, or a bind mount
      path_.append(child, childLength).push_back(kPathSeparator);
      if (giveUpHandle) dir.close();
      walk(sub, depth + 1);
      path_.resize(pathLength);
      if (giveUpHandle && dir.openParentOf(sub, device, inode) != 0) return;
    }
  }

  void examine(DirectoryHandle& dir, std::string_view name, const EntryStatus* known) {
    matcher_.refresh(context_.selection);
    MatchedRows rows;
    matcher_.matchName(name, rows);
    if (rows.count == 0 && !matcher_.usesSize()) return;
    EntryStatus status;
    if (known) {
      status = *known;
    } else if (!dir.status(name.data(), status)) {
      return;  // gone since the listing: nothing left to record
    }
    if (status.type != EntryType::Regular && status.type != EntryType::Symlink) return;
    if (dir.onOtherMount(status)) return;  // a file bound in from elsewhere
    matcher_.matchSize(status.size, rows);
    FileMatcher::sortRows(rows);
    if (rows.count > 0) dir.fillHandle(name.data(), status);
    for (std::size_t i = 0; i < rows.count; ++i) AddFoundFile(path_, name, status, context_.found);
  }

  ScanContext& context_;
  FileMatcher matcher_;
  std::string path_;
};

}  // namespace

void ScanDirectory(const std::string& directory, ScanContext& context) {
  Walk(context).start(directory);
}

}  // namespace mosswick
