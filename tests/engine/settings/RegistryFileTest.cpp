/*
 * Pins down the text format of the settings store and the in-memory tree behind it. Strings go to
 * UTF-16LE bytes and back, a RegistryData is formatted to text and parsed into a second one, and
 * hand-written texts go through the parser alone. Expected texts are spelled out byte for byte, so
 * a writer and a parser that merely agree with each other do not pass. The parameterized tables
 * hold one value or one damaged text per row. The tree tests cover lookup regardless of case, file
 * order and the removal of whole subtrees.
 */
#include "settings/RegistryFile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace mosswick {
namespace {

using namespace std::string_literals;

const std::string kKey = "HKEY_CURRENT_USER\\Software\\Quarnex\\Mosswick\\1.2\\Ext";
// Header, blank line and key line make three lines, so the first line a case appends is number 4.
// The damage cases count on that in the messages they expect.
const std::string kHead =
    "Windows Registry Editor Version "
    "5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Quarnex\\Mosswick\\1."
    "2\\Ext]\r\n";

// Adds no terminator. Cases append "\0\0"s themselves, so that data with and without a closing
// zero unit stay distinct.
std::string utf16(const std::string& text) {
  return EncodeRegistryString(text);
}

// Splits at LF and drops one CR before it, so the lengths measured on the result do not include
// the line end.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(RegistryString, EveryByteStringSurvivesTheWayThroughUtf16) {
  const std::vector<std::string> texts = {
      "",
      ".BAK",
      "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80",  // ä € 😀
      "a\0b\0"s,
      "\xFF\xFE",                       // Latin-1, not UTF-8
      "\xC3",                           // cut-off sequence at the end
      "\xC3(",                          // and in the middle
      "\xED\xA0\x80",                   // a surrogate written as UTF-8
      "\xC0\x80",                       // overlong zero
      "\xF4\x90\x80\x80",               // beyond U+10FFFF
      "x\x80\xF0\x9F\x98\x80\xE2\x82",  // mixed, ending in half a sequence
      "\xF0\x9F\x98\x80\xED\xB2\x80",   // a pair followed by an escaped surrogate
  };
  for (const std::string& text : texts) {
    const std::string data = EncodeRegistryString(text);
    // UTF-16 units are two bytes wide, so the size must be even for stray bytes too; each of those
    // becomes a whole unit.
    EXPECT_EQ(data.size() % 2, 0u);
    EXPECT_EQ(DecodeRegistryString(data), text) << ::testing::PrintToString(text);
  }
  EXPECT_EQ(EncodeRegistryString("\xC3\xA4"), "\xE4\x00"s);
  // U+1F600 lies above U+FFFF and needs a surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose upper
  // ten bits 0x3D give D83D and whose lower ten bits 0x200 give DE00, each stored low byte first.
  EXPECT_EQ(EncodeRegistryString("\xF0\x9F\x98\x80"), "\x3D\xD8\x00\xDE"s);
  // A byte that is not part of valid UTF-8 is kept as the lone low surrogate 0xDC00 + byte, here
  // DCFF. That is why a surrogate spelled in UTF-8 has to be escaped byte by byte as well;
  // otherwise the two inputs could not be told apart on the way back.
  EXPECT_EQ(EncodeRegistryString("\xFF"), "\xFF\xDC"s);
  // Data that no 8-bit text produces: a lone high surrogate, an odd last byte.
  EXPECT_EQ(DecodeRegistryString("\x00\xD8"
                                 "A\x00"s),
            "?A");
  // Three bytes hold one full unit, 41 00, and a leftover 42 that is dropped. The literal is split
  // because \x takes as many hex digits as follow, so an unbroken "\x00B" would be a single
  // escape.
  EXPECT_EQ(DecodeRegistryString("A\x00"
                                 "B"s),
            "A");
}

// One value and the exact line it must produce. The value is given as name, type and raw data
// bytes.
struct FormatCase {
  const char* label;
  RegistryValue value;
  std::string line;  // as the file holds it
};

// Test names and failure reports show the label, never the bytes of the case.
std::ostream& operator<<(std::ostream& out, const FormatCase& c) {
  // PrintToStringParamName builds the test name from this output, so labels must be unique within
  // a suite and consist of letters, digits and underscores.
  return out << c.label;
}

class RegistryFileFormat : public ::testing::TestWithParam<FormatCase> {};

// Goes from value to text to value to text. The comparison with the literal line fixes the format,
// the comparison of the values proves that name, type and bytes survive, and the last one shows
// that saving a loaded file changes nothing.
TEST_P(RegistryFileFormat, WritesTheValueAsRegeditDoesAndReadsBackTheSameBytes) {
  const FormatCase& c = GetParam();
  RegistryData data;
  data.setValue(kKey, c.value);
  const std::string text = FormatRegistryFile(data);
  EXPECT_EQ(text, kHead + c.line + "\r\n\r\n");

  RegistryData back;
  std::string error;
  ASSERT_TRUE(ParseRegistryFile(text, back, error)) << error;
  const RegistryValue* value = back.findValue(kKey, c.value.name);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(*value, c.value);
  EXPECT_EQ(FormatRegistryFile(back), text);
}

// A kRegSz value gets the quoted form only if its data is valid text with exactly one closing zero
// unit, no zero inside and no line break, which would split the line. Everything else falls back
// to hex(1), so no byte is lost: "\0\0" is written as "", but zero bytes as hex(1): with nothing
// after it. A dword needs exactly four bytes, low byte first: 38 FF FF FF becomes ffffff38, while
// the two bytes 2C 01 become hex(4). Other types carry their number in hex, so 11 is written as
// hex(b); kRegBinary has no number.
INSTANTIATE_TEST_SUITE_P(
    EveryType, RegistryFileFormat,
    ::testing::Values(
        FormatCase{"sz", {"NR1", kRegSz, utf16(".BAK") + "\0\0"s}, R"("NR1"=".BAK")"},
        FormatCase{"szEmpty", {"NR1", kRegSz, "\0\0"s}, R"("NR1"="")"},
        FormatCase{"szZeroLength", {"NR1", kRegSz, ""}, R"("NR1"=hex(1):)"},
        FormatCase{"szZeroInside",
                   {"NR1", kRegSz, utf16("a\0b\0"s)},
                   R"("NR1"=hex(1):61,00,00,00,62,00,00,00)"},
        FormatCase{
            "szWithoutTerminator", {"NR1", kRegSz, utf16("ab")}, R"("NR1"=hex(1):61,00,62,00)"},
        FormatCase{
            "szEscapes", {"NR1", kRegSz, utf16("C:\\\"x\"") + "\0\0"s}, R"("NR1"="C:\\\"x\"")"},
        FormatCase{"szLineBreak",
                   {"NR1", kRegSz, utf16("a\r\nb") + "\0\0"s},
                   R"("NR1"=hex(1):61,00,0d,00,0a,00,62,00,00,00)"},
        FormatCase{
            "szNotUtf8", {"NR1", kRegSz, utf16("\xFF") + "\0\0"s}, R"("NR1"=hex(1):ff,dc,00,00)"},
        FormatCase{
            "szUmlaut", {"NR1", kRegSz, utf16("\xC3\x84") + "\0\0"s}, "\"NR1\"=\"\xC3\x84\""},
        FormatCase{"expandSz",
                   {"NR1", kRegExpandSz, utf16("%T%") + "\0\0"s},
                   R"("NR1"=hex(2):25,00,54,00,25,00,00,00)"},
        FormatCase{"expandSzOdd", {"NR1", kRegExpandSz, "A"}, R"("NR1"=hex(2):41)"},
        FormatCase{"binaryEmpty", {"NR1", kRegBinary, ""}, R"("NR1"=hex:)"},
        FormatCase{"binary", {"NR1", kRegBinary, "\x01\xFF"s}, R"("NR1"=hex:01,ff)"},
        FormatCase{"dword", {"Top", kRegDword, "\xC0\0\0\0"s}, R"("Top"=dword:000000c0)"},
        FormatCase{
            "dwordNegative", {"Top", kRegDword, "\x38\xFF\xFF\xFF"s}, R"("Top"=dword:ffffff38)"},
        FormatCase{"dwordShort", {"Top", kRegDword, "\x2C\x01"s}, R"("Top"=hex(4):2c,01)"},
        FormatCase{"dwordEmpty", {"Top", kRegDword, ""}, R"("Top"=hex(4):)"},
        FormatCase{"none", {"X", kRegNone, "\0"s}, R"("X"=hex(0):00)"},
        FormatCase{"multiSz",
                   {"X", kRegMultiSz, utf16("a\0b\0\0"s)},
                   R"("X"=hex(7):61,00,00,00,62,00,00,00,00,00)"},
        FormatCase{
            "qword", {"X", 11, "\1\0\0\0\0\0\0\0"s}, R"("X"=hex(b):01,00,00,00,00,00,00,00)"},
        FormatCase{"oddType", {"X", 0x12345678u, "\x7F"}, R"("X"=hex(12345678):7f)"},
        FormatCase{"defaultValue", {"", kRegSz, utf16("d") + "\0\0"s}, R"(@="d")"},
        FormatCase{"quotedName", {"a\"b\\", kRegBinary, ""}, R"("a\"b\\"=hex:)"}),
    ::testing::PrintToStringParamName());

TEST(RegistryFile, LongHexDataIsWrappedAtEightyColumnsAndReadBack) {
  RegistryData data;
  std::string bytes;
  for (int i = 0; i < 200; ++i) bytes.push_back(static_cast<char>(i));
  data.setValue(kKey, {"Blob", kRegBinary, bytes});
  // 66 characters and the terminator make 67 units or 134 bytes, about 400 characters of hex, so a
  // value with a type number in its prefix has to wrap as well.
  data.setValue(kKey, {"NR1", kRegExpandSz, utf16(std::string(60, 'x') + "%PATH%") + "\0\0"s});
  const std::string text = FormatRegistryFile(data);
  const auto lines = linesOf(text);
  int continued = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 80u) << lines[i];
    if (lines[i].ends_with("\\")) {
      ++continued;
      // Must be an ASSERT: the next check reads lines[i + 1], which does not exist if the last
      // line ends in a backslash.
      ASSERT_LT(i + 1, lines.size());
      EXPECT_TRUE(lines[i + 1].starts_with("  ")) << lines[i + 1];
      // A break may fall only after a comma, never inside a byte.
      EXPECT_TRUE(lines[i].ends_with(",\\")) << lines[i];
    }
  }
  // A continuation line has room for 25 bytes of three characters beside its indent and backslash.
  // With full lines, 22 of Blob's 200 bytes fit behind its name and the other 178 take eight more
  // lines, so a count above 8 needs NR1 to wrap too.
  EXPECT_GT(continued, 8);
  RegistryData back;
  std::string error;
  ASSERT_TRUE(ParseRegistryFile(text, back, error)) << error;
  EXPECT_EQ(back.findValue(kKey, "Blob")->data, bytes);
  EXPECT_EQ(*back.findValue(kKey, "NR1"), *data.findValue(kKey, "NR1"));
}

TEST(RegistryFile, ReadsWhatRegeditWritesOnWindows) {
  // regedit saves UTF-16LE with a byte-order mark and CRLF; people add comments and deletions.
  const std::string text =
      "Windows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; exported\r\n"
      "[HKEY_CURRENT_USER\\Software\\Quarnex\\Mosswick\\1.2\\Main]\r\n"
      "\"Top\"=dword:000000C0\r\n"
      "\"Left\" = dword:101\r\n"
      "@=\"Vorgabe\"\r\n"
      "\"Weg\"=hex:01\r\n"
      "\"Weg\"=-\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software\\Quarnex\\Mosswick\\1.2\\Ext]\r\n"
      "\"NR1\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,5c,00,\\\r\n"
      "  2a,00,2e,00,74,00,6d,00,70,00,00,00\r\n"
      "\"NR2\"=\"C:\\\\Pfad \\\"x\\\" \xC3\xBC\"\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\Software\\Alt]\r\n"
      "\"x\"=dword:00000001\r\n"
      "[hkey_current_user\\software\\QUARNEX\\mosswick\\1.2\\ext]\r\n"
      "\"nr3\"=\".LOG\"\r\n"
      "[-HKEY_CURRENT_USER\\Software\\Alt]\r\n";
  const std::string main = "HKEY_CURRENT_USER\\Software\\Quarnex\\Mosswick\\1.2\\Main";
  // The same text as UTF-16LE with its mark, as UTF-8 with its mark and as bare UTF-8. The parser
  // has to recognize the encoding by the first bytes and reach the same result each time.
  for (const std::string& bytes :
       {"\xFF\xFE"s + EncodeRegistryString(text), "\xEF\xBB\xBF"s + text, text}) {
    RegistryData data;
    std::string error;
    ASSERT_TRUE(ParseRegistryFile(bytes, data, error)) << error;
    // The text opens Main, Ext and Alt, then Ext again in other letters, and finally deletes Alt.
    // Two keys are left.
    ASSERT_EQ(data.keys().size(), 2u);
    EXPECT_EQ(data.findValue(main, "top")->data, "\xC0\0\0\0"s);
    // Written as dword:101 with blanks around the equals sign: fewer than eight digits are filled
    // up with zeros in front, giving 0x00000101.
    EXPECT_EQ(data.findValue(main, "Left")->data, "\x01\x01\0\0"s);
    EXPECT_EQ(data.findValue(main, "")->data, utf16("Vorgabe") + "\0\0"s);
    // The value was set one line earlier; the minus sign takes it out again.
    EXPECT_EQ(data.findValue(main, "Weg"), nullptr);
    EXPECT_EQ(*data.findValue(kKey, "NR1"),
              (RegistryValue{"NR1", kRegExpandSz, utf16("%TEMP%\\*.tmp") + "\0\0"s}));
    EXPECT_EQ(data.findValue(kKey, "NR2")->data, utf16("C:\\Pfad \"x\" \xC3\xBC") + "\0\0"s);
    EXPECT_EQ(data.findKey(kKey)->values().size(), 3u);  // both spellings are one key
    EXPECT_FALSE(data.keyExists("HKEY_CURRENT_USER\\Software\\Alt"));
    // A parent counts as existing although no line of the file names it. A mere prefix of a name,
    // as in the next check, does not.
    EXPECT_TRUE(data.keyExists("HKEY_CURRENT_USER\\SOFTWARE\\Quarnex"));
    EXPECT_FALSE(data.keyExists("HKEY_CURRENT_USER\\Software\\Quarn"));
  }
}

// Keys and values keep file order through changes; a key goes with every key below it, and
// only with those, whatever the case of its letters.
TEST(RegistryData, KeysAndValuesByPathWithSubtreesAndFileOrder) {
  RegistryData data;
  // Several names continue R\A\B with a character other than the backslash. In byte order a blank
  // and [ come before the backslash and ] after it, so a subtree found by plain prefix or by a
  // careless sorted range would take in neighbours that do not belong to it.
  for (const char* path : {"R\\A\\B", "R\\A\\B\\C", "R\\a\\b\\c\\D", "R\\A\\B C", "R\\A\\BC",
                           "R\\A\\B]x", "R\\A\\B[", "R\\A\\Bc\\E", "r\\a\\b\\C"})
    data.createKey(path);
  const auto paths = [&] {
    std::vector<std::string> out;
    for (const RegistryKey& key : data.keys()) out.push_back(key.path());
    return out;
  };
  EXPECT_EQ(paths().size(), 8u);        // r\a\b\C is R\A\B\C
  EXPECT_TRUE(data.keyExists("r\\a"));  // a parent only
  EXPECT_TRUE(data.keyExists("R\\A\\B\\C\\d"));
  // A path with a trailing backslash names no key, even though deeper paths begin with exactly
  // these characters.
  EXPECT_FALSE(data.keyExists("R\\A\\B\\C\\"));
  EXPECT_FALSE(data.keyExists("R\\A\\B\\"));
  EXPECT_FALSE(data.keyExists("R\\A\\"));
  EXPECT_FALSE(data.keyExists("R\\A\\B C\\x"));

  data.setValue("r\\a\\bc", RegistryValue{"One", kRegDword, "1"});
  data.setValue("R\\A\\BC", RegistryValue{"Two", kRegDword, "2"});
  data.setValue("R\\A\\BC", RegistryValue{"ONE", kRegSz, "3"});  // keeps its place and name
  data.deleteValue("R\\A\\bc", "two");
  data.setValue("R\\A\\BC", RegistryValue{"Two", kRegDword, "4"});  // back at the end
  std::vector<RegistryValue> values(data.findKey("R\\A\\BC")->values().begin(),
                                    data.findKey("R\\A\\BC")->values().end());
  EXPECT_EQ(values, (std::vector<RegistryValue>{{"One", kRegSz, "3"}, {"Two", kRegDword, "4"}}));

  // Removes R\A\B, R\A\B\C and the D below it, three of the eight keys; the other five stay in the
  // order they were created.
  data.deleteKey("r\\A\\b");
  EXPECT_EQ(paths(), (std::vector<std::string>{"R\\A\\B C", "R\\A\\BC", "R\\A\\B]x", "R\\A\\B[",
                                               "R\\A\\Bc\\E"}));
  EXPECT_FALSE(data.keyExists("R\\A\\B"));
  data.createKey("R\\A\\b");  // new again: at the end, as written now
  EXPECT_EQ(paths().back(), "R\\A\\b");

  // A copy is a store of its own.
  RegistryData copy = data;
  // R was never created and exists only as a parent, yet deleting it clears everything beneath it.
  copy.deleteKey("R");
  EXPECT_TRUE(copy.keys().empty());
  EXPECT_EQ(data.findValue("R\\A\\BC", "one")->data, "3");
  EXPECT_EQ(FormatRegistryFile(RegistryData(data)), FormatRegistryFile(data));
}

struct DamageCase {
  const char* label;
  std::string text;
  std::string error;  // "" when the text is a valid store
};

std::ostream& operator<<(std::ostream& out, const DamageCase& c) {
  return out << c.label;
}

class RegistryFileDamage : public ::testing::TestWithParam<DamageCase> {};

// The message must match in full, including the line number. On success the content of `error` is
// not looked at.
TEST_P(RegistryFileDamage, NamesTheLineAndTheFault) {
  RegistryData data;
  std::string error;
  const bool ok = ParseRegistryFile(GetParam().text, data, error);
  EXPECT_EQ(ok, GetParam().error.empty());
  EXPECT_EQ(ok ? "" : error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryFileDamage,
    ::testing::Values(
        DamageCase{"empty", "", ""}, DamageCase{"blankLines", "\r\n\n  \r\n", ""},
        DamageCase{"headerOnly", "Windows Registry Editor Version 5.00\n", ""},
        DamageCase{"otherHeader", "REGEDIT4\r\n", "Zeile 1: Kopfzeile fehlt"},
        DamageCase{"commentsOnly", "; nichts\n", "Zeile 1: Kopfzeile fehlt"},
        DamageCase{"binaryGarbage",
                   "\x7F"
                   "ELF\x02\x01\x01",
                   "Zeile 1: Kopfzeile fehlt"},
        DamageCase{"valueOutsideKey", "Windows Registry Editor Version 5.00\n\"a\"=\"b\"\n",
                   "Zeile 2: Wert außerhalb eines Schlüssels"},
        DamageCase{"valueAfterDeletedKey", kHead + "[-HKEY_CURRENT_USER\\X]\r\n\"a\"=\"b\"\r\n",
                   "Zeile 5: Wert außerhalb eines Schlüssels"},
        DamageCase{"keyNotClosed", kHead + "[HKEY_CURRENT_USER\\Software\n",
                   "Zeile 4: ungültiger Schlüssel"},
        DamageCase{"keyEmpty", kHead + "[]\n", "Zeile 4: ungültiger Schlüssel"},
        DamageCase{"keyEmptyPart", kHead + "[HKEY_CURRENT_USER\\\\X]\n",
                   "Zeile 4: ungültiger Schlüssel"},
        DamageCase{"unknownLine", kHead + "Top=5\n", "Zeile 4: Zeile nicht lesbar"},
        DamageCase{"noEquals", kHead + "\"a\" \"b\"\n", "Zeile 4: Zeile nicht lesbar"},
        DamageCase{"dwordTooLong", kHead + "\"a\"=dword:123456789\n", "Zeile 4: ungültige Daten"},
        DamageCase{"dwordNotHex", kHead + "\"a\"=dword:12x\n", "Zeile 4: ungültige Daten"},
        DamageCase{"badHexByte", kHead + "\"a\"=hex:01,1g\n", "Zeile 4: ungültige Daten"},
        DamageCase{"hexByteTooLong", kHead + "\"a\"=hex:100\n", "Zeile 4: ungültige Daten"},
        DamageCase{"badHexType", kHead + "\"a\"=hex(zz):00\n", "Zeile 4: ungültige Daten"},
        DamageCase{"continuedAtEnd", kHead + "\"a\"=hex:01,\\\r\n", "Zeile 4: ungültige Daten"},
        DamageCase{"unterminated", kHead + "\"a\"=\"b\n", "Zeile 4: ungültige Daten"},
        DamageCase{"trailingText", kHead + "\"a\"=\"b\" c\n", "Zeile 4: ungültige Daten"},
        DamageCase{"unknownType", kHead + "\"a\"=str:b\n", "Zeile 4: ungültige Daten"},
        DamageCase{"afterContinuation", kHead + "\"a\"=hex:01,\\\r\n  02\r\n\"b\"=bad\r\n",
                   "Zeile 6: ungültige Daten"}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace mosswick
