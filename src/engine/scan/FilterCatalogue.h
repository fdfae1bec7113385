#pragma once
// The fixed table of the 132 filters in the order files are tested against them, and a
// selection holding the table's defaults for tests, benchmarks and anyone without a dialog.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "scan/FilterSelection.h"

namespace mosswick {

enum class FilterKind { Extension, Name, Size, User };

enum class SizeRule {
  None,
  AtLeast11MiB,  // CheckBox116: size / 1024 / 1024 > 10, i.e. at least 11,534,336 bytes
  Empty,         // CheckBox100: size < 1
};

// The dialog's form holds only each box's place; it shows the caption and default given here.
struct FilterDefinition {
  const char* checkBox;  // the dialog's control name
  const char* page;      // caption of the dialog page that shows it
  const char* caption;   // UTF-8 text beside the box, "" for user filters
  FilterKind kind;
  const char* key;  // upper-case extension with its dot, or the whole name; "" for size/user
  SizeRule sizeRule;
  int userField;   // 1..10 for Edit1..Edit10, else 0
  bool defaultOn;  // the box's state when the dialog is made
};

inline constexpr std::size_t kFilterCount = 132;

// A filter's row as files are matched: one byte, so the catalogue may not outgrow it.
using FilterRow = std::uint8_t;
static_assert(kFilterCount - 1 <= std::numeric_limits<FilterRow>::max(),
              "more filters than a FilterRow can number");

inline constexpr std::array<const char*, 8> kFilterPages{
    "Temporal 1",   "Temporal 2", "Multimedia 1", "Multimedia 2",
    "Multimedia 3", "Archive",    "Sonstige",     "Eigene"};

// In test order: a file matching several enabled filters is recorded once for each, in this order.
std::span<const FilterDefinition> FilterCatalogue();

std::optional<std::size_t> FilterRowOf(std::string_view checkBoxName);

// The table's defaults (the 37 filters of "Temporal 1" and "Temporal 2"), empty user fields and
// the recurse switch on. Every change bumps the revision.
class DefaultFilterSelection : public FilterSelection {
 public:
  DefaultFilterSelection();

  bool isChecked(std::size_t row) const override { return checked_.at(row); }
  std::string userText(int field) const override;
  bool recurseSubDirs() const override { return recurse_; }
  std::uint64_t revision() const override { return revision_; }

  void setChecked(std::size_t row, bool checked);
  void setAllChecked(bool checked);
  void setUserText(int field, std::string text);  // field 1..10
  void setRecurseSubDirs(bool recurse);

 private:
  std::array<bool, kFilterCount> checked_{};
  std::array<std::string, 10> userTexts_;
  bool recurse_ = true;
  std::uint64_t revision_ = 1;
};

}  // namespace mosswick
