// The settings in the registry of the current user, through the wide-character calls. Values
// are read with their type and native bytes and go through the same read rules as the settings
// file elsewhere, so both read alike.
#include "settings/Registry.h"

#include <windows.h>

#include <string_view>

#include "win32/WideText.h"

namespace mosswick {

namespace {

// The key's path below the root as the registry takes it, or nothing for a path no key can have.
bool KeyPath(std::string_view key, std::wstring& path) {
  if (key.starts_with('\\')) key.remove_prefix(1);
  if (key.ends_with('\\')) key.remove_suffix(1);
  if (key.starts_with('\\') || key.find("\\\\") != std::string_view::npos ||
      key.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
    return false;
  return WideFromText(key, path);
}

bool ValueName(const std::string& name, std::wstring& wide) {
  return name.find('\0') == std::string::npos && WideFromText(name, wide);
}

// The value's type and bytes; false when it does not exist or cannot be queried.
bool QueryValue(HKEY key, const std::wstring& name, RegistryValue& value) {
  DWORD type = REG_NONE, size = 0;
  if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return false;
  for (;;) {  // the value may grow between the two calls
    value.data.assign(size, '\0');
    DWORD got = size;
    const LSTATUS status = ::RegQueryValueExW(key, name.c_str(), nullptr, &type,
                                              reinterpret_cast<BYTE*>(value.data.data()), &got);
    if (status == ERROR_MORE_DATA) {
      size = got;
      continue;
    }
    if (status != ERROR_SUCCESS) return false;
    value.data.resize(got);
    value.type = type;
    return true;
  }
}

void SetValue(HKEY key, const std::string& name, DWORD type, const std::string& data) {
  std::wstring wide;
  if (!key || !ValueName(name, wide) ||
      ::RegSetValueExW(key, wide.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size())) != ERROR_SUCCESS)
    ThrowCannotSet(name);
}

}  // namespace

struct Registry::Store {
  HKEY key = nullptr;  // the open key
};

Registry::Registry() : store_(std::make_unique<Store>()) {}

Registry::~Registry() {
  CloseKey();
}

const std::string& Registry::StorePath() const {
  static const std::string root = "HKEY_CURRENT_USER";
  return root;
}

bool Registry::KeyExists(const std::string& key) {
  std::wstring path;
  HKEY opened = nullptr;
  if (!KeyPath(key, path) ||
      ::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS)
    return false;
  ::RegCloseKey(opened);
  return true;
}

bool Registry::OpenKey(const std::string& key, bool canCreate) {
  CloseKey();
  std::wstring path;
  if (!KeyPath(key, path)) return false;
  HKEY opened = nullptr;
  const LSTATUS status =
      canCreate
          ? ::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &opened, nullptr)
          : ::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &opened);
  if (status != ERROR_SUCCESS) return false;
  store_->key = opened;
  return true;
}

std::string Registry::ReadString(const std::string& name) {
  RegistryValue value;
  std::wstring wide;
  const bool found = store_->key && ValueName(name, wide) && QueryValue(store_->key, wide, value);
  return StringFromValue(found ? &value : nullptr, name);
}

std::int32_t Registry::ReadInteger(const std::string& name) {
  RegistryValue value;
  std::wstring wide;
  const bool found = store_->key && ValueName(name, wide) && QueryValue(store_->key, wide, value);
  return IntegerFromValue(found ? &value : nullptr, name);
}

void Registry::WriteString(const std::string& name, const std::string& value) {
  std::string data = EncodeRegistryString(value);
  data.append(2, '\0');
  SetValue(store_->key, name, REG_SZ, data);
}

void Registry::WriteInteger(const std::string& name, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::string data;
  for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>(bits >> (8 * i)));
  SetValue(store_->key, name, REG_DWORD, data);
}

void Registry::CloseKey() {
  if (store_->key) ::RegCloseKey(store_->key);
  store_->key = nullptr;
}

void Registry::BeginGroup() {}

void Registry::CommitGroup() {}

}  // namespace mosswick
