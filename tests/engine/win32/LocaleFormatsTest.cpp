// The user's formats as Windows gives them, rendered by the engine exactly as the system renders
// the same pictures.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "text/Formats.h"
#include "win32/WideText.h"

namespace mosswick {
namespace {

// Gives the system's own rendering as the reference. A failed call yields "?", which then shows up
// as a mismatch instead of passing unnoticed.
std::string SystemDate(const SYSTEMTIME& when) {
  wchar_t text[128];
  const int length = ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &when, nullptr,
                                       text, 128, nullptr);
  return length > 0 ? TextFromWide(text) : "?";
}

// Flags of 0 ask for the user's full time format, seconds included, the counterpart of longTime.
std::string SystemTime(const SYSTEMTIME& when) {
  wchar_t text[128];
  const int length = ::GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &when, nullptr, text, 128);
  return length > 0 ? TextFromWide(text) : "?";
}

TEST(LocaleFormats, RenderDatesAndTimesAsTheSystemDoes) {
  const DisplayFormats formats = LocaleFormats();
  ASSERT_FALSE(formats.shortDate.empty());
  ASSERT_FALSE(formats.longTime.empty());
  // An afternoon hour, midnight and single-digit fields bring out differences in 12-hour clocks
  // and leading zeros.
  const DateTime values[] = {
      {2024, 3, 5, 14, 5, 38}, {1999, 12, 31, 0, 0, 0}, {2107, 1, 9, 9, 7, 2}};
  for (const DateTime& value : values) {
    // The weekday stays 0; Windows works it out from the date.
    SYSTEMTIME when{};
    when.wYear = static_cast<WORD>(value.year);
    when.wMonth = static_cast<WORD>(value.month);
    when.wDay = static_cast<WORD>(value.day);
    when.wHour = static_cast<WORD>(value.hour);
    when.wMinute = static_cast<WORD>(value.minute);
    when.wSecond = static_cast<WORD>(value.second);
    EXPECT_EQ(FormatDateTimePicture(value, formats.shortDate), SystemDate(when))
        << formats.shortDate;
    EXPECT_EQ(FormatDateTimePicture(value, formats.longTime), SystemTime(when)) << formats.longTime;
  }
  wchar_t separator[8];
  ASSERT_GT(::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8), 0);
  // Seven digits need two separators. The expected text assumes groups of three, while the
  // separator itself is taken from the user's locale.
  EXPECT_EQ(FormatThousands(1048576, formats),
            "1" + TextFromWide(separator) + "048" + TextFromWide(separator) + "576");
}

}  // namespace
}  // namespace mosswick
