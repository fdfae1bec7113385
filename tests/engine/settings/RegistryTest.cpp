/*
 * Checks a registry-like store of keys and typed values kept in a text file, both through the
 * calls of Registry and through the bytes left on disk. Each test first makes a SettingsHome,
 * because a Registry is built without a path and finds its file in that home. From there a test
 * plants file text, opens a key and reads or writes values under it, then compares the results or
 * the whole file. Failures are compared as complete message texts taken by errorOf, which gives an
 * empty text when nothing failed. The two table-driven tests cover how stored types convert; the
 * others cover keys, preserved bytes, several instances and groups.
 */
#include "settings/Registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include "SettingsHome.h"

namespace mosswick {
namespace {

using namespace std::string_literals;
using testing::errorOf;
using testing::kExtSection;
using testing::kMainSection;
using testing::kStoreHeader;
using testing::SettingsHome;

// These paths must name the same keys as kMainSection and kExtSection: the tests plant the
// sections in the file and then open them through these paths.
constexpr const char* kMain = "Software\\Quarnex\\Mosswick\\1.2\\Main";
constexpr const char* kExt = "Software\\Quarnex\\Mosswick\\1.2\\Ext";

// One value line in the Ext key, read back as a string or as an integer.
struct ReadCase {
  const char* label;
  std::string line;                                // "" for no value at all
  std::variant<std::string, std::int32_t> result;  // ignored when an error is expected
  // Empty when the read must succeed; otherwise the exact message, so a wrong type and a failed
  // fetch stay distinguishable.
  std::string error;
};

// Test names and failure reports show the label, never the bytes of the case.
std::ostream& operator<<(std::ostream& out, const ReadCase& c) {
  return out << c.label;
}

// Two empty fixtures over the same row type, so that strings and integers each get their own
// table; a row's variant must hold the type its fixture reads, or std::get throws.
class RegistryReadString : public ::testing::TestWithParam<ReadCase> {};
class RegistryReadInteger : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RegistryReadString, FollowsTheReadRules) {
  SettingsHome home;
  // A row with an empty line still leaves the section header in place, so the key opens and only
  // the value is missing.
  home.writeStore(kStoreHeader + std::string(kExtSection) + GetParam().line + "\r\n");
  Registry registry;
  ASSERT_TRUE(registry.OpenKey(kExt, false));
  // No row expects this text, so a read that yields an empty string can be told from one that
  // never assigned.
  std::string text = "unset";
  EXPECT_EQ(errorOf([&] { text = registry.ReadString("NR1"); }), GetParam().error);
  if (GetParam().error.empty()) {
    EXPECT_EQ(text, std::get<std::string>(GetParam().result));
  }
}

TEST_P(RegistryReadInteger, FollowsTheReadRules) {
  SettingsHome home;
  home.writeStore(kStoreHeader + std::string(kMainSection) + GetParam().line + "\r\n");
  Registry registry;
  ASSERT_TRUE(registry.OpenKey(kMain, false));
  // A start value that no row expects, so the comparison passes only if the read assigned its
  // result.
  std::int32_t number = 0x5EEDF00D;
  EXPECT_EQ(errorOf([&] { number = registry.ReadInteger("Top"); }), GetParam().error);
  if (GetParam().error.empty()) {
    EXPECT_EQ(number, std::get<std::int32_t>(GetParam().result));
  }
}

// A string ends at its first zero unit or, without one, at the end of the data:
// 2e,00,41,00,00,00,42,00 gives ".A" and drops the B. Data of size zero reads as empty whatever
// its type here, even binary or dword, while a dword or binary value with content is a type error.
// Units are stored low byte first, so e4,dc is 0xDCE4, which stands for the single byte E4 that
// was not valid UTF-8. A missing value is empty, not an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryReadString,
    ::testing::Values(
        ReadCase{"missing", "", ""s, ""}, ReadCase{"plain", R"("NR1"=".BAK")", ".BAK"s, ""},
        ReadCase{"nameInOtherCase", R"("nr1"=".Bak")", ".Bak"s, ""},
        ReadCase{"escapes", R"("NR1"="a\"b\\c")", "a\"b\\c"s, ""},
        ReadCase{"umlautAsUtf8", "\"NR1\"=\"\xC3\x84.\xC3\xBC\"", "\xC3\x84.\xC3\xBC"s, ""},
        ReadCase{"emptySz", R"("NR1"="")", ""s, ""},
        ReadCase{"sizeZeroSz", R"("NR1"=hex(1):)", ""s, ""},
        ReadCase{"sizeZeroBinary", R"("NR1"=hex:)", ""s, ""},
        ReadCase{"sizeZeroDword", R"("NR1"=hex(4):)", ""s, ""},
        ReadCase{"zeroInside", R"("NR1"=hex(1):2e,00,41,00,00,00,42,00,00,00)", ".A"s, ""},
        ReadCase{"zeroFirst", R"("NR1"=hex(1):00,00,42,00,00,00)", ""s, ""},
        ReadCase{"withoutTerminator", R"("NR1"=hex(1):2e,00,41,00)", ".A"s, ""},
        ReadCase{"expandSzVerbatim",
                 R"("NR1"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,2e,00,78,00,00,00)",
                 "%HOME%.x"s, ""},
        ReadCase{"notUtf8BytesComeBack", R"("NR1"=hex(1):2e,00,e4,dc,00,00)", ".\xE4"s, ""},
        ReadCase{"dword", R"("NR1"=dword:00000001)", ""s, "Ungültiger Datentyp für 'NR1'"},
        ReadCase{"binary", R"("NR1"=hex:2e,00)", ""s, "Ungültiger Datentyp für 'NR1'"},
        ReadCase{"multiSz", R"("NR1"=hex(7):41,00,00,00,00,00)", ""s,
                 "Ungültiger Datentyp für 'NR1'"}),
    ::testing::PrintToStringParamName());

// Size is judged before type: data over four bytes cannot be fetched, while data that fits but is
// no dword has the wrong type. With its closing zero "123" takes four bytes and gives the type
// error, "1234" takes five and gives the fetch error; binary data of four and five bytes splits
// the same way. A short dword is filled up with zero bytes, so 2c,01 is 0x012C, or 300. The bits
// are read as signed: ffffff38 is -200.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryReadInteger,
    ::testing::Values(
        ReadCase{"dword", R"("Top"=dword:000000c0)", 192, ""},
        ReadCase{"negative", R"("Top"=dword:ffffff38)", -200, ""},
        ReadCase{"nameInOtherCase", R"("TOP"=dword:00000007)", 7, ""},
        ReadCase{"shortDword", R"("Top"=hex(4):2c,01)", 300, ""},
        ReadCase{"missing", "", 0, "Konnte Daten für 'Top' nicht holen"},
        ReadCase{"szOfThreeDigits", R"("Top"="123")", 0, "Ungültiger Datentyp für 'Top'"},
        ReadCase{"szOfFourDigits", R"("Top"="1234")", 0, "Konnte Daten für 'Top' nicht holen"},
        // Sizes as an 8-bit reader sees them: "ä1" is four bytes with its zero.
        ReadCase{"szUmlaut",
                 "\"Top\"=\"\xC3\xA4"
                 "1\"",
                 0, "Ungültiger Datentyp für 'Top'"},
        ReadCase{"szEmpty", R"("Top"="")", 0, "Ungültiger Datentyp für 'Top'"},
        ReadCase{"binaryOfFour", R"("Top"=hex:c0,00,00,00)", 0, "Ungültiger Datentyp für 'Top'"},
        ReadCase{"binaryOfFive", R"("Top"=hex:c0,00,00,00,00)", 0,
                 "Konnte Daten für 'Top' nicht holen"},
        ReadCase{"bigEndianDword", R"("Top"=hex(5):00,00,00,c0)", 0,
                 "Ungültiger Datentyp für 'Top'"},
        ReadCase{"qword", R"("Top"=hex(b):c0,00,00,00,00,00,00,00)", 0,
                 "Konnte Daten für 'Top' nicht holen"}),
    ::testing::PrintToStringParamName());

TEST(Registry, WithoutAnOpenKeyStringsReadEmptyAndIntegersAndWritesFail) {
  SettingsHome home;
  home.writeStore(kStoreHeader + std::string(kMainSection) + "\"Top\"=dword:00000001\r\n" +
                  kExtSection + "\"NR1\"=\".BAK\"\r\n");
  Registry registry;
  // Without a key a string read looks just like a missing value, whereas an integer read has no
  // neutral result and must fail.
  EXPECT_EQ(registry.ReadString("NR1"), "");
  EXPECT_EQ(errorOf([&] { registry.ReadInteger("Top"); }), "Konnte Daten für 'Top' nicht holen");

  // A failed open leaves no key open, not the one opened before.
  ASSERT_TRUE(registry.OpenKey(kMain, false));
  EXPECT_EQ(registry.ReadInteger("Top"), 1);
  EXPECT_FALSE(registry.OpenKey("Software\\Quarnex\\Fehlt", false));
  EXPECT_EQ(errorOf([&] { registry.ReadInteger("Top"); }), "Konnte Daten für 'Top' nicht holen");
  EXPECT_EQ(errorOf([&] { registry.WriteInteger("Top", 2); }),
            "Konnte Daten für 'Top' nicht setzen");
  EXPECT_EQ(errorOf([&] { registry.WriteString("NR1", "x"); }),
            "Konnte Daten für 'NR1' nicht setzen");

  // The key is opened successfully first, so the empty read below can only come from CloseKey, as
  // NR1 does have a value in the file.
  ASSERT_TRUE(registry.OpenKey(kExt, false));
  registry.CloseKey();
  EXPECT_EQ(registry.ReadString("NR1"), "");
  // The refused writes must not have reached the file, so it still equals the planted text byte
  // for byte.
  EXPECT_EQ(*home.readStore(), kStoreHeader + std::string(kMainSection) +
                                   "\"Top\"=dword:00000001\r\n" + kExtSection +
                                   "\"NR1\"=\".BAK\"\r\n");
}

TEST(Registry, KeyTestOpenAndCreate) {
  SettingsHome home;
  {
    Registry registry;  // no file at all
    EXPECT_FALSE(registry.KeyExists(kMain));
    EXPECT_FALSE(registry.OpenKey(kMain, false));
    EXPECT_TRUE(registry.KeyExists(""));  // the root always exists
    EXPECT_FALSE(home.readStore());       // neither a test nor a plain open writes anything
    EXPECT_EQ(registry.StorePath(), home.storePath());
  }
  home.writeStore(kStoreHeader + std::string(kExtSection));
  {
    Registry registry;
    EXPECT_TRUE(registry.KeyExists(kExt));
    // Key paths match without regard to case.
    EXPECT_TRUE(registry.KeyExists("software\\QUARNEX\\mosswick\\1.2\\ext"));
    EXPECT_TRUE(registry.KeyExists("Software\\Quarnex"));  // a parent of a key
    // A parent matches only by whole path parts; "Quarn" is merely the beginning of "Quarnex".
    EXPECT_FALSE(registry.KeyExists("Software\\Quarn"));
    EXPECT_FALSE(registry.KeyExists(kMain));
    // This parent has no section of its own in the file, yet it opens without being created.
    EXPECT_TRUE(registry.OpenKey("Software\\Quarnex\\Mosswick", false));
    EXPECT_FALSE(registry.OpenKey("Software\\\\Quarnex", true));  // no key has that path

    // Creating a key writes its empty section at once, before any value is set. It goes after the
    // existing section, with a blank line between them.
    ASSERT_TRUE(registry.OpenKey(kMain, true));
    EXPECT_EQ(*home.readStore(),
              kStoreHeader + std::string(kExtSection) + "\r\n" + kMainSection + "\r\n");
    registry.WriteInteger("Top", -1);
    EXPECT_EQ(registry.ReadInteger("Top"), -1);  // written through at once
  }
  EXPECT_EQ(*home.readStore(), kStoreHeader + std::string(kExtSection) + "\r\n" + kMainSection +
                                   "\"Top\"=dword:ffffffff\r\n\r\n");
}

// A key is opened only if the file it is written to reads back: otherwise the next start would
// find the whole store damaged and set it aside.
TEST(Registry, KeysThatWouldNotReadBackAreRefused) {
  // The length 9 in the last path is needed because a plain literal would end at the zero byte:
  // four characters, the zero, four characters.
  SettingsHome home;
  for (const std::string& bad :
       std::vector<std::string>{"Software\\Trail\\\\", "\\\\Software", "Software\\\\Trail",
                                "Soft\rware", "Soft\nware", std::string("Soft\0ware", 9)}) {
    Registry registry;
    EXPECT_FALSE(registry.OpenKey(bad, true)) << bad;
    EXPECT_FALSE(registry.KeyExists(bad)) << bad;
  }
  // Every open above asked for creation, so a missing file shows that the refusal came before
  // anything was written.
  EXPECT_FALSE(home.readStore());
  {
    Registry registry;  // one backslash at either end is no part of the name
    ASSERT_TRUE(registry.OpenKey("\\Software\\Trail\\", true));
    registry.WriteInteger("x", 1);
  }
  // A new instance has to parse the file from disk, which shows that the created key reads back
  // without an error and without the store being set aside.
  Registry again;
  EXPECT_EQ(errorOf([&] { EXPECT_TRUE(again.KeyExists("Software\\Trail")); }), "");
  for (const std::string& name : home.directoryEntries())
    EXPECT_FALSE(name.starts_with("settings.reg.damaged")) << name;
}

TEST(Registry, WritesChangeOnlyTheirOwnValuesAndKeepEverythingElseByteForByte) {
  SettingsHome home;
  // Values of many types and odd shapes, such as an empty hex(1), a dword of one byte and a string
  // of odd length. Rewriting any of them in a tidier form would change the bytes and fail the
  // comparison.
  const std::string foreign = std::string(kStoreHeader) +
                              "[HKEY_CURRENT_USER\\Software\\Andere]\r\n"
                              "@=\"Vorgabe\"\r\n"
                              "\"Leer\"=hex(1):\r\n"
                              "\"Mitten\"=hex(1):61,00,00,00,62,00,00,00\r\n"
                              "\"Pfad\"=hex(2):25,00,54,00,25,00,00,00\r\n"
                              "\"Liste\"=hex(7):61,00,00,00,00,00\r\n"
                              "\"Bin\"=hex:\r\n"
                              "\"Kurz\"=hex(4):01\r\n"
                              "\"Q\"=hex(b):01,00,00,00,00,00,00,00\r\n"
                              "\"Typ\"=hex(12345678):ff\r\n"
                              "\"Ungerade\"=hex(2):41\r\n"
                              "\r\n" +
                              kMainSection + "\"Top\"=\"123\"\r\n\"Extra\"=dword:00000005\r\n\r\n";
  home.writeStore(foreign);
  {
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(kMain, false));
    registry.WriteInteger("top", 7);  // replaces the REG_SZ, keeps the stored spelling
    ASSERT_TRUE(registry.OpenKey(kExt, true));
    // The s suffix keeps the zero byte in the text. All three characters are stored, but reading
    // stops at the zero and returns "a".
    registry.WriteString("NR1", "a\0b"s);
    registry.WriteString("NR2", "");
    // FF is not valid UTF-8 and is stored as the unit 0xDCFF, bytes ff,dc; C3 A4 is the one
    // character 0xE4, bytes e4,00. The quote and backslash follow as 22,00 and 5c,00, then the
    // closing zero.
    registry.WriteString("NR3", "\xFF\xC3\xA4\"\\");
    EXPECT_EQ(registry.ReadString("NR1"), "a");
    EXPECT_EQ(registry.ReadString("NR3"), "\xFF\xC3\xA4\"\\");
  }
  // Everything before the Main section is taken over from the planted text unchanged; only Top
  // differs within Main, and the new Ext section comes last.
  const std::string expected = foreign.substr(0, foreign.find(kMainSection)) + kMainSection +
                               "\"Top\"=dword:00000007\r\n\"Extra\"=dword:00000005\r\n\r\n" +
                               kExtSection +
                               "\"NR1\"=hex(1):61,00,00,00,62,00,00,00\r\n"
                               "\"NR2\"=\"\"\r\n"
                               "\"NR3\"=hex(1):ff,dc,e4,00,22,00,5c,00,00,00\r\n\r\n";
  EXPECT_EQ(*home.readStore(), expected);
  Registry again;
  ASSERT_TRUE(again.OpenKey(kExt, false));
  EXPECT_EQ(again.ReadString("NR3"), "\xFF\xC3\xA4\"\\");
}

TEST(Registry, AChangeReadsTheStoreAfreshInsteadOfWritingBackAnOldCopy) {
  SettingsHome home;
  Registry first;
  ASSERT_TRUE(first.OpenKey(kMain, true));  // has read the store
  {
    Registry second;
    ASSERT_TRUE(second.OpenKey(kExt, true));
    second.WriteString("NR1", ".ZWEI");
  }
  // The first instance read the store before NR1 existed. If it wrote back that copy, the second
  // instance's value would be lost.
  first.WriteInteger("Top", 1);
  Registry check;
  ASSERT_TRUE(check.OpenKey(kExt, false));
  EXPECT_EQ(check.ReadString("NR1"), ".ZWEI");
  ASSERT_TRUE(check.OpenKey(kMain, false));
  EXPECT_EQ(check.ReadInteger("Top"), 1);
}

TEST(Registry, AGroupIsWrittenOnceAtItsCommitAndNotAtAllWithoutOne) {
  SettingsHome home;
  {
    Registry registry;
    registry.BeginGroup();
    ASSERT_TRUE(registry.OpenKey(kMain, true));
    registry.WriteInteger("Top", 5);
    EXPECT_EQ(registry.ReadInteger("Top"), 5);  // the group sees its own changes
    // Neither creating the key nor setting the value inside a group has produced a file yet.
    EXPECT_FALSE(home.readStore());
    registry.CommitGroup();
    EXPECT_EQ(*home.readStore(),
              kStoreHeader + std::string(kMainSection) + "\"Top\"=dword:00000005\r\n\r\n");
    // The key opened in the first group is still open after the commit, so the second group can
    // write without opening it again.
    registry.BeginGroup();
    registry.WriteInteger("Top", 6);
  }  // freed without a commit
  Registry check;
  ASSERT_TRUE(check.OpenKey(kMain, false));
  EXPECT_EQ(check.ReadInteger("Top"), 5);
  // Nothing but the store and its lock file may remain, so neither the commit nor the abandoned
  // group leaves a temporary file behind.
  EXPECT_EQ(home.directoryEntries(),
            (std::vector<std::string>{"settings.reg", "settings.reg.lock"}));
}

}  // namespace
}  // namespace mosswick
