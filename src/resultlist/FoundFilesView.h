#pragma once
// The result list: one row per found file, its marks the bits in the engine's list's records
// (FoundFileMarks carries Qt's selection commands to them), drag of the marked entries towards
// the waste bin.
//
// Rows have one fixed height and sit at positions computed from their number, so the view keeps
// nothing per row: a million rows insert, scroll and go away one by one without any layout pass
// over the whole list (a QListView lays out all rows again after every removal).

#include <QAbstractItemView>
#include <QAccessible>
#include <QByteArray>
#include <QPixmap>

#include "scan/FoundFiles.h"
#include "text/Formats.h"

class ColumnHeader;
class FoundFilesModel;
class QDrag;

class FoundFilesView : public QAbstractItemView {
  Q_OBJECT
 public:
  static constexpr const char* kDragMimeType = "application/x-mosswick-marked-files";
  static constexpr int kRowHeight = 16;
  static constexpr int kDragThreshold = 5;  // pixels across or up or down

  FoundFilesView(mosswick::FoundFileList& list, const mosswick::DisplayFormats& formats,
                 ColumnHeader* header, QWidget* parent = nullptr);

  FoundFilesModel* foundModel() const { return model_; }
  ColumnHeader* header() const { return header_; }
  mosswick::FoundFileList& list() const { return list_; }

  // What the Up key does: the caret moves up one entry (or stays on the first) and that entry
  // becomes the only marked one; reported through marksChanged like any user input.
  void markCaretEntry();
  // Unmarks every entry. Hides QAbstractItemView's, which asks the selection model only when it
  // holds ranges of its own, and this one holds none.
  void clearSelection();

  // The drag of the marked entries. The cursor tells one entry from several.
  QDrag* makeMarkedDrag();
  static QPixmap dragCursor(bool severalEntries);
  // Ties a drag to this process and this list, so a drop cannot act on another list's marks.
  static QByteArray dragPayload(const mosswick::FoundFileList& list);

  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;

 signals:
  void marksChanged();     // the user changed the marking (mouse or keyboard)
  void deleteRequested();  // double click

 protected:
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override { return 0; }
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex&) const override { return false; }
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;

  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int rowCount() const;
  int topRow() const;
  int pageRows() const;  // rows that fit wholly into the viewport, at least one
  int rowAt(int y) const;
  void announceMarks(const QItemSelection& ranges, QAccessible::Event change);
  void announceCaret();

  mosswick::FoundFileList& list_;
  ColumnHeader* header_;
  FoundFilesModel* model_;
  bool pendingDrag_ = false;
  QPoint pressPos_;
  QPersistentModelIndex pressedIndex_;  // of the last press Qt's own handling saw
  QPersistentModelIndex ctrlPressOnMarked_;
};
