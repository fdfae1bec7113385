/*
 * Sets Qt's active window by hand when none is active though the platform focus is here.
 */
#include "desktop/WindowActivation.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

void ReclaimLostActivation(QWidget* window) {
  if (QApplication::activeWindow() == nullptr && window->windowHandle() != nullptr &&
      QGuiApplication::focusWindow() == window->windowHandle())
    QApplication::setActiveWindow(window);
}
