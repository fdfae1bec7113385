#pragma once
// A file's birth time from statx, where the file system keeps one. Together with device and
// inode it tells a listed file from a new one that was given the freed inode again.

#include <sys/stat.h>

#include <cstdint>

namespace mosswick {

constexpr unsigned kStatxMask = STATX_BASIC_STATS | STATX_BTIME;

// Nanoseconds since the epoch; 0 when the file system gives none.
inline std::int64_t BirthOf(const struct statx& st) {
  if (!(st.stx_mask & STATX_BTIME)) return 0;
  return static_cast<std::int64_t>(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec;
}

}  // namespace mosswick
