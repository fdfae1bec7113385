#pragma once
// What tells a listed file from a new one that was given its freed inode again: the birth time
// where the file system keeps one, else the file system's handle for the file, which holds the
// inode's generation number (counted up or drawn anew each time the inode is handed out).

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>

namespace mosswick {

constexpr unsigned kStatxMask = STATX_BASIC_STATS | STATX_BTIME | STATX_MNT_ID;

// Nanoseconds since the epoch; 0 when the file system gives none.
inline std::int64_t BirthOf(const struct statx& st) {
  if (!(st.stx_mask & STATX_BTIME)) return 0;
  return static_cast<std::int64_t>(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec;
}

// A digest of the handle of `name` in the directory `directoryFd` (the entry itself, never a
// link's target); 0 where the file system hands out none.
inline std::uint64_t HandleDigestAt(int directoryFd, const char* name) {
  alignas(struct file_handle) unsigned char storage[sizeof(struct file_handle) + MAX_HANDLE_SZ];
  auto* const handle = reinterpret_cast<struct file_handle*>(storage);
  handle->handle_bytes = MAX_HANDLE_SZ;
  int mountId;
  if (::name_to_handle_at(directoryFd, name, handle, &mountId, 0) != 0) return 0;
  std::uint64_t digest = 0xcbf29ce484222325ull;  // FNV-1a over the type and the bytes
  const auto mix = [&digest](unsigned char byte) { digest = (digest ^ byte) * 0x100000001b3ull; };
  for (int shift = 0; shift < 32; shift += 8)
    mix(static_cast<unsigned char>(static_cast<unsigned>(handle->handle_type) >> shift));
  for (unsigned i = 0; i < handle->handle_bytes && i < MAX_HANDLE_SZ; ++i)
    mix(storage[sizeof(struct file_handle) + i]);
  return digest == 0 ? 1 : digest;
}

}  // namespace mosswick
