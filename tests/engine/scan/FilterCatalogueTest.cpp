/*
 * Checks the built-in table of filters and the selection built on it. A check box name leads
 * through FilterRowOf to a row number, which picks both the entry in FilterCatalogue() and the
 * mark in DefaultFilterSelection, so some row numbers are pinned here along with counts, captions
 * and keys. The setters tried on the selection must each raise its revision, which tells a reader
 * that it has changed.
 */
#include "scan/FilterCatalogue.h"

#include "text/AsciiCase.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace mosswick {
namespace {

TEST(FilterCatalogue, PagesKindsAndDefaultsAddUp) {
  const auto catalogue = FilterCatalogue();
  ASSERT_EQ(catalogue.size(), kFilterCount);

  std::map<std::string, int> perPage;
  std::map<FilterKind, int> perKind;
  std::set<std::string> names;
  std::set<int> userFields;
  int defaults = 0;
  for (const FilterDefinition& f : catalogue) {
    ++perPage[f.page];
    ++perKind[f.kind];
    EXPECT_TRUE(names.insert(f.checkBox).second) << f.checkBox;
    const std::string page = f.page;
    EXPECT_EQ(f.defaultOn, page == "Temporal 1" || page == "Temporal 2") << f.checkBox;
    defaults += f.defaultOn;
    if (f.kind == FilterKind::User) {
      EXPECT_EQ(page, "Eigene");
      EXPECT_STREQ(f.caption, "");
      userFields.insert(f.userField);
    } else {
      EXPECT_EQ(f.userField, 0) << f.checkBox;
    }
    EXPECT_EQ(f.kind == FilterKind::Size, f.sizeRule != SizeRule::None) << f.checkBox;
  }
  // The 20 + 17 rows of the two Temporal pages. All pages together come to 132, as do the kinds:
  // 110 + 10 + 2 + 10.
  EXPECT_EQ(defaults, 37);
  const std::map<std::string, int> expectedPages{
      {"Temporal 1", 20},   {"Temporal 2", 17}, {"Multimedia 1", 20}, {"Multimedia 2", 20},
      {"Multimedia 3", 13}, {"Archive", 20},    {"Sonstige", 12},     {"Eigene", 10}};
  EXPECT_EQ(perPage, expectedPages);
  for (const char* page : kFilterPages) EXPECT_TRUE(perPage.count(page)) << page;
  EXPECT_EQ(perKind[FilterKind::Extension], 110);
  EXPECT_EQ(perKind[FilterKind::Name], 10);
  EXPECT_EQ(perKind[FilterKind::Size], 2);
  EXPECT_EQ(perKind[FilterKind::User], 10);
  // Ten user rows with ten different numbers: no two boxes share a text field.
  EXPECT_EQ(userFields, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(FilterCatalogue, CaptionsFollowKeys) {
  for (const FilterDefinition& f : FilterCatalogue()) {
    const std::string name = f.checkBox, caption = f.caption, key = f.key;
    if (f.kind == FilterKind::Extension) {
      EXPECT_EQ(key[0], '.') << name;
      // A file's extension is put in ASCII capitals before it is compared, so a key with a small
      // letter would match nothing.
      EXPECT_EQ(key, asciiUpper(key)) << name;
      EXPECT_EQ(caption, name == "CheckBox146" ? std::string("*.MPE(G)") : "*" + key) << name;
    } else if (f.kind == FilterKind::Name) {
      EXPECT_EQ(caption, key) << name;
    }
  }
  const auto row = [](const char* name) { return FilterCatalogue()[*FilterRowOf(name)]; };
  EXPECT_STREQ(row("CheckBox146").key, ".MPE");
  // The blank at the end belongs to the caption. The literal is cut before "er" because e is a hex
  // digit and would run into the escape.
  EXPECT_STREQ(row("CheckBox116").caption,
               "Dateien gr\xC3\xB6\xC3\x9F"
               "er als 10 MB ");
  EXPECT_EQ(row("CheckBox116").sizeRule, SizeRule::AtLeast11MiB);
  EXPECT_STREQ(row("CheckBox100").caption, " Dateien mit 0-Byte");
  EXPECT_EQ(row("CheckBox100").sizeRule, SizeRule::Empty);
  EXPECT_STREQ(row("CheckBox92").key, ".ARC");
  // The same key as the row before: data.arc can match both, so a key does not identify a row.
  EXPECT_STREQ(row("CheckBox85").key, ".ARC");
}

TEST(FilterCatalogue, RowsInTestOrder) {
  EXPECT_EQ(FilterRowOf("CheckBoxBorBak"), 0u);
  EXPECT_EQ(FilterRowOf("CheckBox113"), 58u);
  EXPECT_EQ(FilterRowOf("CheckBox116"), 113u);
  EXPECT_EQ(FilterRowOf("CheckBox22"), 115u);
  // User rows do not follow their field numbers: field 1 is in row 115, which would put field 10
  // in row 124.
  EXPECT_EQ(FilterCatalogue()[120].userField, 10);  // CheckBox70 guards Edit10
  EXPECT_EQ(FilterRowOf("CheckBox96"), 131u);
  EXPECT_EQ(FilterRowOf("CheckBox999"), std::nullopt);
  EXPECT_EQ(FilterRowOf("checkbox1"), std::nullopt);
}

TEST(DefaultFilterSelection, StartsWithDefaultsAndCountsChanges) {
  DefaultFilterSelection selection;
  for (std::size_t row = 0; row < kFilterCount; ++row)
    EXPECT_EQ(selection.isChecked(row), FilterCatalogue()[row].defaultOn);
  EXPECT_TRUE(selection.recurseSubDirs());
  EXPECT_EQ(selection.userText(1), "");

  // Read anew before each setter, so that each has to raise it by itself; by how much is left
  // open.
  auto revision = selection.revision();
  selection.setChecked(113, true);
  EXPECT_TRUE(selection.isChecked(113));
  EXPECT_GT(selection.revision(), revision);
  revision = selection.revision();
  selection.setUserText(10, ".XYZ");
  EXPECT_EQ(selection.userText(10), ".XYZ");
  EXPECT_GT(selection.revision(), revision);
  revision = selection.revision();
  selection.setRecurseSubDirs(false);
  EXPECT_FALSE(selection.recurseSubDirs());
  EXPECT_GT(selection.revision(), revision);
  EXPECT_THROW(selection.setUserText(11, "x"), std::out_of_range);
}

}  // namespace
}  // namespace mosswick
