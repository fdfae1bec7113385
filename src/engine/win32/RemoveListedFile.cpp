// Deletion by handle: the file is opened without following a reparse point, checked on that
// handle (same volume, file index and creation time; read-only bit clear) and deleted through
// the same handle, so nothing can come between the check and the deletion. The directories on
// the way are opened one by one, none of them a reparse point, and held without delete sharing
// until the end, so none of them can be renamed or replaced meanwhile.
#include "deletion/RemoveListedFile.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "scan/FoundFiles.h"
#include "win32/FileTimes.h"
#include "win32/WideText.h"

namespace mosswick {

namespace {

class Handles {
 public:
  Handles() = default;
  Handles(const Handles&) = delete;
  Handles& operator=(const Handles&) = delete;
  ~Handles() {
    for (auto it = handles_.rbegin(); it != handles_.rend(); ++it) ::CloseHandle(*it);
  }
  bool hold(HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE) return false;
    handles_.push_back(handle);
    return true;
  }

 private:
  std::vector<HANDLE> handles_;
};

bool IsRealDirectory(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  return ::GetFileInformationByHandle(handle, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

HANDLE OpenDirectory(const std::wstring& path, bool followReparsePoints) {
  const DWORD flags =
      FILE_FLAG_BACKUP_SEMANTICS | (followReparsePoints ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  return ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
}

// "x:\" or "\\server\share\": the part of the directory that is reached as the system names it.
std::size_t RootLength(std::wstring_view directory) {
  if (directory.size() >= 3 && directory[1] == L':' && directory[2] == L'\\' &&
      ((directory[0] >= L'a' && directory[0] <= L'z') ||
       (directory[0] >= L'A' && directory[0] <= L'Z')))
    return 3;
  if (directory.starts_with(L"\\\\") && !directory.starts_with(L"\\\\?\\") &&
      !directory.starts_with(L"\\\\.\\")) {
    const std::size_t server = directory.find(L'\\', 2);
    if (server == std::wstring_view::npos || server == 2) return 0;
    const std::size_t share = directory.find(L'\\', server + 1);
    if (share == std::wstring_view::npos || share == server + 1) return 0;
    return share + 1;
  }
  return 0;
}

// Opens every directory below the root without following a reparse point and holds it. Gives
// the directory's long path, or nothing.
bool WalkToDirectory(std::wstring_view directory, std::size_t rootLength, Handles& held,
                     std::wstring& path) {
  path = LongPath(directory.substr(0, rootLength));
  const HANDLE root = OpenDirectory(path, true);
  if (!held.hold(root) || !IsRealDirectory(root)) return false;
  for (std::size_t begin = rootLength; begin < directory.size();) {
    const std::size_t end = directory.find(L'\\', begin);
    const std::wstring_view piece = directory.substr(begin, end - begin);
    begin = end + 1;
    if (piece.empty()) continue;  // doubled separators
    path.append(piece).push_back(L'\\');
    const HANDLE next = OpenDirectory(path, false);
    if (!held.hold(next) || !IsRealDirectory(next)) return false;
  }
  return true;
}

// Windows 10's class, which these headers offer only to a newer target.
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

bool MarkForDeletion(HANDLE file) {
  // The name goes at once, even while another program still has the file open.
  FILE_DISPOSITION_INFO_EX now{FILE_DISPOSITION_FLAG_DELETE |
                               FILE_DISPOSITION_FLAG_POSIX_SEMANTICS};
  if (::SetFileInformationByHandle(file, kFileDispositionInfoEx, &now, sizeof now)) return true;
  const DWORD error = ::GetLastError();
  if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED &&
      error != ERROR_INVALID_FUNCTION)
    return false;
  // Older systems and file systems: gone when the last handle closes.
  FILE_DISPOSITION_INFO disposition{TRUE};
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace

RemoveOutcome RemoveListedFile(const ListedFile& entry) {
  const std::string_view name = entry.name();
  std::wstring directory, wideName;
  if (!WideFromText(entry.directory(), directory) || !WideFromText(name, wideName) ||
      entry.directory().find('\0') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos || name.empty() || name == "." || name == ".." ||
      name.find_first_of("\\/") != std::string_view::npos || directory.empty() ||
      directory.back() != L'\\' || directory.find(L'/') != std::wstring::npos)
    return RemoveOutcome::BadEntry;
  const std::size_t rootLength = RootLength(directory);
  if (rootLength == 0) return RemoveOutcome::BadEntry;
  // Long paths take every component literally: "." and ".." would name no directory.
  for (std::size_t at = rootLength; at < directory.size();) {
    const std::size_t end = directory.find(L'\\', at);
    const std::wstring_view piece(directory.data() + at, end - at);
    if (piece == L"." || piece == L"..") return RemoveOutcome::BadEntry;
    at = end + 1;
  }

  Handles held;
  std::wstring path;
  if (!WalkToDirectory(directory, rootLength, held, path))
    return RemoveOutcome::DirectoryUnreachable;

  const HANDLE file =
      ::CreateFileW((path + wideName).c_str(), DELETE | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    switch (::GetLastError()) {
      case ERROR_FILE_NOT_FOUND:
        return RemoveOutcome::Missing;
      case ERROR_PATH_NOT_FOUND:
        return RemoveOutcome::DirectoryUnreachable;
      default:  // in use without delete sharing, no right to delete
        return RemoveOutcome::Refused;
    }
  }
  held.hold(file);

  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file, &info)) return RemoveOutcome::Refused;
  const std::uint64_t index =
      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  const std::int64_t size = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  if (info.dwVolumeSerialNumber != entry.device || index != entry.inode)
    return RemoveOutcome::NotSameFile;
  if (entry.birth != 0 ? NanosecondsOf(info.ftCreationTime) != entry.birth
                       : size != entry.size || SecondsOf(info.ftLastWriteTime) != entry.mtime)
    return RemoveOutcome::NotSameFile;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return RemoveOutcome::IsDirectory;
  // The system would refuse it too; checked here so that it is refused on this handle.
  if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) return RemoveOutcome::WriteProtected;
  if (!MarkForDeletion(file)) return RemoveOutcome::Refused;
  return RemoveOutcome::Removed;
}

}  // namespace mosswick
