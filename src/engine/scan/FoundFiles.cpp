#include "scan/FoundFiles.h"

#include <utility>

namespace mosswick {

void FoundFileList::append(FoundFileEntry entry) {
  entry.serial = nextSerial_++;
  if (entry.marked) {
    ++markedCount_;
    markedBytes_ += entry.size;
  }
  if (gapLength() > 0 && gapEnd_ == records_.size()) {
    records_[gapBegin_++] = std::move(entry);
    if (gapBegin_ == gapEnd_) gapBegin_ = gapEnd_ = records_.size();
    return;
  }
  records_.push_back(std::move(entry));
  if (gapLength() == 0) gapBegin_ = gapEnd_ = records_.size();
}

void FoundFileList::moveGapTo(std::size_t index) {
  // An empty gap moves for free; moving entries through it would move each onto itself.
  if (gapLength() == 0) {
    gapBegin_ = gapEnd_ = index;
    return;
  }
  while (gapBegin_ > index) records_[--gapEnd_] = std::move(records_[--gapBegin_]);
  while (gapBegin_ < index) records_[gapBegin_++] = std::move(records_[gapEnd_++]);
}

void FoundFileList::remove(std::size_t index) {
  if (observer_) observer_->beforeRemove(index);
  moveGapTo(index + 1);
  FoundFileEntry& gone = records_[--gapBegin_];
  if (gone.marked) {
    --markedCount_;
    markedBytes_ -= gone.size;
  }
  gone = FoundFileEntry{};
  if (observer_) observer_->afterRemove(index);
}

void FoundFileList::clear() {
  if (observer_) observer_->beforeClear();
  records_.clear();
  records_.shrink_to_fit();
  gapBegin_ = gapEnd_ = 0;
  markedCount_ = 0;
  markedBytes_ = 0;
  if (observer_) observer_->afterClear();
}

void FoundFileList::setMarked(std::size_t index, bool marked) {
  FoundFileEntry& entry = records_[physical(index)];
  if (entry.marked == marked) return;
  entry.marked = marked;
  if (marked) {
    ++markedCount_;
    markedBytes_ += entry.size;
  } else {
    --markedCount_;
    markedBytes_ -= entry.size;
  }
}

void FoundFileList::setAllMarked(bool marked) {
  for (std::size_t i = 0, n = size(); i < n; ++i) setMarked(i, marked);
}

std::size_t FoundFileList::lowerBoundSerial(std::uint64_t serial) const {
  std::size_t low = 0, high = size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (at(mid).serial < serial)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

}  // namespace mosswick
