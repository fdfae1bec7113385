/*
 * Holds the compile-time table of filters and a plain in-memory selection of which of them are on.
 * A filter's position in the table, its row, ties the parts together: FilterRowOf turns a box name
 * into a row, the selection keeps one flag per row, and matches are collected as the same numbers.
 * The table stays fixed at run time; what changes is the selection, whose setters each raise a
 * revision number. FileMatcher::refresh compares that number to decide whether to compile again,
 * so a setter that left it alone would keep the old filters in force.
 */
#include "scan/FilterCatalogue.h"

#include <stdexcept>
#include <utility>

namespace mosswick {

namespace {

// The order is part of the behaviour: it sets the order of a file's records, and a row inserted
// here shifts the number of each row after it. It follows neither box numbers nor pages: CheckBox8
// is row 10 and CheckBox7 row 11, rows of Temporal 2 stand among those of Multimedia 2, and the
// user fields run 1 to 5, then 10 down to 6. So find a box by its name and gather a page by its
// page field. Keys may repeat: .ARC stands in two rows, and with both on such a file is recorded
// twice.
constexpr std::array<FilterDefinition, kFilterCount> kCatalogue{{
    {"CheckBoxBorBak", "Temporal 1", "*.$$$", FilterKind::Extension, ".$$$", SizeRule::None, 0,
     true},
    {"CheckBoxBak", "Temporal 1", "*.BAK", FilterKind::Extension, ".BAK", SizeRule::None, 0, true},
    {"CheckBoxDCU", "Temporal 1", "*.?~?", FilterKind::Extension, ".?~?", SizeRule::None, 0, true},
    {"CheckBoxExe", "Temporal 1", "*.~*", FilterKind::Extension, ".~*", SizeRule::None, 0, true},
    {"CheckBox1", "Temporal 1", "*.CB", FilterKind::Extension, ".CB", SizeRule::None, 0, true},
    {"CheckBox2", "Temporal 1", "*.CLN", FilterKind::Extension, ".CLN", SizeRule::None, 0, true},
    {"CheckBox3", "Temporal 1", "*.CYP", FilterKind::Extension, ".CYP", SizeRule::None, 0, true},
    {"CheckBox4", "Temporal 1", "*.ERR", FilterKind::Extension, ".ERR", SizeRule::None, 0, true},
    {"CheckBox5", "Temporal 1", "*.FIX", FilterKind::Extension, ".FIX", SizeRule::None, 0, true},
    {"CheckBox6", "Temporal 1", "*.GID", FilterKind::Extension, ".GID", SizeRule::None, 0, true},
    {"CheckBox8", "Temporal 1", "*.L00", FilterKind::Extension, ".L00", SizeRule::None, 0, true},
    {"CheckBox7", "Temporal 1", "*.OLD", FilterKind::Extension, ".OLD", SizeRule::None, 0, true},
    {"CheckBox9", "Temporal 1", "*.PRV", FilterKind::Extension, ".PRV", SizeRule::None, 0, true},
    {"CheckBox10", "Temporal 1", "*.SAV", FilterKind::Extension, ".SAV", SizeRule::None, 0, true},
    {"CheckBox11", "Temporal 1", "*.SC0", FilterKind::Extension, ".SC0", SizeRule::None, 0, true},
    {"CheckBox12", "Temporal 1", "*.SIK", FilterKind::Extension, ".SIK", SizeRule::None, 0, true},
    {"CheckBox13", "Temporal 1", "*.SYD", FilterKind::Extension, ".SYD", SizeRule::None, 0, true},
    {"CheckBox15", "Temporal 1", "*.TMP", FilterKind::Extension, ".TMP", SizeRule::None, 0, true},
    {"CheckBox14", "Temporal 1", "*.UBK", FilterKind::Extension, ".UBK", SizeRule::None, 0, true},
    {"CheckBox16", "Temporal 1", "*.UMB", FilterKind::Extension, ".UMB", SizeRule::None, 0, true},
    {"CheckBox17", "Multimedia 1", "*.BMP", FilterKind::Extension, ".BMP", SizeRule::None, 0,
     false},
    {"CheckBox18", "Multimedia 1", "*.CDR", FilterKind::Extension, ".CDR", SizeRule::None, 0,
     false},
    {"CheckBox19", "Multimedia 1", "*.CGM", FilterKind::Extension, ".CGM", SizeRule::None, 0,
     false},
    {"CheckBox20", "Multimedia 1", "*.CLP", FilterKind::Extension, ".CLP", SizeRule::None, 0,
     false},
    {"CheckBox21", "Multimedia 1", "*.CUT", FilterKind::Extension, ".CUT", SizeRule::None, 0,
     false},
    {"CheckBox29", "Multimedia 1", "*.DCX", FilterKind::Extension, ".DCX", SizeRule::None, 0,
     false},
    {"CheckBox30", "Multimedia 1", "*.DIB", FilterKind::Extension, ".DIB", SizeRule::None, 0,
     false},
    {"CheckBox31", "Multimedia 1", "*.DRW", FilterKind::Extension, ".DRW", SizeRule::None, 0,
     false},
    {"CheckBox32", "Multimedia 1", "*.DXF", FilterKind::Extension, ".DXF", SizeRule::None, 0,
     false},
    {"CheckBox33", "Multimedia 1", "*.EMF", FilterKind::Extension, ".EMF", SizeRule::None, 0,
     false},
    {"CheckBox23", "Multimedia 1", "*.FPX", FilterKind::Extension, ".FPX", SizeRule::None, 0,
     false},
    {"CheckBox24", "Multimedia 1", "*.GIF", FilterKind::Extension, ".GIF", SizeRule::None, 0,
     false},
    {"CheckBox25", "Multimedia 1", "*.HGL", FilterKind::Extension, ".HGL", SizeRule::None, 0,
     false},
    {"CheckBox26", "Multimedia 1", "*.IFF", FilterKind::Extension, ".IFF", SizeRule::None, 0,
     false},
    {"CheckBox27", "Multimedia 1", "*.IMG", FilterKind::Extension, ".IMG", SizeRule::None, 0,
     false},
    {"CheckBox35", "Multimedia 1", "*.JPG", FilterKind::Extension, ".JPG", SizeRule::None, 0,
     false},
    {"CheckBox36", "Multimedia 1", "*.JIF", FilterKind::Extension, ".JIF", SizeRule::None, 0,
     false},
    {"CheckBox37", "Multimedia 1", "*.JPEG", FilterKind::Extension, ".JPEG", SizeRule::None, 0,
     false},
    {"CheckBox38", "Multimedia 1", "*.KDC", FilterKind::Extension, ".KDC", SizeRule::None, 0,
     false},
    {"CheckBox39", "Multimedia 1", "*.LBM", FilterKind::Extension, ".LBM", SizeRule::None, 0,
     false},
    {"CheckBox52", "Multimedia 2", "*.MAC", FilterKind::Extension, ".MAC", SizeRule::None, 0,
     false},
    {"CheckBox51", "Multimedia 2", "*.MSP", FilterKind::Extension, ".MSP", SizeRule::None, 0,
     false},
    {"CheckBox50", "Multimedia 2", "*.PDC", FilterKind::Extension, ".PDC", SizeRule::None, 0,
     false},
    {"CheckBox49", "Multimedia 2", "*.PIC", FilterKind::Extension, ".PIC", SizeRule::None, 0,
     false},
    {"CheckBox48", "Multimedia 2", "*.PCT", FilterKind::Extension, ".PCT", SizeRule::None, 0,
     false},
    {"CheckBox53", "Multimedia 2", "*.PSP", FilterKind::Extension, ".PSP", SizeRule::None, 0,
     false},
    {"CheckBox54", "Multimedia 2", "*.PSD", FilterKind::Extension, ".PSD", SizeRule::None, 0,
     false},
    {"CheckBox55", "Multimedia 2", "*.PBM", FilterKind::Extension, ".PBM", SizeRule::None, 0,
     false},
    {"CheckBox56", "Multimedia 2", "*.PGM", FilterKind::Extension, ".PGM", SizeRule::None, 0,
     false},
    {"CheckBox57", "Multimedia 2", "*.PNG", FilterKind::Extension, ".PNG", SizeRule::None, 0,
     false},
    {"CheckBox64", "Multimedia 2", "*.PPM", FilterKind::Extension, ".PPM", SizeRule::None, 0,
     false},
    {"CheckBox63", "Multimedia 2", "*.PCX", FilterKind::Extension, ".PCX", SizeRule::None, 0,
     false},
    {"CheckBox62", "Multimedia 2", "*.RLE", FilterKind::Extension, ".RLE", SizeRule::None, 0,
     false},
    {"CheckBox61", "Multimedia 2", "*.SCT", FilterKind::Extension, ".SCT", SizeRule::None, 0,
     false},
    {"CheckBox60", "Multimedia 2", "*.TIF", FilterKind::Extension, ".TIF", SizeRule::None, 0,
     false},
    {"CheckBox46", "Multimedia 2", "*.TGA", FilterKind::Extension, ".TGA", SizeRule::None, 0,
     false},
    {"CheckBox45", "Multimedia 2", "*.RAW", FilterKind::Extension, ".RAW", SizeRule::None, 0,
     false},
    {"CheckBox44", "Multimedia 2", "*.RAS", FilterKind::Extension, ".RAS", SizeRule::None, 0,
     false},
    {"CheckBox113", "Temporal 2", "*.BOR", FilterKind::Extension, ".BOR", SizeRule::None, 0, true},
    {"CheckBox107", "Temporal 2", "*.BACKUP", FilterKind::Extension, ".BACKUP", SizeRule::None, 0,
     true},
    {"CheckBox106", "Temporal 2", "*.ALT", FilterKind::Extension, ".ALT", SizeRule::None, 0, true},
    {"CheckBox43", "Multimedia 2", "*.WMF", FilterKind::Extension, ".WMF", SizeRule::None, 0,
     false},
    {"CheckBox42", "Multimedia 2", "*.WPG", FilterKind::Extension, ".WPG", SizeRule::None, 0,
     false},
    {"CheckBox148", "Multimedia 3", "*.AVI", FilterKind::Extension, ".AVI", SizeRule::None, 0,
     false},
    {"CheckBox147", "Multimedia 3", "*.MID", FilterKind::Extension, ".MID", SizeRule::None, 0,
     false},
    {"CheckBox146", "Multimedia 3", "*.MPE(G)", FilterKind::Extension, ".MPE", SizeRule::None, 0,
     false},
    {"CheckBox145", "Multimedia 3", "*.MPA", FilterKind::Extension, ".MPA", SizeRule::None, 0,
     false},
    {"CheckBox144", "Multimedia 3", "*.RMI", FilterKind::Extension, ".RMI", SizeRule::None, 0,
     false},
    {"CheckBox149", "Multimedia 3", "*.WAV", FilterKind::Extension, ".WAV", SizeRule::None, 0,
     false},
    {"CheckBox76", "Archive", "*.ARJ", FilterKind::Extension, ".ARJ", SizeRule::None, 0, false},
    {"CheckBox75", "Archive", "*.CAB", FilterKind::Extension, ".CAB", SizeRule::None, 0, false},
    {"CheckBox74", "Archive", "*.DLL", FilterKind::Extension, ".DLL", SizeRule::None, 0, false},
    {"CheckBox78", "Archive", "*.EXE", FilterKind::Extension, ".EXE", SizeRule::None, 0, false},
    {"CheckBox73", "Archive", "*.GZ", FilterKind::Extension, ".GZ", SizeRule::None, 0, false},
    {"CheckBox77", "Archive", "*.LIB", FilterKind::Extension, ".LIB", SizeRule::None, 0, false},
    {"CheckBox88", "Archive", "*.ZOO", FilterKind::Extension, ".ZOO", SizeRule::None, 0, false},
    {"CheckBox151", "Multimedia 3", "*.MOV", FilterKind::Extension, ".MOV", SizeRule::None, 0,
     false},
    {"CheckBox152", "Multimedia 3", "*.FLC", FilterKind::Extension, ".FLC", SizeRule::None, 0,
     false},
    {"CheckBox153", "Multimedia 3", "*.FLI", FilterKind::Extension, ".FLI", SizeRule::None, 0,
     false},
    {"CheckBox160", "Multimedia 3", "*.SCR", FilterKind::Extension, ".SCR", SizeRule::None, 0,
     false},
    {"CheckBox159", "Multimedia 3", "*.ICO", FilterKind::Extension, ".ICO", SizeRule::None, 0,
     false},
    {"CheckBox47", "Temporal 2", "*.000", FilterKind::Extension, ".000", SizeRule::None, 0, true},
    {"CheckBox58", "Temporal 2", "*.001", FilterKind::Extension, ".001", SizeRule::None, 0, true},
    {"CheckBox59", "Temporal 2", "*.002", FilterKind::Extension, ".002", SizeRule::None, 0, true},
    {"CheckBox65", "Temporal 2", "*.003", FilterKind::Extension, ".003", SizeRule::None, 0, true},
    {"CheckBox71", "Temporal 2", "*.004", FilterKind::Extension, ".004", SizeRule::None, 0, true},
    {"CheckBox95", "Temporal 2", "*.005", FilterKind::Extension, ".005", SizeRule::None, 0, true},
    {"CheckBox89", "Temporal 2", "*.006", FilterKind::Extension, ".006", SizeRule::None, 0, true},
    {"CheckBox90", "Archive", "*.LHA", FilterKind::Extension, ".LHA", SizeRule::None, 0, false},
    {"CheckBox94", "Archive", "*.BH", FilterKind::Extension, ".BH", SizeRule::None, 0, false},
    {"CheckBox92", "Archive", "*.ARC", FilterKind::Extension, ".ARC", SizeRule::None, 0, false},
    {"CheckBox91", "Archive", "*.UUE", FilterKind::Extension, ".UUE", SizeRule::None, 0, false},
    {"CheckBox93", "Archive", "*.PAK", FilterKind::Extension, ".PAK", SizeRule::None, 0, false},
    {"CheckBox101", "Temporal 2", "*.007", FilterKind::Extension, ".007", SizeRule::None, 0, true},
    {"CheckBox82", "Temporal 2", "*.008", FilterKind::Extension, ".008", SizeRule::None, 0, true},
    {"CheckBox83", "Temporal 2", "*.009", FilterKind::Extension, ".009", SizeRule::None, 0, true},
    {"CheckBox72", "Archive", "*.LZH", FilterKind::Extension, ".LZH", SizeRule::None, 0, false},
    {"CheckBox79", "Archive", "*.RAR", FilterKind::Extension, ".RAR", SizeRule::None, 0, false},
    {"CheckBox80", "Archive", "*.TAR", FilterKind::Extension, ".TAR", SizeRule::None, 0, false},
    {"CheckBox81", "Archive", "*.ZIP", FilterKind::Extension, ".ZIP", SizeRule::None, 0, false},
    {"CheckBox87", "Archive", "*.HLP", FilterKind::Extension, ".HLP", SizeRule::None, 0, false},
    {"CheckBox158", "Multimedia 3", "*.HTML", FilterKind::Extension, ".HTML", SizeRule::None, 0,
     false},
    {"CheckBox118", "Temporal 2", "*.B~K", FilterKind::Extension, ".B~K", SizeRule::None, 0, true},
    {"CheckBox119", "Temporal 2", "*.AC$", FilterKind::Extension, ".AC$", SizeRule::None, 0, true},
    {"CheckBox115", "Temporal 2", "*.B00", FilterKind::Extension, ".B00", SizeRule::None, 0, true},
    {"CheckBox150", "Multimedia 3", "*.HTM", FilterKind::Extension, ".HTM", SizeRule::None, 0,
     false},
    {"CheckBox84", "Archive", "*.LZW", FilterKind::Extension, ".LZW", SizeRule::None, 0, false},
    {"CheckBox86", "Archive", "*.Z", FilterKind::Extension, ".Z", SizeRule::None, 0, false},
    {"CheckBox85", "Archive", "*.ARC", FilterKind::Extension, ".ARC", SizeRule::None, 0, false},
    {"CheckBox114", "Temporal 2", "*.TEMP", FilterKind::Extension, ".TEMP", SizeRule::None, 0,
     true},
    {"CheckBox110", "Sonstige", "BOOTLOG.TXT", FilterKind::Name, "BOOTLOG.TXT", SizeRule::None, 0,
     false},
    {"CheckBox104", "Sonstige", "DETLOG.TXT", FilterKind::Name, "DETLOG.TXT", SizeRule::None, 0,
     false},
    {"CheckBox112", "Sonstige", "SCANDISK.LOG", FilterKind::Name, "SCANDISK.LOG", SizeRule::None, 0,
     false},
    {"CheckBox116", "Sonstige", "Dateien größer als 10 MB ", FilterKind::Size, "",
     SizeRule::AtLeast11MiB, 0, false},
    {"CheckBox100", "Sonstige", " Dateien mit 0-Byte", FilterKind::Size, "", SizeRule::Empty, 0,
     false},
    {"CheckBox22", "Eigene", "", FilterKind::User, "", SizeRule::None, 1, false},
    {"CheckBox28", "Eigene", "", FilterKind::User, "", SizeRule::None, 2, false},
    {"CheckBox34", "Eigene", "", FilterKind::User, "", SizeRule::None, 3, false},
    {"CheckBox40", "Eigene", "", FilterKind::User, "", SizeRule::None, 4, false},
    {"CheckBox41", "Eigene", "", FilterKind::User, "", SizeRule::None, 5, false},
    {"CheckBox70", "Eigene", "", FilterKind::User, "", SizeRule::None, 10, false},
    {"CheckBox69", "Eigene", "", FilterKind::User, "", SizeRule::None, 9, false},
    {"CheckBox68", "Eigene", "", FilterKind::User, "", SizeRule::None, 8, false},
    {"CheckBox67", "Eigene", "", FilterKind::User, "", SizeRule::None, 7, false},
    {"CheckBox66", "Eigene", "", FilterKind::User, "", SizeRule::None, 6, false},
    {"CheckBox99", "Sonstige", "README.TXT", FilterKind::Name, "README.TXT", SizeRule::None, 0,
     false},
    {"CheckBox109", "Sonstige", "MODEM.LOG", FilterKind::Name, "MODEM.LOG", SizeRule::None, 0,
     false},
    {"CheckBox108", "Sonstige", "NETLOG.TXT", FilterKind::Name, "NETLOG.TXT", SizeRule::None, 0,
     false},
    {"CheckBox105", "Sonstige", "CHKDSK.CHK", FilterKind::Name, "CHKDSK.CHK", SizeRule::None, 0,
     false},
    {"CheckBox98", "Sonstige", "FILE_ID.DIZ", FilterKind::Name, "FILE_ID.DIZ", SizeRule::None, 0,
     false},
    {"CheckBox97", "Sonstige", "READ.ME", FilterKind::Name, "READ.ME", SizeRule::None, 0, false},
    {"CheckBox96", "Sonstige", "LIESMICH.TXT", FilterKind::Name, "LIESMICH.TXT", SizeRule::None, 0,
     false},
}};

// A row left out while the count grew, or a misspelt page, fails the build instead of leaving
// a filter without its box in the dialog.
constexpr bool EveryRowIsOnAPage() {
  // Goes over the whole array, not just the rows written out: std::array accepts fewer
  // initialisers than its size and zeroes the rest. With kFilterCount raised to 133 and no row
  // added, row 132 would hold null pointers and be caught here. A row too many needs no test,
  // since the array then refuses to compile.
  for (const FilterDefinition& filter : kCatalogue) {
    // Null is tested first because the comparison below builds a string_view from the page, which
    // is undefined for a null pointer. FilterRowOf relies on the same test for the box names.
    if (filter.checkBox == nullptr || filter.page == nullptr) return false;
    bool known = false;
    // Wrapping one side in a string_view compares the characters; two bare const char pointers
    // would compare addresses. The match is exact, so a different case or a stray space in a page
    // caption counts as unknown.
    for (const char* page : kFilterPages) known = known || std::string_view(page) == filter.page;
    if (!known) return false;
  }
  return true;
}
// Only null pointers and page names are covered. That box names are unique, that keys are
// upper-case with their dot, and that kind, sizeRule and userField agree with each other is up to
// whoever edits a row.
static_assert(EveryRowIsOnAPage(), "a catalogue row is empty or names no page");

}  // namespace

// The span views the constant array itself, so nothing is copied and it stays valid for the whole
// run; callers may keep it. An index into it is the row that isChecked and FilterRowOf use.
std::span<const FilterDefinition> FilterCatalogue() {
  return kCatalogue;
}

// Looks through the table from the top, at most 132 exact, case-sensitive comparisons. "CheckBox1"
// gives row 4, while "checkbox1" gives no row. If two rows shared a box name, only the first could
// be found.
std::optional<std::size_t> FilterRowOf(std::string_view checkBoxName) {
  for (std::size_t row = 0; row < kCatalogue.size(); ++row) {
    if (checkBoxName == kCatalogue[row].checkBox) return row;
  }
  // An unknown name has to be told apart from row 0, which is a real filter (CheckBoxBorBak).
  // Callers must therefore test whether there is a value, not whether it is nonzero.
  return std::nullopt;
}

// Starts from the defaultOn column, so a changed default in the table reaches this selection
// without a change here. The revision stays at its initial 1, which is enough: a matcher that has
// not compiled yet does so whatever the number, and one that followed another selection notices
// the different address.
DefaultFilterSelection::DefaultFilterSelection() {
  for (std::size_t row = 0; row < kFilterCount; ++row) checked_[row] = kCatalogue[row].defaultOn;
}

// Hands out a copy, so a later setUserText does not alter a text already fetched. The text is
// returned whether or not the field's box is checked.
std::string DefaultFilterSelection::userText(int field) const {
  // Fields count from 1 and the array from 0: field 1 is element 0 and field 10 is element 9.
  // Without this test, field 0 would become -1 and then a huge index after the cast, and
  // operator[] does not check its index.
  if (field < 1 || field > 10) throw std::out_of_range("user field out of range");
  return userTexts_[static_cast<std::size_t>(field - 1)];
}

// Takes a row of the table, not the number in a box's name; FilterRowOf translates between them.
void DefaultFilterSelection::setChecked(std::size_t row, bool checked) {
  // A row of 132 or more throws here, before the revision is raised, so a failed call leaves the
  // selection and its number as they were.
  checked_.at(row) = checked;
  // Raised even if the box already had this state. That costs the matcher one extra compile and
  // changes no result; comparing first would only save that work.
  ++revision_;
}

// Covers each row, the size and user filters included, and leaves the user texts alone. The
// revision rises once for the whole change, where a loop over setChecked would raise it 132 times.
void DefaultFilterSelection::setAllChecked(bool checked) {
  checked_.fill(checked);
  ++revision_;
}

// Stores the text as given, with no trimming or change of case, and does not check the field's
// box. To put a user filter to work, the caller also sets its row: field 6 belongs to CheckBox66,
// so its row comes from FilterRowOf("CheckBox66").
void DefaultFilterSelection::setUserText(int field, std::string text) {
  // Tested before anything is written, with the same bounds as in userText, so a bad field number
  // changes neither a text nor the revision.
  if (field < 1 || field > 10) throw std::out_of_range("user field out of range");
  userTexts_[static_cast<std::size_t>(field - 1)] = std::move(text);
  ++revision_;
}

// Shares the one revision with the boxes and texts. The matcher sees only that the number differs,
// so switching recursion also makes it compile its filters again at the next refresh.
void DefaultFilterSelection::setRecurseSubDirs(bool recurse) {
  recurse_ = recurse;
  ++revision_;
}

}  // namespace mosswick
