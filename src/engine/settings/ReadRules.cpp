// How a stored value reads as a string or an integer, the same for the settings file and for the
// Windows registry: both keep the value's type and its native bytes (strings as UTF-16LE).
#include "settings/Registry.h"

namespace mosswick {

namespace {

[[noreturn]] void throwForValue(const char* before, const std::string& name, const char* after) {
  throw ERegistryException(before + name + after);
}
[[noreturn]] void throwWrongType(const std::string& name) {
  throwForValue("Ungültiger Datentyp für '", name, "'");
}
[[noreturn]] void throwCannotGet(const std::string& name) {
  throwForValue("Konnte Daten für '", name, "' nicht holen");
}

}  // namespace

void ThrowCannotSet(const std::string& name) {
  throwForValue("Konnte Daten für '", name, "' nicht setzen");
}

std::string StringFromValue(const RegistryValue* value, const std::string& name) {
  if (!value) return "";
  std::string text =
      IsRegistryStringType(value->type) ? DecodeRegistryString(value->data) : value->data;
  if (text.empty()) return "";
  if (value->type != kRegSz && value->type != kRegExpandSz) throwWrongType(name);
  if (const auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  return text;
}

std::int32_t IntegerFromValue(const RegistryValue* value, const std::string& name) {
  if (!value) throwCannotGet(name);
  // The size as an 8-bit reader sees it: "123" is four bytes with its zero, and fits.
  const std::size_t size = IsRegistryStringType(value->type)
                               ? DecodeRegistryString(value->data).size()
                               : value->data.size();
  if (size > 4) throwCannotGet(name);
  if (value->type != kRegDword) throwWrongType(name);
  std::uint32_t bits = 0;  // a shorter REG_DWORD fills the low bytes
  for (std::size_t i = 0; i < value->data.size(); ++i)
    bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(value->data[i])) << (8 * i);
  return static_cast<std::int32_t>(bits);
}

}  // namespace mosswick
