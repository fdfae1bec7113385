// Local time as the system gives it: FileTimeToLocalFileTime, which applies the time zone's bias
// of today (daylight saving as it is now), as Windows programs of this kind always have.
#include <windows.h>

#include "text/FileTime.h"
#include "win32/FileTimes.h"

namespace mosswick {

namespace {

bool LocalSystemTime(const FILETIME& utc, SYSTEMTIME& local) {
  FILETIME localTime;
  return ::FileTimeToLocalFileTime(&utc, &localTime) && ::FileTimeToSystemTime(&localTime, &local);
}

}  // namespace

DateTime LocalDateTime(std::int64_t secondsSinceEpoch) {
  // Before 1601 or past what a file time holds: the earliest date, as on other systems when the
  // C library rejects a time.
  constexpr std::int64_t kLatest = (INT64_MAX - kEpochTicks) / kTicksPerSecond;
  if (secondsSinceEpoch < -kEpochTicks / kTicksPerSecond || secondsSinceEpoch > kLatest)
    return DateTime{};
  SYSTEMTIME local;
  if (!LocalSystemTime(FileTimeOfTicks(secondsSinceEpoch * kTicksPerSecond + kEpochTicks), local))
    return DateTime{};
  return DateTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

std::uint32_t PackedLocalTime(const FILETIME& time) {
  FILETIME local;
  WORD date = 0, clock = 0;
  if (::FileTimeToLocalFileTime(&time, &local) && ::FileTimeToDosDateTime(&local, &date, &clock))
    return (static_cast<std::uint32_t>(date) << 16) | clock;
  // Outside what the packed form holds: the same clamp as for any other time.
  SYSTEMTIME parts;
  if (!LocalSystemTime(time, parts))
    return PackDateTime(DateTime{TicksOf(time) >= 0 && TicksOf(time) < kEpochTicks ? 1601 : 30000});
  return PackDateTime(
      DateTime{parts.wYear, parts.wMonth, parts.wDay, parts.wHour, parts.wMinute, parts.wSecond});
}

}  // namespace mosswick
