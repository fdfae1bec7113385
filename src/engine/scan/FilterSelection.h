#pragma once
// What the walk and the matching ask of the filter dialog. The dialog's check boxes are the
// only store of the selection; tests and benchmarks bring their own.

#include <cstddef>
#include <cstdint>
#include <string>

namespace mosswick {

class FilterSelection {
 public:
  virtual ~FilterSelection() = default;

  // row: position in FilterCatalogue (test order), 0-based.
  virtual bool isChecked(std::size_t row) const = 0;
  // field: 1..10 for Edit1..Edit10. Read only while the field's box is checked.
  virtual std::string userText(int field) const = 0;
  // The hidden "Unterverzeichnisse einbeziehen" switch.
  virtual bool recurseSubDirs() const = 0;
  // Changes whenever any box or text changes, so the matcher may keep a compiled copy of the
  // selection and still follow every change from the next file on.
  virtual std::uint64_t revision() const = 0;
};

}  // namespace mosswick
