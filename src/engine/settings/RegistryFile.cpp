/*
 * Keeps keys and values in lists in file order, with a map beside each list that finds an entry by
 * its lower-case name. List nodes stay where they are, so the maps can hold iterators into the
 * lists, and a reference to one key survives adding or deleting others. Every insertion or removal
 * has to change list and map together. The string conversions at the end go through UTF-16 with
 * the same policy in both directions.
 */
#include "settings/RegistryFile.h"

#include <algorithm>
#include <iterator>

#include "text/AsciiCase.h"
#include "text/Utf16.h"

namespace mosswick {

// ---- RegistryKey ----

const RegistryValue* RegistryKey::findValue(std::string_view name) const {
  const auto found = byName_.find(asciiLower(name));
  return found == byName_.end() ? nullptr : &*found->second;
}

// ---- RegistryData ----

RegistryData::RegistryData(const RegistryData& other) {
  *this = other;
}

// Copied maps would hold iterators into the other store's lists, so the copy is built anew, key by
// key in the same order. Self-assignment leaves first because clearing would empty the source as
// well.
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
  const auto found = byPath_.find(asciiLower(path));
  return found == byPath_.end() ? nullptr : &*found->second;
}

bool RegistryData::keyExists(std::string_view path) const {
  const std::string lower = asciiLower(path);
  if (byPath_.count(lower)) return true;
  // The first path after "path\" in order is below path if any is.
  const std::string below = lower + '\\';
  // With only "a\b\c" stored, asking for "a\b" lands on that entry and finds it; "a\bc" does not
  // count because of the added backslash.
  const auto next = byPath_.lower_bound(below);
  return next != byPath_.end() && next->first.starts_with(below);
}

RegistryKey& RegistryData::createKey(std::string_view path) {
  std::string lower = asciiLower(path);
  // One search serves both the lookup and, for a new key, the position hint for the insertion.
  const auto at = byPath_.lower_bound(lower);
  if (at != byPath_.end() && at->first == lower) return *at->second;
  keys_.emplace_back(std::string(path));
  byPath_.emplace_hint(at, std::move(lower), std::prev(keys_.end()));
  return keys_.back();
}

void RegistryData::deleteKey(std::string_view path) {
  const auto erase = [this](auto from, auto to) {
    for (auto at = from; at != to;) {
      // The list node goes first, while the map entry still holds the iterator to it.
      keys_.erase(at->second);
      at = byPath_.erase(at);
    }
  };
  const std::string lower = asciiLower(path);
  if (const auto found = byPath_.find(lower); found != byPath_.end())
    erase(found, std::next(found));
  // The key itself was erased separately because others can sort between it and its subkeys: "a\b
  // c" comes before "a\b\", since a space is less than a backslash, and has to stay.
  erase(byPath_.lower_bound(lower + '\\'), byPath_.lower_bound(lower + ']'));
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
  std::string lower = asciiLower(value.name);
  const auto at = key.byName_.lower_bound(lower);
  // A value that is already there is changed in place, so it also keeps its position in the file.
  if (at != key.byName_.end() && at->first == lower) {
    at->second->type = value.type;  // the name keeps the spelling it was first stored with
    at->second->data = std::move(value.data);
    return;
  }
  key.values_.push_back(std::move(value));
  key.byName_.emplace_hint(at, std::move(lower), std::prev(key.values_.end()));
}

void RegistryData::deleteValue(std::string_view keyPath, std::string_view name) {
  if (const auto found = byPath_.find(asciiLower(keyPath)); found != byPath_.end())
    deleteValue(*found->second, name);
}

void RegistryData::deleteValue(RegistryKey& key, std::string_view name) {
  if (const auto found = key.byName_.find(asciiLower(name)); found != key.byName_.end()) {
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
