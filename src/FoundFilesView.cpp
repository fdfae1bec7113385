/*
 * Shows the found files in a list view and copies each selection change into the marks of list_,
 * which the drag then reads. Mouse and keyboard input changes Qt's selection, selectionChanged
 * passes the changed ranges to markRanges, and marksChanged goes out unless the model is changing
 * rows itself. A drag starts from the marks, not from the selection, through startDrag and
 * makeMarkedDrag; if no one takes it, the selection may be reset to the row under the pointer, and
 * the marks follow by the same path. So code here that wants other marks selects rows and leaves
 * list_ to markRanges.
 */
#include "FoundFilesView.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

#include "ColumnHeader.h"
#include "FoundFilesDelegate.h"
#include "FoundFilesModel.h"

FoundFilesView::FoundFilesView(mosswick::FoundFileList& list,
                               const mosswick::DateTimeFormats& formats, ColumnHeader* header,
                               QWidget* parent)
    : QListView(parent), list_(list), model_(new FoundFilesModel(list, formats, this)) {
  setObjectName("ListBoxFoundFiles");
  setFrameShape(QFrame::NoFrame);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, QColor(128, 128, 128));
  colours.setColor(QPalette::Window, QColor(128, 128, 128));
  colours.setColor(QPalette::Text, Qt::white);
  setPalette(colours);
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  font.setBold(true);
  setFont(font);

  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setDefaultDropAction(Qt::MoveAction);

  setItemDelegate(new FoundFilesDelegate(header, this));
  setModel(model_);
  // The columns follow a divider while it is dragged.
  connect(header, &QHeaderView::sectionResized, viewport(), qOverload<>(&QWidget::update));
}

void FoundFilesView::markRanges(const QItemSelection& ranges, bool marked) {
  const std::size_t count = list_.size();
  for (const QItemSelectionRange& range : ranges) {
    const std::size_t top = static_cast<std::size_t>(std::max(range.top(), 0));
    // The range's bottom is inclusive, hence the one added: rows 2 to 4 give 2 up to but not
    // including 5. The cut to count keeps rows that the list no longer holds from being touched,
    // and a range from -1 to -1 gives 0 to 0, so nothing is marked.
    const std::size_t bottom = std::min(static_cast<std::size_t>(range.bottom() + 1), count);
    for (std::size_t row = top; row < bottom; ++row) list_.setMarked(row, marked);
  }
}

void FoundFilesView::selectionChanged(const QItemSelection& selected,
                                      const QItemSelection& deselected) {
  QListView::selectionChanged(selected, deselected);
  // Unmarking comes first, so a row found in both sets ends up marked.
  markRanges(deselected, false);
  markRanges(selected, true);
  // Removing and clearing are the program's changes; their callers update the counters.
  if (!model_->changingRows()) emit marksChanged();
}

void FoundFilesView::keyPressEvent(QKeyEvent* event) {
  const bool plainArrow = (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
                          !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
  const QModelIndex before = currentIndex();
  QListView::keyPressEvent(event);
  // At the first or last entry the arrow does not move the caret, but still marks that entry
  // alone.
  if (plainArrow && before.isValid() && currentIndex() == before)
    selectionModel()->select(before, QItemSelectionModel::ClearAndSelect);
}

void FoundFilesView::markCaretEntry() {
  // Calls the handler above directly, so it works without keyboard focus and gets the same
  // treatment at the first entry.
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  keyPressEvent(&up);
}

void FoundFilesView::mouseDoubleClickEvent(QMouseEvent* event) {
  QListView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit deleteRequested();
}

QByteArray FoundFilesView::dragPayload(const mosswick::FoundFileList& list) {
  return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
         QByteArray::number(reinterpret_cast<quintptr>(&list), 16);
}

QPixmap FoundFilesView::dragCursor(bool severalEntries) {
  // The pointer's tip is the pixmap's centre, where a cursor made from a pixmap has its hot spot.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  const int pages = severalEntries ? 3 : 1;
  // Draws from the back page to the front, so each nearer page covers the one behind it.
  for (int page = pages - 1; page >= 0; --page)
    painter.drawRect(21 + 3 * page, 19 + 3 * page, 7, 9);
  const QPolygon arrow{{QPoint(16, 16), QPoint(16, 27), QPoint(19, 24), QPoint(21, 29),
                        QPoint(23, 28), QPoint(21, 23), QPoint(25, 23)}};
  painter.setBrush(Qt::black);
  painter.setPen(Qt::white);
  painter.drawPolygon(arrow);
  return pixmap;
}

QDrag* FoundFilesView::makeMarkedDrag() {
  const std::size_t marked = list_.markedCount();
  if (marked == 0) return nullptr;
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kDragMimeType), dragPayload(list_));
  auto* drag = new QDrag(this);
  // From here the drag owns the data; the drag itself is a child of the view.
  drag->setMimeData(mime);
  drag->setDragCursor(dragCursor(marked > 1), Qt::MoveAction);
  return drag;
}

void FoundFilesView::startDrag(Qt::DropActions) {
  QDrag* drag = makeMarkedDrag();
  if (!drag) return;
  // exec returns only once the drag is over, so the pointer's position read below is where the
  // button was released.
  if (drag->exec(Qt::MoveAction, Qt::MoveAction) != Qt::IgnoreAction) return;
  // A drop that nobody took acts as a plain click where the button was released.
  const QPoint release = viewport()->mapFromGlobal(QCursor::pos());
  const QModelIndex under = indexAt(release);
  if (viewport()->rect().contains(release) && under.isValid())
    selectionModel()->setCurrentIndex(under, QItemSelectionModel::ClearAndSelect);
}
