/*
 * Answers a screen reader's questions about one cell by looking up the entry's present row from
 * its serial on each call, so no row number is ever stored. row() is the gate for text, place,
 * state and marking: it gives -1 once the view or the entry is gone, and those answers then turn
 * empty, false or invalid before the view is touched. Geometry comes from the delegate's cell
 * rectangles, text and marking from the model.
 */
#include "resultlist/accessibility/FoundFileCellAccessible.h"

#include <QWidget>

#include "resultlist/ColumnHeader.h"
#include "resultlist/FoundFilesDelegate.h"
#include "resultlist/FoundFilesModel.h"
#include "resultlist/FoundFilesView.h"

FoundFileCellAccessible::FoundFileCellAccessible(FoundFilesView* view, std::uint64_t serial,
                                                 int column)
    : LeafAccessible(view), serial_(serial), column_(column) {}

FoundFilesView* FoundFileCellAccessible::view() const {
  return static_cast<FoundFilesView*>(owner());
}

int FoundFileCellAccessible::row() const {
  return view() ? view()->foundModel()->rowOfSerial(serial_) : -1;
}

bool FoundFileCellAccessible::isValid() const {
  return row() >= 0;
}

QAccessibleInterface* FoundFileCellAccessible::table() const {
  return parent();
}

QString FoundFileCellAccessible::text(QAccessible::Text t) const {
  const int at = row();
  if (t != QAccessible::Name || at < 0) return {};
  return view()->foundModel()->index(at, column_).data(Qt::AccessibleTextRole).toString();
}

QRect FoundFileCellAccessible::rect() const {
  const int at = row();
  if (at < 0) return {};
  const QRect row = view()->visualRect(view()->foundModel()->index(at));
  // Both rectangles are in viewport coordinates, so only the corner needs mapping to the screen. A
  // column without a rectangle yields an empty one through value().
  const QRect cell = FoundFilesDelegate::cellRects(row, *view()->header()).value(column_);
  return QRect(view()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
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
  state.selected = isSelected();
  // Focus goes by row: each cell of the current row reports it while the view has the keyboard.
  state.focused = view()->hasFocus() && view()->currentIndex().row() == at;
  const QRect row = view()->visualRect(view()->foundModel()->index(at));
  // A row scrolled out of sight stays valid and selectable; it is only flagged as not visible.
  if (!view()->viewport()->rect().intersects(row)) {
    state.invisible = true;
    state.offscreen = true;
  }
  return state;
}

void* FoundFileCellAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The class has two interface bases, so the cast must pick the right subobject before the
  // pointer becomes void*.
  if (type == QAccessible::TableCellInterface)
    return static_cast<QAccessibleTableCellInterface*>(this);
  return nullptr;
}

bool FoundFileCellAccessible::isSelected() const {
  const int at = row();
  return at >= 0 && view()->foundModel()->index(at).data(FoundFilesModel::MarkedRole).toBool();
}

QList<QAccessibleInterface*> FoundFileCellAccessible::columnHeaderCells() const {
  if (!view()) return {};
  QAccessibleInterface* header = QAccessible::queryAccessibleInterface(view()->header());
  QAccessibleInterface* section = header ? header->child(column_) : nullptr;
  return section ? QList<QAccessibleInterface*>{section} : QList<QAccessibleInterface*>{};
}
