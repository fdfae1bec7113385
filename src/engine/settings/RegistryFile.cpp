#include "settings/RegistryFile.h"

#include <algorithm>

#include "text/AsciiCase.h"
#include "text/Utf16.h"

namespace mosswick {

namespace {

// `path` is `parent` or lies below it.
bool isAtOrBelow(std::string_view path, std::string_view parent) {
  if (path.size() == parent.size()) return equalIgnoringAsciiCase(path, parent);
  return path.size() > parent.size() && path[parent.size()] == '\\' &&
         equalIgnoringAsciiCase(path.substr(0, parent.size()), parent);
}

}  // namespace

// ---- RegistryData ----

const RegistryKey* RegistryData::findKey(std::string_view path) const {
  for (const RegistryKey& key : keys_)
    if (equalIgnoringAsciiCase(key.path, path)) return &key;
  return nullptr;
}

bool RegistryData::keyExists(std::string_view path) const {
  return std::any_of(keys_.begin(), keys_.end(),
                     [&](const RegistryKey& key) { return isAtOrBelow(key.path, path); });
}

RegistryKey& RegistryData::createKey(std::string_view path) {
  for (RegistryKey& key : keys_)
    if (equalIgnoringAsciiCase(key.path, path)) return key;
  keys_.push_back(RegistryKey{std::string(path), {}});
  return keys_.back();
}

void RegistryData::deleteKey(std::string_view path) {
  std::erase_if(keys_, [&](const RegistryKey& key) { return isAtOrBelow(key.path, path); });
}

const RegistryValue* RegistryData::findValue(std::string_view keyPath,
                                             std::string_view name) const {
  const RegistryKey* key = findKey(keyPath);
  if (!key) return nullptr;
  for (const RegistryValue& value : key->values)
    if (equalIgnoringAsciiCase(value.name, name)) return &value;
  return nullptr;
}

void RegistryData::setValue(std::string_view keyPath, RegistryValue value) {
  RegistryKey& key = createKey(keyPath);
  for (RegistryValue& existing : key.values) {
    if (equalIgnoringAsciiCase(existing.name, value.name)) {
      existing.type = value.type;  // the name keeps the spelling it was first stored with
      existing.data = std::move(value.data);
      return;
    }
  }
  key.values.push_back(std::move(value));
}

void RegistryData::deleteValue(std::string_view keyPath, std::string_view name) {
  for (RegistryKey& key : keys_)
    if (equalIgnoringAsciiCase(key.path, keyPath))
      std::erase_if(key.values,
                    [&](const RegistryValue& v) { return equalIgnoringAsciiCase(v.name, name); });
}

// ---- strings ----

std::string EncodeRegistryString(std::string_view text) {
  return Utf16LeBytes(Utf8ToUtf16(text, Utf16Policy::KeepBytes));
}

std::string DecodeRegistryString(std::string_view data) {
  return Utf16ToUtf8(FromUtf16LeBytes(data), Utf16Policy::KeepBytes);
}

}  // namespace mosswick
