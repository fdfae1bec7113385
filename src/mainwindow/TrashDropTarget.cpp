/*
 * Accepts a drag only if it carries the payload the result list would produce now, and turns an
 * accepted drop into the dropped() signal. Enter, move and drop each ask accepts() anew, so a list
 * that changes during the drag is judged as it then stands.
 */
#include "mainwindow/TrashDropTarget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include "resultlist/FoundFilesView.h"

TrashDropTarget::TrashDropTarget(const mosswick::FoundFileList& list, QWidget* parent)
    : QWidget(parent), list_(list) {
  setObjectName("ImageTrash");
  setToolTip(QStringLiteral("Drag and Drop"));
  setAcceptDrops(true);
  setGeometry(parent->rect());
  // The parent's resize events come through eventFilter(), which keeps this widget covering it;
  // the parent must not be null.
  parent->installEventFilter(this);
  raise();
}

bool TrashDropTarget::accepts(const QMimeData* mime) const {
  const QString type = QString::fromLatin1(FoundFilesView::kDragMimeType);
  return list_.markedCount() > 0 && mime && mime->hasFormat(type) &&
         mime->data(type) == FoundFilesView::dragPayload(list_);
}

void TrashDropTarget::dragEnterEvent(QDragEnterEvent* event) {
  if (accepts(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TrashDropTarget::dragMoveEvent(QDragMoveEvent* event) {
  if (accepts(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TrashDropTarget::dropEvent(QDropEvent* event) {
  if (!accepts(event->mimeData())) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // The zero timer fires from the event loop after this handler has returned, and not at all if
  // this widget is destroyed first.
  QTimer::singleShot(0, this, &TrashDropTarget::dropped);
}

bool TrashDropTarget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}
