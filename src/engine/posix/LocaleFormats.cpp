// The user's formats from the C library's locale data; German where the locale says nothing.
#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <string>

#include "text/Formats.h"

namespace mosswick {

namespace {

bool IsNeutralLocale(int category) {
  const char* name = ::setlocale(category, nullptr);
  if (name == nullptr) return true;
  const std::string text = name;
  return text == "C" || text == "POSIX" || text.rfind("C.", 0) == 0;
}

}  // namespace

DisplayFormats LocaleFormats() {
  DisplayFormats formats = GermanFormats();
  if (!IsNeutralLocale(LC_TIME)) {
    const std::string date = PictureFromStrftime(::nl_langinfo(D_FMT));
    std::string time = PictureFromStrftime(::nl_langinfo(T_FMT));
    // Some locales give a 12-hour T_FMT without the marker and put it in T_FMT_AMPM only.
    if (time.find('h') != std::string::npos && time.find('t') == std::string::npos) {
      const std::string ampm = PictureFromStrftime(::nl_langinfo(T_FMT_AMPM));
      if (!ampm.empty()) time = ampm;
    }
    if (!date.empty()) formats.shortDate = date;
    if (!time.empty()) formats.longTime = time;
  }
  if (!IsNeutralLocale(LC_NUMERIC)) {
    formats.thousandsSeparator = ::nl_langinfo(THOUSEP);
    if (const char* radix = ::nl_langinfo(RADIXCHAR); radix && *radix)
      formats.decimalSeparator = radix;
  }
  return formats;
}

}  // namespace mosswick
