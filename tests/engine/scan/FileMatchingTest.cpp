/*
 * Runs file names and sizes against filter selections and checks which check boxes match, and in
 * what order. A FileMatcher reads a selection on refresh; matchName and matchSize then add row
 * numbers to one MatchedRows, and sortRows orders them. Each table case goes through these steps
 * and again through ExamineFile, which must list the file once per match. The remaining tests
 * cover the extension rules, the packed form of an extension, and one matcher kept while its
 * selection changes.
 */
#include "scan/FileMatching.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "WalkHostFake.h"
#include "scan/FoundFiles.h"

namespace mosswick {
namespace {

// A selection to build, a file to hold against it and the boxes that must match. Boxes that match
// by default, such as CheckBox15 for old.tmp, belong in expected too.
struct MatchCase {
  const char* label;
  std::string name;
  std::int64_t size;
  std::vector<const char*> extraOn;  // checked besides the defaults
  // Field number from 1 to 10 and its text. The text takes part only while the box guarding the
  // field is checked: field 1 needs CheckBox22, field 3 needs CheckBox34.
  std::vector<std::pair<int, std::string>> userTexts;
  bool defaultsOff;                   // start from nothing checked
  std::vector<const char*> expected;  // check boxes that match, in order
};

// gtest prints a case through this, and PrintToStringParamName makes the test's name of it, so
// each label must be unique and hold only letters, digits or underscores.
std::ostream& operator<<(std::ostream& out, const MatchCase& c) {
  return out << c.label;
}

class FilterMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FilterMatching, MatchesInTestOrder) {
  const MatchCase& c = GetParam();
  DefaultFilterSelection selection;
  // Comes before extraOn is applied, or it would uncheck those boxes again.
  if (c.defaultsOff) selection.setAllChecked(false);
  // FilterRowOf gives an empty optional for an unknown name, so extraOn may hold only boxes of the
  // catalogue.
  for (const char* box : c.extraOn) selection.setChecked(*FilterRowOf(box), true);
  for (const auto& [field, text] : c.userTexts) selection.setUserText(field, text);

  FileMatcher matcher;
  matcher.refresh(selection);
  MatchedRows rows;
  matcher.matchName(c.name, rows);
  // Called whether or not a size filter is checked. With none checked it must add nothing:
  // 12000000 bytes with CheckBox116 off leave CheckBox15 as the only match.
  matcher.matchSize(c.size, rows);
  // Size matches come from a second call, so the combined rows are sorted before their order is
  // compared.
  FileMatcher::sortRows(rows);
  std::vector<std::string> matched, expected(c.expected.begin(), c.expected.end());
  for (std::size_t i = 0; i < rows.count; ++i)
    matched.push_back(FilterCatalogue()[rows.rows[i]].checkBox);
  EXPECT_EQ(matched, expected);

  // ExamineFile records one entry per match, all for the same file.
  testing::RecordingWalkHost host;
  FoundFileList found;
  ScanContext context{host, selection, found};
  TSearchRec entry;
  entry.EntryName = c.name;
  entry.EntrySize = c.size;
  ExamineFile("/dir/", entry, context);
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found.at(i).path(), "/dir/" + c.name);
    EXPECT_EQ(found.at(i).size, c.size);
  }
}

// The big-size limit is 11 MiB, 11 * 1048576 = 11534336 bytes: that size matches, one byte less
// does not. 3221225472 is 3 GiB, negative in a signed 32-bit number, and 4294967296 is 2^32, zero
// in its low 32 bits; both must count as big and not as empty. User texts are compared as given
// with the extension in capitals: .tmp does not equal .TMP, while an empty text equals the empty
// extension of Makefile.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, FilterMatching,
    ::testing::Values(
        MatchCase{"MixedCaseExtension", "Backup.Bak", 5, {}, {}, false, {"CheckBoxBak"}},
        MatchCase{"LastDotCounts",
                  "archive.tar.gz",
                  5,
                  {"CheckBox73", "CheckBox80"},
                  {},
                  false,
                  {"CheckBox73"}},
        MatchCase{"HiddenFileIsAllExtension", ".bak", 5, {}, {}, false, {"CheckBoxBak"}},
        MatchCase{"NameExact", "README.TXT", 5, {"CheckBox99"}, {}, false, {"CheckBox99"}},
        MatchCase{"NameIsCaseSensitive", "readme.txt", 5, {"CheckBox99"}, {}, false, {}},
        MatchCase{"NameMixedCase", "ReadMe.txt", 5, {"CheckBox99"}, {}, false, {}},
        MatchCase{"ExtensionBeforeBigSize",
                  "old.tmp",
                  12000000,
                  {"CheckBox116"},
                  {},
                  false,
                  {"CheckBox15", "CheckBox116"}},
        MatchCase{"BigSizeOffByDefault", "old.tmp", 12000000, {}, {}, false, {"CheckBox15"}},
        MatchCase{"NameBeforeEmpty",
                  "DETLOG.TXT",
                  0,
                  {"CheckBox104", "CheckBox100"},
                  {},
                  false,
                  {"CheckBox104", "CheckBox100"}},
        MatchCase{"UserBeforeName",
                  "README.TXT",
                  5,
                  {"CheckBox99", "CheckBox22"},
                  {{1, ".TXT"}},
                  false,
                  {"CheckBox22", "CheckBox99"}},
        MatchCase{"TwoArcFilters",
                  "data.arc",
                  5,
                  {"CheckBox92", "CheckBox85"},
                  {},
                  false,
                  {"CheckBox92", "CheckBox85"}},
        MatchCase{"JustBelowBig", "a.dat", 11534335, {"CheckBox116"}, {}, false, {}},
        MatchCase{"JustBig", "a.dat", 11534336, {"CheckBox116"}, {}, false, {"CheckBox116"}},
        MatchCase{"TenAndAHalfMegabytes", "a.dat", 11010048, {"CheckBox116"}, {}, false, {}},
        MatchCase{"ThreeGibibytesIsBig",
                  "a.dat",
                  3221225472LL,
                  {"CheckBox116", "CheckBox100"},
                  {},
                  false,
                  {"CheckBox116"}},
        MatchCase{"FourGibibytesIsNotEmpty",
                  "a.dat",
                  4294967296LL,
                  {"CheckBox116", "CheckBox100"},
                  {},
                  false,
                  {"CheckBox116"}},
        MatchCase{"Empty", "a.dat", 0, {"CheckBox100"}, {}, false, {"CheckBox100"}},
        MatchCase{"OneByteIsNotEmpty", "a.dat", 1, {"CheckBox100"}, {}, false, {}},
        MatchCase{"TildeIsNoWildcard", "main.~pa", 5, {}, {}, false, {}},
        MatchCase{"QuestionIsNoWildcard", "main.~df", 5, {}, {}, false, {}},
        MatchCase{"LiteralTildeStar", "x.~*", 5, {}, {}, false, {"CheckBoxExe"}},
        MatchCase{"LiteralQuestionTilde", "x.?~?", 5, {}, {}, false, {"CheckBoxDCU"}},
        MatchCase{"LiteralDollars", "a.$$$", 5, {}, {}, false, {"CheckBoxBorBak"}},
        MatchCase{"DollarInKey", "x.ac$", 5, {}, {}, false, {"CheckBox119"}},
        MatchCase{"MpegIsNotMpe", "clip.mpeg", 5, {"CheckBox146"}, {}, false, {}},
        MatchCase{"Mpe", "clip.mpe", 5, {"CheckBox146"}, {}, false, {"CheckBox146"}},
        MatchCase{"EmptyUserTextTakesNamesWithoutDot",
                  "Makefile",
                  5,
                  {"CheckBox22"},
                  {},
                  false,
                  {"CheckBox22"}},
        MatchCase{"EmptyUserTextSkipsNamesWithDot", "a.txt", 5, {"CheckBox22"}, {}, false, {}},
        MatchCase{"UserTextWithoutDot", "a.txt", 5, {"CheckBox22"}, {{1, "TXT"}}, false, {}},
        MatchCase{
            "UserTextWithoutDotVersusName", "TXT", 5, {"CheckBox22"}, {{1, "TXT"}}, false, {}},
        MatchCase{"UserTextUsedUnchanged", "a.tmp", 5, {"CheckBox22"}, {{1, ".tmp"}}, true, {}},
        MatchCase{"UserTextNotTrimmed", "a.tmp", 5, {"CheckBox22"}, {{1, ".TMP "}}, true, {}},
        MatchCase{"UserTextOnlyWhenChecked", "a.xyz", 5, {}, {{1, ".XYZ"}}, false, {}},
        MatchCase{"SameTextInTwoFields",
                  "a.xyz",
                  5,
                  {"CheckBox70", "CheckBox22"},
                  {{1, ".XYZ"}, {10, ".XYZ"}},
                  false,
                  {"CheckBox22", "CheckBox70"}},
        MatchCase{"EightByteUserExtension",
                  "a.abcdefg",
                  5,
                  {"CheckBox34"},
                  {{3, ".ABCDEFG"}},
                  false,
                  {"CheckBox34"}},
        MatchCase{"LongUserExtension",
                  "a.VeryLongExt",
                  5,
                  {"CheckBox34", "CheckBox40"},
                  {{3, ".VERYLONGEXT"}, {4, ".VERYLONGEX"}},
                  false,
                  {"CheckBox34"}},
        MatchCase{"LongNameShortKey",
                  "a.verylongext.tmp",
                  5,
                  {"CheckBox34"},
                  {{3, ".VERYLONGEXT"}},
                  false,
                  {"CheckBox15"}},
        MatchCase{"TrailingDot", "name.", 5, {"CheckBox28"}, {{2, "."}}, false, {"CheckBox28"}},
        MatchCase{"UmlautsStayLowerCase",
                  "x.gr\xC3\xB6\xC3\x9F"
                  "e",
                  5,
                  {"CheckBox22", "CheckBox28"},
                  {{1,
                    ".GR\xC3\x96\xC3\x9F"
                    "E"},
                   {2,
                    ".GR\xC3\xB6\xC3\x9F"
                    "E"}},
                  false,
                  {"CheckBox28"}},
        // Lead bytes of three-byte characters (0xE0 to 0xEF) are lower-case letters in
        // Latin-1; they must stay as they are all the same.
        MatchCase{"ThreeByteCharacterStays",
                  "x.\xE2\x82\xAC",
                  5,
                  {"CheckBox22", "CheckBox28"},
                  {{1, ".\xE2\x82\xAC"}, {2, ".\xC2\x82\xAC"}},
                  false,
                  {"CheckBox22"}},
        MatchCase{"KelvinSignIsNoK", "x.ba\xE2\x84\xAA", 5, {}, {}, false, {}},
        MatchCase{"DotlessIIsNoI",
                  "x.g\xC4\xB1"
                  "d",
                  5,
                  {},
                  {},
                  false,
                  {}},
        MatchCase{"NothingChecked", "a.tmp", 0, {}, {}, true, {}},
        MatchCase{"NoDotNoDefault", "TMP", 5, {}, {}, false, {}}),
    ::testing::PrintToStringParamName());

// The extension runs from the last dot to the end, with only a to z turned into capitals. A name
// without a dot has an empty one, which differs from the lone dot that "name." yields.
TEST(FileMatcher, FoundExtension) {
  EXPECT_EQ(FileMatcher::FoundExtension("Backup.Bak"), ".BAK");
  EXPECT_EQ(FileMatcher::FoundExtension("archive.tar.gz"), ".GZ");
  EXPECT_EQ(FileMatcher::FoundExtension("noext"), "");
  EXPECT_EQ(FileMatcher::FoundExtension("x.\xC3\xA4z"), ".\xC3\xA4Z");
  EXPECT_EQ(FileMatcher::FoundExtension("x.\xE2\x82\xACz\xEF\xBC\xA1"),
            ".\xE2\x82\xACZ\xEF\xBC\xA1");
  // The literal is cut after \x01 because a hex escape takes in the hex digits that follow: \x01c
  // would be the one byte 0x1C.
  EXPECT_EQ(FileMatcher::FoundExtension("a.b\x01"
                                        "c"),
            ".B\x01"
            "C");
}

// The quick search for the extension in the name's last eight bytes against the plain one:
// names of every length up to 20 with dots anywhere, among bytes one bit away from a dot.
TEST(FileMatcher, PackedExtensionIsTheFoundExtensionPacked) {
  // A dot is 0x2E. The slash is 0x2F, \xAE is the dot with its top bit set and \x0E the dot
  // without bit 0x20, so a search working on several bytes at once must still compare every bit.
  const char alphabet[] = {'.', 'a', 'Z', '\xAE', '/', '-', '\x0E', '\xE4', '\x01'};
  std::mt19937 random(20240501);
  for (int round = 0; round < 200000; ++round) {
    std::string name(random() % 21, 'x');
    for (char& c : name) c = alphabet[random() % std::size(alphabet)];
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    std::uint64_t expected = 0, packed = 0;
    // False when the extension is too long for the 64-bit number. Then only the two return values
    // are compared, not the packed numbers.
    const bool fits = FileMatcher::Pack(extension, expected);
    ASSERT_EQ(FileMatcher::PackedExtension(name, packed), fits) << name;
    if (fits) {
      ASSERT_EQ(packed, expected) << name;
    }
  }
}

// One matcher serves all steps, since a new one for each would hide anything kept from an earlier
// state of the selection.
TEST(FileMatcher, FollowsEveryChangeOfTheSelection) {
  DefaultFilterSelection selection;
  FileMatcher matcher;
  const auto count = [&](const char* name, std::int64_t size) {
    matcher.refresh(selection);
    MatchedRows rows;
    matcher.matchName(name, rows);
    if (matcher.usesSize()) matcher.matchSize(size, rows);
    return rows.count;
  };
  EXPECT_EQ(count("a.tmp", 0), 1u);
  EXPECT_FALSE(matcher.usesSize());
  selection.setChecked(*FilterRowOf("CheckBox15"), false);
  EXPECT_EQ(count("a.tmp", 0), 0u);
  selection.setChecked(*FilterRowOf("CheckBox100"), true);
  EXPECT_EQ(count("a.tmp", 0), 1u);
  EXPECT_TRUE(matcher.usesSize());
  selection.setChecked(*FilterRowOf("CheckBox41"), true);
  // A checked box with an empty text takes only names without a dot, so a.abc matches only once
  // field 5 has its text.
  EXPECT_EQ(count("a.abc", 5), 0u);
  selection.setUserText(5, ".ABC");
  EXPECT_EQ(count("a.abc", 5), 1u);

  // Another selection with the same revision number is not mistaken for this one.
  DefaultFilterSelection other;
  while (other.revision() < selection.revision()) other.setRecurseSubDirs(true);
  // The loop sets recursion to true, which it is already, and relies on that raising the revision
  // all the same. If it had stepped past the wanted number, the refresh below would prove nothing.
  ASSERT_EQ(other.revision(), selection.revision());
  matcher.refresh(other);
  MatchedRows rows;
  matcher.matchName("a.abc", rows);
  // The last count with the first selection was 1. CheckBox41 is unchecked in this one, so a
  // matcher that compared revision numbers alone would still report 1.
  EXPECT_EQ(rows.count, 0u);
}

}  // namespace
}  // namespace mosswick
