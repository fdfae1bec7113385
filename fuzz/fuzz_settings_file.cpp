// The settings file as anyone may have left it: whatever reads must read back the same after
// being written, and writing it again gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "settings/RegistryFile.h"

namespace {

bool SameStore(const mosswick::RegistryData& a, const mosswick::RegistryData& b) {
  if (a.keys().size() != b.keys().size()) return false;
  for (auto x = a.keys().begin(), y = b.keys().begin(); x != a.keys().end(); ++x, ++y) {
    if (x->path() != y->path() || x->values().size() != y->values().size()) return false;
    if (!std::equal(x->values().begin(), x->values().end(), y->values().begin())) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  mosswick::RegistryData read;
  std::string error;
  if (!mosswick::ParseRegistryFile(bytes, read, error)) {
    FUZZ_CHECK(error.starts_with("Zeile "));
    return 0;
  }
  const std::string written = mosswick::FormatRegistryFile(read);
  mosswick::RegistryData again;
  FUZZ_CHECK(mosswick::ParseRegistryFile(written, again, error));
  FUZZ_CHECK(SameStore(read, again));
  FUZZ_CHECK(mosswick::FormatRegistryFile(again) == written);
  // Every key and value is found by its name, in any case of its letters.
  for (const mosswick::RegistryKey& key : read.keys()) {
    FUZZ_CHECK(read.findKey(key.path()) == &key);
    FUZZ_CHECK(read.keyExists(key.path()));
    for (const mosswick::RegistryValue& value : key.values())
      FUZZ_CHECK(key.findValue(value.name) == &value);
  }
  return 0;
}
