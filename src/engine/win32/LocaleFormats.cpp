// The user's formats from the locale settings (GetLocaleInfoEx). Windows pictures are the
// language the engine renders, so they are taken as they are.
#include <windows.h>

#include <string>

#include "text/Formats.h"
#include "win32/WideText.h"

namespace mosswick {

namespace {

std::string UserLocaleText(LCTYPE item) {
  wchar_t buffer[128];
  const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, buffer, 128);
  if (length <= 1) return {};
  return TextFromWide(std::wstring_view(buffer, static_cast<std::size_t>(length - 1)));
}

}  // namespace

DisplayFormats LocaleFormats() {
  DisplayFormats formats = GermanFormats();
  if (std::string date = UserLocaleText(LOCALE_SSHORTDATE); !date.empty()) formats.shortDate = date;
  if (std::string time = UserLocaleText(LOCALE_STIMEFORMAT); !time.empty()) formats.longTime = time;
  // An empty separator is a choice (no grouping); only a failed query keeps the German one.
  wchar_t separator[8];
  const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8);
  if (length >= 1)
    formats.thousandsSeparator =
        TextFromWide(std::wstring_view(separator, static_cast<std::size_t>(length - 1)));
  if (std::string decimal = UserLocaleText(LOCALE_SDECIMAL); !decimal.empty())
    formats.decimalSeparator = decimal;
  return formats;
}

}  // namespace mosswick
