#pragma once
// The program's version information in the Windows version-resource layout: a reader that gives
// the about box its rows, and a builder that makes such a resource (used by the build step that
// embeds the program's own resource, and by the tests).
//
// Layout: every block is wLength, wValueLength, wType (text 1, binary 0), a NUL-terminated
// UTF-16LE key, padding to 32 bits, the value, padding, then the child blocks, each aligned to
// 32 bits. The root "VS_VERSION_INFO" holds the fixed part and the blocks "StringFileInfo"
// (string tables named by language and code page, holding the strings) and "VarFileInfo"
// ("Translation": pairs of language and code page).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mosswick {

inline constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

// File flags.
inline constexpr std::uint32_t kFlagDebug = 0x01;
inline constexpr std::uint32_t kFlagPreRelease = 0x02;
inline constexpr std::uint32_t kFlagPatched = 0x04;
inline constexpr std::uint32_t kFlagPrivateBuild = 0x08;
inline constexpr std::uint32_t kFlagInfoInferred = 0x10;
inline constexpr std::uint32_t kFlagSpecialBuild = 0x20;
inline constexpr std::uint32_t kFlagsMaskAll = 0x3F;

inline constexpr std::uint32_t kOsWindows32 = 0x00000004;  // VOS__WINDOWS32
inline constexpr std::uint32_t kFileTypeApp = 0x00000001;  // VFT_APP

struct FixedFileInfo {
  std::uint32_t signature = kFixedFileInfoSignature;
  std::uint32_t structVersion = 0x00010000;
  std::uint32_t fileVersionMS = 0;
  std::uint32_t fileVersionLS = 0;
  std::uint32_t productVersionMS = 0;
  std::uint32_t productVersionLS = 0;
  std::uint32_t fileFlagsMask = 0;
  std::uint32_t fileFlags = 0;
  std::uint32_t fileOS = 0;
  std::uint32_t fileType = 0;
  std::uint32_t fileSubtype = 0;
  std::uint32_t fileDateMS = 0;
  std::uint32_t fileDateLS = 0;
};

struct Translation {
  std::uint16_t language = 0;
  std::uint16_t codePage = 0;
};

struct VersionInfoRow {
  std::string resource;  // "Product Name", ...
  std::string value;     // UTF-8
};

// "%d.%d.%d.%d" of the four 16-bit halves, most significant first.
std::string FormatVersion(std::uint32_t ms, std::uint32_t ls);
// Packs "1.2.2.3" into the two words; nullopt unless it is four numbers 0..65535.
std::optional<std::pair<std::uint32_t, std::uint32_t>> ParseVersion(std::string_view text);
// Names of the set flags in the order Debug, Info Inferred, Patched, Pre-Release, Private,
// Special, joined by ", ". No mask is applied.
std::string BuildFlagNames(std::uint32_t flags);
// The string table's name for a translation: "%.4x%.4x" upper-case, language 0 counting as
// 1033 and code page 0 as 1252.
std::string StringTableKey(Translation translation);

class VersionInfo {
 public:
  // nullopt when the blob is not a version resource (empty, wrong root, broken lengths).
  static std::optional<VersionInfo> Parse(std::span<const std::uint8_t> blob);

  const std::optional<FixedFileInfo>& fixed() const { return fixed_; }
  // The first pair of the translation table, if the resource has one.
  std::optional<Translation> firstTranslation() const;
  // The table the strings are read from: from the first translation, else "040904E4".
  std::string stringTableKey() const;
  // A string by its full path, e.g. "\StringFileInfo\040704E4\ProductName"; names compare
  // ignoring ASCII case, as the platform's query does. nullopt when there is no such string.
  std::optional<std::string> queryString(std::string_view path) const;
  // The string entry `name` of the table given by stringTableKey(); "" when missing.
  std::string stringEntry(std::string_view name) const;
  // The about box's rows in their fixed order, leaving out rows whose value is empty.
  std::vector<VersionInfoRow> rows() const;

 private:
  struct Block {
    std::u16string key;
    std::uint16_t type = 0;
    std::vector<std::uint8_t> value;
    std::vector<Block> children;
  };
  static bool ParseBlock(std::span<const std::uint8_t> blob, std::size_t offset, std::size_t end,
                         int depth, Block& out, std::size_t& blockEnd);
  static std::u16string ValueText(const Block& block);
  const Block* find(std::string_view path) const;

  Block root_;
  std::optional<FixedFileInfo> fixed_;
};

// Rows for a blob that may be empty or not a version resource (then no rows).
std::vector<VersionInfoRow> VersionInfoRows(std::span<const std::uint8_t> blob);

// What a resource holds, for building one.
struct VersionStringTable {
  std::string key;                                           // "040704E4"
  std::vector<std::pair<std::string, std::string>> strings;  // name, UTF-8 value ("" allowed)
};

struct VersionResourceContent {
  std::optional<FixedFileInfo> fixed;
  std::vector<VersionStringTable> stringTables;          // none: no "StringFileInfo" block
  std::optional<std::vector<Translation>> translations;  // nullopt: no "VarFileInfo" block
};

std::vector<std::uint8_t> BuildVersionResource(const VersionResourceContent& content);

// The program's own resource from the values the build knows; the strings are given by name.
VersionResourceContent ProgramVersionContent(
    std::uint32_t versionMS, std::uint32_t versionLS,
    std::vector<std::pair<std::string, std::string>> germanStrings);

}  // namespace mosswick
