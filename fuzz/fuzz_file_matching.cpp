// Matching a name of arbitrary bytes against the catalogue and the user texts, compared with the
// rules written out plainly: the found extension runs from the last "." to the end with only
// "a" to "z" upper-cased; extensions and user texts compare with it byte for byte, names with
// the whole name, each enabled filter once, in test order.
//
// Input: 17 bytes of check marks (one bit a row), 8 bytes of size, then the name and the ten
// user texts, each led by its length byte. A NUL ends a name or text early: the system gives
// no name with one, and a stored text is read up to its first.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "scan/FileMatching.h"
#include "scan/FilterCatalogue.h"

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string text() {
    const std::size_t length = byte();
    std::string out;
    for (std::size_t i = 0; i < length && at_ < size_; ++i) out.push_back(char(data_[at_++]));
    return out.substr(0, out.find('\0'));
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

bool PassesSize(mosswick::SizeRule rule, std::int64_t size) {
  switch (rule) {
    case mosswick::SizeRule::AtLeast11MiB:
      return size >= 11 * 1024 * 1024;
    case mosswick::SizeRule::Empty:
      return size <= 0;
    case mosswick::SizeRule::None:
      break;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  mosswick::DefaultFilterSelection selection;
  std::uint8_t marks[17];
  for (std::uint8_t& mark : marks) mark = input.byte();
  for (std::size_t row = 0; row < mosswick::kFilterCount; ++row)
    selection.setChecked(row, (marks[row / 8] >> (row % 8)) & 1);
  std::uint64_t sizeBits = 0;
  for (int i = 0; i < 8; ++i) sizeBits = (sizeBits << 8) | input.byte();
  const auto fileSize = static_cast<std::int64_t>(sizeBits);
  const std::string name = input.text();
  for (int field = 1; field <= 10; ++field) selection.setUserText(field, input.text());

  std::string extension;
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos)
    for (char c : name.substr(dot)) extension.push_back(c >= 'a' && c <= 'z' ? char(c - 32) : c);
  std::vector<std::size_t> expected;
  const auto catalogue = mosswick::FilterCatalogue();
  for (std::size_t row = 0; row < catalogue.size(); ++row) {
    if (!selection.isChecked(row)) continue;
    const mosswick::FilterDefinition& filter = catalogue[row];
    bool match = false;
    switch (filter.kind) {
      case mosswick::FilterKind::Extension:
        match = extension == filter.key;
        break;
      case mosswick::FilterKind::User:
        match = extension == selection.userText(filter.userField);
        break;
      case mosswick::FilterKind::Name:
        match = name == filter.key;
        break;
      case mosswick::FilterKind::Size:
        match = PassesSize(filter.sizeRule, fileSize);
        break;
    }
    if (match) expected.push_back(row);
  }

  FUZZ_CHECK(mosswick::FileMatcher::FoundExtension(name) == extension);
  mosswick::FileMatcher matcher;
  matcher.refresh(selection);
  mosswick::MatchedRows rows;
  matcher.matchName(name, rows);
  matcher.matchSize(fileSize, rows);
  mosswick::FileMatcher::sortRows(rows);
  FUZZ_CHECK(std::vector<std::size_t>(rows.rows.begin(), rows.rows.begin() + rows.count) ==
             expected);
  return 0;
}
