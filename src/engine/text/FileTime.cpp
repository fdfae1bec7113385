/*
 * Converts between broken-down dates and the packed 32-bit time of a directory entry, and renders
 * dates through picture strings with German names. Packing clamps years it cannot hold, while
 * unpacking rejects impossible fields with an exception. Month lengths and weekdays both go
 * through CalendarYear, so they follow one calendar for any year. The renderer and the function
 * that strips the seconds share IsFieldLetter and the same run rule, so both see the same fields
 * in a picture.
 */
#include "text/FileTime.h"

#include <array>
#include <chrono>

namespace mosswick {

namespace {

constexpr std::array<const char*, 12> kShortMonths{"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun",
                                                   "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
// The umlaut is given as its two UTF-8 bytes; the escape ends before the "r" because that is no
// hex digit.
constexpr std::array<const char*, 12> kLongMonths{
    "Januar", "Februar", "M\xC3\xA4rz", "April",   "Mai",      "Juni",
    "Juli",   "August",  "September",   "Oktober", "November", "Dezember"};
// Sunday comes first because DayOfWeek, which gives the index, counts from Sunday as 0.
constexpr std::array<const char*, 7> kShortDays{"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
constexpr std::array<const char*, 7> kLongDays{"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                               "Donnerstag", "Freitag", "Samstag"};

// The Gregorian calendar repeats every 400 years (146,097 days, whole weeks), so any year is
// taken to its like in 2000..2399, which std::chrono's calendar holds.
std::chrono::year CalendarYear(int year) {
  // Widening first keeps the subtraction from overflowing. The remainder keeps its sign, so 1980
  // gives -20, which becomes 380 and so the year 2380, a leap year like 1980.
  const long long offset = (static_cast<long long>(year) - 2000) % 400;
  return std::chrono::year(static_cast<int>(2000 + (offset < 0 ? offset + 400 : offset)));
}

// The month must be 1..12. A day past the month's end counts on into the next month, so 31 April
// gives the weekday of 1 May.
int DayOfWeek(int year, int month, int day) {  // 0 = Sunday
  const std::chrono::year_month_day date{CalendarYear(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  return static_cast<int>(std::chrono::weekday(std::chrono::sys_days(date)).c_encoding());
}

// The sign stands before the zeros and does not count as a digit: -5 with two digits gives "-05".
// Longer numbers are never cut.
void AppendNumber(std::string& out, int value, int minDigits) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += '-';
  for (int i = static_cast<int>(digits.size()); i < minDigits; ++i) out += '0';
  out += digits;
}

bool IsFieldLetter(char c) {
  return c == 'd' || c == 'M' || c == 'y' || c == 'h' || c == 'H' || c == 'm' || c == 's' ||
         c == 't';
}

}  // namespace

// A month outside 1..12 has 0 days, which makes PackedTimeToDateTime reject every day in it.
int DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  const std::chrono::year_month_day_last last{
      CalendarYear(year),
      std::chrono::month_day_last(std::chrono::month(static_cast<unsigned>(month)))};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

// Only the year is clamped; the other fields are combined unmasked and must already be in range.
// For example, 2024-02-01 13:45:30 gives date 0x5841 and time 0x6DAF, so 0x58416DAF. An odd second
// is lost: 31 comes back as 30.
std::uint32_t PackDateTime(const DateTime& value) {
  DateTime v = value;
  if (v.year < 1980) v = DateTime{};
  if (v.year > 2107) v = DateTime{2107, 12, 31, 23, 59, 58};
  const std::uint32_t date =
      static_cast<std::uint32_t>(((v.year - 1980) << 9) | (v.month << 5) | v.day);
  const std::uint32_t time =
      static_cast<std::uint32_t>((v.hour << 11) | (v.minute << 5) | (v.second / 2));
  return (date << 16) | time;
}

DateTime PackedTimeToDateTime(std::uint32_t packed) {
  DateTime v;
  const std::uint32_t date = packed >> 16, time = packed & 0xFFFF;
  v.year = static_cast<int>(date >> 9) + 1980;
  v.month = static_cast<int>((date >> 5) & 0x0F);
  v.day = static_cast<int>(date & 0x1F);
  v.hour = static_cast<int>(time >> 11);
  v.minute = static_cast<int>((time >> 5) & 0x3F);
  v.second = static_cast<int>(time & 0x1F) * 2;
  // The bit fields can hold more than a calendar allows, such as month 15, hour 31 or second 62. A
  // packed 0 has month 0 and day 0 and so fails here as a date.
  if (v.day < 1 || v.day > DaysInMonth(v.year, v.month)) throw EConvertError(kInvalidDateText);
  if (v.hour > 23 || v.minute > 59 || v.second > 59) throw EConvertError(kInvalidTimeText);
  return v;
}

std::string FormatDateTimePicture(const DateTime& value, std::string_view picture) {
  std::string out;
  std::size_t i = 0;
  while (i < picture.size()) {
    const char c = picture[i];
    // Quoted text runs to the closing quote, or to the end of the picture if there is none. A
    // doubled quote counts as a character only inside it: 'o''clock' gives o'clock.
    if (c == '\'') {
      ++i;
      while (i < picture.size()) {
        if (picture[i] == '\'') {
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += picture[i++];
      }
      continue;
    }
    if (!IsFieldLetter(c)) {
      out += c;
      ++i;
      continue;
    }
    // The length of the run picks the form, so "ddMM" is two fields, and five or more "d" still
    // give the long day name.
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    i += run;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = value.hour % 12 == 0 ? 12 : value.hour % 12;
    switch (c) {
      case 'd':
        if (run <= 2)
          AppendNumber(out, value.day, static_cast<int>(run));
        else
          out += (run == 3 ? kShortDays : kLongDays)[static_cast<std::size_t>(
              DayOfWeek(value.year, value.month, value.day))];
        break;
      case 'M':
        // The named forms index the tables with month - 1, so the month must be 1..12.
        if (run <= 2)
          AppendNumber(out, value.month, static_cast<int>(run));
        else
          out += (run == 3 ? kShortMonths : kLongMonths)[static_cast<std::size_t>(value.month - 1)];
        break;
      case 'y':
        if (run <= 2)
          AppendNumber(out, value.year % 100, static_cast<int>(run));
        else
          AppendNumber(out, value.year, 4);
        break;
      case 'h':
        AppendNumber(out, hour12, run >= 2 ? 2 : 1);
        break;
      case 'H':
        AppendNumber(out, value.hour, run >= 2 ? 2 : 1);
        break;
      case 'm':
        AppendNumber(out, value.minute, run >= 2 ? 2 : 1);
        break;
      case 's':
        AppendNumber(out, value.second, run >= 2 ? 2 : 1);
        break;
      case 't':
        out += run >= 2 ? (value.hour < 12 ? "AM" : "PM") : (value.hour < 12 ? "A" : "P");
        break;
    }
  }
  return out;
}

// Both ends of the cut lie outside quotes, so no quoted text is split. In "hh:mm:ss tt" the cut
// runs from 5 to 8 and leaves "hh:mm tt". Only the first seconds field goes.
std::string PictureWithoutSeconds(std::string_view picture) {
  // Find the seconds outside quotes; drop them with the literal text back to the field before.
  std::size_t secondsBegin = std::string_view::npos, secondsEnd = 0, previousFieldEnd = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const char c = picture[i];
    // A doubled quote flips the state twice and so leaves it as it was.
    if (c == '\'') {
      quoted = !quoted;
      continue;
    }
    if (quoted || !IsFieldLetter(c)) continue;
    std::size_t end = i + 1;
    while (end < picture.size() && picture[end] == c) ++end;
    if (c == 's' && secondsBegin == std::string_view::npos) {
      secondsBegin = previousFieldEnd;
      secondsEnd = end;
    }
    previousFieldEnd = end;
    // The loop's own increment then lands on the first character after the run.
    i = end - 1;
  }
  if (secondsBegin == std::string_view::npos) return std::string(picture);
  return std::string(picture.substr(0, secondsBegin)) + std::string(picture.substr(secondsEnd));
}

}  // namespace mosswick
