#include <windows.h>

#include <string>
#include <vector>

#include "scan/Drives.h"
#include "win32/WideText.h"

namespace mosswick {

namespace {

DriveKind KindOf(UINT type) {
  switch (type) {
    case DRIVE_FIXED:
      return DriveKind::Fixed;
    case DRIVE_REMOVABLE:
      return DriveKind::Removable;
    case DRIVE_REMOTE:
      return DriveKind::Network;
    case DRIVE_CDROM:
      return DriveKind::Optical;
    default:  // RAM disks, and drives the system cannot tell
      return DriveKind::Other;
  }
}

std::string LabelOf(const wchar_t* root, DriveKind kind) {
  // A share that does not answer would hold up the drive list; its name says enough.
  if (kind == DriveKind::Network) return {};
  wchar_t label[MAX_PATH + 1];
  if (!::GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0))
    return {};
  return TextFromWide(label);
}

}  // namespace

std::vector<Drive> ListDrives() {
  // An empty card reader or disc drive must not bring up the system's "insert a disk" box.
  DWORD oldMode = 0;
  ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
  std::vector<Drive> drives;
  std::wstring roots(128, L'\0');
  DWORD length = ::GetLogicalDriveStringsW(static_cast<DWORD>(roots.size()), roots.data());
  if (length > roots.size()) {
    roots.resize(length);
    length = ::GetLogicalDriveStringsW(static_cast<DWORD>(roots.size()), roots.data());
  }
  for (const wchar_t* root = roots.c_str(); length > 0 && *root; root += std::wcslen(root) + 1) {
    const UINT type = ::GetDriveTypeW(root);
    if (type == DRIVE_NO_ROOT_DIR) continue;  // a letter with nothing behind it
    const DriveKind kind = KindOf(type);
    // Letters in lower case, as the start directory "c:\" has it and the list shows paths.
    std::string text = TextFromWide(root);
    if (text.size() == 3 && text[0] >= 'A' && text[0] <= 'Z')
      text[0] = static_cast<char>(text[0] + 32);
    drives.push_back(Drive{std::move(text), LabelOf(root, kind), kind});
  }
  ::SetThreadErrorMode(oldMode, nullptr);
  return drives;
}

std::string StartDirectory() {
  return "c:\\";
}

}  // namespace mosswick
