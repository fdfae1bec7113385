#include "resultlist/FoundFilesModel.h"

#include "text/AsciiCase.h"
#include "widgets/UiText.h"

QString listText(std::string_view bytes) {
  QString text = uiText(mosswick::asciiLower(bytes));
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029)
      c = QChar(QChar::ReplacementCharacter);
  }
  return text;
}

FoundFilesModel::FoundFilesModel(mosswick::FoundFileList& list,
                                 const mosswick::DateTimeFormats& formats, QObject* parent)
    : QAbstractListModel(parent), list_(list), formats_(formats) {
  list_.setObserver(this);
}

FoundFilesModel::~FoundFilesModel() {
  list_.setObserver(nullptr);
}

int FoundFilesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(announced_);
}

std::optional<mosswick::FoundFile> FoundFilesModel::entry(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= list_.size()) return std::nullopt;
  return list_.at(static_cast<std::size_t>(row));
}

QString entryToolTip(const mosswick::FoundFile& entry, const mosswick::DateTimeFormats& formats) {
  const QString lines[] = {
      QStringLiteral("Name: ") + listText(entry.name()),
      QStringLiteral("Pfad: ") + listText(entry.directory()),
      QString::fromUtf8("Größe: ") + listText(mosswick::FormatThousands(entry.size, formats)) +
          QStringLiteral(" Bytes"),
      QStringLiteral("Datum: ") + listText(mosswick::DateField(entry.mtime, formats))};
  // Rich text, so that a name that looks like markup is shown as it is; one line per field.
  QString tip = QStringLiteral("<p style='white-space:pre'>");
  for (const QString& line : lines) {
    if (&line != &lines[0]) tip += QStringLiteral("<br>");
    tip += line.toHtmlEscaped();
  }
  return tip + QStringLiteral("</p>");
}

QVariant FoundFilesModel::data(const QModelIndex& index, int role) const {
  if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid()) return {};
  const std::optional<mosswick::FoundFile> found = entry(index.row());
  if (!found) return {};
  if (role == Qt::ToolTipRole) return entryToolTip(*found, formats_);
  return listText(found->name());
}

Qt::ItemFlags FoundFilesModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
         Qt::ItemNeverHasChildren;
}

void FoundFilesModel::syncAppended() {
  const std::size_t total = list_.size();
  if (total <= announced_) return;
  beginInsertRows(QModelIndex(), static_cast<int>(announced_), static_cast<int>(total - 1));
  announced_ = total;
  endInsertRows();
}

// Entries beyond announced_ are unknown to the views: removing one of them only shortens the
// unannounced tail. Removing an announced one shifts the tail down by one, so the announced rows
// stay the list's first announced_ entries.
void FoundFilesModel::beforeRemove(std::size_t index) {
  removingAnnounced_ = index < announced_;
  if (!removingAnnounced_) return;
  changingRows_ = true;
  const int row = static_cast<int>(index);
  beginRemoveRows(QModelIndex(), row, row);
}

void FoundFilesModel::afterRemove(std::size_t) {
  if (!removingAnnounced_) return;
  removingAnnounced_ = false;
  --announced_;
  endRemoveRows();
  changingRows_ = false;
}

void FoundFilesModel::beforeClear() {
  changingRows_ = true;
  beginResetModel();
}

void FoundFilesModel::afterClear() {
  announced_ = 0;
  endResetModel();
  changingRows_ = false;
}
