/*
 * Underlines the table row under the pointer and shows a hand there. Mouse moves and the pointer's
 * leaving both end in setHotRow, which does nothing unless the row changes.
 */
#include "aboutbox/HotTrackList.h"

#include <QEvent>
#include <QMouseEvent>

HotTrackList::HotTrackList(QWidget* parent) : QTableWidget(parent) {
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
}

void HotTrackList::setHotRow(int row) {
  if (row == hotRow_) return;
  for (int r : {hotRow_, row}) {
    // Skips -1, which stands for no row, and an old row that has since gone from the table.
    if (r < 0 || r >= rowCount()) continue;
    for (int c = 0; c < columnCount(); ++c) {
      if (QTableWidgetItem* cell = item(r, c)) {
        QFont font = cell->font();
        font.setUnderline(r == row);
        cell->setFont(font);
      }
    }
  }
  hotRow_ = row;
  viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void HotTrackList::mouseMoveEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  setHotRow(index.isValid() ? index.row() : -1);
  QTableWidget::mouseMoveEvent(event);
}

bool HotTrackList::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Leave) setHotRow(-1);
  return QTableWidget::viewportEvent(event);
}
