/*
 * Builds a dockable button row that turns with the side it is docked on. Changes of dock area or
 * floating state reach followPlace(), which sets the row's direction, turns the separators,
 * switches the title bar between grip and caption, and then fixes or frees the dock's size. The
 * title bar paints from its floating flag and the dock's feature flags, so both are set before its
 * size is used.
 */
#include "mainwindow/ToolbarDock.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

ToolbarSeparator::ToolbarSeparator(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToolbarSeparator::setVertical(bool vertical) {
  vertical_ = vertical;
  // The size hint depends on vertical_, so the fixed size is taken only after the flag is set: 6
  // by 50 between buttons in a row, 56 by 6 in a column.
  setFixedSize(sizeHint());
  update();
}

QSize ToolbarSeparator::sizeHint() const {
  return vertical_ ? QSize(6, 50) : QSize(56, 6);
}

void ToolbarSeparator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor dark = palette().color(QPalette::Dark);
  const QColor light = palette().color(QPalette::Light);
  if (vertical_) {
    const int x = width() / 2 - 1;
    painter.setPen(dark);
    painter.drawLine(x, 2, x, height() - 3);
    painter.setPen(light);
    painter.drawLine(x + 1, 2, x + 1, height() - 3);
  } else {
    const int y = height() / 2 - 1;
    painter.setPen(dark);
    painter.drawLine(2, y, width() - 3, y);
    painter.setPen(light);
    painter.drawLine(2, y + 1, width() - 3, y + 1);
  }
}

ToolbarTitleBar::ToolbarTitleBar(QDockWidget* dock)
    : QWidget(dock),
      dock_(dock),
      caption_(new QLabel(dock->windowTitle(), this)),
      closeButton_(new QToolButton(this)) {
  setObjectName("ToolbarTitleBar");
  closeButton_->setObjectName("ToolbarCloseButton");
  // Written on the bar's highlight, so in the colour that goes with it.
  caption_->setForegroundRole(QPalette::HighlightedText);
  closeButton_->setAutoRaise(true);
  closeButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
  closeButton_->setFixedSize(16, 16);
  closeButton_->setFocusPolicy(Qt::NoFocus);
  closeButton_->setAccessibleName(dock->windowTitle() + QString::fromUtf8(" schließen"));
  // close() delivers a close event, so a click ends in ToolbarDock::closeEvent() and its
  // closedByUser signal.
  connect(closeButton_, &QToolButton::clicked, dock, &QDockWidget::close);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 1, 1, 1);
  layout->setSpacing(2);
  layout->addWidget(caption_, 1);
  layout->addWidget(closeButton_);
  setFloatingLook(false);
}

void ToolbarTitleBar::setFloatingLook(bool floating) {
  floating_ = floating;
  caption_->setVisible(floating);
  closeButton_->setVisible(floating);
  updateGeometry();
  update();
}

QSize ToolbarTitleBar::sizeHint() const {
  if (floating_) return QSize(60, 18);
  // Docked: a grip. A vertical title bar takes its width from here.
  return QSize(8, 8);
}

void ToolbarTitleBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (floating_) {
    painter.fillRect(rect(), palette().color(QPalette::Highlight));
    return;
  }
  // Two raised ridges along the bar, the classic grip.
  const bool vertical = dock_->features().testFlag(QDockWidget::DockWidgetVerticalTitleBar);
  const QColor light = palette().color(QPalette::Light);
  const QColor dark = palette().color(QPalette::Dark);
  for (int i = 0; i < 2; ++i) {
    // The offsets are 2 and 5, each a light line with a dark one beside it: pixels 2, 3 and 5, 6
    // of the 8 that sizeHint() gives the grip.
    const int offset = 2 + i * 3;
    if (vertical) {
      painter.setPen(light);
      painter.drawLine(offset, 2, offset, height() - 3);
      painter.setPen(dark);
      painter.drawLine(offset + 1, 2, offset + 1, height() - 3);
    } else {
      painter.setPen(light);
      painter.drawLine(2, offset, width() - 3, offset);
      painter.setPen(dark);
      painter.drawLine(2, offset + 1, width() - 3, offset + 1);
    }
  }
}

ToolbarDock::ToolbarDock(const QString& caption, QWidget* parent)
    : QDockWidget(caption, parent), row_(new QWidget(this)), layout_(nullptr), titleBar_(nullptr) {
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetVerticalTitleBar);
  setAllowedAreas(Qt::AllDockWidgetAreas);
  titleBar_ = new ToolbarTitleBar(this);
  setTitleBarWidget(titleBar_);
  row_->setObjectName("ToolbarRow");
  layout_ = new QBoxLayout(QBoxLayout::LeftToRight, row_);
  layout_->setContentsMargins(3, 3, 3, 3);  // 56 pixels high with its 50-pixel buttons
  layout_->setSpacing(0);
  layout_->addStretch(1);
  setWidget(row_);
  connect(this, &QDockWidget::dockLocationChanged, this, &ToolbarDock::followPlace);
  connect(this, &QDockWidget::topLevelChanged, this, &ToolbarDock::followPlace);
}

void ToolbarDock::addButton(QToolButton* button) {
  button->setParent(row_);
  // The last item is the stretch from the constructor; inserting before it keeps the buttons
  // packed at the start of the row, in the order added.
  layout_->insertWidget(layout_->count() - 1, button);
}

ToolbarSeparator* ToolbarDock::addSeparator() {
  auto* separator = new ToolbarSeparator(row_);
  // A separator added while the toolbar stands at a side must start out lying flat, as
  // followPlace() turns it only at the next move.
  separator->setVertical(horizontal());
  layout_->insertWidget(layout_->count() - 1, separator);
  return separator;
}

bool ToolbarDock::horizontal() const {
  return layout_->direction() == QBoxLayout::LeftToRight;
}

void ToolbarDock::closeEvent(QCloseEvent* event) {
  QDockWidget::closeEvent(event);
  // The base class handles the event first, so a refused close is not reported.
  if (event->isAccepted()) emit closedByUser();
}

void ToolbarDock::followPlace() {
  // Stands when the parent is no main window, so the row is then horizontal.
  Qt::DockWidgetArea area = Qt::TopDockWidgetArea;
  if (auto* window = qobject_cast<QMainWindow*>(parentWidget()))
    area = window->dockWidgetArea(this);
  const bool vertical =
      !isFloating() && (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea);
  layout_->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  for (auto* separator : row_->findChildren<ToolbarSeparator*>()) separator->setVertical(!vertical);
  // The grip runs across the row: on the left of a horizontal row, on top of a vertical one.
  QDockWidget::DockWidgetFeatures features = this->features();
  // The flag puts the title bar at the left edge, and the title bar's paintEvent() reads it to
  // choose the direction of its ridges.
  features.setFlag(QDockWidget::DockWidgetVerticalTitleBar, !vertical && !isFloating());
  setFeatures(features);
  titleBar_->setFloatingLook(isFloating());
  // Docked, the band has a fixed size across: nothing can make it taller or wider. Floating,
  // the window is as large as the row and its title.
  setMinimumSize(0, 0);
  // Releases the limits of the former place: the fixed width from a side would otherwise still
  // hold after a move to the top.
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  layout_->activate();
  const QSize row = layout_->sizeHint();
  if (isFloating()) {
    layout()->invalidate();
    // Relies on setFloatingLook() having run, since the title's height is 18 floating but 8
    // docked; with 50-pixel buttons the window becomes 18 + 56 = 74 high.
    resize(row.width(), titleBar_->sizeHint().height() + row.height());
  } else if (vertical) {
    setFixedWidth(row.width());
  } else {
    setFixedHeight(kBandHeight);
  }
}
