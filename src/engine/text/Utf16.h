#pragma once
// UTF-8 and UTF-16, for the two places that keep text as UTF-16: the settings store (as the
// registry keeps it) and the version resource. What is not valid UTF-8 or UTF-16 is treated by
// one of two policies.

#include <string>
#include <string_view>

namespace mosswick {

enum class Utf16Policy {
  // Every byte string comes back unchanged, since the settings keep paths and user texts: a byte
  // that is not part of valid UTF-8 becomes the lone surrogate U+DC00 + byte, and a lone
  // U+DC80..U+DCFF gives its byte back. Other lone surrogates read as '?'.
  KeepBytes,
  // Each byte or unit that is not valid becomes U+FFFD.
  Replace,
};

// Overlong forms, surrogates and values above U+10FFFF are not valid UTF-8.
std::u16string Utf8ToUtf16(std::string_view text, Utf16Policy policy);
std::string Utf16ToUtf8(std::u16string_view text, Utf16Policy policy);
bool IsValidUtf8(std::string_view text);

// UTF-16 as little-endian bytes, and back; an odd last byte is dropped.
std::string Utf16LeBytes(std::u16string_view text);
std::u16string FromUtf16LeBytes(std::string_view bytes);

}  // namespace mosswick
