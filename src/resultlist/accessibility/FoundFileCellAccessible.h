#pragma once
// One cell of the result list for a screen reader: a column of one entry, found again by the
// entry's serial number wherever rows before it come or go.

#include <cstdint>

#include "resultlist/accessibility/LeafAccessible.h"

class FoundFilesView;

class FoundFileCellAccessible : public LeafAccessible, public QAccessibleTableCellInterface {
 public:
  FoundFileCellAccessible(FoundFilesView* view, std::uint64_t serial, int column);

  // The row the entry has now; -1 once the entry is gone.
  int row() const;
  std::uint64_t serial() const { return serial_; }

  // QAccessibleInterface
  bool isValid() const override;
  QString text(QAccessible::Text t) const override;
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  // QAccessibleTableCellInterface
  bool isSelected() const override;
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row(); }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override;

 private:
  FoundFilesView* view() const;

  std::uint64_t serial_;
  int column_;
};
