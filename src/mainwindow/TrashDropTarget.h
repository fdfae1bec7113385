#pragma once
// The waste bin's drop target: a transparent widget over its whole panel that takes the result
// list's drag while entries are marked.

#include <QWidget>

#include "scan/FoundFiles.h"

class QMimeData;

class TrashDropTarget : public QWidget {
  Q_OBJECT
 public:
  // Covers parent and follows its size.
  TrashDropTarget(const mosswick::FoundFileList& list, QWidget* parent);

  bool accepts(const QMimeData* mime) const;

 signals:
  // Emitted once the drop has been delivered, outside the drag's own event handling, so a
  // deletion with its questions can run from it.
  void dropped();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const mosswick::FoundFileList& list_;
};
