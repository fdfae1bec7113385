// The directory search of the Windows API itself: FindFirstFileExW and FindNextFileW, with the
// file system's own attribute bits and its own mask matching.
#include <windows.h>

#include "scan/SearchRec.h"
#include "win32/FileTimes.h"
#include "win32/WideText.h"

namespace mosswick {

struct OpenSearch {
  HANDLE find = INVALID_HANDLE_VALUE;
  std::wstring directory;  // long form, ending with '\'
  WIN32_FIND_DATAW data{};

  ~OpenSearch() {
    if (find != INVALID_HANDLE_VALUE) ::FindClose(find);
  }
};

namespace {

// The entry's volume and file index, which FindFirstFileExW does not give; 0 where it cannot
// be opened (the system's own files).
void IdentityOf(const std::wstring& path, TSearchRec& entry) {
  entry.Device = entry.Inode = 0;
  const HANDLE handle = ::CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileInformationByHandle(handle, &info)) {
    entry.Device = info.dwVolumeSerialNumber;
    entry.Inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  }
  ::CloseHandle(handle);
}

// Stores the current entry, or moves on while it holds an excluded bit. Gives 0 or the error
// that ended the listing.
int TakeEntry(TSearchRec& entry, OpenSearch& search) {
  while (search.data.dwFileAttributes & entry.ExcludedAttributes) {
    if (!::FindNextFileW(search.find, &search.data)) return static_cast<int>(::GetLastError());
  }
  const WIN32_FIND_DATAW& data = search.data;
  entry.EntryName = TextFromWide(data.cFileName);
  entry.EntryAttributes = data.dwFileAttributes;
  entry.EntrySize = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
  entry.LastWriteTime = SecondsOf(data.ftLastWriteTime);
  entry.PackedTime = PackedLocalTime(data.ftLastWriteTime);
  IdentityOf(search.directory + data.cFileName, entry);
  return 0;
}

}  // namespace

int FindFirstEntry(const std::string& pathAndMask, std::uint32_t attributes, TSearchRec& entry) {
  CloseSearch(entry);
  const std::size_t cut = pathAndMask.find_last_of("\\/");
  const std::string directory = cut == std::string::npos ? "." : pathAndMask.substr(0, cut + 1);
  entry.Mask = pathAndMask.substr(cut == std::string::npos ? 0 : cut + 1);
  entry.ExcludedAttributes = ~attributes & 0x1E;

  std::wstring wideDirectory, wideMask;
  if (!WideFromText(directory, wideDirectory) || !WideFromText(entry.Mask, wideMask))
    return ERROR_INVALID_NAME;
  const DWORD length = ::GetFullPathNameW(wideDirectory.c_str(), 0, nullptr, nullptr);
  if (length == 0) return static_cast<int>(::GetLastError());
  std::wstring full(length, L'\0');
  full.resize(::GetFullPathNameW(wideDirectory.c_str(), length, full.data(), nullptr));
  if (full.empty() || full.back() != L'\\') full += L'\\';

  auto search = std::make_shared<OpenSearch>();
  search->directory = LongPath(full);
  search->find =
      ::FindFirstFileExW((search->directory + wideMask).c_str(), FindExInfoBasic, &search->data,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search->find == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
  if (const int error = TakeEntry(entry, *search)) return error;  // the search ends with it
  entry.Search = std::move(search);
  return 0;
}

int FindNextEntry(TSearchRec& entry) {
  OpenSearch* search = entry.Search.get();
  if (!search) return ERROR_INVALID_HANDLE;
  if (!::FindNextFileW(search->find, &search->data)) return static_cast<int>(::GetLastError());
  return TakeEntry(entry, *search);
}

void CloseSearch(TSearchRec& entry) {
  entry.Search.reset();
}

}  // namespace mosswick
