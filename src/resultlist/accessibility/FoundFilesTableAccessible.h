#pragma once
// The result list as a screen reader sees it: a table with one row per found file and a cell
// per column of the list's model, under the header's row of named column headers. Everything
// it tells comes from the model.
//
// Cells are made only when a screen reader asks for one and are kept by the entry's serial
// number, which no other entry ever gets: appending rows leaves every cell where it is, a
// removed entry's cells simply stop being valid, and a cleared list drops them all. Nothing
// here walks the list unless a screen reader asks for every marked row.

#include <QAccessibleWidget>
#include <QHash>
#include <cstdint>

class FoundFilesModel;
class FoundFilesView;

class FoundFilesTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit FoundFilesTableAccessible(FoundFilesView* view);
  ~FoundFilesTableAccessible() override;

  FoundFilesView* view() const;

  // QAccessibleInterface
  void* interface_cast(QAccessible::InterfaceType type) override;
  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

  // QAccessibleTableInterface
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  QString columnDescription(int column) const override;
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override;
  int columnCount() const override;
  int rowCount() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override;
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override;
  bool selectRow(int row) override;
  bool selectColumn(int) override { return false; }
  bool unselectRow(int row) override;
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent* event) override;

  // How many cell interfaces are kept now (for tests of what is made on demand).
  int cachedCellCount() const { return static_cast<int>(cells_.size()); }

 private:
  FoundFilesModel& model() const;
  void dropCells();
  void dropInvalidCells() const;

  // (serial * columns + column) -> the cell's id in Qt's accessibility cache
  mutable QHash<std::uint64_t, QAccessible::Id> cells_;
  mutable qsizetype cellsAfterLastPurge_ = 0;
};
