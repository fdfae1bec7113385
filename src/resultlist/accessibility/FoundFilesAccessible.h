#pragma once
// The result list as a screen reader sees it: a table with one row per found file and four
// cells (name, directory, size in bytes, date and time), under a row of four named column
// headers.
//
// Cells are made only when a screen reader asks for one and are kept by the entry's serial
// number, which no other entry ever gets: appending rows leaves every cell where it is, a
// removed entry's cells simply stop being valid, and a cleared list drops them all. Nothing
// here walks the list unless a screen reader asks for every marked row.

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <array>
#include <cstdint>

class ColumnHeader;
class FoundFilesView;

// Installs the factory that gives the list and its header these interfaces; once per process.
void installResultListAccessibility();

class FoundFilesTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  static constexpr int kColumns = 4;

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
  int columnCount() const override { return kColumns; }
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
  void dropCells();
  void dropInvalidCells() const;

  // (serial * kColumns + column) -> the cell's id in Qt's accessibility cache
  mutable QHash<std::uint64_t, QAccessible::Id> cells_;
  mutable qsizetype cellsAfterLastPurge_ = 0;
};

// A cell or a column header: no object of its own, no children, a text that cannot be set.
class LeafAccessible : public QAccessibleInterface {
 public:
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}
};

class FoundFileCellAccessible : public LeafAccessible, public QAccessibleTableCellInterface {
 public:
  FoundFileCellAccessible(FoundFilesView* view, std::uint64_t serial, int column);

  // The row the entry has now; -1 once the entry is gone.
  int row() const;
  std::uint64_t serial() const { return serial_; }

  // QAccessibleInterface
  bool isValid() const override;
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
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
  QPointer<FoundFilesView> view_;
  std::uint64_t serial_;
  int column_;
};

// The header row above the list: four column headers named by their captions.
class ColumnHeaderAccessible : public QAccessibleWidget {
 public:
  explicit ColumnHeaderAccessible(ColumnHeader* header);
  ~ColumnHeaderAccessible() override;

  QString text(QAccessible::Text t) const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

  ColumnHeader* header() const;

 private:
  mutable std::array<QAccessible::Id, 4> sections_{};
};

class HeaderSectionAccessible : public LeafAccessible {
 public:
  HeaderSectionAccessible(ColumnHeader* header, int section);

  int section() const { return section_; }

  bool isValid() const override { return !header_.isNull(); }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QString text(QAccessible::Text t) const override;
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
  QAccessible::State state() const override;

 private:
  QPointer<ColumnHeader> header_;
  int section_;
};
