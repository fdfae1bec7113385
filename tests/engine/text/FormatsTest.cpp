/*
 * Tests how times, sizes and counts become display text, mostly with tables of inputs and expected
 * strings. The cases go from packed 32-bit times and calendar arithmetic through date pictures and
 * locale data to whole fields of a found file. Formats are passed in explicitly except where the
 * locale itself is tested, so most results do not depend on the machine. Tests that show local
 * time need UTC: elsewhere they set TZ for their duration, on Windows they skip if the system has
 * another zone.
 */
#include "text/Formats.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "scan/FoundFileText.h"
#include "text/FileTime.h"

namespace mosswick {
namespace {

#ifdef _WIN32
// Windows takes its time zone from the system, not from TZ; the test run gives Wine UTC.
bool LocalTimeIsUtc() {
  // A bias of 0 is not enough: a zone such as London's has it too but changes to summer time. Such
  // a zone has a month in StandardDate and is turned down even in winter.
  TIME_ZONE_INFORMATION zone;
  const DWORD kind = ::GetTimeZoneInformation(&zone);
  return kind != TIME_ZONE_ID_INVALID && zone.Bias == 0 &&
         (kind == TIME_ZONE_ID_UNKNOWN || zone.StandardDate.wMonth == 0);
}
// GTEST_SKIP returns from the enclosing function, so this belongs directly in the test body. The
// closing static_assert takes the semicolon written after the macro.
#define IN_UTC()                                                       \
  if (!LocalTimeIsUtc()) GTEST_SKIP() << "local time is not UTC here"; \
  static_assert(true)
#else
// Declares a guard that lives to the end of the enclosing scope, so it has to stand before the
// first conversion to local time.
#define IN_UTC() InTimeZone utc("UTC0")
#endif

#ifndef _WIN32
// Runs a test body in a fixed time zone and gives the old one back afterwards.
class InTimeZone {
 public:
  explicit InTimeZone(const char* zone) {
    // The old value is copied because setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv("TZ")) saved_ = old, hadOld_ = true;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // Guards may be nested: the inner one puts back the zone of the outer one. tzset is needed after
  // each change so that the C library picks it up.
  ~InTimeZone() {
    if (hadOld_)
      ::setenv("TZ", saved_.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::string saved_;
  // Tells a TZ that was unset from one set to an empty string, as the two are restored
  // differently.
  bool hadOld_ = false;
};
#endif

// 2024-03-05 14:05:38 UTC and 2024-03-05 00:00:00 UTC.
constexpr std::int64_t kAfternoon = 1709647538;
// Exactly 19,787 days after the epoch; kAfternoon is 50,738 seconds later, which is 14:05:38.
constexpr std::int64_t kMidnight = 1709596800;

// The year counts from 1980 in the top seven bits, which end at 1980 + 127 = 2107. Seconds are
// halved to fit five bits, so 38 is stored as 19. Dates outside the range become its first or last
// moment, and the time of day goes with them: noon in 1970 reads as midnight on 1980-01-01.
TEST(PackedTime, RoundTripsAndClampsToItsRange) {
  const DateTime value{2024, 3, 5, 14, 5, 38};
  EXPECT_EQ(PackedTimeToDateTime(PackDateTime(value)), value);
  EXPECT_EQ(PackDateTime(value),
            (44u << 25) | (3u << 21) | (5u << 16) | (14u << 11) | (5u << 5) | 19u);
  // Two-second resolution: odd seconds go down.
  EXPECT_EQ(PackedTimeToDateTime(PackDateTime({2024, 3, 5, 14, 5, 39})).second, 38);
  EXPECT_EQ(PackedTimeToDateTime(PackDateTime({1970, 1, 1, 12, 0, 0})), (DateTime{1980, 1, 1}));
  EXPECT_EQ(PackedTimeToDateTime(PackDateTime({2200, 6, 1, 1, 2, 3})),
            (DateTime{2107, 12, 31, 23, 59, 58}));
}

TEST(PackedTime, InvalidValuesGiveTheGermanConversionErrors) {
  // Packs without any range check, so that impossible fields reach the decoder. The bad values
  // still fit their bit fields, for example month 13 in four bits and minute 60 in six, and do not
  // spill into a neighbour.
  const auto packed = [](unsigned year, unsigned month, unsigned day, unsigned hour,
                         unsigned minute, unsigned twoSeconds) {
    return static_cast<std::uint32_t>(((year - 1980) << 25) | (month << 21) | (day << 16) |
                                      (hour << 11) | (minute << 5) | twoSeconds);
  };
  struct Case {
    std::uint32_t value;
    const char* text;
  };
  const Case cases[] = {
      {packed(2024, 0, 1, 0, 0, 0), kInvalidDateText},    // month 0
      {packed(2024, 13, 1, 0, 0, 0), kInvalidDateText},   // month 13
      {packed(2024, 1, 0, 0, 0, 0), kInvalidDateText},    // day 0
      {packed(2023, 2, 29, 0, 0, 0), kInvalidDateText},   // no leap year
      {packed(2024, 4, 31, 0, 0, 0), kInvalidDateText},   // April has 30 days
      {packed(2024, 1, 1, 24, 0, 0), kInvalidTimeText},   // hour 24
      {packed(2024, 1, 1, 0, 60, 0), kInvalidTimeText},   // minute 60
      {packed(2024, 1, 1, 0, 0, 30), kInvalidTimeText},   // second 60
      {packed(2024, 2, 30, 25, 0, 0), kInvalidDateText},  // both wrong: the date is named
      {0u, kInvalidDateText},
  };
  for (const Case& c : cases) {
    try {
      PackedTimeToDateTime(c.value);
      // Reached only when the call above did not throw.
      ADD_FAILURE() << "no error for " << std::hex << c.value;
    } catch (const EConvertError& error) {
      EXPECT_STREQ(error.what(), c.text) << std::hex << c.value;
    }
  }
  // The counterpart to the failures: a real leap day with the highest valid time, 23:59:58.
  EXPECT_NO_THROW(PackedTimeToDateTime(packed(2024, 2, 29, 23, 59, 29)));
}

TEST(DateTimePicture, RendersFields) {
  const DateTime afternoon{2024, 3, 5, 14, 5, 8};
  // Hour 0 is chosen for the 12-hour clock, where it has to read as 12 with an A, not as 0.
  const DateTime morning{2009, 12, 24, 0, 7, 0};
  struct Case {
    const DateTime& value;
    const char* picture;
    const char* text;
  };
  // Case separates months (MM) from minutes (mm). Within quotes a doubled quote gives one quote:
  // in yy'''yy''' the first quote opens, the next two give one, yy is literal, two more give
  // another, and the last closes.
  const Case cases[] = {
      {afternoon, "dd.MM.yyyy", "05.03.2024"},
      {afternoon, "d.M.yy", "5.3.24"},
      {afternoon, "HH:mm:ss", "14:05:08"},
      {afternoon, "H:m:s", "14:5:8"},
      {afternoon, "h:mm:ss tt", "2:05:08 PM"},
      {morning, "hh:mm t", "12:07 A"},
      {afternoon, "dddd, d. MMMM yyyy", "Dienstag, 5. M\xC3\xA4rz 2024"},
      {morning, "ddd dd. MMM yyyy", "Do 24. Dez 2009"},
      {afternoon, "yyyy'年'MM'月'", "2024年03月"},
      {afternoon, "HH 'h' mm", "14 h 05"},
      {afternoon, "'It''s' H", "It's 14"},
      {afternoon, "dd.MM.yy' (yyyy)'", "05.03.24 (yyyy)"},
      {afternoon, "yy'''yy'''", "24'yy'"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateTimePicture(c.value, c.picture), c.text) << c.picture;
}

// The Gregorian rules for every year an int holds, the proleptic ones before the year 1 too.
TEST(Calendar, MonthLengthsAndWeekdaysForAnyYear) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Days {
    int year, month, days;
  };
  // The edges of the leap year rule: -100 is divisible by 100 but not by 400, while 0 and
  // 2147483600 are divisible by 400. Months outside 1 to 12 have 0 days.
  const Days lengths[] = {
      {1900, 2, 28},       {2000, 2, 29}, {2023, 2, 28},  {2024, 2, 29}, {2100, 2, 28},
      {2400, 2, 29},       {-4, 2, 29},   {-100, 2, 28},  {0, 2, 29},    {kMax, 2, 28},
      {2147483600, 2, 29}, {2024, 4, 30}, {2024, 12, 31}, {2024, 0, 0},  {2024, 13, 0},
  };
  for (const Days& c : lengths)
    EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
  struct Weekday {
    DateTime date;
    const char* name;
  };
  // The calendar repeats after 400 years, which are exactly 20,871 weeks, so the extreme years can
  // be checked against near ones: kMax falls like 2047, whose last day is a Tuesday, and kMin like
  // 1952, whose first day is one too. 1 March 1900 is a Thursday only if that year has no leap
  // day.
  const Weekday weekdays[] = {
      {{1, 1, 1}, "Mo"},    {{1900, 3, 1}, "Do"},   {{2000, 2, 29}, "Di"}, {{0, 3, 1}, "Mi"},
      {{-1, 12, 31}, "Fr"}, {{kMax, 12, 31}, "Di"}, {{kMin, 1, 1}, "Di"},
  };
  for (const Weekday& c : weekdays)
    EXPECT_EQ(FormatDateTimePicture(c.date, "ddd"), c.name) << c.date.year;
}

// One whole week, Sunday to Saturday: the calendar counts Sunday as 0, ISO as 7, and only a
// Sunday or a Saturday shows which count the names were taken with.
TEST(Calendar, EveryWeekdayHasItsGermanName) {
  struct Weekday {
    int day;  // of March 2024
    const char* shortName;
    const char* longName;
  };
  const Weekday week[] = {
      {3, "So", "Sonntag"},    {4, "Mo", "Montag"},  {5, "Di", "Dienstag"}, {6, "Mi", "Mittwoch"},
      {7, "Do", "Donnerstag"}, {8, "Fr", "Freitag"}, {9, "Sa", "Samstag"},
  };
  for (const Weekday& c : week) {
    const DateTime date{2024, 3, c.day, 12, 0, 0};
    EXPECT_EQ(FormatDateTimePicture(date, "ddd"), c.shortName) << c.day;
    EXPECT_EQ(FormatDateTimePicture(date, "dddd"), c.longName) << c.day;
    // A week later, and the week that began the year 2000 (a Saturday), the same names.
    EXPECT_EQ(FormatDateTimePicture({2024, 3, c.day + 7}, "dddd"), c.longName) << c.day;
    // 2 January 2000 was a Sunday and pairs with Sunday, 3 March 2024, hence the shift by one day.
    EXPECT_EQ(FormatDateTimePicture({2000, 1, c.day - 1}, "ddd"), c.shortName) << c.day;
  }
}

// The separator in front of the seconds goes with them, whether colon or full stop, while an AM/PM
// mark and quoted text stay. A quoted 'ss' is text and not a seconds field.
TEST(DateTimePicture, DropsSecondsWithTheirSeparator) {
  EXPECT_EQ(PictureWithoutSeconds("HH:mm:ss"), "HH:mm");
  EXPECT_EQ(PictureWithoutSeconds("h:mm:ss tt"), "h:mm tt");
  EXPECT_EQ(PictureWithoutSeconds("tt hh:mm:ss"), "tt hh:mm");
  EXPECT_EQ(PictureWithoutSeconds("HH.mm.ss' Uhr'"), "HH.mm' Uhr'");
  EXPECT_EQ(PictureWithoutSeconds("HH:mm"), "HH:mm");
  EXPECT_EQ(PictureWithoutSeconds("'ss' HH:mm"), "'ss' HH:mm");
}

TEST(DateTimePicture, FromTheCLibraryLocaleData) {
  const DateTime value{2024, 3, 5, 14, 5, 8};
  struct Case {
    const char* format;
    const char* picture;
    const char* text;
  };
  // Composite conversions such as %T and %r are spelled out, and %Z is dropped while the blank
  // before it stays. Literal letters have to be quoted, or the h in "%H h %M" would be read as an
  // hour field.
  const Case cases[] = {
      {"%d.%m.%Y", "dd.MM.yyyy", "05.03.2024"}, {"%m/%d/%Y", "MM/dd/yyyy", "03/05/2024"},
      {"%T", "HH:mm:ss", "14:05:08"},           {"%H:%M:%S", "HH:mm:ss", "14:05:08"},
      {"%r", "hh:mm:ss tt", "02:05:08 PM"},     {"%I:%M:%S %p", "hh:mm:ss tt", "02:05:08 PM"},
      {"%-d.%-m.%Y", "d.M.yyyy", "5.3.2024"},   {"%Ey", "yy", "24"},
      {"%H h %M", "HH 'h' mm", "14 h 05"},      {"%d/%m/%y %Z", "dd/MM/yy ", "05/03/24 "},
      {"%Y-%m-%d", "yyyy-MM-dd", "2024-03-05"}, {"it's %H", "'it''s' HH", "it's 14"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureFromStrftime(c.format), c.picture) << c.format;
    // Rendering the converted picture also shows that its quoting is read back as intended.
    EXPECT_EQ(FormatDateTimePicture(value, PictureFromStrftime(c.format)), c.text) << c.format;
  }
}

#ifndef _WIN32  // Windows has no neutral locale: every user has formats of their own.
TEST(Formats, NeutralLocaleGivesGermanFormats) {
  // The name is copied because a later setlocale call may overwrite the returned storage. The
  // checks below are EXPECT and not ASSERT, so a failed one still reaches the line that restores
  // the locale.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  const DisplayFormats formats = LocaleFormats();
  EXPECT_EQ(formats.shortDate, "dd.MM.yyyy");
  EXPECT_EQ(formats.longTime, "HH:mm:ss");
  EXPECT_EQ(formats.thousandsSeparator, ".");
  EXPECT_EQ(formats.decimalSeparator, ",");
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(Formats, DecimalSeparatorFromTheLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  for (const auto& [locale, decimal] : {std::pair{"de_DE.UTF-8", ","}, {"en_US.UTF-8", "."}}) {
    // setlocale returns null and changes nothing for a locale that is not installed. That counts
    // as a failure, not a skip, and the next locale is still tried.
    if (!std::setlocale(LC_ALL, locale)) {
      ADD_FAILURE() << locale << " missing; scripts/install-deps.sh makes it";
      continue;
    }
    EXPECT_EQ(LocaleFormats().decimalSeparator, decimal) << locale;
  }
  std::setlocale(LC_ALL, saved.c_str());
}
#endif

TEST(Formats, ThousandsGrouping) {
  const DisplayFormats german = GermanFormats();
  const DisplayFormats english{"MM/dd/yyyy", "h:mm:ss tt", ","};
  const DisplayFormats none{"dd.MM.yyyy", "HH:mm:ss", ""};
  struct Case {
    std::int64_t value;
    const DisplayFormats& formats;
    const char* text;
  };
  // The sign is no digit: -999 must not gain a separator. The lowest 64-bit value has no positive
  // counterpart in its type, so it shows whether the sign is handled without overflow.
  const Case cases[] = {
      {0, german, "0"},
      {999, german, "999"},
      {1000, german, "1.000"},
      {1024, german, "1.024"},
      {1048576, german, "1.048.576"},
      {-1048576, german, "-1.048.576"},
      {-999, german, "-999"},
      {3145728, english, "3,145,728"},
      {123456, none, "123456"},
      {std::numeric_limits<std::int64_t>::min(), german, "-9.223.372.036.854.775.808"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatThousands(c.value, c.formats), c.text) << c.value;
}

TEST(Formats, WideThousandsAreWhole) {
  const DisplayFormats german = GermanFormats();
  const DisplayFormats english{"M/d/yyyy", "h:mm:ss tt", ",", "."};
  // Held as ByteSum so that the products below are computed in that type: three times this value
  // is about 2.8e19, beyond even an unsigned 64-bit integer.
  const ByteSum largest = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(FormatWideThousands(0, german), "0");
  EXPECT_EQ(FormatWideThousands(-1048576, german), "-1.048.576");
  EXPECT_EQ(FormatWideThousands(largest * 3 + 2048, german), "27.670.116.110.564.329.469");
  EXPECT_EQ(FormatWideThousands(largest * 3 + 2048, english), "27,670,116,110,564,329,469");
  EXPECT_EQ(FormatWideThousands(-(largest * 3 + 2048), german), "-27.670.116.110.564.329.469");
}

TEST(Formats, SizeWithUnitIsWholeWithOneDecimal) {
  const DisplayFormats german = GermanFormats();
  const DisplayFormats english{"M/d/yyyy", "h:mm:ss tt", ",", "."};
  const ByteSum largest = std::numeric_limits<std::int64_t>::max();
  struct Case {
    ByteSum bytes;
    const DisplayFormats& formats;
    const char* text;
  };
  // Sizes below 1024 bytes give no text. The figure is rounded half up, so 1076 / 1024 = 1.051
  // gives 1,1 and 1075 / 1024 = 1.0498 gives 1,0. A value that would round to 1024,0 moves on to
  // the next unit, as 1048575 does. The largest cases are close to 2^95 bytes, which is 2^15 =
  // 32,768 YB.
  const Case cases[] = {
      {0, german, ""},
      {1023, german, ""},
      {1024, german, "1,0 KB"},
      {1280, german, "1,3 KB"},  // 1.25 rounds up
      {1076, german, "1,1 KB"},
      {1075, german, "1,0 KB"},
      {1048575, german, "1,0 MB"},  // 1023.999 KB
      {3221225472, german, "3,0 GB"},
      {ByteSum{1} << 40, english, "1.0 TB"},
      {ByteSum{1} << 50, german, "1,0 PB"},
      {largest, german, "8,0 EB"},
      {largest, english, "8.0 EB"},
      {largest * 3 + 2048, german, "24,0 EB"},
      {ByteSum{1} << 70, german, "1,0 ZB"},
      {(ByteSum{1} << 80) - 1, german, "1,0 YB"},
      {largest * (ByteSum{1} << 32), german, "32.768,0 YB"},  // beyond YB the figure grows
      {largest * (ByteSum{1} << 32), english, "32,768.0 YB"},
      {-1024, german, "-1,0 KB"},
  };
  for (const Case& c : cases) {
    // Puts the exact byte count into the message of a failed case.
    SCOPED_TRACE(FormatWideThousands(c.bytes, german));
    EXPECT_EQ(SizeWithUnit(c.bytes, c.formats), c.text);
  }
}

TEST(Formats, CountWithUnitIsWholeWithOneDecimal) {
  const DisplayFormats german = GermanFormats();
  const DisplayFormats english{"M/d/yyyy", "h:mm:ss tt", ",", "."};
  struct Case {
    std::uint64_t count;
    const DisplayFormats& formats;
    const char* text;
  };
  // Units go in steps of 1000 here. 999,949 is cut to 999,9 Tsd., while 999,950 would round to
  // 1000,0 and so becomes 1,0 Mio. The unit words stay German with English formats; only the
  // separator follows them.
  const Case cases[] = {
      {999, german, ""},
      {1000, german, "1,0 Tsd."},
      {999949, german, "999,9 Tsd."},
      {999950, german, "1,0 Mio."},
      {1000000000, german, "1,0 Mrd."},
      {4294967295, german, "4,3 Mrd."},
      {4294967295, english, "4.3 Mrd."},
      {std::numeric_limits<std::uint64_t>::max(), german, "18,4 Trio."},
  };
  for (const Case& c : cases) EXPECT_EQ(CountWithUnit(c.count, c.formats), c.text) << c.count;
}

// Only an exact midnight drops the time: two seconds past it the whole time is shown again.
TEST(Formats, DateTimeToTextLeavesOutMidnight) {
  const DisplayFormats german = GermanFormats();
  EXPECT_EQ(DateTimeToText({2024, 3, 5, 14, 5, 38}, german), "05.03.2024 14:05:38");
  EXPECT_EQ(DateTimeToText({2024, 3, 5, 0, 0, 0}, german), "05.03.2024");
  EXPECT_EQ(DateTimeToText({2024, 3, 5, 0, 0, 2}, german), "05.03.2024 00:00:02");
}

TEST(Formats, DateFieldHasHoursAndMinutesAlsoAtMidnight) {
  IN_UTC();
  // The time comes from the long time format without its seconds, and the whole field is in lower
  // case, hence "pm" and "märz".
  const DisplayFormats german = GermanFormats();
  EXPECT_EQ(DateField(kAfternoon, german), "05.03.2024 14:05");
  EXPECT_EQ(DateField(kMidnight, german), "05.03.2024 00:00");
  EXPECT_EQ(DateField(0, german), "01.01.1970 00:00");  // before the packed range: the true date
  EXPECT_EQ(DateField(kAfternoon, {"MM/dd/yyyy", "h:mm:ss tt", ","}), "03/05/2024 2:05 pm");
  EXPECT_EQ(DateField(kAfternoon, {"d. MMMM yyyy", "HH:mm:ss", "."}), "5. m\xC3\xA4rz 2024 14:05");
#ifndef _WIN32
  {
    // POSIX zones count westwards, so CET-1 is one hour ahead of UTC. 5 March lies before the
    // change on the last Sunday of the month, which makes 14:05 UTC 15:05 here.
    InTimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(DateField(kAfternoon, german), "05.03.2024 15:05");  // local time
  }
#endif
}

// File systems such as tmpfs take any 64-bit time.
TEST(Formats, DateFieldOfTimesFarFromToday) {
  IN_UTC();
  const DisplayFormats german = GermanFormats();
  const DisplayFormats weekday{"ddd dd.MM.yyyy", "HH:mm:ss", "."};
  // The weekday: 1969-12-31 was a Wednesday; -1e11 s is 1,157,408 days before a Thursday.
  EXPECT_EQ(DateField(-1, weekday), "mi 31.12.1969 23:59");
#ifdef _WIN32
  // A Windows file time begins in 1601: earlier ones read as the earliest date.
  EXPECT_EQ(DateField(-100000000000, german), "01.01.1980 00:00");
  // This is the first moment a file time can express; one second earlier falls back to 1980.
  EXPECT_EQ(DateField(-11644473600, german), "01.01.1601 00:00");
  EXPECT_EQ(DateField(-11644473601, german), "01.01.1980 00:00");
#else
  // The 1,157,408 days are exactly 165,344 weeks, so the weekday is again a Thursday. Only the
  // weekday is compared, not the text of a year before year 1.
  EXPECT_EQ(DateField(-100000000000, weekday).substr(0, 3), "do ");
  EXPECT_EQ(DateField(-100000000000 - 86400, weekday).substr(0, 3), "mi ");
#endif
  // A year the calendar routines cannot hold reads as the earliest date, as one they reject.
  EXPECT_EQ(DateField(67768036191676799, german), "01.01.1980 00:00");  // year 2^31 + 1899
  // Here even tm_year, an int counted from 1900, cannot hold the year; the value before still fits
  // there but not as a full year in an int.
  EXPECT_EQ(DateField(std::numeric_limits<std::int64_t>::max(), german), "01.01.1980 00:00");
}

TEST(Formats, FoundFileTextIsLowerCasedFields) {
  IN_UTC();
  const DisplayFormats german = GermanFormats();
  // Name, directory, size and date are joined by \x01. The size is a plain number without
  // grouping. The literal is split after each \x01 because a following digit would be read as part
  // of the escape.
  EXPECT_EQ(FoundFileText(NewFoundFile("/Temp/", "Report.TMP", 1536, kAfternoon), german),
            std::string("report.tmp\x01/temp/\x01"
                        "1536\x01"
                        "05.03.2024 14:05"));
  // Upper-case umlauts stay; a 3 GiB file keeps its true size.
  EXPECT_EQ(FoundFileText(NewFoundFile("/D/", "\xC3\x84RGER.BAK", 3221225472LL, kMidnight), german),
            std::string("\xC3\x84rger.bak\x01/d/\x01"
                        "3221225472\x01"
                        "05.03.2024 00:00"));
}

TEST(Formats, MarkedKilobytes) {
  const DisplayFormats german = GermanFormats();
  FoundFileList found;
  found.append(NewFoundFile("/", "a.tmp", 600, 0));
  found.append(NewFoundFile("/", "b.tmp", 423, 0));
  found.append(NewFoundFile("/", "c.tmp", 1048576, 0));
  found.append(NewFoundFile("/", "d.tmp", 3221225472LL, 0));
  EXPECT_EQ(MarkedKilobytesText(found, german), "0");
  found.setMarked(0, true);
  found.setMarked(1, true);
  EXPECT_EQ(MarkedKilobytesText(found, german), "0");  // 1,023 bytes
  found.setMarked(0, false);
  found.setMarked(1, false);
  found.setMarked(2, true);
  // Marks are moved from file to file, so this counts only the third: 1,048,576 / 1024 = 1,024.
  EXPECT_EQ(MarkedKilobytesText(found, german), "1.024");
  found.setMarked(2, false);
  found.setMarked(3, true);
  EXPECT_EQ(MarkedKilobytesText(found, german), "3.145.728");

  // Three files of 2^63-1 bytes and one of 2 KB: exact, not wrapped.
  FoundFileList largest;
  for (const char* name : {"a.tmp", "b.tmp", "c.tmp"})
    largest.append(NewFoundFile("/", name, std::numeric_limits<std::int64_t>::max(), 0));
  largest.append(NewFoundFile("/", "d.tmp", 2048, 0));
  largest.setAllMarked(true);
  // The sum is 3 * 2^63 + 2045 bytes, which is 3 * 2^53 KB and 1.997 more. Rounding down after
  // adding gives the 977 at the end.
  EXPECT_EQ(MarkedKilobytesText(largest, german), "27.021.597.764.222.977");
}

}  // namespace
}  // namespace mosswick
