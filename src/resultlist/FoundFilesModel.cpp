/*
 * Offers the engine's list of found files to Qt's views and turns its entries into text.
 * announced_ counts the rows the views have been told of, which are the first entries of the list;
 * entries added later become rows when syncAppended runs. Removals and clears reach the model
 * through its observer methods, in before and after pairs that wrap the change in Qt's begin and
 * end calls. Values are read from the list at each request, through the table of columns.
 */
#include "resultlist/FoundFilesModel.h"

#include <string>

#include "text/AsciiCase.h"
#include "text/FileTime.h"
#include "widgets/UiText.h"

QString listText(std::string_view bytes) {
  QString text = uiText(mosswick::asciiLower(bytes));
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    // Control characters and the line and paragraph separators would break or hide part of a
    // single-line cell. Each is replaced in place, so a line feed in a name shows as one
    // replacement character and the length stays the same.
    if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029)
      c = QChar(QChar::ReplacementCharacter);
  }
  return text;
}

namespace {

// The picture with every year of three or more digits written with two.
std::string twoDigitYearPicture(std::string_view picture) {
  // "dd.MM.yyyy" becomes "dd.MM.yy", while "d/M/y" stays as it is.
  std::string out;
  bool quoted = false;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const char c = picture[i];
    // Quoted text is copied unchanged, whatever letters it holds. A doubled quote switches the
    // state twice and so leaves it as it was.
    if (c == '\'') quoted = !quoted;
    if (quoted || c != 'y') {
      out += c;
      continue;
    }
    std::size_t run = 0;
    while (i + run < picture.size() && picture[i + run] == 'y') ++run;
    out += run >= 3 ? std::string("yy") : std::string(run, 'y');
    // The loop's own step adds the last one: a run of four starting at 6 sets i to 9, and reading
    // goes on at 10.
    i += run - 1;
  }
  return out;
}

}  // namespace

QString sizeWithUnit(std::int64_t bytes, const mosswick::DisplayFormats& formats) {
  return QString::fromStdString(mosswick::SizeWithUnit(bytes, formats));
}

QString dateWithoutTime(std::int64_t mtime, const mosswick::DisplayFormats& formats,
                        bool twoDigitYear) {
  const std::string picture =
      twoDigitYear ? twoDigitYearPicture(formats.shortDate) : formats.shortDate;
  return listText(mosswick::FormatDateTimePicture(mosswick::LocalDateTime(mtime), picture));
}

QString entryToolTip(const mosswick::ListedFile& entry, const mosswick::DisplayFormats& formats) {
  // Rich text, so that a name that looks like markup is shown as it is; one line per column.
  QString tip = QStringLiteral("<p style='white-space:pre'>");
  for (const FoundFileColumn& column : kFoundFileColumns) {
    // Comparing addresses tells the first column, which needs no break before it.
    if (&column != &kFoundFileColumns.front()) tip += QStringLiteral("<br>");
    const QString line = QString::fromUtf8(column.caption) + QStringLiteral(": ") +
                         column.value(entry, formats) + QString::fromUtf8(column.toolTipUnit);
    tip += line.toHtmlEscaped();
  }
  return tip + QStringLiteral("</p>");
}

FoundFilesModel::FoundFilesModel(mosswick::FoundFileList& list,
                                 const mosswick::DisplayFormats& formats, QObject* parent)
    : QAbstractTableModel(parent), list_(list), formats_(formats) {
  list_.setObserver(this);
}

FoundFilesModel::~FoundFilesModel() {
  // Detached here so that the list does not call a model that is gone; the list must therefore
  // still exist at this point.
  list_.setObserver(nullptr);
}

QModelIndex FoundFilesModel::index(int row, int column, const QModelIndex& parent) const {
  return QAbstractTableModel::index(row, column, parent);
}

int FoundFilesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(announced_);
}

int FoundFilesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kFoundFileColumns.size());
}

std::optional<mosswick::ListedFile> FoundFilesModel::entry(int row) const {
  // Checked against the list and not announced_, so an entry that has no row yet can be read too.
  if (row < 0 || static_cast<std::size_t>(row) >= list_.size()) return std::nullopt;
  return list_.at(static_cast<std::size_t>(row));
}

int FoundFilesModel::rowOfSerial(std::uint64_t serial) const {
  const std::size_t index = list_.lowerBoundSerial(serial);
  // The search can land on a neighbour when the serial is gone: among 3, 5 and 9, looking for 6
  // finds 9, and the comparison turns that into -1. An entry not yet announced has no row and
  // gives -1 as well.
  if (index >= announced_ || index >= list_.size() || list_.at(index).serial != serial) return -1;
  return static_cast<int>(index);
}

QVariant FoundFilesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.model() != this) return {};
  const FoundFileColumn& column = kFoundFileColumns[static_cast<std::size_t>(index.column())];
  if (role == Qt::TextAlignmentRole) return column.alignment.toInt();
  // Answered from the mark alone, without fetching the entry.
  if (role == MarkedRole) {
    const auto row = static_cast<std::size_t>(index.row());
    return row < list_.size() && list_.isMarked(row);
  }
  const bool known = role == Qt::DisplayRole || role == Qt::AccessibleTextRole ||
                     role == Qt::ToolTipRole || role == ShorterFormsRole || role == SerialRole;
  // Views ask for many roles per cell, such as font and icon; those are turned away before an
  // entry is fetched.
  if (!known) return {};
  const std::optional<mosswick::ListedFile> found = entry(index.row());
  if (!found) return {};
  switch (role) {
    case Qt::ToolTipRole:
      return entryToolTip(*found, formats_);
    case ShorterFormsRole:
      // An invalid value tells the delegate it may cut the text with an ellipsis; a list, even an
      // empty one, tells it to draw a form whole or nothing.
      return column.shorterForms ? QVariant(column.shorterForms(*found, formats_)) : QVariant();
    case SerialRole:
      return QVariant::fromValue<quint64>(found->serial);
    default:
      return column.value(*found, formats_);
  }
}

QVariant FoundFilesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const FoundFileColumn& column = kFoundFileColumns[static_cast<std::size_t>(section)];
  if (role == Qt::DisplayRole) return QString::fromUtf8(column.caption);
  if (role == InsetRole) return QVariant::fromValue(column.inset);
  return {};
}

Qt::ItemFlags FoundFilesModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
         Qt::ItemNeverHasChildren;
}

void FoundFilesModel::syncAppended() {
  const std::size_t total = list_.size();
  if (total <= announced_) return;
  // Both ends are inclusive: with 3 rows announced and 5 entries, rows 3 to 4 are inserted.
  // announced_ changes between begin and end, so rowCount gives the old count before the insertion
  // and the new one after it.
  beginInsertRows(QModelIndex(), static_cast<int>(announced_), static_cast<int>(total - 1));
  announced_ = total;
  endInsertRows();
}

// Entries beyond announced_ are unknown to the views: removing one of them only shortens the
// unannounced tail. Removing an announced one shifts the tail down by one, so the announced rows
// stay the list's first announced_ entries.
void FoundFilesModel::beforeRemove(std::size_t index) {
  // Remembered for afterRemove, which must close exactly what was opened here.
  removingAnnounced_ = index < announced_;
  if (!removingAnnounced_) return;
  changingRows_ = true;
  const int row = static_cast<int>(index);
  beginRemoveRows(QModelIndex(), row, row);
}

void FoundFilesModel::afterRemove(std::size_t) {
  if (!removingAnnounced_) return;
  removingAnnounced_ = false;
  // Lowered before endRemoveRows, because listeners to its signal ask for rowCount again.
  --announced_;
  endRemoveRows();
  changingRows_ = false;
}

void FoundFilesModel::beforeClear() {
  // Raised before the begin call and lowered after the end call, so the flag also covers the
  // signals those two send.
  changingRows_ = true;
  beginResetModel();
}

void FoundFilesModel::afterClear() {
  // The views start again from no rows; entries added afterwards wait for syncAppended.
  announced_ = 0;
  endResetModel();
  changingRows_ = false;
}
