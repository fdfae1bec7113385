#pragma once
// The result list: one row per found file, marks kept in the engine's list in step with the
// selection, drag of the marked entries towards the waste bin.

#include <QByteArray>
#include <QListView>
#include <QPixmap>

#include "Formats.h"
#include "FoundFiles.h"

class ColumnHeader;
class FoundFilesModel;
class QDrag;

class FoundFilesView : public QListView {
  Q_OBJECT
 public:
  static constexpr const char* kDragMimeType = "application/x-mosswick-marked-files";

  FoundFilesView(mosswick::FoundFileList& list, const mosswick::DateTimeFormats& formats,
                 ColumnHeader* header, QWidget* parent = nullptr);

  FoundFilesModel* foundModel() const { return model_; }
  mosswick::FoundFileList& list() const { return list_; }

  // What the Up key does: the caret moves up one entry (or stays on the first) and that entry
  // becomes the only marked one; reported through marksChanged like any user input.
  void markCaretEntry();

  // The drag of the marked entries, or null while nothing is marked. The cursor tells one entry
  // from several.
  QDrag* makeMarkedDrag();
  static QPixmap dragCursor(bool severalEntries);
  // Ties a drag to this process and this list, so a drop cannot act on another list's marks.
  static QByteArray dragPayload(const mosswick::FoundFileList& list);

 signals:
  void marksChanged();     // the user changed the marking (mouse or keyboard)
  void deleteRequested();  // double click

 protected:
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void markRanges(const QItemSelection& ranges, bool marked);

  mosswick::FoundFileList& list_;
  FoundFilesModel* model_;
};
