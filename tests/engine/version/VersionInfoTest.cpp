/*
 * Builds version resources in memory with BuildVersionResource and checks what VersionInfo::Parse
 * and VersionInfoRows read back from them. Most tests start from ProgramContent or a small
 * hand-made content, change one thing, and look at the rows through Names and ValueOf. U16At and
 * Utf16At read the raw bytes instead, so the layout test does not depend on the parser. The later
 * tests feed in damaged or deeply nested blobs, and the last one covers version numbers alone. The
 * tests share no state: each builds its own content.
 */
#include "version/VersionInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mosswick {
namespace {

using Strings = std::vector<std::pair<std::string, std::string>>;

// The program's own entries, as the build passes them.
Strings ProgramStrings(std::string trademarks = "") {
  // The entries are not in the order in which the rows are shown, so the order tests cannot pass
  // by copying the input. LegalTrademarks is there even when its value is empty, which lets one
  // test ask for the empty value and another see that its row is dropped.
  return {{"CompanyName", "Quarnex"},
          {"FileDescription", "Datenträger-Bereinigung"},
          {"FileVersion", "1.2.2.3"},
          {"InternalName", "Mosswick"},
          {"LegalCopyright", "Copyright © 2024 Quarnex"},
          {"LegalTrademarks", std::move(trademarks)},
          {"OriginalFilename", "mosswick"},
          {"ProductName", "Mosswick 1.2"},
          {"ProductVersion", "1.2.2.3"},
          {"Comments", "Sucht entbehrliche Dateien"}};
}

// An empty trademark text, the default, leaves nine rows; a non-empty one adds a tenth.
VersionResourceContent ProgramContent(std::string trademarks = "") {
  // Each number packs two 16-bit parts, the high half first: 0x00010002 is 1.2 and 0x00020003 is
  // 2.3, together 1.2.2.3.
  return ProgramVersionContent(0x00010002, 0x00020003, ProgramStrings(std::move(trademarks)));
}

std::vector<std::string> Names(const std::vector<VersionInfoRow>& rows) {
  std::vector<std::string> names;
  for (const auto& row : rows) names.push_back(row.resource);
  return names;
}

// Gives the first row with this name. An absent row yields a marker text rather than an empty
// string, so that it cannot be taken for a row whose value is empty.
std::string ValueOf(const std::vector<VersionInfoRow>& rows, const std::string& name) {
  for (const auto& row : rows) {
    if (row.resource == name) return row.value;
  }
  return "<missing>";
}

// Reads little-endian, low byte first. The checked at() throws when the blob is too short, so a
// wrong offset fails the test instead of reading past the end.
std::uint16_t U16At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

// Narrows each 16-bit unit to one char, which is right for ASCII text alone. The count is in
// units, not bytes, and may include the NUL.
std::string Utf16At(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t chars) {
  std::string text;
  for (std::size_t i = 0; i < chars; ++i) text += static_cast<char>(U16At(b, at + 2 * i));
  return text;
}

// Legal Trademarks is missing from the list because its value is empty, and there is no Build
// Flags row because the flags are 0.
TEST(VersionInfo, ProgramResourceShowsTheNineRowsInOrder) {
  const auto blob = BuildVersionResource(ProgramContent());
  const auto rows = VersionInfoRows(blob);
  EXPECT_EQ(Names(rows),
            (std::vector<std::string>{"Product Name", "Product Version", "Company Name",
                                      "Legal Copyright", "File Description", "File Version",
                                      "Internal Name", "Original Filename", "Comments"}));
  EXPECT_EQ(ValueOf(rows, "Product Name"), "Mosswick 1.2");
  EXPECT_EQ(ValueOf(rows, "Product Version"), "1.2.2.3");
  EXPECT_EQ(ValueOf(rows, "File Version"), "1.2.2.3");
  EXPECT_EQ(ValueOf(rows, "File Description"), "Datenträger-Bereinigung");
  EXPECT_EQ(ValueOf(rows, "Legal Copyright"), "Copyright © 2024 Quarnex");

  const auto info = VersionInfo::Parse(blob);
  // Stops the test here if either part is absent, since the lines below dereference both.
  ASSERT_TRUE(info && info->fixed());
  EXPECT_EQ(info->fixed()->signature, kFixedFileInfoSignature);
  EXPECT_EQ(info->fixed()->fileFlagsMask, 0x3Fu);
  EXPECT_EQ(info->fixed()->fileFlags, 0u);
  EXPECT_EQ(info->fixed()->fileOS, 0x4u);
  EXPECT_EQ(info->fixed()->fileType, 0x1u);
  ASSERT_TRUE(info->firstTranslation());
  EXPECT_EQ(info->firstTranslation()->language, 0x0407);
  EXPECT_EQ(info->firstTranslation()->codePage, 0x04E4);
}

// The builder's bytes against the documented layout, worked out by hand: block lengths,
// 32-bit alignment, UTF-16LE keys and values, string lengths in UTF-16 units with the NUL.
TEST(VersionInfo, BuilderWritesTheStandardLayout) {
  VersionResourceContent content;
  content.fixed = FixedFileInfo{};
  content.stringTables = {{"040704E4", {{"ProductName", "Mosswick 1.2"}}}};
  content.translations = std::vector<Translation>{{0x0407, 0x04E4}};
  const auto b = BuildVersionResource(content);

  // The total adds up as 40 bytes of root header, key and padding, 52 of fixed part, 118 of
  // StringFileInfo, 2 of padding and 68 of VarFileInfo.
  ASSERT_EQ(b.size(), 280u);
  EXPECT_EQ(U16At(b, 0), 280);  // root: length, 52-byte value, binary
  EXPECT_EQ(U16At(b, 2), 52);
  EXPECT_EQ(U16At(b, 4), 0);
  EXPECT_EQ(Utf16At(b, 6, 15), "VS_VERSION_INFO");
  // The 32-bit signature 0xFEEF04BD is stored low word first. The root key ends at 6 + 16 * 2 =
  // 38, and alignment moves the value to 40.
  EXPECT_EQ(U16At(b, 40), 0x04BD);  // fixed part's signature at the aligned offset 40
  EXPECT_EQ(U16At(b, 42), 0xFEEF);
  // A block's length runs from its own start to the end of its last child, without the padding
  // that follows: 210 - 92 = 118 here, 210 - 128 = 82 for the table and 210 - 152 = 58 for the
  // string.
  EXPECT_EQ(U16At(b, 92), 118);  // StringFileInfo
  EXPECT_EQ(Utf16At(b, 98, 14), "StringFileInfo");
  EXPECT_EQ(U16At(b, 128), 82);  // string table
  EXPECT_EQ(Utf16At(b, 134, 8), "040704E4");
  EXPECT_EQ(U16At(b, 152), 58);  // string: 13 units with the NUL, text type
  EXPECT_EQ(U16At(b, 154), 13);
  EXPECT_EQ(U16At(b, 156), 1);
  EXPECT_EQ(Utf16At(b, 158, 11), "ProductName");
  // The key ends at 158 + 12 * 2 = 182, so the value starts at the next multiple of four, 184.
  // Thirteen units take it to 210.
  EXPECT_EQ(Utf16At(b, 184, 13), std::string("Mosswick 1.2") + '\0');
  EXPECT_EQ(U16At(b, 212), 68);  // VarFileInfo after padding from 210 to 212
  EXPECT_EQ(Utf16At(b, 218, 11), "VarFileInfo");
  EXPECT_EQ(U16At(b, 244), 36);  // Translation: 4 bytes, binary
  EXPECT_EQ(U16At(b, 246), 4);
  EXPECT_EQ(U16At(b, 248), 0);
  EXPECT_EQ(U16At(b, 276), 0x0407);  // language first, then code page
  EXPECT_EQ(U16At(b, 278), 0x04E4);
}

TEST(VersionInfo, NonAsciiTextIsUtf16InTheResource) {
  VersionResourceContent content;
  // No translation is given, so the lookup falls back to 040904E4; the table needs that key for
  // its row to be found below.
  content.stringTables = {{"040904E4", {{"Comments", "ä€😀"}}}};
  const auto b = BuildVersionResource(content);
  // ä, €, then the surrogate pair of U+1F600.
  const std::vector<std::uint16_t> units{0x00E4, 0x20AC, 0xD83D, 0xDE00, 0};
  bool found = false;
  // Tries each even offset for the five units, which take 10 bytes. The flag starts true for every
  // offset and survives only if all units match, which also ends the search.
  for (std::size_t at = 0; at + 10 <= b.size() && !found; at += 2) {
    found = true;
    for (std::size_t i = 0; i < units.size(); ++i)
      found = found && U16At(b, at + 2 * i) == units[i];
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(ValueOf(VersionInfoRows(b), "Comments"), "ä€😀");
}

TEST(VersionInfo, EmptyLegalTrademarksDropsOnlyThatRow) {
  const auto withMark = VersionInfoRows(BuildVersionResource(ProgramContent("Mosswick®")));
  const auto without = VersionInfoRows(BuildVersionResource(ProgramContent("")));
  ASSERT_EQ(withMark.size(), without.size() + 1);
  EXPECT_EQ(withMark[4].resource, "Legal Trademarks");
  EXPECT_EQ(withMark[4].value, "Mosswick®");
  auto expected = Names(withMark);
  expected.erase(expected.begin() + 4);
  EXPECT_EQ(Names(without), expected);
}

// An empty names text stands for "no Build Flags row at all".
struct FlagCase {
  std::uint32_t flags;
  std::uint32_t mask;
  const char* names;
};

// As a test name: "Flags28_Mask3F".
std::ostream& operator<<(std::ostream& out, const FlagCase& c) {
  // hex and uppercase stay set on a stream, so the caller's format flags are saved and put back.
  // The text is letters, digits and an underscore because it becomes part of a test name, where
  // other characters are not allowed.
  const auto flags = out.flags();
  out << std::hex << std::uppercase << "Flags" << c.flags << "_Mask" << c.mask;
  out.flags(flags);
  return out;
}

class VersionInfoFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(VersionInfoFlags, NamesInTheFixedOrderWithoutTheMask) {
  const FlagCase c = GetParam();
  auto content = ProgramContent();
  // The content always has a fixed part here, as the first test shows, so the flags can be set in
  // place.
  content.fixed->fileFlags = c.flags;
  content.fixed->fileFlagsMask = c.mask;
  const auto rows = VersionInfoRows(BuildVersionResource(content));
  if (std::string(c.names).empty()) {
    EXPECT_EQ(ValueOf(rows, "Build Flags"), "<missing>");
  } else {
    EXPECT_EQ(ValueOf(rows, "Build Flags"), c.names);
    EXPECT_EQ(rows[rows.size() - 2].resource, "Build Flags");  // just before "Comments"
  }
}

// Flags 0x03 give the same names with mask 0x3F and with mask 0, so the mask does not filter them.
// 0x28 is 0x20 and 0x08, shown in alphabetical order as "Private, Special". 0x40 lies outside the
// six named bits and produces no row.
INSTANTIATE_TEST_SUITE_P(
    Flags, VersionInfoFlags,
    ::testing::Values(FlagCase{0, 0x3F, ""}, FlagCase{0x03, 0x3F, "Debug, Pre-Release"},
                      FlagCase{0x03, 0x00, "Debug, Pre-Release"},
                      FlagCase{0x3F, 0x3F,
                               "Debug, Info Inferred, Patched, Pre-Release, Private, Special"},
                      FlagCase{0x28, 0x3F, "Private, Special"}, FlagCase{0x40, 0x3F, ""}),
    ::testing::PrintToStringParamName());

TEST(VersionInfo, StringTableKeyFollowsTheTranslation) {
  struct Case {
    Translation t;
    const char* key;
  };
  // Each half is written as four uppercase hex digits, language first. A zero half is replaced on
  // its own: language 0 becomes 0409 and code page 0 becomes 04E4, so {0, 0x04B0} gives 040904B0.
  for (const Case& c : {Case{{0x0407, 0x04E4}, "040704E4"}, Case{{0, 0}, "040904E4"},
                        Case{{0x0C0A, 0x04B0}, "0C0A04B0"}, Case{{0x0407, 0}, "040704E4"},
                        Case{{0, 0x04B0}, "040904B0"}, Case{{0xFFFF, 0xABCD}, "FFFFABCD"}}) {
    EXPECT_EQ(StringTableKey(c.t), c.key) << c.key;
  }
}

// Two tables with different values show which one the lookup picks.
VersionResourceContent TwoTables(std::optional<std::vector<Translation>> translations) {
  VersionResourceContent content;
  content.fixed = FixedFileInfo{};
  // The first two keys differ in language alone, the first and third in code page alone, so a
  // lookup that ignored either half would return the wrong word.
  content.stringTables = {{"040904E4", {{"ProductName", "english"}}},
                          {"040704E4", {{"ProductName", "deutsch"}}},
                          {"040904B0", {{"ProductName", "unicode"}}}};
  content.translations = std::move(translations);
  return content;
}

TEST(VersionInfo, LookupUsesTheFirstTranslationPair) {
  struct Case {
    const char* label;
    std::optional<std::vector<Translation>> translations;
    const char* key;
    const char* product;
  };
  // The first pair decides even when a later one would fit: language 0 becomes 0409 and gives
  // "english" although German is listed second. A missing and an empty translation list both use
  // the default key. A key without a table finds nothing and does not fall back to another table.
  const std::vector<Case> cases{
      {"german first", std::vector<Translation>{{0x0407, 0x04E4}, {0x0409, 0x04E4}}, "040704E4",
       "deutsch"},
      {"language 0", std::vector<Translation>{{0, 0x04E4}, {0x0407, 0x04E4}}, "040904E4",
       "english"},
      {"code page 0", std::vector<Translation>{{0x0407, 0}}, "040704E4", "deutsch"},
      {"unicode", std::vector<Translation>{{0x0409, 0x04B0}}, "040904B0", "unicode"},
      {"no table", std::nullopt, "040904E4", "english"},
      {"empty table", std::vector<Translation>{}, "040904E4", "english"},
      {"no such table", std::vector<Translation>{{0x040C, 0x04E4}}, "040C04E4", "<missing>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto info = VersionInfo::Parse(BuildVersionResource(TwoTables(c.translations)));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->stringTableKey(), c.key);
    EXPECT_EQ(ValueOf(info->rows(), "Product Name"), c.product);
  }
}

TEST(VersionInfo, QueryTakesTheFullPath) {
  const auto info = VersionInfo::Parse(BuildVersionResource(ProgramContent()));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->queryString("\\StringFileInfo\\040704E4\\ProductName"), "Mosswick 1.2");
  // An entry that exists with an empty value gives an empty string, while an unknown table or
  // entry gives nullopt.
  EXPECT_EQ(info->queryString("\\StringFileInfo\\040704E4\\LegalTrademarks"), "");
  EXPECT_EQ(info->queryString("\\StringFileInfo\\040904E4\\ProductName"), std::nullopt);
  EXPECT_EQ(info->queryString("\\StringFileInfo\\040704E4\\NoSuchEntry"), std::nullopt);
  // Names compare without regard to ASCII case, as the platform's query does.
  EXPECT_EQ(info->queryString("\\stringfileinfo\\040704e4\\productname"), "Mosswick 1.2");
}

TEST(VersionInfo, NoResourceGivesNoRows) {
  EXPECT_TRUE(VersionInfoRows({}).empty());
  const std::vector<std::uint8_t> zeros(64, 0);
  EXPECT_TRUE(VersionInfoRows(zeros).empty());

  // Another root key is not a version resource.
  VersionResourceContent content = ProgramContent();
  auto blob = BuildVersionResource(content);
  // Offset 6 is the first byte of the root key, after three 16-bit header fields; the rest of the
  // blob stays valid.
  blob[6] = 'X';
  EXPECT_FALSE(VersionInfo::Parse(blob));
  EXPECT_TRUE(VersionInfoRows(blob).empty());
}

// The FileVersion and ProductVersion strings are still in the table, yet both version rows
// disappear: their values come from the fixed part, not from the strings.
TEST(VersionInfo, ResourceWithoutFixedPartShowsOnlyStrings) {
  VersionResourceContent content = ProgramContent();
  content.fixed.reset();
  const auto rows = VersionInfoRows(BuildVersionResource(content));
  EXPECT_EQ(ValueOf(rows, "Product Name"), "Mosswick 1.2");
  EXPECT_EQ(ValueOf(rows, "Product Version"), "<missing>");
  EXPECT_EQ(ValueOf(rows, "File Version"), "<missing>");
}

// Every cut of a real resource and a few broken lengths are rejected or read within bounds
// (the sanitizer build checks the reads).
TEST(VersionInfo, DamagedResourcesAreReadSafely) {
  const auto blob = BuildVersionResource(ProgramContent("x"));
  // Runs from the empty blob to one byte short of the whole, so every proper prefix must be
  // refused.
  for (std::size_t size = 0; size < blob.size(); ++size) {
    std::vector<std::uint8_t> cut(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(VersionInfo::Parse(cut)) << size;
  }
  // Overwrites each 16-bit word in turn with 0, with 5, which is less than a 6-byte block header,
  // and with the largest value. The rows are not compared, because some changes merely alter text;
  // the call just has to return.
  for (std::size_t at = 0; at + 1 < blob.size(); at += 2) {
    for (std::uint16_t value : {std::uint16_t{0}, std::uint16_t{5}, std::uint16_t{0xFFFF}}) {
      auto broken = blob;
      broken[at] = static_cast<std::uint8_t>(value & 0xFF);
      broken[at + 1] = static_cast<std::uint8_t>(value >> 8);
      (void)VersionInfoRows(broken);
    }
  }
}

// Blocks nested far deeper than any real resource are damage, not a reason to recurse deeply.
TEST(VersionInfo, DeepNestingIsRejected) {
  // Builds a chain in which each block is the sole child of the one before.
  const auto nested = [](int depth) {
    std::vector<std::uint8_t> blob;
    const std::u16string rootKey = u"VS_VERSION_INFO";
    std::vector<std::size_t> starts;
    for (int level = 0; level < depth; ++level) {
      starts.push_back(blob.size());
      blob.insert(blob.end(), 6, 0);  // length patched below, no value, binary
      const std::u16string key = level == 0 ? rootKey : u"A";
      for (char16_t c : key) blob.insert(blob.end(), {std::uint8_t(c), 0});
      blob.insert(blob.end(), {0, 0});
      while (blob.size() % 4 != 0) blob.push_back(0);
    }
    // All blocks end where the blob ends, so lengths can be filled in only after the last level.
    // The root takes 40 bytes and each further level 12, so even 4000 levels make 48028 bytes,
    // which still fits the 16-bit length.
    for (std::size_t start : starts) {
      const std::size_t length = blob.size() - start;
      blob[start] = std::uint8_t(length & 0xFF);
      blob[start + 1] = std::uint8_t(length >> 8);
    }
    return blob;
  };
  // A real string sits at level four: root, StringFileInfo, table, string. Eight levels counting
  // the root are still accepted, and nine are not.
  EXPECT_TRUE(VersionInfo::Parse(nested(4)));
  EXPECT_TRUE(VersionInfo::Parse(nested(8)));
  EXPECT_FALSE(VersionInfo::Parse(nested(9)));
  EXPECT_FALSE(VersionInfo::Parse(nested(4000)));
}

TEST(VersionInfo, VersionsFormatAndParse) {
  EXPECT_EQ(FormatVersion(0x00010002, 0x00020003), "1.2.2.3");
  EXPECT_EQ(FormatVersion(0xFFFF0000, 0x0000FFFF), "65535.0.0.65535");
  EXPECT_EQ(ParseVersion("1.2.2.3"),
            (std::pair<std::uint32_t, std::uint32_t>{0x00010002, 0x00020003}));
  EXPECT_EQ(ParseVersion("65535.0.0.65535"),
            (std::pair<std::uint32_t, std::uint32_t>{0xFFFF0000, 0x0000FFFF}));
  // Exactly four decimal parts of at most 65535 are accepted. Too few or too many parts, an empty
  // part, a sign, a letter or a trailing space make the whole text invalid.
  for (const char* bad : {"", "1.2.2", "1.2.2.3.4", "1.2.2.65536", "1..2.3", "1.2.2.3 ", "-1.2.2.3",
                          "a.b.c.d", "1.2.2.+3"}) {
    EXPECT_EQ(ParseVersion(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace mosswick
