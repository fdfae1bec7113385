/*
 * Reads one directory through Win32 calls: an open handle pins the directory and supplies its
 * identity, while entries are listed and opened by the path stored beside it. The open functions
 * first drop what was held, then open a new handle and hand it to adopt, which either takes it
 * over or closes it. After that, next starts a search on its first call and steps it on later
 * ones, and status can fall back on the entry that search stands at. Ending the listing leaves
 * handle and path in place, so children, parent and details stay reachable.
 */
#include "win32/DirectoryHandle.h"

#include <windows.h>

#include <utility>

#include "win32/FileTimes.h"
#include "win32/WideText.h"

namespace mosswick {

// The find handle stays INVALID_HANDLE_VALUE until a search has really started, so the destructor
// closes only a search that exists.
struct DirectoryHandle::Listing {
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW data{};
  std::string name;  // the current entry's

  ~Listing() {
    if (find != INVALID_HANDLE_VALUE) ::FindClose(find);
  }
};

// Defined here because the header only declares Listing, and delete needs the complete type to run
// its destructor.
void DirectoryHandle::EndListing::operator()(Listing* listing) const {
  delete listing;
}

namespace {

// Read and write sharing only: while the walk is inside a directory nobody can rename or remove
// it, so the path it lists by keeps naming the directory it checked.
constexpr DWORD kDirectoryShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
// Entries are opened just to read attributes, so other programs' use of them is not restricted,
// deletion included.
constexpr DWORD kAnyShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS. Without following, a reparse
// point is opened as itself, and adopt then recognises and rejects it.
HANDLE OpenDirectory(const std::wstring& path, bool followReparsePoints) {
  const DWORD flags =
      FILE_FLAG_BACKUP_SEMANTICS | (followReparsePoints ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  return ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                       kDirectoryShare, nullptr, OPEN_EXISTING, flags, nullptr);
}

// The entry itself: a reparse point is opened, never what it points to.
HANDLE OpenEntry(const std::wstring& path, bool followReparsePoints) {
  // With followReparsePoints set the flag is left out and the system opens the final target, which
  // linkLeadsToRegularFile and ResolvedDirectoryPath rely on.
  const DWORD flags =
      FILE_FLAG_BACKUP_SEMANTICS | (followReparsePoints ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  return ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kAnyShare, nullptr, OPEN_EXISTING, flags,
                       nullptr);
}

// What a walk does with an entry, from its attribute bits.
EntryType WalkTypeOf(DWORD attributes) {
  // The hidden bit counts for directories alone: 0x12 (directory, hidden) gives Other, while a
  // file with 0x02 (hidden) is still Regular.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    constexpr DWORD kNotEntered =
        FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    return (attributes & kNotEntered) ? EntryType::Other : EntryType::Directory;
  }
  return (attributes & FILE_ATTRIBUTE_SYSTEM) ? EntryType::Other : EntryType::Regular;
}

EntryType OwnTypeOf(DWORD attributes) {
  // Tested first because a junction carries the directory bit as well and would otherwise pass for
  // a real directory.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryType::Symlink;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryType::Directory : EntryType::Regular;
}

// High word 1 and low word 2 give 0x100000002. The index identifies a file only together with its
// volume's serial number.
std::uint64_t FileIndexOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

bool InformationOf(const std::wstring& path, bool follow, BY_HANDLE_FILE_INFORMATION& info) {
  const HANDLE handle = OpenEntry(path, follow);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool ok = ::GetFileInformationByHandle(handle, &info);
  ::CloseHandle(handle);
  return ok;
}

// The path without the "\\?\" that long paths carry, as a user writes it.
std::wstring UserPath(std::wstring path) {
  // The UNC form must be tested first, since the shorter prefix matches it too.
  // "\\?\UNC\server\share" loses 8 characters and becomes "\\server\share"; "\\?\C:\x" loses 4 and
  // becomes "C:\x".
  if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
  if (path.starts_with(L"\\\\?\\")) return path.substr(4);
  return path;
}

// The directory's own path, reparse points resolved, in long form, ending with '\'.
bool FinalPathOf(HANDLE handle, std::wstring& path) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return false;
    // On success the call returns the length without the terminating NUL; when the buffer is too
    // small, it returns the size needed with it. A result below the buffer size therefore means
    // the path is complete, and otherwise the loop retries with more room.
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.assign(length + 1, L'\0');
  }
  path = LongPath(UserPath(std::move(buffer)));
  if (path.back() != L'\\') path += L'\\';
  return true;
}

bool FullPathOf(const std::string& text, std::wstring& full) {
  std::wstring wide;
  // An embedded NUL is refused because the system calls take c_str() and would silently work on
  // the shortened path.
  if (text.empty() || !WideFromText(text, wide) || wide.find(L'\0') != std::wstring::npos)
    return false;
  // Windows does not normalise a path with this prefix, so it is taken exactly as given.
  if (wide.starts_with(L"\\\\?\\")) {
    full = std::move(wide);
    return true;
  }
  const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return false;
  full.assign(length, L'\0');
  const DWORD written = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  // The first call counted the terminating NUL and this one does not, so a result of length or
  // more means the path grew between the two calls.
  if (written == 0 || written >= length) return false;
  full.resize(written);
  full = LongPath(full);
  return true;
}

}  // namespace

void DirectoryHandle::CloseDirectory::operator()(void* handle) const {
  ::CloseHandle(handle);
}

// Resets all that next and readError depend on, so the object can be opened again. The device and
// inode values are left behind and mean something only while isOpen() is true.
void DirectoryHandle::close() {
  listing_.reset();
  handle_.reset();
  path_.clear();
  finished_ = false;
  readError_ = 0;
}

// Owns the handle from the call on: it is either stored or closed. The caller must pass a
// non-empty path, and must make no other system call after a failed open, because the error code
// is fetched here.
int DirectoryHandle::adopt(void* handle, std::wstring path) {
  if (handle == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info)) {
    // Saved before CloseHandle, which may overwrite the thread's last error.
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    return static_cast<int>(error);
  }
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    ::CloseHandle(handle);
    return ERROR_DIRECTORY;
  }
  handle_.reset(handle);
  path_ = std::move(path);
  if (path_.back() != L'\\') path_ += L'\\';
  device_ = info.dwVolumeSerialNumber;
  inode_ = FileIndexOf(info);
  return 0;
}

// A volume mounted in a folder is a reparse point and never entered; another volume is told by
// its serial number.
bool DirectoryHandle::onOtherMount(const DirectoryHandle& other) const {
  return device_ != other.device_;
}

bool DirectoryHandle::onOtherMount(const EntryStatus& entry) const {
  return device_ != entry.device;
}

int DirectoryHandle::openPath(const std::string& path) {
  close();
  std::wstring full;
  if (!FullPathOf(path, full)) return ERROR_INVALID_NAME;
  const HANDLE handle = OpenDirectory(full, true);
  // Checked here and not left to adopt, because FinalPathOf makes system calls that could replace
  // the error code.
  if (handle == INVALID_HANDLE_VALUE) return static_cast<int>(::GetLastError());
  // Listed by its own path from here on: a reparse point on the way is not looked up again.
  std::wstring final;
  if (!FinalPathOf(handle, final)) final = full;
  return adopt(handle, std::move(final));
}

// close() runs before parent is read, so parent must be a different object; the same holds for
// child in openParentOf.
int DirectoryHandle::openChild(const DirectoryHandle& parent, const char* name) {
  close();
  std::wstring wide;
  if (!parent.handle_ || !WideFromText(name, wide)) return ERROR_INVALID_NAME;
  std::wstring path = parent.path_ + wide;
  const HANDLE handle = OpenDirectory(path, false);  // before the path moves into adopt
  return adopt(handle, std::move(path));
}

int DirectoryHandle::openParentOf(const DirectoryHandle& child, std::uint64_t device,
                                  std::uint64_t inode) {
  close();
  if (!child.handle_) return ERROR_INVALID_HANDLE;
  std::wstring path = child.path_;
  // Drops the trailing backslash so that rfind finds the one before the last name: "C:\a\b\"
  // becomes "C:\a\b" and is then cut to "C:\a\".
  path.pop_back();
  const std::size_t cut = path.rfind(L'\\');
  if (cut == std::wstring::npos) return ERROR_PATH_NOT_FOUND;
  path.resize(cut + 1);
  const HANDLE handle = OpenDirectory(path, false);
  if (const int error = adopt(handle, std::move(path))) return error;
  // The path is only text and may by now name another directory, so volume and file index decide.
  // On a mismatch the handle is closed again and the caller never works in the wrong place.
  if (device_ != device || inode_ != inode) {
    close();
    return ERROR_PATH_NOT_FOUND;
  }
  return 0;
}

// The returned name points into the listing, so releaseBuffer and close invalidate it as well as
// the following call.
bool DirectoryHandle::next(const char*& name, std::size_t& length, EntryType& type) {
  if (!handle_ || finished_) return false;
  if (!listing_) {
    listing_.reset(new Listing);
    listing_->find = ::FindFirstFileExW((path_ + L"*").c_str(), FindExInfoBasic, &listing_->data,
                                        FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (listing_->find == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      // A drive's root has no "." entry, so an empty one reports that nothing was found; that is a
      // normal end, not a read error.
      if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES)
        readError_ = static_cast<int>(error);
      releaseBuffer();
      return false;
    }
  } else if (!::FindNextFileW(listing_->find, &listing_->data)) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_NO_MORE_FILES) readError_ = static_cast<int>(error);
    releaseBuffer();
    return false;
  }
  listing_->name = TextFromWide(listing_->data.cFileName);
  name = listing_->name.c_str();
  length = listing_->name.size();
  type = WalkTypeOf(listing_->data.dwFileAttributes);
  return true;
}

void DirectoryHandle::releaseBuffer() {
  listing_.reset();
  // Without this mark, next would take the missing listing for one not yet begun and start again
  // from the first entry.
  finished_ = true;
}

// Opens the entry for exact details. The fallback works only for the entry next returned last, and
// no longer after releaseBuffer.
bool DirectoryHandle::status(const char* name, EntryStatus& out) const {
  std::wstring wide;
  if (!handle_ || !WideFromText(name, wide)) return false;
  BY_HANDLE_FILE_INFORMATION info;
  if (InformationOf(path_ + wide, false, info)) {
    out.type = OwnTypeOf(info.dwFileAttributes);
    out.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                         info.nFileSizeLow);
    out.mtime = SecondsOf(info.ftLastWriteTime);
    out.device = info.dwVolumeSerialNumber;
    out.inode = FileIndexOf(info);
    out.birth = NanosecondsOf(info.ftCreationTime);
    out.ownerWritable = !(info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    return true;
  }
  // The system's own files (a page file) cannot be opened even for their attributes; the listing
  // still tells what they are. Without their identity no deletion takes them.
  if (!listing_ || listing_->name != name) return false;
  const WIN32_FIND_DATAW& data = listing_->data;
  out.type = OwnTypeOf(data.dwFileAttributes);
  out.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                       data.nFileSizeLow);
  out.mtime = SecondsOf(data.ftLastWriteTime);
  // Find data carries no volume or file index, so the directory's own volume is used and the index
  // is 0.
  out.device = device_;
  out.inode = 0;
  out.birth = NanosecondsOf(data.ftCreationTime);
  out.ownerWritable = !(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
  return true;
}

// Every Windows file system the walk meets keeps a creation time; without one (a share that
// reports none) deletion compares size and last-write time.
void DirectoryHandle::fillHandle(const char*, EntryStatus& out) const {
  out.handle = 0;
}

// A link whose target is missing cannot be opened and gives false. targetWritable is written only
// when the result is true.
bool DirectoryHandle::linkLeadsToRegularFile(const char* name, bool* targetWritable) const {
  std::wstring wide;
  BY_HANDLE_FILE_INFORMATION info;
  if (!handle_ || !WideFromText(name, wide) || !InformationOf(path_ + wide, true, info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  if (targetWritable) *targetWritable = !(info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
  return true;
}

bool OutOfResources(int error) {
  return error == ERROR_TOO_MANY_OPEN_FILES || error == ERROR_NOT_ENOUGH_MEMORY ||
         error == ERROR_OUTOFMEMORY || error == ERROR_NO_SYSTEM_RESOURCES;
}

// An error not listed gives true; a sharing violation, for instance, reaches the default.
bool LeavesDirectoryUnread(int error) {
  switch (error) {
    case 0:
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:  // no directory now, or a reparse point, which is never entered
      return false;
    default:
      return true;
  }
}

std::string ResolvedDirectoryPath(const std::string& path) {
  std::wstring full;
  if (!FullPathOf(path, full)) return path;
  // Needs only the right to read attributes, not to list the directory. If any step fails, the
  // caller gets its own text back unchanged; otherwise the result ends with a backslash.
  const HANDLE handle = OpenEntry(full, true);
  if (handle == INVALID_HANDLE_VALUE) return path;
  std::wstring final;
  const bool ok = FinalPathOf(handle, final);
  ::CloseHandle(handle);
  return ok ? TextFromWide(UserPath(std::move(final))) : path;
}

}  // namespace mosswick
