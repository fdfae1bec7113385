#include <climits>
#include <ctime>

#include "text/FileTime.h"

namespace mosswick {

DateTime LocalDateTime(std::int64_t secondsSinceEpoch) {
  const std::time_t when = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm parts{};
  // Years past what an int holds read as the earliest date, as times the C library rejects.
  if (::localtime_r(&when, &parts) == nullptr || parts.tm_year > INT_MAX - 1900) return DateTime{};
  return DateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                  parts.tm_hour,        parts.tm_min,     parts.tm_sec == 60 ? 59 : parts.tm_sec};
}

}  // namespace mosswick
