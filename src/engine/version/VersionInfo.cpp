/*
 * Reads, queries and builds Windows version resources, which are trees of length-prefixed blocks
 * with UTF-16 keys, aligned to four bytes. Parse turns the bytes into a tree through the recursive
 * ParseBlock and picks out the fixed version words. Lookups then go through find, with the first
 * translation choosing the string table, and rows gathers the results for display. In the other
 * direction, BuildVersionResource writes the same layout through Writer, whose begin and end calls
 * must nest so that each length covers the block's children.
 */
#include "version/VersionInfo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "text/AsciiCase.h"
#include "text/Utf16.h"

namespace mosswick {

namespace {

constexpr std::size_t kHeaderSize = 6;  // wLength, wValueLength, wType
// Thirteen 32-bit words, which Parse and BuildVersionResource must handle in the same order.
constexpr std::size_t kFixedFileInfoSize = 13 * 4;
constexpr std::uint16_t kTypeBinary = 0;
constexpr std::uint16_t kTypeText = 1;
// The same key that StringTableKey gives for a translation of zeros: 1033 is 0409 and 1252 is 04E4
// in hex.
constexpr std::string_view kDefaultTableKey = "040904E4";
// Real resources nest four deep (root, StringFileInfo, table, string); deeper is damage.
constexpr int kMaxDepth = 8;

// Rounds up to a multiple of four: 6 becomes 8, and 8 stays. Offsets count from the start of the
// whole resource, just as Writer pads by its total size.
std::size_t AlignUp(std::size_t offset) {
  return (offset + 3) & ~std::size_t{3};
}

// There is no bounds check here; the caller must make sure that both bytes exist.
std::uint16_t ReadU16(std::span<const std::uint8_t> data, std::size_t at) {
  return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

std::uint32_t ReadU32(std::span<const std::uint8_t> data, std::size_t at) {
  return static_cast<std::uint32_t>(ReadU16(data, at)) |
         (static_cast<std::uint32_t>(ReadU16(data, at + 2)) << 16);
}

// Appends blocks to one growing buffer. Blocks are known by offset, since a pointer would not
// survive the buffer's growth.
class Writer {
 public:
  // Starts a block and gives its offset; its length is filled in by end().
  std::size_t begin(std::u16string_view key, std::uint16_t valueLength, std::uint16_t type) {
    // This padding falls before the new block's start, so it counts toward the parent's length but
    // not toward that of the block before.
    pad();
    const std::size_t start = out_.size();
    // Holds the place of the length, which is not known until the content is written.
    u16(0);
    u16(valueLength);
    u16(type);
    for (char16_t c : key) u16(c);
    u16(0);
    // The value or first child must start on a four-byte boundary, where ParseBlock looks for it.
    pad();
    return start;
  }
  // Call it once the value and all children are written, inner blocks before outer ones. The
  // length field has 16 bits, so a longer block throws instead of wrapping.
  void end(std::size_t start) {
    const std::size_t length = out_.size() - start;
    if (length > 0xFFFF) throw std::length_error("version resource block longer than 64 KiB");
    out_[start] = static_cast<std::uint8_t>(length & 0xFF);
    out_[start + 1] = static_cast<std::uint8_t>(length >> 8);
  }
  void u16(std::uint16_t v) {
    out_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v & 0xFFFF));
    u16(static_cast<std::uint16_t>(v >> 16));
  }
  void pad() {
    while (out_.size() % 4 != 0) out_.push_back(0);
  }
  // Moves the buffer out, so this is the last call on a writer.
  std::vector<std::uint8_t> take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
};

}  // namespace

std::string FormatVersion(std::uint32_t ms, std::uint32_t ls) {
  return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." +
         std::to_string(ls >> 16) + "." + std::to_string(ls & 0xFFFF);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> ParseVersion(std::string_view text) {
  std::array<std::uint32_t, 4> parts{};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      if (p == end || *p != '.') return std::nullopt;
      ++p;
    }
    if (p == end || *p < '0' || *p > '9') return std::nullopt;
    const auto [next, error] = std::from_chars(p, end, parts[i]);
    // A part above 65535 would spill into its neighbour when the halves are joined below; numbers
    // too large for 32 bits already come back as an error.
    if (error != std::errc{} || parts[i] > 0xFFFF) return std::nullopt;
    p = next;
  }
  if (p != end) return std::nullopt;
  return std::pair{(parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3]};
}

// Names follow the order of the table, not of the bits, and bits without a name here are passed
// over.
std::string BuildFlagNames(std::uint32_t flags) {
  static constexpr std::pair<std::uint32_t, const char*> kNames[] = {
      {kFlagDebug, "Debug"},          {kFlagInfoInferred, "Info Inferred"},
      {kFlagPatched, "Patched"},      {kFlagPreRelease, "Pre-Release"},
      {kFlagPrivateBuild, "Private"}, {kFlagSpecialBuild, "Special"},
  };
  std::string names;
  for (const auto& [bit, name] : kNames) {
    if (!(flags & bit)) continue;
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

// Language and code page as four hex digits each: 1031 and 1252 give "040704E4". A zero in either
// half is replaced by its default on its own.
std::string StringTableKey(Translation translation) {
  const unsigned language = translation.language == 0 ? 1033 : translation.language;
  const unsigned codePage = translation.codePage == 0 ? 1252 : translation.codePage;
  // Eight digits and the closing NUL.
  char key[9];
  std::snprintf(key, sizeof key, "%.4X%.4X", language, codePage);
  return key;
}

// Reads one block and, by recursion, its children. The end passed in is the parent's, so no child
// can reach beyond it. On false the output may be partly filled and must be dropped; on success
// blockEnd tells the caller where to go on. The block passed in should be fresh, because an old
// value is not cleared when the new block has none.
bool VersionInfo::ParseBlock(std::span<const std::uint8_t> blob, std::size_t offset,
                             std::size_t end, int depth, Block& out, std::size_t& blockEnd) {
  // The depth limit bounds the recursion on damaged input, and the size check covers the three
  // header reads below.
  if (depth > kMaxDepth || offset + kHeaderSize > end) return false;
  const std::size_t length = ReadU16(blob, offset);
  const std::size_t valueLength = ReadU16(blob, offset + 2);
  out.type = ReadU16(blob, offset + 4);
  // A length below the header size would keep the child loop from moving forward, for instance at
  // 0.
  if (length < kHeaderSize || offset + length > end) return false;
  blockEnd = offset + length;

  std::size_t at = offset + kHeaderSize;
  out.key.clear();
  for (;;) {
    // The key must reach its NUL within the block.
    if (at + 2 > blockEnd) return false;
    const char16_t c = ReadU16(blob, at);
    at += 2;
    if (c == 0) break;
    out.key += c;
  }
  at = AlignUp(at);

  // Text values count UTF-16 units; some writers count bytes, so only what the block holds is
  // read and the text ends at its first NUL.
  std::size_t valueBytes = out.type == kTypeText ? valueLength * 2 : valueLength;
  // Aligning can move the position past the end of a block without a value; the subtraction below
  // would then wrap around.
  if (at >= blockEnd) valueBytes = 0;
  if (valueBytes > 0) {
    valueBytes = std::min(valueBytes, blockEnd - at);
    out.value.assign(blob.begin() + static_cast<std::ptrdiff_t>(at),
                     blob.begin() + static_cast<std::ptrdiff_t>(at + valueBytes));
    at = AlignUp(at + valueBytes);
  }

  out.children.clear();
  // Fewer than six bytes left cannot hold a header, so they count as padding.
  while (at + kHeaderSize <= blockEnd) {
    Block child;
    std::size_t childEnd = 0;
    // One damaged child makes the whole resource fail.
    if (!ParseBlock(blob, at, blockEnd, depth + 1, child, childEnd)) return false;
    out.children.push_back(std::move(child));
    at = AlignUp(childEnd);
  }
  return true;
}

// Reads up to the first NUL or the end of the value, so a missing terminator does no harm and an
// odd last byte is ignored.
std::u16string VersionInfo::ValueText(const Block& block) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < block.value.size(); i += 2) {
    const char16_t c = ReadU16(block.value, i);
    if (c == 0) break;
    text += c;
  }
  return text;
}

std::optional<VersionInfo> VersionInfo::Parse(std::span<const std::uint8_t> blob) {
  VersionInfo info;
  std::size_t end = 0;
  // The root counts as depth 1. Bytes after its end are ignored.
  if (!ParseBlock(blob, 0, blob.size(), 1, info.root_, end)) return std::nullopt;
  if (info.root_.key != u"VS_VERSION_INFO") return std::nullopt;
  const auto& value = info.root_.value;
  // Without a full, signed value the fixed part stays empty, but the strings can still be queried.
  if (value.size() >= kFixedFileInfoSize && ReadU32(value, 0) == kFixedFileInfoSignature) {
    std::array<std::uint32_t, 13> words{};
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = ReadU32(value, i * 4);
    info.fixed_ =
        FixedFileInfo{words[0], words[1], words[2], words[3],  words[4],  words[5], words[6],
                      words[7], words[8], words[9], words[10], words[11], words[12]};
  }
  return info;
}

// Walks down one path part at a time, comparing keys without regard to ASCII case; among children
// with equal keys the first wins. Extra backslashes are skipped, so "" and "\" both give the root.
// The pointer refers to this object's own tree and is valid only as long as that tree is.
const VersionInfo::Block* VersionInfo::find(std::string_view path) const {
  const Block* block = &root_;
  std::size_t at = 0;
  while (at < path.size()) {
    if (path[at] == '\\') {
      ++at;
      continue;
    }
    // The last part has no backslash after it, so the search result is capped at the path's
    // length.
    const std::size_t next = std::min(path.find('\\', at), path.size());
    const std::u16string name = Utf8ToUtf16(path.substr(at, next - at), Utf16Policy::Replace);
    const Block* found = nullptr;
    for (const Block& child : block->children) {
      if (equalIgnoringAsciiCase(child.key, name)) {
        found = &child;
        break;
      }
    }
    if (!found) return nullptr;
    block = found;
    at = next;
  }
  return block;
}

// The value is a list of pairs, language before code page; only the first pair is used, and four
// bytes are needed for it.
std::optional<Translation> VersionInfo::firstTranslation() const {
  const Block* table = find("\\VarFileInfo\\Translation");
  if (!table || table->value.size() < 4) return std::nullopt;
  return Translation{ReadU16(table->value, 0), ReadU16(table->value, 2)};
}

std::string VersionInfo::stringTableKey() const {
  const auto translation = firstTranslation();
  return translation ? StringTableKey(*translation) : std::string(kDefaultTableKey);
}

// The root and binary values give nullopt, while a text block without a value gives an empty
// string.
std::optional<std::string> VersionInfo::queryString(std::string_view path) const {
  const Block* block = find(path);
  if (!block || block == &root_ || block->type != kTypeText) return std::nullopt;
  return Utf16ToUtf8(ValueText(*block), Utf16Policy::Replace);
}

// A missing entry and an empty one look the same to the caller; rows leaves out both.
std::string VersionInfo::stringEntry(std::string_view name) const {
  std::string path = "\\StringFileInfo\\" + stringTableKey() + "\\";
  path += name;
  return queryString(path).value_or("");
}

// The order of the list is the order shown. Both versions come from the fixed words, not from
// strings of the same name, so they are absent when there is no fixed part.
std::vector<VersionInfoRow> VersionInfo::rows() const {
  const auto fileVersion = [this] {
    return fixed_ ? FormatVersion(fixed_->fileVersionMS, fixed_->fileVersionLS) : "";
  };
  const auto productVersion = [this] {
    return fixed_ ? FormatVersion(fixed_->productVersionMS, fixed_->productVersionLS) : "";
  };
  const std::vector<VersionInfoRow> all{
      {"Product Name", stringEntry("ProductName")},
      {"Product Version", productVersion()},
      {"Company Name", stringEntry("CompanyName")},
      {"Legal Copyright", stringEntry("LegalCopyright")},
      {"Legal Trademarks", stringEntry("LegalTrademarks")},
      {"File Description", stringEntry("FileDescription")},
      {"File Version", fileVersion()},
      {"Internal Name", stringEntry("InternalName")},
      {"Original Filename", stringEntry("OriginalFilename")},
      {"Build Flags", fixed_ ? BuildFlagNames(fixed_->fileFlags) : ""},
      {"Comments", stringEntry("Comments")},
  };
  std::vector<VersionInfoRow> shown;
  for (const VersionInfoRow& row : all) {
    if (!row.value.empty()) shown.push_back(row);
  }
  return shown;
}

// A resource that cannot be parsed gives no rows, just like one without any content.
std::vector<VersionInfoRow> VersionInfoRows(std::span<const std::uint8_t> blob) {
  const auto info = VersionInfo::Parse(blob);
  return info ? info->rows() : std::vector<VersionInfoRow>{};
}

// Throws std::length_error when a length does not fit its 16-bit field. The root's header and key
// take 38 bytes, padded to 40, so the fixed words fill 40..91 and the first child starts at 92.
std::vector<std::uint8_t> BuildVersionResource(const VersionResourceContent& content) {
  Writer w;
  const std::size_t root =
      w.begin(u"VS_VERSION_INFO", content.fixed ? kFixedFileInfoSize : 0, kTypeBinary);
  if (content.fixed) {
    const FixedFileInfo& f = *content.fixed;
    // Parse reads the words back by position, so this order must match its own.
    for (std::uint32_t word : {f.signature, f.structVersion, f.fileVersionMS, f.fileVersionLS,
                               f.productVersionMS, f.productVersionLS, f.fileFlagsMask, f.fileFlags,
                               f.fileOS, f.fileType, f.fileSubtype, f.fileDateMS, f.fileDateLS}) {
      w.u32(word);
    }
  }
  if (!content.stringTables.empty()) {
    const std::size_t info = w.begin(u"StringFileInfo", 0, kTypeText);
    for (const VersionStringTable& table : content.stringTables) {
      const std::size_t tableStart =
          w.begin(Utf8ToUtf16(table.key, Utf16Policy::Replace), 0, kTypeText);
      for (const auto& [name, value] : table.strings) {
        const std::u16string text = Utf8ToUtf16(value, Utf16Policy::Replace);
        // The length counts UTF-16 units with the NUL, not bytes. Checking before the cast keeps a
        // long text from being stored with a wrapped length.
        if (text.size() + 1 > 0xFFFF) throw std::length_error("version string too long");
        const std::size_t entry = w.begin(Utf8ToUtf16(name, Utf16Policy::Replace),
                                          static_cast<std::uint16_t>(text.size() + 1), kTypeText);
        for (char16_t c : text) w.u16(c);
        w.u16(0);
        w.end(entry);
      }
      w.end(tableStart);
    }
    w.end(info);
  }
  // A list that is present but empty still writes its block, with a value length of 0; an absent
  // one writes nothing.
  if (content.translations) {
    const std::size_t info = w.begin(u"VarFileInfo", 0, kTypeText);
    // Two 16-bit numbers per translation; this length is in bytes because the value is binary.
    const std::size_t bytes = content.translations->size() * 4;
    if (bytes > 0xFFFF) throw std::length_error("translation table too long");
    const std::size_t var = w.begin(u"Translation", static_cast<std::uint16_t>(bytes), kTypeBinary);
    for (const Translation& t : *content.translations) {
      w.u16(t.language);
      w.u16(t.codePage);
    }
    w.end(var);
    w.end(info);
  }
  // The root closes last, so that its length takes in everything written above.
  w.end(root);
  return w.take();
}

// File and product version get the same number. No flag is set, so BuildFlagNames gives an empty
// text and rows shows no line for it.
VersionResourceContent ProgramVersionContent(
    std::uint32_t versionMS, std::uint32_t versionLS,
    std::vector<std::pair<std::string, std::string>> germanStrings) {
  constexpr Translation kGerman{0x0407, 0x04E4};
  FixedFileInfo fixed;
  fixed.fileVersionMS = fixed.productVersionMS = versionMS;
  fixed.fileVersionLS = fixed.productVersionLS = versionLS;
  fixed.fileFlagsMask = kFlagsMaskAll;
  fixed.fileFlags = 0;
  fixed.fileOS = kOsWindows32;
  fixed.fileType = kFileTypeApp;
  VersionResourceContent content;
  content.fixed = fixed;
  // Table key and translation list both come from kGerman; stringEntry finds the strings only if
  // the two agree.
  content.stringTables.push_back({StringTableKey(kGerman), std::move(germanStrings)});
  content.translations = std::vector<Translation>{kGerman};
  return content;
}

}  // namespace mosswick
