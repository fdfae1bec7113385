#pragma once
// Case changes touch only the ASCII letters; every other byte (umlauts, UTF-8, 0x01) stays.

#include <cstdint>
#include <string>
#include <string_view>

namespace mosswick {

inline char asciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}
inline char16_t asciiLower(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}
inline char asciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// asciiUpper of each of eight bytes at once: a byte below 0x80 within 'a'..'z' loses 0x20.
inline std::uint64_t AsciiUpperBytes(std::uint64_t bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::uint64_t low7 = bytes & (0x7f * kOnes);
  const std::uint64_t fromA = low7 + (0x80 - 'a') * kOnes;      // top bit: at least 'a'
  const std::uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kOnes;  // top bit: beyond 'z'
  const std::uint64_t lower = fromA & ~pastZ & ~bytes & (0x80 * kOnes);
  return bytes ^ (lower >> 2);
}

inline std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiLower(c);
  return out;
}

inline std::string asciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiUpper(c);
  return out;
}

// Equal but for the case of ASCII letters, as registry names and version resource keys compare.
template <typename Char>
bool equalIgnoringAsciiCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}
inline bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return equalIgnoringAsciiCase<char>(a, b);
}
inline bool equalIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  return equalIgnoringAsciiCase<char16_t>(a, b);
}

}  // namespace mosswick
