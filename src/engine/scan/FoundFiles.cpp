#include "scan/FoundFiles.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <stdexcept>

namespace mosswick {

namespace {

// A record: three bytes of head (bit 0 the mark, then a 3-bit width code for each number in
// the order below), the numbers in as many little-endian bytes as their codes say, the name's
// length (7 bits a byte) and the name's bytes. A directory: a byte with the device's width
// code, the device, the path's length and the path's bytes.
constexpr unsigned kMarkBit = 1;
enum Field { kDirectory, kSize, kMtime, kInode, kBirth, kHandle, kFieldCount };
constexpr unsigned kCodeBits = 3;  // a width code indexes kWidths
constexpr unsigned kHeadBytes = 3;
constexpr unsigned char kWidths[1u << kCodeBits] = {0, 1, 2, 3, 4, 5, 6, 8};

// Where a field's width code starts in the head: after the mark.
constexpr unsigned CodeShift(unsigned field) {
  return 1 + kCodeBits * field;
}
// The head's bits (the mark and six codes: 19) must fit its bytes, read as one 32-bit number; a
// further field needs another byte of head. The mark is flipped in the first byte alone.
static_assert(CodeShift(kFieldCount) <= 8 * kHeadBytes && kHeadBytes <= 4);
static_assert(kMarkBit < (1u << CodeShift(0)));

unsigned WidthCode(std::uint64_t value) {
  const unsigned bytes = (static_cast<unsigned>(std::bit_width(value)) + 7) / 8;
  return bytes >= 7 ? 7 : bytes;  // seven bytes are stored as eight
}

// Signed numbers small in either direction stay short.
std::uint64_t ZigZag(std::int64_t value) {
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
std::int64_t UnZigZag(std::uint64_t value) {
  return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

// Writers into room made beforehand for the most a record can take; each returns the end of
// what it wrote. Byte by byte, each byte would check the list's room.
unsigned char* PutNumber(unsigned char* out, std::uint64_t value, unsigned code) {
  for (unsigned i = 0; i < kWidths[code]; ++i)
    *out++ = static_cast<unsigned char>(value >> (8 * i));
  return out;
}

std::uint64_t GetNumber(const unsigned char*& at, unsigned code) {
  std::uint64_t value = 0;
  for (unsigned i = 0; i < kWidths[code]; ++i) value |= std::uint64_t{at[i]} << (8 * i);
  at += kWidths[code];
  return value;
}

constexpr std::size_t kMostLengthBytes = 10;
unsigned char* PutLength(unsigned char* out, std::size_t length) {
  while (length >= 0x80) {
    *out++ = static_cast<unsigned char>(length | 0x80);
    length >>= 7;
  }
  *out++ = static_cast<unsigned char>(length);
  return out;
}

std::size_t GetLength(const unsigned char*& at) {
  std::size_t length = 0;
  for (unsigned shift = 0;; shift += 7) {
    const unsigned char byte = *at++;
    length |= std::size_t{byte & 0x7fu} << shift;
    if (!(byte & 0x80)) return length;
  }
}

std::string_view Text(const unsigned char* at, std::size_t length) {
  return {reinterpret_cast<const char*>(at), length};
}

std::uint32_t Head(const unsigned char* record) {
  std::uint32_t head = 0;
  for (unsigned i = 0; i < kHeadBytes; ++i) head |= std::uint32_t{record[i]} << (8 * i);
  return head;
}

unsigned CodeOf(std::uint32_t head, Field field) {
  return (head >> CodeShift(field)) & ((1u << kCodeBits) - 1);
}

// The size is all a mark needs: read it without the rest.
std::int64_t SizeOf(const unsigned char* record) {
  const std::uint32_t head = Head(record);
  const unsigned char* at = record + kHeadBytes + kWidths[CodeOf(head, kDirectory)];
  return UnZigZag(GetNumber(at, CodeOf(head, kSize)));
}

// Directory numbers are 32 bits wide; the list refuses to grow beyond what they reach.
std::uint32_t CheckedNumber(std::size_t count) {
  if (count >= std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("found-file list full");
  return static_cast<std::uint32_t>(count);
}

}  // namespace

std::string ListedFile::path() const {
  std::string text;
  text.reserve(directory_.size() + name_.size());
  return text.append(directory_).append(name_);
}

NewFoundFile::NewFoundFile(std::string_view directory, std::string_view name, std::int64_t bytes,
                           std::int64_t lastWrite)
    : nameOffset(static_cast<std::uint32_t>(directory.size())) {
  size = bytes;
  mtime = lastWrite;
  path.reserve(directory.size() + name.size());  // sized exactly, as a scan builds it
  path.append(directory).append(name);
}

NewFoundFile::NewFoundFile(const ListedFile& file)
    : FileFacts(file),
      path(file.path()),
      nameOffset(static_cast<std::uint32_t>(file.directory().size())),
      marked(file.marked) {}

std::string_view NewFoundFile::name() const {
  return nameOffset > path.size() ? std::string_view() : std::string_view(path).substr(nameOffset);
}

std::string_view NewFoundFile::directory() const {
  return nameOffset > path.size() ? std::string_view()
                                  : std::string_view(path).substr(0, nameOffset);
}

NewFoundFile::operator ListedFile() const {
  ListedFile view;
  static_cast<FileFacts&>(view) = *this;
  view.marked = marked;
  view.directory_ = directory();
  view.name_ = name();
  return view;
}

std::uint32_t FoundFileList::directoryFor(std::string_view directory, std::uint64_t device) {
  const auto matches = [&](std::uint32_t number) {
    const unsigned char* at = directoryBytes_.at(directories_[number]);
    const unsigned code = *at++;
    if (GetNumber(at, code) != device) return false;
    const std::size_t length = GetLength(at);
    return Text(at, length) == directory;
  };
  if (lastDirectory_ < directories_.size() && matches(lastDirectory_)) return lastDirectory_;

  const std::uint64_t wideHash =
      std::hash<std::string_view>{}(directory) ^ (device * 0x9e3779b97f4a7c15u);
  const auto hash = static_cast<std::uint32_t>(wideHash ^ (wideHash >> 32));
  if (directorySlots_.empty()) directorySlots_.assign(1024, 0);
  const std::size_t mask = directorySlots_.size() - 1;
  std::size_t slot = hash & mask;
  for (; directorySlots_[slot] != 0; slot = (slot + 1) & mask) {
    const std::uint64_t taken = directorySlots_[slot];
    const std::uint32_t number = static_cast<std::uint32_t>(taken) - 1;
    if (taken >> 32 == hash && matches(number)) return lastDirectory_ = number;
  }

  const std::uint32_t number = CheckedNumber(directories_.size());
  std::uint32_t offset;
  unsigned char* const start =
      directoryBytes_.beginItem(1 + 8 + kMostLengthBytes + directory.size(), offset);
  const unsigned code = WidthCode(device);
  start[0] = static_cast<unsigned char>(code);
  unsigned char* end = PutLength(PutNumber(start + 1, device, code), directory.size());
  end = std::copy(directory.begin(), directory.end(), end);
  directories_.push_back(offset);
  directoryBytes_.endItem(static_cast<std::size_t>(end - start));
  directorySlots_[slot] = (std::uint64_t{hash} << 32) | (number + 1);
  // At most three quarters full, so a search ends soon at a free slot.
  if (directories_.size() * 4 > directorySlots_.size() * 3) growDirectorySlots();
  return lastDirectory_ = number;
}

void FoundFileList::growDirectorySlots() {
  std::vector<std::uint64_t> slots(directorySlots_.size() * 2, 0);
  const std::size_t mask = slots.size() - 1;
  for (const std::uint64_t taken : directorySlots_) {
    if (taken == 0) continue;
    std::size_t slot = (taken >> 32) & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = taken;
  }
  directorySlots_.swap(slots);
}

void FoundFileList::append(std::string_view directory, std::string_view name,
                           const FileFacts& facts, bool marked) {
  const std::uint64_t values[kFieldCount] = {directoryFor(directory, facts.device),
                                             ZigZag(facts.size),
                                             ZigZag(facts.mtime),
                                             facts.inode,
                                             ZigZag(facts.birth),
                                             facts.handle};
  std::uint32_t head = marked ? kMarkBit : 0;
  for (unsigned field = 0; field < kFieldCount; ++field)
    head |= WidthCode(values[field]) << CodeShift(field);

  constexpr std::size_t kMostBytes = kHeadBytes + 8 * kFieldCount + kMostLengthBytes;
  std::uint32_t offset;
  unsigned char* const start = records_.beginItem(kMostBytes + name.size(), offset);
  unsigned char* end = start;
  for (unsigned i = 0; i < kHeadBytes; ++i) *end++ = static_cast<unsigned char>(head >> (8 * i));
  for (unsigned field = 0; field < kFieldCount; ++field)
    end = PutNumber(end, values[field], CodeOf(head, static_cast<Field>(field)));
  end = PutLength(end, name.size());
  end = std::copy(name.begin(), name.end(), end);

  // Listed first: if that fails for want of memory, the list stays as it was.
  if (gapLength() > 0 && gapEnd_ == index_.size()) {
    index_[gapBegin_++] = offset;
    if (gapBegin_ == gapEnd_) gapBegin_ = gapEnd_ = index_.size();
  } else {
    index_.push_back(offset);
    if (gapLength() == 0) gapBegin_ = gapEnd_ = index_.size();
  }
  records_.endItem(static_cast<std::size_t>(end - start));
  totalBytes_ += facts.size;
  if (marked) {
    ++markedCount_;
    markedBytes_ += facts.size;
  }
}

void FoundFileList::append(const NewFoundFile& entry) {
  append(entry.directory(), entry.name(), entry, entry.marked);
}

ListedFile FoundFileList::at(std::size_t index) const {
  const std::uint32_t offset = offsetOf(index);
  const unsigned char* at = records_.at(offset);
  const std::uint32_t head = Head(at);
  at += kHeadBytes;
  ListedFile file;
  file.marked = (head & kMarkBit) != 0;
  file.serial = serialAt(offset);
  const std::uint64_t directory = GetNumber(at, CodeOf(head, kDirectory));
  file.size = UnZigZag(GetNumber(at, CodeOf(head, kSize)));
  file.mtime = UnZigZag(GetNumber(at, CodeOf(head, kMtime)));
  file.inode = GetNumber(at, CodeOf(head, kInode));
  file.birth = UnZigZag(GetNumber(at, CodeOf(head, kBirth)));
  file.handle = GetNumber(at, CodeOf(head, kHandle));
  const std::size_t nameLength = GetLength(at);
  file.name_ = Text(at, nameLength);

  const unsigned char* place = directoryBytes_.at(directories_[directory]);
  const unsigned code = *place++;
  file.device = GetNumber(place, code);
  const std::size_t directoryLength = GetLength(place);
  file.directory_ = Text(place, directoryLength);
  return file;
}

void FoundFileList::moveGapTo(std::size_t index) {
  // An empty gap moves for free; moving entries through it would move each onto itself.
  if (gapLength() == 0) {
    gapBegin_ = gapEnd_ = index;
    return;
  }
  while (gapBegin_ > index) index_[--gapEnd_] = index_[--gapBegin_];
  while (gapBegin_ < index) index_[gapBegin_++] = index_[gapEnd_++];
}

void FoundFileList::remove(std::size_t index) {
  if (observer_) observer_->beforeRemove(index);
  moveGapTo(index + 1);
  const unsigned char* gone = records_.at(index_[--gapBegin_]);
  const std::int64_t size = SizeOf(gone);
  totalBytes_ -= size;
  if (gone[0] & kMarkBit) {
    --markedCount_;
    markedBytes_ -= size;
  }
  if (observer_) observer_->afterRemove(index);
}

void FoundFileList::clear() {
  if (observer_) observer_->beforeClear();
  serialBase_ += records_.end();
  // Handed back, not kept: a million entries' worth is no small sum.
  records_.clear();
  std::vector<std::uint32_t>().swap(index_);
  directoryBytes_.clear();
  std::vector<std::uint32_t>().swap(directories_);
  std::vector<std::uint64_t>().swap(directorySlots_);
  lastDirectory_ = 0xffffffffu;
  gapBegin_ = gapEnd_ = 0;
  markedCount_ = 0;
  markedBytes_ = 0;
  totalBytes_ = 0;
  if (observer_) observer_->afterClear();
}

bool FoundFileList::isMarked(std::size_t index) const {
  return (*records_.at(offsetOf(index)) & kMarkBit) != 0;
}

void FoundFileList::setMarked(std::size_t index, bool marked) {
  unsigned char* const record = records_.at(offsetOf(index));
  if (((record[0] & kMarkBit) != 0) == marked) return;
  record[0] ^= kMarkBit;
  const std::int64_t size = SizeOf(record);
  if (marked) {
    ++markedCount_;
    markedBytes_ += size;
  } else {
    --markedCount_;
    markedBytes_ -= size;
  }
}

void FoundFileList::setMarkedRange(std::size_t first, std::size_t end, bool marked) {
  end = std::min(end, size());
  if (first >= end) return;
  const std::size_t inside = end - first;
  if (inside * 2 < size()) {
    for (std::size_t i = first; i < end; ++i) setMarked(i, marked);
    return;
  }
  // The counters from what lies outside: the marks and sizes there, and the sum of all sizes.
  std::size_t markedOutside = 0;
  ByteSum markedBytesOutside = 0, bytesOutside = 0;
  const auto countOutside = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const unsigned char* record = records_.at(offsetOf(i));
      const std::int64_t size = SizeOf(record);
      bytesOutside += size;
      if (record[0] & kMarkBit) {
        ++markedOutside;
        markedBytesOutside += size;
      }
    }
  };
  countOutside(0, first);
  countOutside(end, size());
  // The range's offsets lie in at most two runs, either side of the gap.
  const auto flip = [&](std::size_t from, std::size_t to) {
    const ByteChunks::Places records = records_.places();
    const std::uint32_t* const offsets = index_.data();
    if (marked)
      for (std::size_t i = from; i < to; ++i) *records.at(offsets[i]) |= kMarkBit;
    else
      for (std::size_t i = from; i < to; ++i)
        *records.at(offsets[i]) &= static_cast<unsigned char>(~kMarkBit);
  };
  if (first < gapBegin_) flip(first, std::min(end, gapBegin_));
  if (end > gapBegin_) flip(std::max(first, gapBegin_) + gapLength(), end + gapLength());
  markedCount_ = markedOutside + (marked ? inside : 0);
  markedBytes_ = markedBytesOutside + (marked ? totalBytes_ - bytesOutside : 0);
}

void FoundFileList::setAllMarked(bool marked) {
  setMarkedRange(0, size(), marked);
}

// By hand: the sanitizer and fuzz builds' clang 14 cannot compile libstdc++ 12's views::iota,
// which std::ranges::partition_point over the indices would need.
std::size_t FoundFileList::lowerBoundSerial(std::uint64_t serial) const {
  std::size_t low = 0, high = size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (serialAt(offsetOf(mid)) < serial)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

}  // namespace mosswick
