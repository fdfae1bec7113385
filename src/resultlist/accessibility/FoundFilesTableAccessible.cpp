/*
 * Presents the list as a table whose cells are made on request and cached by a key built from
 * entry serial and column. child(), childAt(), focusChild() and selectedCells() all go through
 * cellAt(), the one place that creates, registers and caches cells. Qt's registry owns the cells
 * and the hash holds only their ids, so cells are deleted through the registry: all at once on a
 * model reset or destruction, or just the invalid ones in a sweep.
 */
#include "resultlist/accessibility/FoundFilesTableAccessible.h"

#include <QItemSelectionModel>
#include <algorithm>

#include "resultlist/ColumnHeader.h"
#include "resultlist/FoundFilesDelegate.h"
#include "resultlist/FoundFilesModel.h"
#include "resultlist/FoundFilesView.h"
#include "resultlist/accessibility/FoundFileCellAccessible.h"

FoundFilesTableAccessible::FoundFilesTableAccessible(FoundFilesView* view)
    : QAccessibleWidget(view, QAccessible::Table) {}

// The cells belong to Qt's registry, not to this object, and would outlive the table if they were
// not dropped here.
FoundFilesTableAccessible::~FoundFilesTableAccessible() {
  dropCells();
}

FoundFilesView* FoundFilesTableAccessible::view() const {
  return static_cast<FoundFilesView*>(widget());
}

FoundFilesModel& FoundFilesTableAccessible::model() const {
  return *view()->foundModel();
}

void* FoundFilesTableAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString FoundFilesTableAccessible::text(QAccessible::Text t) const {
  QString own = QAccessibleWidget::text(t);
  // A name set on the widget wins; the default fills in only where there is none.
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
  return model().rowCount();
}

int FoundFilesTableAccessible::columnCount() const {
  return model().columnCount();
}

// The product is taken in 64 bits so that it cannot overflow before the cap applies.
int FoundFilesTableAccessible::childCount() const {
  // More rows than an int can count cells for are not reachable one by one.
  return static_cast<int>(std::min<qint64>(qint64(rowCount()) * columnCount(), INT_MAX));
}

QAccessibleInterface* FoundFilesTableAccessible::child(int index) const {
  if (index < 0) return nullptr;
  // Cells are numbered row by row: with 4 columns, index 9 is row 2, column 1, and indexOfChild
  // turns that back into 9.
  return cellAt(index / columnCount(), index % columnCount());
}

int FoundFilesTableAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (!child || child->role() != QAccessible::Cell) return -1;
  auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
  // A cell of another table has a different parent interface, and its row and column would mean
  // nothing here.
  if (!cell || cell->table() != this) return -1;
  const int row = cell->rowIndex();
  return row < 0 ? -1 : row * columnCount() + cell->columnIndex();
}

QAccessibleInterface* FoundFilesTableAccessible::cellAt(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
  const std::uint64_t serial = model().index(row).data(FoundFilesModel::SerialRole).toULongLong();
  // The column is below the column count, so neighbouring serials cannot share a key: with 4
  // columns, serial 7 and column 2 give 30, while serial 8 starts at 32.
  const std::uint64_t key =
      serial * static_cast<std::uint64_t>(columnCount()) + static_cast<std::uint64_t>(column);
  // A cached id may no longer resolve in Qt's registry; a new cell is then made and its insert
  // overwrites the old id.
  if (const auto found = cells_.constFind(key); found != cells_.constEnd())
    if (QAccessibleInterface* cell = QAccessible::accessibleInterface(found.value())) return cell;
  // Removed entries leave cells behind; sweep them once the cache has doubled since last time.
  if (cells_.size() >= 64 && cells_.size() >= 2 * cellsAfterLastPurge_) dropInvalidCells();
  auto* cell = new FoundFileCellAccessible(view(), serial, column);
  // Registering hands the cell over to Qt and yields the id by which it is found and deleted
  // later.
  cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
  return cell;
}

QAccessibleInterface* FoundFilesTableAccessible::childAt(int x, int y) const {
  FoundFilesView* list = view();
  const QPoint inViewport = list->viewport()->mapFromGlobal(QPoint(x, y));
  if (!list->viewport()->rect().contains(inViewport)) return nullptr;
  const QModelIndex index = list->indexAt(inViewport);
  if (!index.isValid()) return nullptr;
  const QList<QRect> cells =
      FoundFilesDelegate::cellRects(list->visualRect(index), *list->header());
  // Searched from the right, so a point in a gap goes to the cell on its left: with left edges at
  // 0, 100 and 250, x = 180 gives column 1. A point left of every cell falls through to column 0.
  for (int column = static_cast<int>(cells.size()) - 1; column >= 0; --column)
    if (inViewport.x() >= cells[column].left()) return cellAt(index.row(), column);
  return cellAt(index.row(), 0);
}

QAccessibleInterface* FoundFilesTableAccessible::focusChild() const {
  const FoundFilesView* list = view();
  if (!list->hasFocus()) return nullptr;
  const QModelIndex current = list->currentIndex();
  // The current item is a whole row, so the cell in its first column stands for it.
  return current.isValid() ? cellAt(current.row(), 0) : nullptr;
}

int FoundFilesTableAccessible::selectedRowCount() const {
  return static_cast<int>(std::min<std::size_t>(model().markedCount(), INT_MAX));
}

int FoundFilesTableAccessible::selectedCellCount() const {
  return static_cast<int>(std::min<qint64>(qint64(selectedRowCount()) * columnCount(), INT_MAX));
}

QList<int> FoundFilesTableAccessible::selectedRows() const {
  QList<int> rows;
  const int count = rowCount();
  // Stops once as many rows are found as are marked: with only rows 3 and 8 marked, nothing after
  // row 8 is read.
  for (int row = 0; row < count && rows.size() < selectedRowCount(); ++row)
    if (isRowSelected(row)) rows << row;
  return rows;
}

QList<QAccessibleInterface*> FoundFilesTableAccessible::selectedCells() const {
  QList<QAccessibleInterface*> cells;
  for (int row : selectedRows())
    for (int column = 0; column < columnCount(); ++column) cells << cellAt(row, column);
  return cells;
}

QString FoundFilesTableAccessible::columnDescription(int column) const {
  if (column < 0 || column >= columnCount()) return {};
  return model().headerData(column, Qt::Horizontal).toString();
}

bool FoundFilesTableAccessible::isRowSelected(int row) const {
  return row >= 0 && row < rowCount() &&
         model().index(row).data(FoundFilesModel::MarkedRole).toBool();
}

// Marking through the screen reader is the user's own input, as a Ctrl click is.
bool FoundFilesTableAccessible::selectRow(int row) {
  if (row < 0 || row >= rowCount()) return false;
  // Select adds this row and leaves the other marks alone, so a screen reader can build up a
  // selection row by row.
  view()->selectionModel()->select(model().index(row), QItemSelectionModel::Select);
  return true;
}

bool FoundFilesTableAccessible::unselectRow(int row) {
  if (row < 0 || row >= rowCount()) return false;
  view()->selectionModel()->select(model().index(row), QItemSelectionModel::Deselect);
  return true;
}

void FoundFilesTableAccessible::modelChange(QAccessibleTableModelChangeEvent* event) {
  // Cells follow their entry's serial: appended rows move none of them, and a removed entry's
  // cells turn invalid by themselves and are swept in cellAt. A new list starts afresh.
  if (event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset) dropCells();
}

// Deleting by id also clears the registry's entry, so no id is left leading to a freed cell. With
// the count back at 0, the next sweep waits for 64 cells again.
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
    // An id that no longer resolves has no cell to delete, only a place in the hash to free.
    if (cell) QAccessible::deleteAccessibleInterface(it.value());
    // erase() gives the iterator to the next entry, so the loop must not advance again here.
    it = cells_.erase(it);
  }
  // The survivors set the next sweep in cellAt: 50 of them put it off until 100 cells are cached,
  // 10 until the minimum of 64. The walk over the cache thus stays rare compared with the
  // insertions.
  cellsAfterLastPurge_ = cells_.size();
}
