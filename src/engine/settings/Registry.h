#pragma once
// The current user's registry (HKEY_CURRENT_USER): on Windows the registry itself, elsewhere kept
// in the settings file. Key paths are relative to the root, without a leading backslash; strings
// are 8-bit (UTF-8) as the program holds them. All failures that reach the user are
// ERegistryException.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "settings/RegistryFile.h"

namespace mosswick {

class ERegistryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The read rules, the same for every store. value is nullptr when it is missing, cannot be
// queried or no key is open.
std::string StringFromValue(const RegistryValue* value, const std::string& name);
std::int32_t IntegerFromValue(const RegistryValue* value, const std::string& name);
[[noreturn]] void ThrowCannotSet(const std::string& name);

class Registry {
 public:
  Registry();   // the store at DefaultSettingsPath(), read when first needed
  ~Registry();  // frees the key; changes of an uncommitted group are dropped
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // A damaged settings file is set aside and throws from here or from OpenKey, whichever touches
  // the store first; inside a group it is set aside without a throw, so that the writing goes
  // on. A file that cannot be read (no permission, an I/O error, no regular file, too large)
  // throws from here and is left alone: no later write replaces it.
  bool KeyExists(const std::string& key);
  // Opens the key, or with canCreate creates it and every missing key above it. False leaves no
  // key open; so does a settings file that cannot be read.
  bool OpenKey(const std::string& key, bool canCreate);

  // Missing value, size 0 or no open key: "". Otherwise REG_SZ or REG_EXPAND_SZ (verbatim), up to
  // the first zero byte; any other type throws "Ungültiger Datentyp für '<name>'".
  std::string ReadString(const std::string& name);
  // Missing, longer than 4 bytes or no open key: "Konnte Daten für '<name>' nicht holen"; fits
  // but not REG_DWORD: "Ungültiger Datentyp für '<name>'".
  std::int32_t ReadInteger(const std::string& name);
  // Failure: "Konnte Daten für '<name>' nicht setzen".
  void WriteString(const std::string& name, const std::string& value);
  void WriteInteger(const std::string& name, std::int32_t value);
  void CloseKey();

  // Outside a group every change is written to the store at once. Inside one, the store is locked
  // from the first OpenKey or change to CommitGroup and written once; a commit that fails throws
  // "Konnte Daten für '<first value written>' nicht setzen" and leaves the store as it was. The
  // Windows registry sets each value at once, as it always has: a group there only marks the
  // writes that belong together, and a value that cannot be set leaves those before it written.
  void BeginGroup();
  void CommitGroup();

  // Where the values are kept: the settings file; on Windows the registry's root key.
  const std::string& StorePath() const;

 private:
  // The platform's: the settings file and the open key (posix/Registry.cpp), or the open key of
  // the registry itself (win32/Registry.cpp).
  struct Store;
  std::unique_ptr<Store> store_;
};

}  // namespace mosswick
