#pragma once
// The user's date, time and number formats, and the texts of sizes, counts and dates in them.

#include <cstdint>
#include <string>
#include <string_view>

#include "text/ByteSum.h"
#include "text/FileTime.h"

namespace mosswick {

struct DisplayFormats {
  std::string shortDate;           // picture, e.g. "dd.MM.yyyy"
  std::string longTime;            // picture, e.g. "HH:mm:ss"
  std::string thousandsSeparator;  // e.g. "."
  std::string decimalSeparator = ",";
};

inline DisplayFormats GermanFormats() {
  return {"dd.MM.yyyy", "HH:mm:ss", ".", ","};
}

// From the process locale (LC_TIME, LC_NUMERIC); German where it is C or POSIX.
DisplayFormats LocaleFormats();
// A strftime format (as the C library's locale data gives it) as a picture; "%r" becomes
// "hh:mm:ss tt". Letters outside fields are quoted.
std::string PictureFromStrftime(std::string_view format);

// "#,##0": digits grouped in threes, a leading "-" for negative values.
std::string FormatThousands(std::int64_t value, const DisplayFormats& formats);
// The same for a sum of sizes, however large.
std::string FormatWideThousands(ByteSum value, const DisplayFormats& formats);
// The shorter whole form of a size: the figure in the largest unit (KB, MB, GB, TB, PB, EB, ZB,
// YB; 1 KB = 1024 bytes) in which it is at least 1, rounded to one decimal, e.g. "8,0 EB".
// Past 1024 YB the figure stays in YB, grouped. Below 1 KB there is no shorter form: empty.
std::string SizeWithUnit(ByteSum bytes, const DisplayFormats& formats);
// The shorter whole form of a count: the figure in thousands, millions, ... ("Tsd.", "Mio.",
// "Mrd.", "Bio.", "Brd.", "Trio."), rounded to one decimal, e.g. "4,3 Mrd.". Below 1000 empty.
std::string CountWithUnit(std::uint64_t count, const DisplayFormats& formats);

// Short date, a space and the long time; at exactly 00:00:00 the date alone.
std::string DateTimeToText(const DateTime& value, const DisplayFormats& formats);
// The list's date field: short date + " " + the long time without its seconds, in local time,
// ASCII lower-cased. Midnight shows its time too ("01.02.2024 00:00").
std::string DateField(std::int64_t mtime, const DisplayFormats& formats);
// A total size in KB (truncated), "#,##0".
std::string KilobytesText(ByteSum bytes, const DisplayFormats& formats);

}  // namespace mosswick
