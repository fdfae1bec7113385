#pragma once
// Bytes kept in chunks that never move once written. A vector that grows copies what it holds
// into fresh pages each time; here growing copies nothing and every page is touched once, which
// is much of what a long scan's list costs where a page fault is dear (virtual machines).
// An item is never split: one that does not fit the rest of a chunk starts the next one, and one
// larger than a chunk gets a chunk of its own. Items are found by a 32-bit offset, the chunk's
// number and the place within it, so offsets grow with every item but leave gaps.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace mosswick {

class ByteChunks {
 public:
  static constexpr unsigned kChunkBits = 16;
  static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;

  // The places of many items for a loop: a write through a byte pointer might change this
  // object's members for all the compiler knows, so at() would read them again every time.
  class Places {
   public:
    unsigned char* at(std::uint32_t offset) const {
      return chunks_[offset >> kChunkBits].get() + (offset & (kChunkSize - 1));
    }

   private:
    friend class ByteChunks;
    explicit Places(const std::unique_ptr<unsigned char[]>* chunks) : chunks_(chunks) {}
    const std::unique_ptr<unsigned char[]>* chunks_;
  };
  Places places() { return Places(chunks_.data()); }

  unsigned char* at(std::uint32_t offset) { return places().at(offset); }
  const unsigned char* at(std::uint32_t offset) const { return Places(chunks_.data()).at(offset); }

  // Begins an item of at most `most` bytes: where to write it, and its offset in `offset`.
  // endItem() then tells how many were written; until then the item is not kept.
  unsigned char* beginItem(std::size_t most, std::uint32_t& offset) {
    if (most > capacity_ - used_) startChunk(most);
    offset = static_cast<std::uint32_t>(((chunks_.size() - 1) << kChunkBits) + used_);
    return chunks_.back().get() + used_;
  }
  void endItem(std::size_t written) { used_ += written; }

  // No item added from now on has an offset below this.
  std::uint64_t end() const {
    if (chunks_.empty()) return 0;
    return (std::uint64_t{chunks_.size() - 1} << kChunkBits) + std::min(used_, kChunkSize);
  }

  // Handed back, not kept: a million entries' worth is no small sum.
  void clear() {
    std::vector<std::unique_ptr<unsigned char[]>>().swap(chunks_);
    used_ = capacity_ = 0;
  }

 private:
  void startChunk(std::size_t most) {
    if (chunks_.size() >= (std::uint64_t{1} << (32 - kChunkBits)))
      throw std::length_error("found-file list full");
    capacity_ = std::max(most, kChunkSize);
    chunks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(capacity_));
    used_ = 0;
  }

  std::vector<std::unique_ptr<unsigned char[]>> chunks_;
  std::size_t used_ = 0;      // of the last chunk
  std::size_t capacity_ = 0;  // of the last chunk
};

}  // namespace mosswick
