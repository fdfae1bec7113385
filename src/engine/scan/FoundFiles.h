#pragma once
// The result list: found files in the order found, with their marks and the marked count and
// size kept up to date from every change of a mark. A million entries must fit in little
// memory, so the list keeps each directory's path once, and each entry as a small packed record
// (its name and only as many bytes of each number as the value needs).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/ByteChunks.h"
#include "text/ByteSum.h"

namespace mosswick {

// What the walk records of a file besides its path: enough to tell later whether a name still
// refers to the very file that was found.
struct FileFacts {
  std::int64_t size = 0;   // true 64-bit size in bytes
  std::int64_t mtime = 0;  // last write, seconds since the epoch
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t birth = 0;  // ns since the epoch where the file system keeps it; 0 = unknown
  // Where there is no birth time: a digest of the file system's handle for the file (inode
  // and generation number); 0 where it gives none either.
  std::uint64_t handle = 0;
};

// One entry as the list hands it out. The texts point into the list: valid until it changes.
struct ListedFile : FileFacts {
  bool marked = false;
  std::uint64_t serial = 0;  // set by the list; grows with every append, never reused

  std::string_view name() const { return name_; }
  std::string_view directory() const { return directory_; }  // ends with the separator
  std::string path() const;                                  // directory + name

 private:
  friend class FoundFileList;
  friend struct NewFoundFile;
  std::string_view directory_;
  std::string_view name_;
};

// A found file that owns its path: what tests and benchmarks build and hand to append.
struct NewFoundFile : FileFacts {
  std::string path;              // directory + name: the exact bytes the walk saw
  std::uint32_t nameOffset = 0;  // where the name starts in path
  bool marked = false;

  NewFoundFile() = default;
  NewFoundFile(std::string_view directory, std::string_view name, std::int64_t bytes = 0,
               std::int64_t lastWrite = 0);
  explicit NewFoundFile(const ListedFile& file);  // a copy that outlives the list's changes

  std::string_view name() const;
  std::string_view directory() const;
  // A view of this entry (serial 0); an offset beyond the path gives empty texts.
  operator ListedFile() const;  // NOLINT(google-explicit-constructor): a view, like string_view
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

  std::size_t size() const { return index_.size() - gapLength(); }
  bool empty() const { return size() == 0; }
  ListedFile at(std::size_t index) const;

  void append(std::string_view directory, std::string_view name, const FileFacts& facts,
              bool marked = false);
  void append(const NewFoundFile& entry);
  // Cheap when entries are removed from the last to the first, as deletion runs do.
  void remove(std::size_t index);
  void clear();

  bool isMarked(std::size_t index) const;
  void setMarked(std::size_t index, bool marked);
  // Entries [first, end): a whole list's worth flips a bit per entry and reads the sizes of the
  // fewer entries outside the range.
  void setMarkedRange(std::size_t first, std::size_t end, bool marked);
  void setAllMarked(bool marked);

  std::size_t markedCount() const { return markedCount_; }
  ByteSum markedBytes() const { return markedBytes_; }

  // Index of the first entry whose serial is not below the given one (size() if none).
  std::size_t lowerBoundSerial(std::uint64_t serial) const;
  // No entry appended from now on has a serial below this.
  std::uint64_t nextSerial() const { return serialBase_ + records_.end(); }

 private:
  std::size_t gapLength() const { return gapEnd_ - gapBegin_; }
  std::size_t physical(std::size_t index) const {
    return index < gapBegin_ ? index : index + gapLength();
  }
  std::uint32_t offsetOf(std::size_t index) const { return index_[physical(index)]; }
  std::uint64_t serialAt(std::uint32_t offset) const { return serialBase_ + offset; }
  void moveGapTo(std::size_t index);
  std::uint32_t directoryFor(std::string_view directory, std::uint64_t device);
  void growDirectorySlots();

  // Records, packed in the order appended; removed ones stay until clear(). A record's offset
  // gives the entry's serial, so serials need no room of their own.
  ByteChunks records_;
  // Offsets of the entries' records as a gap buffer: index_[gapBegin_, gapEnd_) hold none.
  std::vector<std::uint32_t> index_;
  std::size_t gapBegin_ = 0;
  std::size_t gapEnd_ = 0;
  // Directories once each (device, then path), found again through an open hash table.
  ByteChunks directoryBytes_;
  std::vector<std::uint32_t> directories_;  // offsets into directoryBytes_
  // A slot holds a directory's hash above its number + 1 (0 is free): a search passes over
  // other directories, and a larger table is filled, without reading their paths.
  std::vector<std::uint64_t> directorySlots_;
  std::uint32_t lastDirectory_ = 0xffffffffu;  // the walk adds a directory's files in a row
  std::size_t markedCount_ = 0;
  ByteSum markedBytes_ = 0;
  ByteSum totalBytes_ = 0;  // of all entries, so marking nearly all needs few sizes read
  std::uint64_t serialBase_ = 1;
  Observer* observer_ = nullptr;
};

}  // namespace mosswick
