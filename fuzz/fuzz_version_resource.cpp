// A version resource from bytes: reading never fails badly, and the rows it gives, built into a
// resource of their own and read again, are the same rows.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "version/VersionInfo.h"

namespace {

bool SameRows(const std::vector<mosswick::VersionInfoRow>& a,
              const std::vector<mosswick::VersionInfoRow>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].resource != b[i].resource || a[i].value != b[i].value) return false;
  return true;
}

// The string entries the rows are made of.
constexpr const char* kStrings[] = {"ProductName",      "CompanyName",     "LegalCopyright",
                                    "LegalTrademarks",  "FileDescription", "InternalName",
                                    "OriginalFilename", "Comments"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto info = mosswick::VersionInfo::Parse(std::span<const std::uint8_t>(data, size));
  if (!info) {
    FUZZ_CHECK(mosswick::VersionInfoRows(std::span<const std::uint8_t>(data, size)).empty());
    return 0;
  }
  const std::vector<mosswick::VersionInfoRow> rows = info->rows();

  mosswick::VersionResourceContent content;
  content.fixed = info->fixed();
  if (const auto translation = info->firstTranslation())
    content.translations = std::vector<mosswick::Translation>{*translation};
  mosswick::VersionStringTable table{info->stringTableKey(), {}};
  for (const char* name : kStrings)
    if (std::string value = info->stringEntry(name); !value.empty())
      table.strings.emplace_back(name, std::move(value));
  content.stringTables.push_back(std::move(table));

  const std::vector<std::uint8_t> built = mosswick::BuildVersionResource(content);
  const auto again = mosswick::VersionInfo::Parse(built);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(SameRows(again->rows(), rows));
  return 0;
}
