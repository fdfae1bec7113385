/*
 * Filters the whole application's events and hands a key press to the callback before the widget
 * receives it. No event is swallowed, so the widget still gets the key.
 */
#include "mainwindow/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeyPreview::KeyPreview(QWidget& window, std::function<void(QKeyEvent*)> keyDown)
    : window_(window), keyDown_(std::move(keyDown)) {
  qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
  qApp->removeEventFilter(this);
}

bool KeyPreview::belongsToWindow(QObject* object) const {
  for (auto* widget = qobject_cast<QWidget*>(object); widget; widget = widget->parentWidget()) {
    if (widget == &window_) return true;
    // The climb ends at any other window, so a dialog owned by this one keeps its keys to itself;
    // the floating part is passed through to its parent.
    if (widget->isWindow() && widget != floatingPart_) return false;
  }
  return false;
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    // Only the first delivery: an unused key travels on to the parents, through here again.
    QWidget* focus = QApplication::focusWidget();
    const bool firstDelivery = focus ? watched == focus : watched == &window_;
    if (firstDelivery && belongsToWindow(watched)) keyDown_(static_cast<QKeyEvent*>(event));
  }
  return false;
}
