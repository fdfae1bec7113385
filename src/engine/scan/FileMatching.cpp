/*
 * Compiles the checked filters into lookup tables and records the files that match them. Extension
 * keys of up to eight bytes go into a hash table of packed integers, longer ones and whole names
 * into maps, and size rules into a plain list. A file is matched by name first, and its details
 * are fetched only if a name matched or a size rule is active. Size rules are then applied and the
 * file is appended to the found list. The tables mirror one selection at one revision, so they are
 * refreshed before each match.
 */
#include "scan/FileMatching.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "scan/FoundFiles.h"
#include "scan/WalkRules.h"
#include "text/AsciiCase.h"

namespace mosswick {

namespace {

bool PassesSizeRule(SizeRule rule, std::int64_t size) {
  switch (rule) {
    case SizeRule::AtLeast11MiB:
      // Whole-number division rounds down, so the first size to pass is 11534336 bytes (11 MiB);
      // one byte less gives 10 and fails.
      return size / 1024 / 1024 > 10;
    case SizeRule::Empty:
      return size < 1;
    case SizeRule::None:
      break;
  }
  return false;
}

}  // namespace

bool FileMatcher::Pack(std::string_view text, std::uint64_t& packed) {
  // Names hold no NUL, so zero padding keeps texts of different lengths apart.
  if (text.size() > 8 || text.find('\0') != std::string_view::npos) return false;
  packed = 0;
  if (!text.empty())
    std::memcpy(&packed, text.data(), text.size());  // an empty view may hold no data
  return true;
}

void FileMatcher::buildPackedTable() {
  // The size stays a power of two so that the mask below can wrap a probe. Nine rows, for example,
  // need 32 slots and a shift of 59, which leaves the top five bits of a 64-bit value, 0 to 31.
  std::size_t size = 16;  // at most half full
  while (size < packedRows_.size() * 2) size *= 2;
  packedTable_.assign(size, PackedSlot{});
  packedShift_ = 64 - static_cast<unsigned>(std::countr_zero(size));
  for (std::size_t i = 0; i < packedRows_.size(); ++i) {
    std::size_t slot = slotOf(packedRows_[i].first);
    while (packedTable_[slot].rows != 0) slot = (slot + 1) & (size - 1);
    // Stored as index plus one because 0 in rows marks a free slot; the key cannot mark it, since
    // an empty extension packs to 0.
    packedTable_[slot] = PackedSlot{packedRows_[i].first, static_cast<std::uint32_t>(i + 1)};
  }
}

void FileMatcher::compile(const FilterSelection& selection) {
  source_ = &selection;
  revision_ = selection.revision();
  compiled_ = true;
  byExtension_.clear();
  packedRows_.clear();
  byName_.clear();
  sizeRows_.clear();
  longestExtension_ = 0;
  nameLengths_ = 0;
  const auto catalogue = FilterCatalogue();
  for (std::size_t row = 0; row < catalogue.size(); ++row) {
    if (!selection.isChecked(row)) continue;
    const FilterDefinition& filter = catalogue[row];
    const auto entry = static_cast<FilterRow>(row);
    switch (filter.kind) {
      case FilterKind::Extension:
      case FilterKind::User: {
        // The user's text is taken as it is: not trimmed, not upper-cased.
        std::string key =
            filter.kind == FilterKind::User ? selection.userText(filter.userField) : filter.key;
        longestExtension_ = std::max(longestExtension_, key.size());
        std::uint64_t packed;
        // Nine bytes, as in ".DOWNLOAD", no longer fit the integer, so such a key goes to the map
        // instead.
        if (!Pack(key, packed)) {
          byExtension_[std::move(key)].push_back(entry);
          break;
        }
        // Filters with the same key share one group, which keeps the keys in the packed table
        // distinct.
        const auto same = std::find_if(packedRows_.begin(), packedRows_.end(),
                                       [&](const auto& group) { return group.first == packed; });
        if (same != packedRows_.end())
          same->second.push_back(entry);
        else
          packedRows_.push_back({packed, {entry}});
        break;
      }
      case FilterKind::Name: {
        const std::size_t length = std::strlen(filter.key);
        // One bit per name length; lengths from 63 up share the last bit, as shifting by 64 or
        // more is undefined.
        nameLengths_ |= std::uint64_t{1} << std::min<std::size_t>(length, 63);
        byName_[filter.key].push_back(entry);
        break;
      }
      case FilterKind::Size:
        sizeRows_.emplace_back(entry, filter.sizeRule);
        break;
    }
  }
  buildPackedTable();
}

// The dot belongs to the result: "a.tar.gz" gives ".GZ", and a name without a dot gives an empty
// string.
std::string FileMatcher::FoundExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : asciiUpper(name.substr(dot));
}

bool FileMatcher::PackedExtensionOfLongName(std::string_view name, std::uint64_t& packed) {
  const std::size_t dot = name.rfind('.');
  return Pack(dot == std::string_view::npos ? std::string_view() : name.substr(dot), packed);
}

// The name must contain a dot, because the length is counted from its position.
void FileMatcher::matchLongExtension(std::string_view name, MatchedRows& out) {
  const std::size_t length = name.size() - name.rfind('.');
  if (length > longestExtension_) return;
  extension_.assign(name.substr(name.size() - length));
  for (char& c : extension_) c = asciiUpper(c);
  const auto found = byExtension_.find(std::string_view(extension_));
  if (found != byExtension_.end()) addRows(&found->second, out);
}

void FileMatcher::matchWholeName(std::string_view name, MatchedRows& out) const {
  const auto found = byName_.find(name);
  if (found != byName_.end()) addRows(&found->second, out);
}

void FileMatcher::matchSize(std::int64_t size, MatchedRows& out) const {
  for (const auto& [row, rule] : sizeRows_)
    if (PassesSizeRule(rule, size)) out.add(row);
}

// Name and size matches are added in separate passes, so together they may be out of catalogue
// order.
void FileMatcher::sortRows(MatchedRows& rows) {
  if (rows.count > 1) std::sort(rows.rows.begin(), rows.rows.begin() + rows.count);
}

void AddFoundFile(std::string_view directory, std::string_view name, const EntryStatus& status,
                  FoundFileList& found) {
  FileFacts facts;
  facts.size = status.size;
  facts.mtime = status.mtime;
  facts.device = status.device;
  facts.inode = status.inode;
  facts.birth = status.birth;
  facts.handle = status.handle;
  found.append(directory, name, facts);
}

// The name must be NUL-terminated, since its data pointer is handed on as a C string.
void MatchRecorder::examine(const DirectoryHandle& dir, std::string_view directory,
                            std::string_view name, const EntryStatus* known) {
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
  if (StepFor(dir, status) == WalkStep::Pass) return;  // no file now, or bound in from elsewhere
  record(directory, name, status, rows, &dir);
}

// No directory handle is at hand here, so record() leaves the entry's handle at 0.
void MatchRecorder::examine(const std::string& directory, const TSearchRec& entry) {
  matcher_.refresh(context_.selection);
  MatchedRows rows;
  matcher_.matchName(entry.EntryName, rows);
  EntryStatus status;
  status.size = entry.EntrySize;
  status.mtime = entry.LastWriteTime;
  status.device = entry.Device;
  status.inode = entry.Inode;
  record(directory, entry.EntryName, status, rows, nullptr);
}

bool MatchRecorder::mayRecord(std::string_view name) {
  matcher_.refresh(context_.selection);
  // A size rule could match whatever the name, and the size is not known yet.
  if (matcher_.usesSize()) return true;
  MatchedRows rows;
  matcher_.matchName(name, rows);
  return rows.count > 0;
}

void MatchRecorder::record(std::string_view directory, std::string_view name, EntryStatus& status,
                           MatchedRows& rows, const DirectoryHandle* dir) {
  matcher_.matchSize(status.size, rows);
  FileMatcher::sortRows(rows);
  if (rows.count > 0 && dir) dir->fillHandle(name.data(), status);
  // One entry is added per matching filter, so a file that matches two is listed twice.
  for (std::size_t i = 0; i < rows.count; ++i)
    AddFoundFile(directory, name, status, context_.found);
}

void ExamineFile(const std::string& directory, const TSearchRec& entry, ScanContext& context) {
  MatchRecorder(context).examine(directory, entry);
}

}  // namespace mosswick
