#pragma once
// Matching one file against the enabled filters, and recording each match in the result list.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scan/DirectoryEntry.h"
#include "scan/DirectoryWalk.h"
#include "scan/FilterCatalogue.h"
#include "scan/SearchRec.h"
#include "text/AsciiCase.h"

namespace mosswick {

class DirectoryHandle;
class FoundFileList;

// The rows (test order) of the filters one file passes.
struct MatchedRows {
  std::array<FilterRow, kFilterCount> rows;
  std::size_t count = 0;
  void add(std::size_t row) { rows[count++] = static_cast<FilterRow>(row); }
};

// The enabled filters compiled into lookups. refresh() is cheap enough to call for every file:
// it compiles again only when the selection's revision has changed, so a change made while a
// walk pumps messages holds from the next file on.
class FileMatcher {
 public:
  // A text of at most eight bytes as one number, for the packed table; false for a longer one.
  static bool Pack(std::string_view text, std::uint64_t& packed);
  // Follows the selection: compiled again when it changed since the last file.
  void refresh(const FilterSelection& selection) {
    if (!compiled_ || source_ != &selection || revision_ != selection.revision())
      compile(selection);
  }

  // The found extension: from the last "." to the end, ASCII upper-cased; "" without a dot.
  static std::string FoundExtension(std::string_view name);
  // The found extension before upper-casing, packed as Pack packs it, when it has at most
  // eight bytes; false for a longer one.
  static bool PackedExtension(std::string_view name, std::uint64_t& packed) {
    if constexpr (std::endian::native == std::endian::little) {
      // The name's last eight bytes as one number, its last byte highest (a shorter name
      // padded with zeros below), searched for the last dot all at once.
      constexpr std::uint64_t kOnes = 0x0101010101010101ull;
      constexpr std::uint64_t kLow7 = 0x7f * kOnes;
      std::uint64_t tail = 0;
      if (name.size() >= 8)
        std::memcpy(&tail, name.data() + name.size() - 8, 8);
      else if (!name.empty())
        std::memcpy(reinterpret_cast<char*>(&tail) + 8 - name.size(), name.data(), name.size());
      const std::uint64_t diff = tail ^ ('.' * kOnes);
      const std::uint64_t dots = ~(((diff & kLow7) + kLow7) | diff | kLow7);  // top bit per '.'
      if (dots != 0) {
        const unsigned dotByte = (63 - static_cast<unsigned>(std::countl_zero(dots))) / 8;
        packed = tail >> (8 * dotByte);
        return true;
      }
      if (name.size() <= 8) {  // no dot at all: the empty extension
        packed = 0;
        return true;
      }
    }
    return PackedExtensionOfLongName(name, packed);
  }

  // Filters that look at the name only (extension, name, user). Inline: it runs for every
  // file, and nearly every file ends with a short extension or none.
  void matchName(std::string_view name, MatchedRows& out) {
    if (longestExtension_ > 0 || !packedRows_.empty()) {
      std::uint64_t packed;
      if (PackedExtension(name, packed)) {
        if (!packedRows_.empty()) addRows(findPacked(AsciiUpperBytes(packed)), out);
      } else if (!byExtension_.empty()) {
        matchLongExtension(name, out);
      }
    }
    if (nameLengths_ & (std::uint64_t{1} << std::min<std::size_t>(name.size(), 63)))
      matchWholeName(name, out);
  }
  bool usesSize() const { return !sizeRows_.empty(); }
  void matchSize(std::int64_t size, MatchedRows& out) const;
  // Puts rows found by both steps back into test order.
  static void sortRows(MatchedRows& rows);

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  using RowMap = std::unordered_map<std::string, std::vector<FilterRow>, TextHash, std::equal_to<>>;

  // Extensions of up to eight bytes, packed into a number, in a small open-addressed table:
  // nearly every extension a walk meets is looked up without hashing a string.
  struct PackedSlot {
    std::uint64_t key = 0;
    std::uint32_t rows = 0;  // index into packedRows_ + 1; 0 = empty slot
  };
  static bool PackedExtensionOfLongName(std::string_view name, std::uint64_t& packed);
  static void addRows(const std::vector<FilterRow>* rows, MatchedRows& out) {
    if (rows)
      for (FilterRow row : *rows) out.add(row);
  }
  void matchLongExtension(std::string_view name, MatchedRows& out);
  void matchWholeName(std::string_view name, MatchedRows& out) const;
  void compile(const FilterSelection& selection);
  void buildPackedTable();
  const std::vector<FilterRow>* findPacked(std::uint64_t packed) const {
    const std::size_t mask = packedTable_.size() - 1;
    for (std::size_t slot = slotOf(packed);; slot = (slot + 1) & mask) {
      const PackedSlot& entry = packedTable_[slot];
      if (entry.rows == 0) return nullptr;
      if (entry.key == packed) return &packedRows_[entry.rows - 1].second;
    }
  }
  std::size_t slotOf(std::uint64_t packed) const {
    return static_cast<std::size_t>((packed * 0x9E3779B97F4A7C15ull) >> packedShift_);
  }

  std::vector<std::pair<std::uint64_t, std::vector<FilterRow>>> packedRows_;
  std::vector<PackedSlot> packedTable_;
  unsigned packedShift_ = 60;

  bool compiled_ = false;
  const FilterSelection* source_ = nullptr;
  std::uint64_t revision_ = 0;
  RowMap byExtension_;  // longer extensions
  RowMap byName_;
  std::size_t longestExtension_ = 0;
  std::uint64_t nameLengths_ = 0;  // bit n: a name key of length n (63 stands for 63 and more)
  std::vector<std::pair<FilterRow, SizeRule>> sizeRows_;
  std::string extension_;  // scratch, kept to avoid allocating per file
};

// Appends one entry for the file name in directory (ending with the separator) with its details.
void AddFoundFile(std::string_view directory, std::string_view name, const EntryStatus& status,
                  FoundFileList& found);

// Records a file once for every enabled filter it passes, in test order; the matching itself is
// the FileMatcher's. The walk keeps one MatchRecorder for all its files; ExamineFile makes one
// for a single entry of a search.
class MatchRecorder {
 public:
  explicit MatchRecorder(ScanContext& context) : context_(context) {}
  // A file of dir the walk examines, in directory (the path of dir). Its details are asked of
  // dir only when a size filter is on or a name matched (known: already asked); a file that
  // turned out to be no file, or one of another mount, is not recorded.
  void examine(const DirectoryHandle& dir, std::string_view directory, std::string_view name,
               const EntryStatus* known);
  // An entry a search gave, with the details it holds.
  void examine(const std::string& directory, const TSearchRec& entry);
  // Whether examine() could record a file of this name: a filter takes the name, or a size
  // filter is on. What the walk asks before following a link to its target.
  bool mayRecord(std::string_view name);

 private:
  void record(std::string_view directory, std::string_view name, EntryStatus& status,
              MatchedRows& rows, const DirectoryHandle* dir);

  ScanContext& context_;
  FileMatcher matcher_;
};

void ExamineFile(const std::string& directory, const TSearchRec& entry, ScanContext& context);

}  // namespace mosswick
