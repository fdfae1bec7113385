/*
 * Builds a scratch directory tree on Windows for tests and deletes it again when the object goes.
 * The constructor makes a fresh directory under the temp folder and keeps its path in root_; the
 * other methods take a path relative to it, with forward slashes, and turn it into a full one
 * through path(). Paths are held as UTF-8 and widened for the system calls. Failures mostly
 * surface as exceptions from Check, while junction answers false when the system refuses.
 */
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "TempTree.h"
#include "scan/DirectoryEntry.h"
#include "win32/FileTimes.h"
#include "win32/WideText.h"

namespace mosswick::testing {

namespace {

std::wstring Wide(const std::string& text) {
  std::wstring wide;
  if (!WideFromText(text, wide)) throw std::runtime_error("not UTF-8: " + text);
  return LongPath(wide);
}

void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what + ": error " + std::to_string(::GetLastError()));
}

// Everything below path, whatever its attributes; reparse points go without their targets.
void RemoveTree(const std::wstring& path) {
  // The path must come without a trailing backslash, since one is added before the wildcard.
  // Results are ignored, so an entry that cannot be deleted stays and the rest is still tried.
  WIN32_FIND_DATAW data;
  const HANDLE find = ::FindFirstFileExW((path + L"\\*").c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, 0);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      // Descending into ".." would climb out of the tree and delete its neighbours.
      if (name == L"." || name == L"..") continue;
      // Windows refuses to delete read-only files, so the attributes are cleared first; data still
      // holds the old ones for the tests below.
      const std::wstring full = path + L"\\" + name;
      ::SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) RemoveTree(full);
        ::RemoveDirectoryW(full.c_str());
      } else {
        ::DeleteFileW(full.c_str());
      }
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
  }
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::RemoveDirectoryW(path.c_str());
}

HANDLE CreateAt(const std::string& full) {
  const HANDLE file = ::CreateFileW(Wide(full).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  Check(file != INVALID_HANDLE_VALUE, "create " + full);
  return file;
}

}  // namespace

TempTree::TempTree() {
  wchar_t temp[MAX_PATH + 1];
  Check(::GetTempPathW(MAX_PATH + 1, temp) > 0, "GetTempPathW");
  for (unsigned attempt = 0;; ++attempt) {
    const std::wstring candidate = std::wstring(temp) + L"mosswick-test-" +
                                   std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(::GetTickCount64() + attempt);
    // Creation fails for an existing name, so success means the directory is new and belongs to
    // this object alone.
    if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
      root_ = ResolvedDirectoryPath(TextFromWide(candidate));
      break;
    }
    // Only a name clash is retried, with the next number; any other error, or a clash at attempt
    // 1000, throws.
    Check(::GetLastError() == ERROR_ALREADY_EXISTS && attempt < 1000, "CreateDirectoryW");
  }
}

TempTree::~TempTree() {
  std::wstring root = Wide(root_);
  // root_ ends with a backslash, which path() relies on when it appends; RemoveTree adds its own.
  root.pop_back();
  RemoveTree(root);
}

std::string TempTree::path(const std::string& relative) const {
  std::string full = root_ + relative;
  for (std::size_t i = root_.size(); i < full.size(); ++i)
    if (full[i] == '/') full[i] = '\\';
  return full;
}

void TempTree::makeParents(const std::string& relative) {
  const std::string full = path(relative);
  // For "a/b/c.tmp" this creates a, then a\b, and leaves the last name alone. Results are ignored
  // because a parent may already exist.
  for (std::size_t at = full.find('\\', root_.size()); at != std::string::npos;
       at = full.find('\\', at + 1))
    ::CreateDirectoryW(Wide(full.substr(0, at)).c_str(), nullptr);
}

std::string TempTree::file(const std::string& relative, std::int64_t size) {
  makeParents(relative);
  const std::string full = path(relative);
  const HANDLE file = CreateAt(full);
  if (size > 0) {
    DWORD ignored;  // sparse where the file system can, so large sizes cost no disk
    ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    // Moving the end of the file sets its size without writing any data. The handle is closed
    // before the check, so a throw does not leave it open.
    const bool ok = ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
    ::CloseHandle(file);
    Check(ok, "size " + full);
  } else {
    ::CloseHandle(file);
  }
  return full;
}

std::string TempTree::fileWithText(const std::string& relative, const std::string& content) {
  makeParents(relative);
  const std::string full = path(relative);
  const HANDLE file = CreateAt(full);
  DWORD written = 0;
  const bool ok =
      ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
      written == content.size();
  ::CloseHandle(file);
  Check(ok, "write " + full);
  return full;
}

std::string TempTree::dir(const std::string& relative) {
  // The added slash turns the last name into a parent too, so makeParents creates it with the
  // rest.
  makeParents(relative + "/");
  return path(relative);
}

std::string TempTree::symlink(const std::string& relative, const std::string& target) {
  makeParents(relative);
  const std::string full = path(relative);
  // The target is converted without LongPath, so a relative target stays relative in the link.
  std::wstring wideTarget;
  Check(WideFromText(target, wideTarget), "target " + target);
  // Wine 8 answers success and makes nothing; the attribute check below tells.
  Check(::CreateSymbolicLinkW(Wide(full).c_str(), wideTarget.c_str(),
                              SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
            ::GetFileAttributesW(Wide(full).c_str()) != INVALID_FILE_ATTRIBUTES,
        "symlink " + full);
  return full;
}

void TempTree::setAttributes(const std::string& relative, unsigned long attributes) {
  Check(::SetFileAttributesW(Wide(path(relative)).c_str(), attributes), "attributes " + relative);
}

bool TempTree::junction(const std::string& relative, const std::string& target) {
  const std::string full = dir(relative);
  // A directory opens only with backup semantics; the reparse flag opens the entry itself instead
  // of following it.
  const HANDLE handle =
      ::CreateFileW(Wide(full).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::wstring substitute, print;
  Check(WideFromText(target, print), "target " + target);
  substitute = L"\\??\\" + print;
  // REPARSE_DATA_BUFFER of a mount point: tag, sizes, then both names, each with its NUL.
  std::vector<unsigned char> buffer(16 + (substitute.size() + print.size() + 2) * 2);
  auto put16 = [&](std::size_t at, std::size_t value) {
    buffer[at] = static_cast<unsigned char>(value);
    buffer[at + 1] = static_cast<unsigned char>(value >> 8);
  };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(buffer.data(), &tag, 4);
  // The data length leaves out the 8-byte header. For the target C:\t, the substitute name has 8
  // characters and the print name 4, so the buffer is 16 + 14 * 2 = 44 bytes and this field 36.
  put16(4, buffer.size() - 8);
  put16(8, 0);
  // Offsets count from byte 16 and lengths leave out the NULs: for C:\t the substitute name has
  // length 16, and the print name has offset 18 and length 8.
  put16(10, substitute.size() * 2);
  put16(12, (substitute.size() + 1) * 2);
  put16(14, print.size() * 2);
  std::memcpy(buffer.data() + 16, substitute.c_str(), (substitute.size() + 1) * 2);
  std::memcpy(buffer.data() + 16 + (substitute.size() + 1) * 2, print.c_str(),
              (print.size() + 1) * 2);
  DWORD ignored;
  const bool ok =
      ::DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(),
                        static_cast<DWORD>(buffer.size()), nullptr, 0, &ignored, nullptr);
  ::CloseHandle(handle);
  return ok;
}

void TempTree::setMtime(const std::string& relative, std::time_t when) {
  const HANDLE handle =
      ::CreateFileW(Wide(path(relative)).c_str(), FILE_WRITE_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  Check(handle != INVALID_HANDLE_VALUE, "open " + relative);
  // Unix seconds are scaled to file time ticks and shifted to that clock's epoch, so 0 becomes
  // kEpochTicks. The access time is set along with the write time; the creation time stays.
  const FILETIME time =
      FileTimeOfTicks(static_cast<std::int64_t>(when) * kTicksPerSecond + kEpochTicks);
  const bool ok = ::SetFileTime(handle, nullptr, &time, &time);
  ::CloseHandle(handle);
  Check(ok, "SetFileTime " + relative);
}

// The attributes are those of the entry itself, so a link counts as existing even when its target
// is gone.
bool TempTree::exists(const std::string& relative) const {
  return ::GetFileAttributesW(Wide(path(relative)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace mosswick::testing
