#pragma once
// Dates and times of directory entries: the packed 32-bit form, the broken-down form and the
// text the user's formats make of it.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mosswick {

// A failed conversion; what() is the German text the user sees.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kInvalidDateText = "Ungültiges Argument zum Codieren des Datums";
inline constexpr const char* kInvalidTimeText = "Ungültiges Argument zum Codieren der Uhrzeit";

struct DateTime {
  int year = 1980;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;

  bool isMidnight() const { return hour == 0 && minute == 0 && second == 0; }
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Date in the high 16 bits (year-1980, month, day), time in the low 16 (hour, minute, second/2).
// Times the packed form cannot hold are clamped to 1980-01-01 00:00:00 and 2107-12-31 23:59:58.
std::uint32_t PackDateTime(const DateTime& value);
// Throws EConvertError with kInvalidDateText or kInvalidTimeText (the date is checked first).
DateTime PackedTimeToDateTime(std::uint32_t packed);

// Local time of a moment given in seconds since the epoch (the operating system's time zone).
DateTime LocalDateTime(std::int64_t secondsSinceEpoch);
// The packed local time of a moment, as a directory search reports it.
inline std::uint32_t PackedTime(std::int64_t secondsSinceEpoch) {
  return PackDateTime(LocalDateTime(secondsSinceEpoch));
}

int DaysInMonth(int year, int month);

// Renders a date/time picture: d dd ddd dddd, M MM MMM MMMM, yy yyyy, h hh (12 h), H HH (24 h),
// m mm, s ss, t tt (AM/PM); text in single quotes is literal ('' is one quote). Names are German.
std::string FormatDateTimePicture(const DateTime& value, std::string_view picture);
// The picture without its seconds and the separator before them ("HH:mm:ss" -> "HH:mm").
std::string PictureWithoutSeconds(std::string_view picture);

}  // namespace mosswick
