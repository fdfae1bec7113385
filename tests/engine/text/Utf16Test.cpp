/*
 * Tests conversion between UTF-8 and UTF-16 under both policies for invalid input, the
 * little-endian byte form, and the ASCII-only case functions. The conversion tables run each input
 * in both directions, and the eight-byte upper-casing is compared with the one-byte version.
 */
#include "text/Utf16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "text/AsciiCase.h"

namespace mosswick {
namespace {

using namespace std::string_literals;

// The settings store keeps any byte string, the version resource shows U+FFFD: the same input
// through both policies.
TEST(Utf16, EachPolicyTreatsWhatIsNotValidItsOwnWay) {
  struct Case {
    std::string utf8;
    // An invalid byte becomes the lone surrogate 0xDC00 plus its value, so 0xFF is kept as 0xDCFF
    // and can be restored.
    std::u16string keepBytes;  // and back to utf8 unchanged
    std::u16string replaced;
    std::string replacedBack;
  };
  const Case cases[] = {
      {"", u"", u"", ""},
      {"a\0b"s, u"a\0b"s, u"a\0b"s, "a\0b"s},
      {"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E4\u20AC\U0001F600", u"\u00E4\u20AC\U0001F600",
       "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"\xFF", u"\xDCFF", u"\uFFFD", "\xEF\xBF\xBD"},
      {"\xC0\x80", u"\xDCC0\xDC80", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
      {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80", u"\uFFFD\uFFFD\uFFFD",               // surrogate
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xF4\x90\x80\x80x", u"\xDCF4\xDC90\xDC80\xDC80x", u"\uFFFD\uFFFD\uFFFD\uFFFDx",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"},  // beyond U+10FFFF
      {"\xE2\x82", u"\xDCE2\xDC82", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.utf8));
    EXPECT_EQ(Utf8ToUtf16(c.utf8, Utf16Policy::KeepBytes), c.keepBytes);
    EXPECT_EQ(Utf16ToUtf8(c.keepBytes, Utf16Policy::KeepBytes), c.utf8);
    EXPECT_EQ(Utf8ToUtf16(c.utf8, Utf16Policy::Replace), c.replaced);
    EXPECT_EQ(Utf16ToUtf8(c.replaced, Utf16Policy::Replace), c.replacedBack);
    // The two policies agree exactly when nothing had to be kept or replaced, which is what valid
    // means.
    EXPECT_EQ(IsValidUtf8(c.utf8), c.keepBytes == c.replaced);
  }
}

TEST(Utf16, LoneSurrogatesReadBackByPolicy) {
  // The literal is split so that the A is not read as another hex digit of \xD800.
  const std::u16string lone =
      u"\xD800"
      u"A\xDC41\xDCFF\xDFFF";
  // Only 0xDC80 to 0xDCFF stand for kept bytes. 0xDC41 would be an ASCII byte, which is never
  // invalid by itself, so it becomes a question mark like other lone surrogates.
  EXPECT_EQ(Utf16ToUtf8(lone, Utf16Policy::KeepBytes), "?A?\xFF?");
  EXPECT_EQ(Utf16ToUtf8(lone, Utf16Policy::Replace),
            "\xEF\xBF\xBD"
            "A\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf16, LittleEndianBytesDropAnOddLastByte) {
  // U+1F600 is the pair D83D DE00, low byte first in each unit. The s suffix keeps the embedded
  // NULs.
  EXPECT_EQ(Utf16LeBytes(u"A\u00E4\U0001F600"), "A\0\xE4\0\x3D\xD8\x00\xDE"s);
  EXPECT_EQ(FromUtf16LeBytes("A\0\xE4\0\x3D\xD8\x00\xDE"s), u"A\u00E4\U0001F600");
  EXPECT_EQ(FromUtf16LeBytes("A\0B"s), u"A");
}

TEST(AsciiCase, OnlyAsciiLettersCompareIgnoringCase) {
  EXPECT_TRUE(equalIgnoringAsciiCase("StringFileInfo", "STRINGfileinfo"));
  EXPECT_FALSE(equalIgnoringAsciiCase("\xC3\xA4", "\xC3\x84"));  // ä and Ä
  EXPECT_FALSE(equalIgnoringAsciiCase("ab", "abc"));
  // The two differ just in bit 0x20, as the cases of a letter do.
  EXPECT_FALSE(equalIgnoringAsciiCase("[", "{"));  // 0x5B is not a letter's other case
  EXPECT_TRUE(equalIgnoringAsciiCase(u"Translation", u"tRANSLATION"));
  EXPECT_FALSE(equalIgnoringAsciiCase(u"\u00E4", u"\u00C4"));
}

// Every byte value in every one of the eight places, next to neighbours that could carry into it.
TEST(AsciiCase, EightBytesAtOnceAsOneByOne) {
  for (int place = 0; place < 8; ++place) {
    for (int value = 0; value < 256; ++value) {
      for (unsigned char neighbour : {0x00, 0x7A, 0x7B, 0x80, 0xE1, 0xFF}) {
        unsigned char bytes[8], expected[8];
        for (int i = 0; i < 8; ++i) bytes[i] = i == place ? value : neighbour;
        for (int i = 0; i < 8; ++i) expected[i] = asciiUpper(static_cast<char>(bytes[i]));
        std::uint64_t packed, upper;
        // Copying both arrays the same way makes the comparison independent of the machine's byte
        // order.
        std::memcpy(&packed, bytes, 8);
        std::memcpy(&upper, expected, 8);
        ASSERT_EQ(AsciiUpperBytes(packed), upper) << "place " << place << " value " << value;
      }
    }
  }
}

}  // namespace
}  // namespace mosswick
