/*
 * Converts text between UTF-8 and UTF-16, checks UTF-8, and lays UTF-16 out as little-endian
 * bytes. One decoder, utf8Sequence, decides what is valid for both Utf8ToUtf16 and IsValidUtf8, so
 * the two always agree. The policy matters only where the input is not valid; valid text converts
 * the same way under both.
 */
#include "text/Utf16.h"

namespace mosswick {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Length of the valid UTF-8 sequence at `i` and its code point, or 0 when the byte there does
// not start one.
std::size_t utf8Sequence(std::string_view s, std::size_t i, char32_t& cp) {
  // Without the cast, bytes from 0x80 up could read as negative where char is signed.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned b0 = byte(i);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len;
  // These limits apply to the second byte only, where bad ranges show up; later bytes may be
  // anything in 0x80..0xBF.
  unsigned lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid, and this check keeps the reads below in
  // bounds.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned b = byte(i + k);
    // The code point may be half built by now, so callers must test the length before using it.
    if (b < (k == 1 ? lo : 0x80u) || b > (k == 1 ? hi : 0xBFu)) return 0;
    // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  return len;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text, Utf16Policy policy) {
  std::u16string out;
  // No input yields more units than it has bytes (four bytes give two units), so the buffer never
  // has to grow.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    const std::size_t len = utf8Sequence(text, i, cp);
    if (len == 0) {
      // A byte below 0x80 is always valid, so the kept ones land in U+DC80..U+DCFF: 0xFC becomes
      // U+DCFC.
      out.push_back(policy == Utf16Policy::KeepBytes
                        ? static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(text[i]))
                        : static_cast<char16_t>(kReplacement));
      // Only one byte is passed over, so a broken sequence gives one unit per bad byte, and valid
      // text right after it is still found.
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600, which splits into 0x3D and 0x200 and gives D83D DE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text, Utf16Policy policy) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char32_t u = text[k];
    // Pairs must be tried before lone units. Utf8ToUtf16 follows each high surrogate with its own
    // low one, so a kept byte is never mistaken for half of a pair.
    if (isHighSurrogate(u) && k + 1 < text.size() && isLowSurrogate(text[k + 1])) {
      appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (text[k + 1] - 0xDC00));
      ++k;
    } else if (!isHighSurrogate(u) && !isLowSurrogate(u)) {
      appendUtf8(out, u);
    } else if (policy == Utf16Policy::Replace) {
      appendUtf8(out, kReplacement);
    } else if (u >= 0xDC80 && u <= 0xDCFF) {
      out.push_back(static_cast<char>(u & 0xFF));
    } else {
      out.push_back('?');
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  char32_t cp;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = utf8Sequence(text, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

// Shifts, not a memory copy, set the order, so the result does not depend on the machine's byte
// order.
std::string Utf16LeBytes(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char16_t unit : text) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  }
  return out;
}

std::u16string FromUtf16LeBytes(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size() / 2);
  // The unsigned casts keep a low byte such as 0xE4 from spreading its sign over the high half.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                        static_cast<unsigned char>(bytes[i + 1]) << 8));
  return out;
}

}  // namespace mosswick
