/*
 * Runs the functions that load and save the window placement and the ten extension texts against a
 * settings file in a temporary home. Reading is checked by what reaches the callbacks, in which
 * order, and by the message of the error that ends it; writing is checked by the exact text of the
 * file or by reading it back. The two groups live under separate keys, Main and Ext, of the same
 * file. Each test makes its own SettingsHome first, since the functions under test take no path
 * and find the store through it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>

#include "PlacementCalls.h"
#include "SettingsHome.h"
#include "settings/Registry.h"
#include "settings/StoredSettings.h"

namespace mosswick {
namespace {

using namespace std::string_literals;
using testing::errorOf;
using testing::kExtSection;
using testing::kMainSection;
using testing::kStoreHeader;
using testing::PlacementCalls;
using testing::SettingsHome;

using Applied = std::vector<std::pair<int, std::string>>;

// Collects what the callback receives, in order. Without an `error` pointer any error fails the
// test; with one, the message is handed out and the pairs delivered before it are still returned.
Applied readExtensions(std::string* error = nullptr) {
  Applied applied;
  const std::string e = errorOf([&] {
    ReadUserExtensions(
        [&](int field, const std::string& text) { applied.emplace_back(field, text); });
  });
  if (error)
    *error = e;
  else
    EXPECT_EQ(e, "");
  return applied;
}

// Fields count from 1 to 10, not from 0; `text` is asked with that number.
Applied tenOf(const std::function<std::string(int)>& text) {
  Applied applied;
  for (int field = 1; field <= 10; ++field) applied.emplace_back(field, text(field));
  return applied;
}

struct PlacementCase {
  const char* label;
  // nullopt and "" are different cases: without the key nothing is applied and no error arises,
  // whereas an empty key is an error at the first value, Top.
  std::optional<std::string> main;  // the Main key's lines; nothing for no Main key
  std::vector<std::string> calls;
  std::string error;
};

// Test names and failure reports show the label, never the bytes of the case.
std::ostream& operator<<(std::ostream& out, const PlacementCase& c) {
  return out << c.label;
}

class RegistryReadPlacement : public ::testing::TestWithParam<PlacementCase> {};

// Comparing the calls after the error shows how far the reading got: with Left missing, Top has
// already been applied, while height and width are not touched.
TEST_P(RegistryReadPlacement, AppliesEachValueBeforeReadingTheNextAndStopsAtTheFirstError) {
  SettingsHome home;
  const std::string store = kStoreHeader + std::string(kExtSection) + "\"NR1\"=\".A\"\r\n\r\n" +
                            (GetParam().main ? kMainSection + *GetParam().main : "");
  home.writeStore(store);
  PlacementCalls target;
  EXPECT_EQ(errorOf([&] { ReadMainPlacement(target); }), GetParam().error);
  EXPECT_EQ(target.calls, GetParam().calls);
  EXPECT_EQ(*home.readStore(), store);  // reading never writes
}

// Values are applied as Top, Left, height, width whatever their order in the file. A dword is read
// as a signed number, so ffffff9c gives -100. For text in place of a number the message depends on
// the length: counted in 8-bit characters with a closing zero, "192" takes the four bytes of an
// integer and is reported as the wrong type, while "1920" takes five and cannot be fetched at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryReadPlacement,
    ::testing::Values(
        PlacementCase{"noMainKey", std::nullopt, {}, ""},
        PlacementCase{"allFour",
                      "\"width\"=dword:0000024d\r\n\"height\"=dword:000001a0\r\n"
                      "\"Left\"=dword:00000101\r\n\"Top\"=dword:000000c0\r\n",
                      {"Top=192", "Left=257", "height=416", "width=589"},
                      ""},
        // Position and size go to the window as stored; the window applies its own limits.
        PlacementCase{"negativeAndOutOfLimits",
                      "\"Top\"=dword:ffffff9c\r\n\"Left\"=dword:00002710\r\n"
                      "\"height\"=dword:00000032\r\n\"width\"=dword:000007d0\r\n",
                      {"Top=-100", "Left=10000", "height=50", "width=2000"},
                      ""},
        PlacementCase{"emptyMainKey", "", {}, "Konnte Daten für 'Top' nicht holen"},
        PlacementCase{"missingLeft",
                      "\"Top\"=dword:000000c0\r\n\"height\"=dword:000001a0\r\n"
                      "\"width\"=dword:0000024d\r\n",
                      {"Top=192"},
                      "Konnte Daten für 'Left' nicht holen"},
        PlacementCase{"topAsSzOfThreeDigits",
                      "\"Top\"=\"192\"\r\n\"Left\"=dword:00000101\r\n",
                      {},
                      "Ungültiger Datentyp für 'Top'"},
        PlacementCase{"topAsSzOfFourDigits",
                      "\"Top\"=\"1920\"\r\n\"Left\"=dword:00000101\r\n",
                      {},
                      "Konnte Daten für 'Top' nicht holen"},
        PlacementCase{"widthAsBinary",
                      "\"Top\"=dword:00000001\r\n\"Left\"=dword:00000002\r\n"
                      "\"height\"=dword:00000003\r\n\"width\"=hex:04,00,00,00\r\n",
                      {"Top=1", "Left=2", "height=3"},
                      "Ungültiger Datentyp für 'width'"}),
    ::testing::PrintToStringParamName());

// Not even the lock file may appear: looking for a placement that was never stored leaves the
// directory empty.
TEST(RegistrySettings, WithoutAStoreThePlacementIsNotReadAndNothingIsCreated) {
  SettingsHome home;
  PlacementCalls target;
  ReadMainPlacement(target);
  EXPECT_TRUE(target.calls.empty());
  EXPECT_TRUE(home.directoryEntries().empty());
}

// Unlike the placement, reading the extensions creates their key. The file then holds the header,
// the key line and a blank line, but no values.
TEST(RegistrySettings, FirstStartCreatesTheExtKeyAndReadsTenEmptyTexts) {
  SettingsHome home;
  EXPECT_EQ(readExtensions(), tenOf([](int) { return ""; }));
  EXPECT_EQ(*home.readStore(), kStoreHeader + std::string(kExtSection) + "\r\n");
}

TEST(RegistrySettings, ExtensionValuesFollowTheStringRules) {
  SettingsHome home;
  home.writeStore(
      kStoreHeader + std::string(kExtSection) +
      "\"NR1\"=\"\"\r\n"
      "\"NR2\"=hex:\r\n"
      "\"NR3\"=hex(1):2e,00,41,00,00,00,42,00,00,00\r\n"
      // "%TEMP%\*.tmp" as REG_EXPAND_SZ
      "\"NR4\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,5c,00,2a,00,2e,00,74,00,\\\r\n"
      "  6d,00,70,00,00,00\r\n"
      "\"NR5\"=\".BAK\"\r\n"
      "\"NR10\"=\".$$$\"\r\n");
  // Missing values and empty data, even of binary type, read as "". NR3 ends at its first zero
  // unit, so the B behind it is not seen, and NR4 comes back with %TEMP% unexpanded.
  const Applied expected = {{1, ""}, {2, ""}, {3, ".A"}, {4, "%TEMP%\\*.tmp"}, {5, ".BAK"}, {6, ""},
                            {7, ""}, {8, ""}, {9, ""},   {10, ".$$$"}};
  EXPECT_EQ(readExtensions(), expected);
}

TEST(RegistrySettings, AnExtensionOfTheWrongTypeStopsTheReadingThere) {
  SettingsHome home;
  home.writeStore(kStoreHeader + std::string(kExtSection) +
                  "\"NR1\"=\".A\"\r\n\"NR2\"=\".B\"\r\n\"NR3\"=dword:00000003\r\n"
                  "\"NR4\"=\".D\"\r\n");
  std::string error;
  // The two texts before the bad value have been delivered; NR4 is valid but is no longer read.
  EXPECT_EQ(readExtensions(&error), (Applied{{1, ".A"}, {2, ".B"}}));
  EXPECT_EQ(error, "Ungültiger Datentyp für 'NR3'");
}

// Reading comes first and creates the Ext key, which is why Ext stands before Main in the file
// although both get their values later. An empty text is stored as "" rather than left out.
TEST(RegistrySettings, TheFirstRunEndsWithBothGroupsStoredInOrder) {
  SettingsHome home;
  readExtensions();
  WriteUserExtensions([](int field) { return field == 1 ? ".BAK" : field == 2 ? "" : "."; });
  WriteMainPlacement(192, 257, 416, 589);
  std::string ext = kExtSection + "\"NR1\"=\".BAK\"\r\n\"NR2\"=\"\"\r\n"s;
  for (int field = 3; field <= 10; ++field) ext += "\"NR" + std::to_string(field) + "\"=\".\"\r\n";
  EXPECT_EQ(*home.readStore(), kStoreHeader + ext + "\r\n" + kMainSection +
                                   "\"Top\"=dword:000000c0\r\n"
                                   "\"Left\"=dword:00000101\r\n"
                                   "\"height\"=dword:000001a0\r\n"
                                   "\"width\"=dword:0000024d\r\n\r\n");
}

TEST(RegistrySettings, WrittenGroupsReadBackAsTheyWereAndOverwriteTheOldValues) {
  SettingsHome home;
  WriteMainPlacement(1, 2, 3, 4);
  // The second write must replace the four values of the first. The extreme values show that the
  // full range of an int passes through the four stored bytes with its sign.
  WriteMainPlacement(INT_MIN, -1, INT_MAX, 0);
  PlacementCalls target;
  ReadMainPlacement(target);
  EXPECT_EQ(target.calls,
            (std::vector<std::string>{"Top=" + std::to_string(INT_MIN), "Left=-1",
                                      "height=" + std::to_string(INT_MAX), "width=0"}));

  const std::vector<std::string> texts = {"",
                                          ".BAK",
                                          "\xC3\xA4\xC3\xB6\xC3\xBC",
                                          "\xFF\xFE.latin1",
                                          "C:\\\"q\"",
                                          "a\tb",
                                          "line\r\nbreak",
                                          "%TEMP%",
                                          "\x01",
                                          "cut\0off"s};
  // Longer old texts are stored first, so anything left over from them would show up in the
  // comparison below.
  WriteUserExtensions([](int field) { return "old" + std::to_string(field); });
  WriteUserExtensions([&](int field) { return texts[field - 1]; });
  Applied expected = tenOf([&](int field) { return texts[field - 1]; });
  expected[9].second = "cut";  // a string ends at its first zero byte
  EXPECT_EQ(readExtensions(), expected);
  // No temporary file is left after the writes; the lock file stays.
  EXPECT_EQ(home.directoryEntries(),
            (std::vector<std::string>{"settings.reg", "settings.reg.lock"}));
}

TEST(RegistrySettings, AConfigDirectoryThatCannotBeMadeFailsTheFirstWriteAndReadsQuietly) {
  SettingsHome home;
  // The configured location is an ordinary file, so no directory can be made below it.
  home.pointAt(home.tree.fileWithText("not-a-directory", "x"));
  int asked = 0;
  EXPECT_EQ(errorOf([&] {
              WriteUserExtensions([&](int field) {
                ++asked;
                return std::to_string(field);
              });
            }),
            "Konnte Daten für 'NR1' nicht setzen");
  EXPECT_EQ(asked, 1);  // the writing stopped at the first value
  EXPECT_EQ(errorOf([] { WriteMainPlacement(1, 2, 3, 4); }), "Konnte Daten für 'Top' nicht setzen");

  // The Ext key cannot be created: ten empty texts, no message. No Main key: nothing read.
  EXPECT_EQ(readExtensions(), tenOf([](int) { return ""; }));
  PlacementCalls target;
  EXPECT_EQ(errorOf([&] { ReadMainPlacement(target); }), "");
  EXPECT_TRUE(target.calls.empty());
  // The file that was in the way still has its content.
  EXPECT_EQ(*SettingsHome::readFile(home.tree.path("not-a-directory")), "x");
}

}  // namespace
}  // namespace mosswick
