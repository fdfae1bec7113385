#include "resultlist/accessibility/FoundFilesAccessible.h"

#include <QItemSelectionModel>
#include <algorithm>

#include "resultlist/ColumnHeader.h"
#include "resultlist/FoundFilesDelegate.h"
#include "resultlist/FoundFilesModel.h"
#include "resultlist/FoundFilesView.h"

namespace {

QAccessibleInterface* resultListFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("FoundFilesView"))
    if (auto* view = qobject_cast<FoundFilesView*>(object))
      return new FoundFilesTableAccessible(view);
  if (className == QLatin1String("ColumnHeader"))
    if (auto* header = qobject_cast<ColumnHeader*>(object))
      return new ColumnHeaderAccessible(header);
  return nullptr;
}

// The row of a serial number among the rows the view knows; -1 where the entry is gone.
int rowOfSerial(const FoundFilesView& view, std::uint64_t serial) {
  const mosswick::FoundFileList& list = view.list();
  const std::size_t index = list.lowerBoundSerial(serial);
  const auto rows = static_cast<std::size_t>(view.foundModel()->rowCount());
  if (index >= rows || index >= list.size() || list.at(index).serial != serial) return -1;
  return static_cast<int>(index);
}

QString columnCaption(const ColumnHeader* header, int column) {
  return header->model()->headerData(column, Qt::Horizontal).toString();
}

}  // namespace

void installResultListAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(resultListFactory);
    return true;
  }();
  (void)installed;
}

// The table

FoundFilesTableAccessible::FoundFilesTableAccessible(FoundFilesView* view)
    : QAccessibleWidget(view, QAccessible::Table) {}

FoundFilesTableAccessible::~FoundFilesTableAccessible() {
  dropCells();
}

FoundFilesView* FoundFilesTableAccessible::view() const {
  return static_cast<FoundFilesView*>(widget());
}

void* FoundFilesTableAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString FoundFilesTableAccessible::text(QAccessible::Text t) const {
  QString own = QAccessibleWidget::text(t);
  if (t == QAccessible::Name && own.isEmpty()) own = QStringLiteral("Gefundene Dateien");
  return own;
}

QAccessible::State FoundFilesTableAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.multiSelectable = true;
  state.extSelectable = true;
  return state;
}

int FoundFilesTableAccessible::rowCount() const {
  return view()->foundModel()->rowCount();
}

int FoundFilesTableAccessible::childCount() const {
  // More rows than an int can count cells for are not reachable one by one.
  return static_cast<int>(std::min<qint64>(qint64(rowCount()) * kColumns, INT_MAX));
}

QAccessibleInterface* FoundFilesTableAccessible::child(int index) const {
  if (index < 0) return nullptr;
  return cellAt(index / kColumns, index % kColumns);
}

int FoundFilesTableAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (!child || child->role() != QAccessible::Cell) return -1;
  auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
  if (!cell || cell->table() != this) return -1;
  const int row = cell->rowIndex();
  return row < 0 ? -1 : row * kColumns + cell->columnIndex();
}

QAccessibleInterface* FoundFilesTableAccessible::cellAt(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns) return nullptr;
  const std::uint64_t serial = view()->list().at(static_cast<std::size_t>(row)).serial;
  const std::uint64_t key = serial * kColumns + static_cast<std::uint64_t>(column);
  if (const auto found = cells_.constFind(key); found != cells_.constEnd())
    if (QAccessibleInterface* cell = QAccessible::accessibleInterface(found.value())) return cell;
  // Removed entries leave cells behind; sweep them once the cache has doubled since last time.
  if (cells_.size() >= 64 && cells_.size() >= 2 * cellsAfterLastPurge_) dropInvalidCells();
  auto* cell = new FoundFileCellAccessible(view(), serial, column);
  cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
  return cell;
}

QAccessibleInterface* FoundFilesTableAccessible::childAt(int x, int y) const {
  FoundFilesView* list = view();
  const QPoint inViewport = list->viewport()->mapFromGlobal(QPoint(x, y));
  if (!list->viewport()->rect().contains(inViewport)) return nullptr;
  const QModelIndex index = list->indexAt(inViewport);
  if (!index.isValid()) return nullptr;
  const QRect row = list->visualRect(index);
  const ColumnHeader* header = list->header();
  const auto rects =
      foundFileRects(row, header->sectionSize(0), header->sectionSize(1), header->sectionSize(2));
  for (int column = kColumns - 1; column >= 0; --column)
    if (inViewport.x() >= rects[static_cast<std::size_t>(column)].left())
      return cellAt(index.row(), column);
  return cellAt(index.row(), 0);
}

QAccessibleInterface* FoundFilesTableAccessible::focusChild() const {
  const FoundFilesView* list = view();
  if (!list->hasFocus()) return nullptr;
  const QModelIndex current = list->currentIndex();
  return current.isValid() ? cellAt(current.row(), 0) : nullptr;
}

int FoundFilesTableAccessible::selectedRowCount() const {
  return static_cast<int>(std::min<std::size_t>(view()->list().markedCount(), INT_MAX));
}

int FoundFilesTableAccessible::selectedCellCount() const {
  return static_cast<int>(std::min<qint64>(qint64(selectedRowCount()) * kColumns, INT_MAX));
}

QList<int> FoundFilesTableAccessible::selectedRows() const {
  QList<int> rows;
  const mosswick::FoundFileList& list = view()->list();
  const int count = rowCount();
  for (int row = 0; row < count && rows.size() < selectedRowCount(); ++row)
    if (list.isMarked(static_cast<std::size_t>(row))) rows << row;
  return rows;
}

QList<QAccessibleInterface*> FoundFilesTableAccessible::selectedCells() const {
  QList<QAccessibleInterface*> cells;
  for (int row : selectedRows())
    for (int column = 0; column < kColumns; ++column) cells << cellAt(row, column);
  return cells;
}

QString FoundFilesTableAccessible::columnDescription(int column) const {
  if (column < 0 || column >= kColumns) return {};
  return columnCaption(view()->header(), column);
}

bool FoundFilesTableAccessible::isRowSelected(int row) const {
  return row >= 0 && row < rowCount() && view()->list().isMarked(static_cast<std::size_t>(row));
}

// Marking through the screen reader is the user's own input, as a Ctrl click is.
bool FoundFilesTableAccessible::selectRow(int row) {
  if (row < 0 || row >= rowCount()) return false;
  view()->selectionModel()->select(view()->foundModel()->index(row), QItemSelectionModel::Select);
  return true;
}

bool FoundFilesTableAccessible::unselectRow(int row) {
  if (row < 0 || row >= rowCount()) return false;
  view()->selectionModel()->select(view()->foundModel()->index(row), QItemSelectionModel::Deselect);
  return true;
}

void FoundFilesTableAccessible::modelChange(QAccessibleTableModelChangeEvent* event) {
  // Cells follow their entry's serial: appended rows move none of them, and a removed entry's
  // cells turn invalid by themselves and are swept in cellAt. A new list starts afresh.
  if (event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset) dropCells();
}

void FoundFilesTableAccessible::dropCells() {
  for (const QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
  cells_.clear();
  cellsAfterLastPurge_ = 0;
}

void FoundFilesTableAccessible::dropInvalidCells() const {
  for (auto it = cells_.begin(); it != cells_.end();) {
    QAccessibleInterface* cell = QAccessible::accessibleInterface(it.value());
    if (cell && cell->isValid()) {
      ++it;
      continue;
    }
    if (cell) QAccessible::deleteAccessibleInterface(it.value());
    it = cells_.erase(it);
  }
  cellsAfterLastPurge_ = cells_.size();
}

// A cell

FoundFileCellAccessible::FoundFileCellAccessible(FoundFilesView* view, std::uint64_t serial,
                                                 int column)
    : view_(view), serial_(serial), column_(column) {}

int FoundFileCellAccessible::row() const {
  return view_ ? rowOfSerial(*view_, serial_) : -1;
}

bool FoundFileCellAccessible::isValid() const {
  return row() >= 0;
}

QWindow* FoundFileCellAccessible::window() const {
  return view_ ? view_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* FoundFileCellAccessible::parent() const {
  return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
}

QAccessibleInterface* FoundFileCellAccessible::table() const {
  return parent();
}

QString FoundFileCellAccessible::text(QAccessible::Text t) const {
  const int at = row();
  if (t != QAccessible::Name || at < 0) return {};
  const mosswick::FoundFile entry = view_->list().at(static_cast<std::size_t>(at));
  const mosswick::DateTimeFormats& formats = view_->foundModel()->formats();
  switch (column_) {
    case 0:
      return listText(entry.name());
    case 1:
      return listText(entry.directory());
    case 2:
      return listText(mosswick::FormatThousands(entry.size, formats));
    default:
      return listText(mosswick::DateField(entry.mtime, formats));
  }
}

QRect FoundFileCellAccessible::rect() const {
  const int at = row();
  if (at < 0) return {};
  const QRect row = view_->visualRect(view_->foundModel()->index(at));
  const ColumnHeader* header = view_->header();
  const auto rects =
      foundFileRects(row, header->sectionSize(0), header->sectionSize(1), header->sectionSize(2));
  const QRect cell = rects[static_cast<std::size_t>(column_)];
  return QRect(view_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

QAccessible::State FoundFileCellAccessible::state() const {
  QAccessible::State state;
  const int at = row();
  if (at < 0) {
    state.invalid = true;
    return state;
  }
  state.selectable = true;
  state.focusable = true;
  state.selected = view_->list().isMarked(static_cast<std::size_t>(at));
  state.focused = view_->hasFocus() && view_->currentIndex().row() == at;
  const QRect row = view_->visualRect(view_->foundModel()->index(at));
  if (!view_->viewport()->rect().intersects(row)) {
    state.invisible = true;
    state.offscreen = true;
  }
  return state;
}

void* FoundFileCellAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableCellInterface)
    return static_cast<QAccessibleTableCellInterface*>(this);
  return nullptr;
}

bool FoundFileCellAccessible::isSelected() const {
  const int at = row();
  return at >= 0 && view_->list().isMarked(static_cast<std::size_t>(at));
}

QList<QAccessibleInterface*> FoundFileCellAccessible::columnHeaderCells() const {
  if (!view_) return {};
  QAccessibleInterface* header = QAccessible::queryAccessibleInterface(view_->header());
  QAccessibleInterface* section = header ? header->child(column_) : nullptr;
  return section ? QList<QAccessibleInterface*>{section} : QList<QAccessibleInterface*>{};
}

// The header row

ColumnHeaderAccessible::ColumnHeaderAccessible(ColumnHeader* header)
    : QAccessibleWidget(header, QAccessible::Row) {}

ColumnHeaderAccessible::~ColumnHeaderAccessible() {
  for (const QAccessible::Id id : sections_)
    if (id) QAccessible::deleteAccessibleInterface(id);
}

ColumnHeader* ColumnHeaderAccessible::header() const {
  return static_cast<ColumnHeader*>(widget());
}

QString ColumnHeaderAccessible::text(QAccessible::Text t) const {
  QString own = QAccessibleWidget::text(t);
  if (t == QAccessible::Name && own.isEmpty()) own = QString::fromUtf8("Spaltenköpfe");
  return own;
}

int ColumnHeaderAccessible::childCount() const {
  return static_cast<int>(sections_.size());
}

QAccessibleInterface* ColumnHeaderAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  QAccessible::Id& id = sections_[static_cast<std::size_t>(index)];
  if (!id)
    id = QAccessible::registerAccessibleInterface(new HeaderSectionAccessible(header(), index));
  return QAccessible::accessibleInterface(id);
}

int ColumnHeaderAccessible::indexOfChild(const QAccessibleInterface* child) const {
  for (std::size_t i = 0; i < sections_.size(); ++i)
    if (sections_[i] && QAccessible::accessibleInterface(sections_[i]) == child)
      return static_cast<int>(i);
  return -1;
}

QAccessibleInterface* ColumnHeaderAccessible::childAt(int x, int y) const {
  const QPoint at = header()->viewport()->mapFromGlobal(QPoint(x, y));
  const int section = header()->logicalIndexAt(at);
  return section >= 0 && at.y() >= 0 && at.y() < header()->height() ? child(section) : nullptr;
}

HeaderSectionAccessible::HeaderSectionAccessible(ColumnHeader* header, int section)
    : header_(header), section_(section) {}

QWindow* HeaderSectionAccessible::window() const {
  return header_ ? header_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* HeaderSectionAccessible::parent() const {
  return header_ ? QAccessible::queryAccessibleInterface(header_.data()) : nullptr;
}

QString HeaderSectionAccessible::text(QAccessible::Text t) const {
  if (t != QAccessible::Name || !header_) return {};
  return columnCaption(header_, section_);
}

QRect HeaderSectionAccessible::rect() const {
  if (!header_) return {};
  const QRect section(header_->sectionViewportPosition(section_), 0, header_->sectionSize(section_),
                      header_->height());
  return QRect(header_->viewport()->mapToGlobal(section.topLeft()), section.size());
}

QAccessible::State HeaderSectionAccessible::state() const {
  QAccessible::State state;
  if (!header_)
    state.invalid = true;
  else if (header_->sectionSize(section_) == 0)
    state.invisible = true;
  return state;
}
