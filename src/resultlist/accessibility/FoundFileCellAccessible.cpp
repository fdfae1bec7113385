#include "resultlist/accessibility/FoundFileCellAccessible.h"

#include <QWidget>
#include <QWindow>

#include "resultlist/ColumnHeader.h"
#include "resultlist/FoundFilesDelegate.h"
#include "resultlist/FoundFilesModel.h"
#include "resultlist/FoundFilesView.h"

FoundFileCellAccessible::FoundFileCellAccessible(FoundFilesView* view, std::uint64_t serial,
                                                 int column)
    : view_(view), serial_(serial), column_(column) {}

int FoundFileCellAccessible::row() const {
  return view_ ? view_->foundModel()->rowOfSerial(serial_) : -1;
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
  return view_->foundModel()->index(at, column_).data(Qt::AccessibleTextRole).toString();
}

QRect FoundFileCellAccessible::rect() const {
  const int at = row();
  if (at < 0) return {};
  const QRect row = view_->visualRect(view_->foundModel()->index(at));
  const QRect cell = FoundFilesDelegate::cellRects(row, *view_->header()).value(column_);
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
  state.selected = isSelected();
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
  return at >= 0 && view_->foundModel()->index(at).data(FoundFilesModel::MarkedRole).toBool();
}

QList<QAccessibleInterface*> FoundFileCellAccessible::columnHeaderCells() const {
  if (!view_) return {};
  QAccessibleInterface* header = QAccessible::queryAccessibleInterface(view_->header());
  QAccessibleInterface* section = header ? header->child(column_) : nullptr;
  return section ? QList<QAccessibleInterface*>{section} : QList<QAccessibleInterface*>{};
}
