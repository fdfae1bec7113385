#pragma once
// Windows file times (100 ns since 1601, UTC) and the engine's times since 1970.

#include <windows.h>

#include <cstdint>

namespace mosswick {

inline constexpr std::int64_t kTicksPerSecond = 10000000;
inline constexpr std::int64_t kEpochTicks = 11644473600LL * kTicksPerSecond;  // 1601 -> 1970

inline std::int64_t TicksOf(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
}
inline FILETIME FileTimeOfTicks(std::int64_t ticks) {
  const auto bits = static_cast<std::uint64_t>(ticks);
  return FILETIME{static_cast<DWORD>(bits), static_cast<DWORD>(bits >> 32)};
}
// Whole seconds since 1970, rounded down as a file system with second resolution would.
inline std::int64_t SecondsOf(const FILETIME& time) {
  const std::int64_t ticks = TicksOf(time) - kEpochTicks;
  return ticks >= 0 ? ticks / kTicksPerSecond : -((-ticks + kTicksPerSecond - 1) / kTicksPerSecond);
}
inline std::int64_t NanosecondsOf(const FILETIME& time) {
  return (TicksOf(time) - kEpochTicks) * 100;
}

// The packed local date and time the system makes of a file time (FileTimeToLocalFileTime,
// FileTimeToDosDateTime); a time before 1980 or after 2107 is held at the nearer end.
std::uint32_t PackedLocalTime(const FILETIME& time);

}  // namespace mosswick
