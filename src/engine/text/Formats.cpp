/*
 * Translates strftime formats into the pictures that FormatDateTimePicture renders, and writes
 * sizes, counts and dates as text in the user's formats. Number texts split a value into an
 * unsigned 128-bit magnitude and a sign, then share Grouped for the digits. The unit forms add a
 * scaling step in WithUnit that works in whole tenths. Date texts combine the date and time
 * pictures and leave the rendering to FormatDateTimePicture.
 */
#include "text/Formats.h"

#include "text/AsciiCase.h"

namespace mosswick {

// Literal letters are collected in quotes that open and close as needed: "%H Uhr" becomes "HH
// 'Uhr'" and "%d. %B %Y" becomes "dd. MMMM yyyy".
std::string PictureFromStrftime(std::string_view format) {
  std::string out;
  bool quoted = false;
  const auto literal = [&](char c) {
    // Letters would read as fields and a quote as quoting: both go inside quotes.
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'';
    if (letter && !quoted) {
      out += '\'';
      quoted = true;
    } else if (!letter && quoted) {
      out += '\'';
      quoted = false;
    }
    out += c;
    // Inside quotes a quote is written twice, which the picture reads back as one.
    if (c == '\'') out += c;
  };
  const auto field = [&](std::string_view picture) {
    // An open quote must close first, or the field would be rendered as plain text.
    if (quoted) {
      out += '\'';
      quoted = false;
    }
    out += picture;
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A lone "%" at the very end stands for itself.
    if (format[i] != '%' || i + 1 == format.size()) {
      literal(format[i]);
      continue;
    }
    ++i;
    bool unpadded = false;
    // These flags and modifiers may stand between "%" and the letter. Only "-" changes the result,
    // by choosing the unpadded field: "%-d" gives "d".
    while (i < format.size() &&
           std::string_view("-_0^#EO").find(format[i]) != std::string_view::npos) {
      if (format[i] == '-') unpadded = true;
      ++i;
    }
    // A format that ends after its flags names no field, so nothing is added.
    if (i == format.size()) break;
    switch (format[i]) {
      case 'd':
        field(unpadded ? "d" : "dd");
        break;
      case 'e':
        field("d");
        break;
      case 'm':
        field(unpadded ? "M" : "MM");
        break;
      case 'Y':
        field("yyyy");
        break;
      case 'y':
        field("yy");
        break;
      case 'H':
        field(unpadded ? "H" : "HH");
        break;
      case 'k':
        field("H");
        break;
      case 'I':
        field(unpadded ? "h" : "hh");
        break;
      case 'l':
        field("h");
        break;
      case 'M':
        field(unpadded ? "m" : "mm");
        break;
      case 'S':
        field(unpadded ? "s" : "ss");
        break;
      case 'p':
      case 'P':
        field("tt");
        break;
      case 'T':
        field("HH:mm:ss");
        break;
      case 'R':
        field("HH:mm");
        break;
      case 'r':
        field("hh:mm:ss tt");
        break;
      case 'D':
        field("MM/dd/yy");
        break;
      case 'F':
        field("yyyy-MM-dd");
        break;
      case 'b':
      case 'h':
        field("MMM");
        break;
      case 'B':
        field("MMMM");
        break;
      case 'a':
        field("ddd");
        break;
      case 'A':
        field("dddd");
        break;
      case 'n':
      case 't':
        literal(' ');
        break;
      case '%':
        literal('%');
        break;
      default:
        break;  // zones, week numbers and the like have no place in these texts
    }
  }
  // Text ending in a letter leaves the quote open.
  if (quoted) out += '\'';
  return out;
}

namespace {

__extension__ typedef unsigned __int128 WideMagnitude;

// Works on the magnitude as unsigned so the most negative value has no overflow.
WideMagnitude Magnitude(ByteSum value) {
  return value < 0 ? 0 - static_cast<WideMagnitude>(value) : static_cast<WideMagnitude>(value);
}

// The sign comes separately because the magnitude has none. A separator goes before a digit when
// the digits left are a multiple of three: in "1234567" that is at 1 and 4, giving 1.234.567 with
// German formats.
std::string Grouped(WideMagnitude magnitude, bool negative, const DisplayFormats& formats) {
  std::string digits;
  // The body runs at least once, so zero gives "0" and not an empty text.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  std::string out = negative ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += formats.thousandsSeparator;
    out += digits[i];
  }
  return out;
}

}  // namespace

std::string FormatThousands(std::int64_t value, const DisplayFormats& formats) {
  return FormatWideThousands(value, formats);
}

std::string FormatWideThousands(ByteSum value, const DisplayFormats& formats) {
  return Grouped(Magnitude(value), value < 0, formats);
}

namespace {

// The figure in the largest of the units (steps of `base`) in which it is at least 1, with one
// decimal rounded half up; whole numbers throughout, so it is exact for any sum.
template <std::size_t N>
std::string WithUnit(WideMagnitude magnitude, bool negative, unsigned base,
                     const char* const (&units)[N], const DisplayFormats& formats) {
  // The first unit already stands for one step of the base, so there is no name for anything
  // smaller.
  if (magnitude < base) return {};
  std::size_t unit = 0;
  WideMagnitude divisor = base;
  // The last unit has no next one, so its figure may grow past the base. For 5242880 bytes the
  // quotient by 1024 is 5120, so the unit moves on to MB, where 5 ends the loop.
  while (unit + 1 < N && magnitude / divisor >= base) {
    ++unit;
    divisor *= base;
  }
  // Whole and fractional parts are scaled apart, so the large magnitude itself is never
  // multiplied. For 1280 bytes in KB this is 10 + (256 * 20 + 1024) / 2048 = 13 tenths, shown as
  // 1,3.
  const auto tenthsIn = [&](WideMagnitude by) {
    return magnitude / by * 10 + (magnitude % by * 20 + by) / (2 * by);
  };
  WideMagnitude tenths = tenthsIn(divisor);
  // 1023.96 KB rounds to 1024.0: that is 1.0 MB.
  if (tenths >= WideMagnitude{base} * 10 && unit + 1 < N) {
    ++unit;
    divisor *= base;
    tenths = tenthsIn(divisor);
  }
  return Grouped(tenths / 10, negative, formats) + formats.decimalSeparator +
         static_cast<char>('0' + static_cast<int>(tenths % 10)) + ' ' + units[unit];
}

}  // namespace

std::string SizeWithUnit(ByteSum bytes, const DisplayFormats& formats) {
  static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
  return WithUnit(Magnitude(bytes), bytes < 0, 1024, kUnits, formats);
}

// Six units are enough for 64 bits: the largest count shows as "18,4 Trio.".
std::string CountWithUnit(std::uint64_t count, const DisplayFormats& formats) {
  static const char* const kUnits[] = {"Tsd.", "Mio.", "Mrd.", "Bio.", "Brd.", "Trio."};
  return WithUnit(count, false, 1000, kUnits, formats);
}

std::string DateTimeToText(const DateTime& value, const DisplayFormats& formats) {
  std::string text = FormatDateTimePicture(value, formats.shortDate);
  if (!value.isMidnight()) text += ' ' + FormatDateTimePicture(value, formats.longTime);
  return text;
}

// Lower-casing touches names and day halves alike, so "PM" becomes "pm", while the UTF-8 bytes of
// an umlaut stay whole.
std::string DateField(std::int64_t mtime, const DisplayFormats& formats) {
  const DateTime value = LocalDateTime(mtime);
  return asciiLower(FormatDateTimePicture(value, formats.shortDate) + ' ' +
                    FormatDateTimePicture(value, PictureWithoutSeconds(formats.longTime)));
}

// A size between -1023 and 1023 bytes gives "0" without a sign, since the division comes before
// the sign is taken.
std::string KilobytesText(ByteSum bytes, const DisplayFormats& formats) {
  return FormatWideThousands(bytes / 1024, formats);  // truncated toward zero
}

}  // namespace mosswick
