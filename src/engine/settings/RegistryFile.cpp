#include "settings/RegistryFile.h"

#include <algorithm>
#include <iterator>

#include "text/AsciiCase.h"
#include "text/Utf16.h"

namespace mosswick {

bool IgnoringAsciiCaseLess::operator()(std::string_view a, std::string_view b) const {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(asciiLower(a[i]));
    const auto y = static_cast<unsigned char>(asciiLower(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// ---- RegistryKey ----

const RegistryValue* RegistryKey::findValue(std::string_view name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : &*found->second;
}

// ---- RegistryData ----

RegistryData::RegistryData(const RegistryData& other) {
  *this = other;
}

RegistryData& RegistryData::operator=(const RegistryData& other) {
  if (this == &other) return *this;
  keys_.clear();
  byPath_.clear();
  for (const RegistryKey& key : other.keys_) {
    RegistryKey& copy = createKey(key.path());
    for (const RegistryValue& value : key.values()) setValue(copy, value);
  }
  return *this;
}

const RegistryKey* RegistryData::findKey(std::string_view path) const {
  const auto found = byPath_.find(path);
  return found == byPath_.end() ? nullptr : &*found->second;
}

bool RegistryData::keyExists(std::string_view path) const {
  if (byPath_.count(path)) return true;
  // The first path after "path\" in order is below path if any is.
  const std::string below = std::string(path) + '\\';
  const auto next = byPath_.lower_bound(below);
  return next != byPath_.end() && next->first.size() >= below.size() &&
         equalIgnoringAsciiCase(next->first.substr(0, below.size()), below);
}

RegistryKey& RegistryData::createKey(std::string_view path) {
  const auto at = byPath_.lower_bound(path);
  if (at != byPath_.end() && !byPath_.key_comp()(path, at->first)) return *at->second;
  keys_.emplace_back(std::string(path));
  const auto key = std::prev(keys_.end());
  byPath_.emplace_hint(at, key->path(), key);
  return *key;
}

void RegistryData::deleteKey(std::string_view path) {
  const auto erase = [this](auto from, auto to) {
    for (auto at = from; at != to;) {
      const auto key = at->second;
      at = byPath_.erase(at);
      keys_.erase(key);
    }
  };
  if (const auto found = byPath_.find(path); found != byPath_.end()) erase(found, std::next(found));
  const std::string prefix(path);
  erase(byPath_.lower_bound(prefix + '\\'), byPath_.lower_bound(prefix + ']'));
}

const RegistryValue* RegistryData::findValue(std::string_view keyPath,
                                             std::string_view name) const {
  const RegistryKey* key = findKey(keyPath);
  return key ? key->findValue(name) : nullptr;
}

void RegistryData::setValue(std::string_view keyPath, RegistryValue value) {
  setValue(createKey(keyPath), std::move(value));
}

void RegistryData::setValue(RegistryKey& key, RegistryValue value) {
  if (const auto found = key.byName_.find(value.name); found != key.byName_.end()) {
    found->second->type = value.type;  // the name keeps the spelling it was first stored with
    found->second->data = std::move(value.data);
    return;
  }
  key.values_.push_back(std::move(value));
  const auto added = std::prev(key.values_.end());
  key.byName_.emplace(added->name, added);
}

void RegistryData::deleteValue(std::string_view keyPath, std::string_view name) {
  if (const auto found = byPath_.find(keyPath); found != byPath_.end())
    deleteValue(*found->second, name);
}

void RegistryData::deleteValue(RegistryKey& key, std::string_view name) {
  if (const auto found = key.byName_.find(name); found != key.byName_.end()) {
    key.values_.erase(found->second);
    key.byName_.erase(found);
  }
}

// ---- strings ----

std::string EncodeRegistryString(std::string_view text) {
  return Utf16LeBytes(Utf8ToUtf16(text, Utf16Policy::KeepBytes));
}

std::string DecodeRegistryString(std::string_view data) {
  return Utf16ToUtf8(FromUtf16LeBytes(data), Utf16Policy::KeepBytes);
}

}  // namespace mosswick
