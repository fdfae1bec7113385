#pragma once
// The result list: found files as compact records in the order found, with their marks and the
// marked count and size kept up to date from every change of a mark.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mosswick {

struct FoundFileEntry {
  std::string path;              // directory (ending in '/') + name: the exact bytes the walk saw
  std::uint32_t nameOffset = 0;  // where the name starts in path
  bool marked = false;
  std::int64_t size = 0;   // true 64-bit size in bytes
  std::int64_t mtime = 0;  // last write, seconds since the epoch
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t birth = 0;  // ns since the epoch where the file system keeps it; 0 = unknown
  // Where there is no birth time: a digest of the file system's handle for the file (inode
  // and generation number); 0 where it gives none either.
  std::uint64_t handle = 0;
  std::uint64_t serial = 0;  // set by the list; grows with every append, never reused

  std::string_view name() const { return std::string_view(path).substr(nameOffset); }
  std::string_view directory() const { return std::string_view(path).substr(0, nameOffset); }
};

class FoundFileList {
 public:
  // Told about removals so a view can keep its rows in step. Appends are not announced: a view
  // picks them up in batches when it next looks at size().
  class Observer {
   public:
    virtual ~Observer() = default;
    virtual void beforeRemove(std::size_t index) = 0;
    virtual void afterRemove(std::size_t index) = 0;
    virtual void beforeClear() = 0;
    virtual void afterClear() = 0;
  };

  void setObserver(Observer* observer) { observer_ = observer; }

  std::size_t size() const { return records_.size() - gapLength(); }
  bool empty() const { return size() == 0; }
  const FoundFileEntry& at(std::size_t index) const { return records_[physical(index)]; }

  void append(FoundFileEntry entry);
  // Cheap when entries are removed from the last to the first, as deletion runs do.
  void remove(std::size_t index);
  void clear();

  bool isMarked(std::size_t index) const { return at(index).marked; }
  void setMarked(std::size_t index, bool marked);
  void setAllMarked(bool marked);

  std::size_t markedCount() const { return markedCount_; }
  std::int64_t markedBytes() const { return markedBytes_; }

  // Index of the first entry whose serial is not below the given one (size() if none).
  std::size_t lowerBoundSerial(std::uint64_t serial) const;
  std::uint64_t nextSerial() const { return nextSerial_; }

 private:
  std::size_t gapLength() const { return gapEnd_ - gapBegin_; }
  std::size_t physical(std::size_t index) const {
    return index < gapBegin_ ? index : index + gapLength();
  }
  void moveGapTo(std::size_t index);

  // A gap buffer: records_[gapBegin_, gapEnd_) hold no entries.
  std::vector<FoundFileEntry> records_;
  std::size_t gapBegin_ = 0;
  std::size_t gapEnd_ = 0;
  std::size_t markedCount_ = 0;
  std::int64_t markedBytes_ = 0;
  std::uint64_t nextSerial_ = 1;
  Observer* observer_ = nullptr;
};

}  // namespace mosswick
