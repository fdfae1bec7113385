#pragma once
// The engine keeps text as 8-bit UTF-8; Windows names are UTF-16 and may hold a lone surrogate.
// Such a surrogate travels as its own three-byte sequence, as UTF-8 would write it if it were a
// character, so every name the system gives comes back to it unchanged.

#include <string>
#include <string_view>

namespace mosswick {

std::string TextFromWide(std::wstring_view wide);
// False for bytes that are not UTF-8 (surrogates allowed): no name the system gave looks so.
bool WideFromText(std::string_view text, std::wstring& wide);

// "C:\dir\" or "\\server\share\dir\" as a path the wide-character calls take at any length.
std::wstring LongPath(std::wstring_view path);

}  // namespace mosswick
