#pragma once
// The settings store's text: the registry-export format ("Windows Registry Editor Version 5.00"),
// so that a user can read and edit the file and import it on Windows.
//
// Values are kept as the registry keeps them natively: string types (REG_SZ, REG_EXPAND_SZ,
// REG_MULTI_SZ) hold UTF-16LE data with their terminator, as regedit exports them under hex(1),
// hex(2) and hex(7). The program's 8-bit strings are UTF-8; EncodeRegistryString and
// DecodeRegistryString convert between the two without losing a byte (see there).

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>

namespace mosswick {

inline constexpr std::string_view kRegistryFileHeader = "Windows Registry Editor Version 5.00";

inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;

inline bool IsRegistryStringType(std::uint32_t type) {
  return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

struct RegistryValue {
  std::string name;  // "" is the key's default value, "@" in the file
  std::uint32_t type = kRegNone;
  std::string data;  // native bytes
  bool operator==(const RegistryValue&) const = default;
};

class RegistryKey {
 public:
  explicit RegistryKey(std::string path) : path_(std::move(path)) {}
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  const std::string& path() const { return path_; }  // with its root: "HKEY_CURRENT_USER\..."
  const std::list<RegistryValue>& values() const { return values_; }  // in file order
  const RegistryValue* findValue(std::string_view name) const;

 private:
  friend class RegistryData;
  std::string path_;
  std::list<RegistryValue> values_;
  // By name in lower case (ASCII letters only), so that lookups compare plain bytes.
  std::map<std::string, std::list<RegistryValue>::iterator, std::less<>> byName_;
};

// The keys of one store in file order. Key paths and value names match regardless of ASCII case,
// as in the registry; new keys and values go to the end. Every operation takes time growing with
// the logarithm of the store's size (times the length of the names), so a store is read in
// time proportional to its file.
class RegistryData {
 public:
  RegistryData() = default;
  RegistryData(RegistryData&&) = default;
  RegistryData& operator=(RegistryData&&) = default;
  RegistryData(const RegistryData& other);
  RegistryData& operator=(const RegistryData& other);

  const std::list<RegistryKey>& keys() const { return keys_; }
  const RegistryKey* findKey(std::string_view path) const;
  // True for a key of its own and for a key that only exists as the parent of another.
  bool keyExists(std::string_view path) const;
  // The key, made at the end if it is new. The reference holds until the key is deleted.
  RegistryKey& createKey(std::string_view path);
  void deleteKey(std::string_view path);  // with every key below it
  const RegistryValue* findValue(std::string_view keyPath, std::string_view name) const;
  void setValue(std::string_view keyPath, RegistryValue value);  // creates the key if need be
  void setValue(RegistryKey& key, RegistryValue value);
  void deleteValue(std::string_view keyPath, std::string_view name);
  void deleteValue(RegistryKey& key, std::string_view name);

 private:
  std::list<RegistryKey> keys_;
  // By path in lower case (ASCII letters only). Keys below "a\b" follow it as one run: their
  // paths lie between "a\b\" and "a\b]".
  std::map<std::string, std::list<RegistryKey>::iterator, std::less<>> byPath_;
};

// Accepts what regedit writes: optional UTF-8 or UTF-16LE byte-order mark, CRLF or LF, comments,
// continued hex lines, "name"=- and [-key] deletions. On failure `error` says where and why
// (German, e.g. "Zeile 3: ungültige Daten") and `out` is unspecified.
bool ParseRegistryFile(std::string_view bytes, RegistryData& out, std::string& error);

// UTF-8 without byte-order mark, CRLF line ends. A REG_SZ is written as "text" when that gives
// back exactly its data, else as hex(1); a 4-byte REG_DWORD as dword:, everything else as
// hex: (REG_BINARY) or hex(N):.
std::string FormatRegistryFile(const RegistryData& data);

// 8-bit text to UTF-16LE, no terminator added. Valid UTF-8 is converted; each byte that is not
// part of valid UTF-8 becomes the lone surrogate U+DC00 + byte, so any byte string survives.
std::string EncodeRegistryString(std::string_view text);
// The reverse: UTF-16LE to 8-bit text. Lone surrogates U+DC80..U+DCFF give their byte back,
// other lone surrogates become '?', an odd last byte is dropped.
std::string DecodeRegistryString(std::string_view data);

}  // namespace mosswick
