#include "resultlist/FoundFilesView.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>

#include "resultlist/ColumnHeader.h"
#include "resultlist/FoundFileMarks.h"
#include "resultlist/FoundFilesDelegate.h"
#include "resultlist/FoundFilesModel.h"
#include "widgets/UiColours.h"
#include "widgets/UiFonts.h"

FoundFilesView::FoundFilesView(mosswick::FoundFileList& list,
                               const mosswick::DisplayFormats& formats, ColumnHeader* header,
                               QWidget* parent)
    : QAbstractItemView(parent),
      list_(list),
      header_(header),
      model_(new FoundFilesModel(list, formats, this)) {
  setObjectName("ListBoxFoundFiles");
  setFrameShape(QFrame::NoFrame);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, DesignedGround());
  colours.setColor(QPalette::Window, DesignedGround());
  colours.setColor(QPalette::Text, DesignedInk());
  setPalette(colours);
  QFont font = ArialUiFont(11);
  font.setBold(true);
  setFont(font);

  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Drags start here (mousePressEvent, mouseMoveEvent), by the list's own rules.
  setDragEnabled(false);
  setDragDropMode(QAbstractItemView::NoDragDrop);

  header->showColumnsOf(model_);
  setItemDelegate(new FoundFilesDelegate(header, this));
  setModel(model_);
  // The marks are the records' bits; the selection model carries Qt's commands to them.
  QItemSelectionModel* defaultSelection = selectionModel();
  setSelectionModel(new FoundFileMarks(model_, this));
  delete defaultSelection;
  // The scroll range follows the row count at once, not only at the next layout pass.
  for (auto rowsChanged : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(model_, rowsChanged, this, &FoundFilesView::updateGeometries);
  connect(model_, &QAbstractItemModel::modelReset, this, &FoundFilesView::updateGeometries);
  // Rows that come or go change what the visible page shows; rows appended below it do not,
  // and a scan appends many batches.
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first) {
    if (first <= topRow() + pageRows()) viewport()->update();
  });
  connect(model_, &QAbstractItemModel::rowsRemoved, viewport(), qOverload<>(&QWidget::update));
  // A list filled afresh has its caret on the first entry, nothing marked: tabbing into it and
  // pressing Down marks the second.
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first) {
    if (first == 0 && !currentIndex().isValid())
      selectionModel()->setCurrentIndex(model_->index(0), QItemSelectionModel::NoUpdate);
  });
  // The columns follow a divider while it is dragged.
  connect(header, &QHeaderView::sectionResized, viewport(), qOverload<>(&QWidget::update));
}

// Rows and their places: the scroll bar counts rows, the first visible row is its value.

int FoundFilesView::rowCount() const {
  return model_->rowCount();
}
int FoundFilesView::topRow() const {
  return verticalScrollBar()->value();
}
int FoundFilesView::pageRows() const {
  return std::max(1, viewport()->height() / kRowHeight);
}
int FoundFilesView::verticalOffset() const {
  return topRow() * kRowHeight;
}

int FoundFilesView::rowAt(int y) const {
  const int rowsDown = y >= 0 ? y / kRowHeight : -((-y + kRowHeight - 1) / kRowHeight);
  return topRow() + rowsDown;
}

QRect FoundFilesView::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != model_ || index.row() >= rowCount()) return {};
  return QRect(0, (index.row() - topRow()) * kRowHeight, viewport()->width(), kRowHeight);
}

QModelIndex FoundFilesView::indexAt(const QPoint& point) const {
  if (point.y() < 0) return {};
  const int row = rowAt(point.y());
  return row < rowCount() ? model_->index(row) : QModelIndex();
}

void FoundFilesView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid() || index.row() >= rowCount()) return;
  const int row = index.row();
  const int page = pageRows();
  int top = topRow();
  switch (hint) {
    case EnsureVisible:
      if (row < top)
        top = row;
      else if (row >= top + page)
        top = row - page + 1;
      break;
    case PositionAtTop:
      top = row;
      break;
    case PositionAtBottom:
      top = row - page + 1;
      break;
    case PositionAtCenter:
      top = row - page / 2;
      break;
  }
  verticalScrollBar()->setValue(top);
}

QModelIndex FoundFilesView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
  const int count = rowCount();
  if (count == 0) return {};
  // Without a caret yet, the caret comes to the first row, whatever the key.
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return model_->index(0);
  int row = current.row();
  switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
      row -= 1;
      break;
    case MoveDown:
    case MoveNext:
      row += 1;
      break;
    case MovePageUp:
      row -= pageRows();
      break;
    case MovePageDown:
      row += pageRows();
      break;
    case MoveHome:
      row = 0;
      break;
    case MoveEnd:
      row = count - 1;
      break;
    case MoveLeft:
    case MoveRight:
      break;
  }
  return model_->index(std::clamp(row, 0, count - 1));
}

void FoundFilesView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  const QRect area = rect.normalized();
  const int count = rowCount();
  const int first = std::max(rowAt(area.top()), 0);
  const int last = std::min(rowAt(area.bottom()), count - 1);
  QItemSelection rows;
  if (first <= last) rows.select(model_->index(first), model_->index(last));
  selectionModel()->select(rows, command);
}

QRegion FoundFilesView::visualRegionForSelection(const QItemSelection& selection) const {
  const int top = topRow();
  const int bottom = top + pageRows();  // one past the last row that can show
  QRegion region;
  for (const QItemSelectionRange& range : selection) {
    const int first = std::max(range.top(), top);
    const int last = std::min(range.bottom(), bottom);
    if (first <= last)
      region += QRect(0, (first - top) * kRowHeight, viewport()->width(),
                      (last - first + 1) * kRowHeight);
  }
  return region;
}

// Qt's choice of what a click does, with the mark read from the record: Qt asks its selection
// model, which holds no marks. A plain press on a marked row waits (a drag may follow); its
// release on that row then leaves the row marked alone.
QItemSelectionModel::SelectionFlags FoundFilesView::selectionCommand(const QModelIndex& index,
                                                                     const QEvent* event) const {
  const bool marked = index.isValid() && index.data(FoundFilesModel::MarkedRole).toBool();
  const bool press = event && event->type() == QEvent::MouseButtonPress;
  const bool release = event && event->type() == QEvent::MouseButtonRelease;
  if (marked && (press || release)) {
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const bool plain = !(mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    if (press && plain) return QItemSelectionModel::NoUpdate;
    if (release && plain && index == pressedIndex_ && state() != DragSelectingState &&
        mouse->button() != Qt::RightButton)
      return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  }
  return QAbstractItemView::selectionCommand(index, event);
}

void FoundFilesView::updateGeometries() {
  const int page = pageRows();
  QScrollBar* bar = verticalScrollBar();
  bar->setSingleStep(1);
  bar->setPageStep(page);
  bar->setRange(0, std::max(0, rowCount() - page));
  horizontalScrollBar()->setRange(0, 0);
  QAbstractItemView::updateGeometries();
}

void FoundFilesView::scrollContentsBy(int, int) {
  viewport()->update();
}

void FoundFilesView::paintEvent(QPaintEvent* event) {
  QAbstractItemDelegate* delegate = itemDelegate();
  const int count = rowCount();
  const QRect area = event->rect();
  const int first = std::max(rowAt(area.top()), 0);
  const int last = std::min(rowAt(area.bottom()), count - 1);
  if (count == 0 && hasFocus()) {
    // An empty list shows its focus where the caret will come.
    QPainter painter(viewport());
    FoundFilesDelegate::drawFocusFrame(&painter, QRect(0, 0, viewport()->width(), kRowHeight),
                                       palette().color(QPalette::Text));
    return;
  }
  if (!delegate || first > last) return;

  QPainter painter(viewport());
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QStyle::State baseState = option.state;
  const QModelIndex current = currentIndex();
  const bool focused = hasFocus();
  for (int row = first; row <= last; ++row) {
    const QModelIndex index = model_->index(row);
    option.rect = QRect(0, (row - topRow()) * kRowHeight, viewport()->width(), kRowHeight);
    option.state = baseState;
    if (index.data(FoundFilesModel::MarkedRole).toBool()) option.state |= QStyle::State_Selected;
    if (focused && index == current) option.state |= QStyle::State_HasFocus;
    delegate->paint(&painter, option, index);
  }
}

void FoundFilesView::selectionChanged(const QItemSelection& selected,
                                      const QItemSelection& deselected) {
  QAbstractItemView::selectionChanged(selected, deselected);
  // Removing and clearing are the program's changes; their callers update the counters.
  if (model_->changingRows()) return;
  emit marksChanged();
  announceMarks(deselected, QAccessible::SelectionRemove);
  announceMarks(selected, QAccessible::SelectionAdd);
}

// A screen reader hears each cell whose mark changed; a change of very many rows at once (all
// of a long list) is told as one change within the table instead of a message per cell.
void FoundFilesView::announceMarks(const QItemSelection& ranges, QAccessible::Event change) {
  if (ranges.isEmpty() || !QAccessible::isActive()) return;
  constexpr qint64 kMostRowsTold = 64;
  qint64 rows = 0;
  for (const QItemSelectionRange& range : ranges) rows += range.height();
  if (rows > kMostRowsTold) {
    QAccessibleEvent within(this, QAccessible::SelectionWithin);
    QAccessible::updateAccessibility(&within);
    return;
  }
  const int columns = model_->columnCount();
  for (const QItemSelectionRange& range : ranges)
    for (int row = range.top(); row <= range.bottom() && row < rowCount(); ++row)
      for (int column = 0; column < columns; ++column) {
        QAccessibleEvent event(this, change);
        event.setChild(row * columns + column);
        QAccessible::updateAccessibility(&event);
      }
}

// The caret row's first cell has the focus a screen reader follows.
void FoundFilesView::announceCaret() {
  const QModelIndex current = currentIndex();
  if (!current.isValid() || !hasFocus() || !QAccessible::isActive()) return;
  QAccessibleEvent event(this, QAccessible::Focus);
  event.setChild(current.row() * model_->columnCount());
  QAccessible::updateAccessibility(&event);
}

void FoundFilesView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QAbstractItemView::currentChanged(current, previous);
  announceCaret();
}

void FoundFilesView::focusInEvent(QFocusEvent* event) {
  QAbstractItemView::focusInEvent(event);
  // The focus frame shows on an empty list too.
  viewport()->update();
  announceCaret();
}

void FoundFilesView::focusOutEvent(QFocusEvent* event) {
  QAbstractItemView::focusOutEvent(event);
  viewport()->update();
}

void FoundFilesView::keyPressEvent(QKeyEvent* event) {
  const bool plainArrow = (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
                          !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
  const QModelIndex before = currentIndex();
  QAbstractItemView::keyPressEvent(event);
  // At the first or last entry the arrow does not move the caret, but still marks that entry
  // alone.
  if (plainArrow && before.isValid() && currentIndex() == before)
    selectionModel()->select(before, QItemSelectionModel::ClearAndSelect);
}

void FoundFilesView::markCaretEntry() {
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  keyPressEvent(&up);
}

void FoundFilesView::clearSelection() {
  selectionModel()->select(QItemSelection(), QItemSelectionModel::Clear);
}

void FoundFilesView::mouseDoubleClickEvent(QMouseEvent* event) {
  QAbstractItemView::mouseDoubleClickEvent(event);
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
  for (int page = pages - 1; page >= 0; --page)
    painter.drawRect(21 + 3 * page, 19 + 3 * page, 7, 9);
  const QPolygon arrow{{QPoint(16, 16), QPoint(16, 27), QPoint(19, 24), QPoint(21, 29),
                        QPoint(23, 28), QPoint(21, 23), QPoint(25, 23)}};
  painter.setBrush(Qt::black);
  painter.setPen(Qt::white);
  painter.drawPolygon(arrow);
  return pixmap;
}

void FoundFilesView::mousePressEvent(QMouseEvent* event) {
  pendingDrag_ = false;
  ctrlPressOnMarked_ = QModelIndex();
  const QModelIndex index = indexAt(event->position().toPoint());
  const auto pressAsQtDoes = [&] {
    pressedIndex_ = index;
    QAbstractItemView::mousePressEvent(event);
  };
  if (event->button() != Qt::LeftButton || !index.isValid()) {
    pressAsQtDoes();
    return;
  }
  const Qt::KeyboardModifiers keys = event->modifiers();
  const bool shift = keys & Qt::ShiftModifier;
  const bool ctrl = keys & Qt::ControlModifier;
  pressPos_ = event->position().toPoint();
  if (index.data(FoundFilesModel::MarkedRole).toBool()) {
    // A marked entry: the marking stays and a drag is pending, unless Shift is held without
    // Ctrl. Ctrl's toggle waits for the release, when no drag came of the press.
    pendingDrag_ = !shift || ctrl;
    if (ctrl) {
      ctrlPressOnMarked_ = index;
      selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
      return;
    }
    pressAsQtDoes();
    return;
  }
  // Elsewhere the press is a click first; with Shift or Ctrl no drag follows.
  pressAsQtDoes();
  pendingDrag_ = !shift && !ctrl;
}

void FoundFilesView::mouseMoveEvent(QMouseEvent* event) {
  if (pendingDrag_ && (event->buttons() & Qt::LeftButton)) {
    // The drag begins once the pointer has moved 5 pixels across or up or down.
    const QPoint moved = event->position().toPoint() - pressPos_;
    if (std::abs(moved.x()) >= kDragThreshold || std::abs(moved.y()) >= kDragThreshold) {
      pendingDrag_ = false;
      ctrlPressOnMarked_ = QModelIndex();
      setState(NoState);
      startDrag(Qt::MoveAction);
    }
    return;
  }
  QAbstractItemView::mouseMoveEvent(event);
}

void FoundFilesView::mouseReleaseEvent(QMouseEvent* event) {
  pendingDrag_ = false;
  const QModelIndex toggled = ctrlPressOnMarked_;
  ctrlPressOnMarked_ = QModelIndex();
  if (toggled.isValid()) {
    // No drag came of Ctrl's press on a marked entry: it was a Ctrl click.
    if (indexAt(event->position().toPoint()) == toggled)
      selectionModel()->select(toggled, QItemSelectionModel::Toggle);
    return;
  }
  QAbstractItemView::mouseReleaseEvent(event);
}

QDrag* FoundFilesView::makeMarkedDrag() {
  // A drag starts also while nothing is marked; the waste bin refuses it then.
  const std::size_t marked = list_.markedCount();
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kDragMimeType), dragPayload(list_));
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->setDragCursor(dragCursor(marked > 1), Qt::MoveAction);
  return drag;
}

void FoundFilesView::startDrag(Qt::DropActions) {
  QDrag* drag = makeMarkedDrag();
  if (!drag || drag->exec(Qt::MoveAction, Qt::MoveAction) != Qt::IgnoreAction) return;
  // A drop that nobody took acts as a plain click where the button was released.
  const QPoint release = viewport()->mapFromGlobal(QCursor::pos());
  const QModelIndex under = indexAt(release);
  if (viewport()->rect().contains(release) && under.isValid())
    selectionModel()->setCurrentIndex(under, QItemSelectionModel::ClearAndSelect);
}
