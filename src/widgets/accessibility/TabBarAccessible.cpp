/*
 * Reads a Qt tab bar for the page tab list: each question about a tab goes straight to the bar,
 * and captions, tool tips and visibility come from there at every call. The factory puts this
 * interface in place of Qt's own.
 */
#include "widgets/accessibility/TabBarAccessible.h"

#include <QTabBar>
#include <QTabWidget>

TabBarAccessible::TabBarAccessible(QTabBar* bar) : PageTabListAccessible(bar) {}

QTabBar* TabBarAccessible::bar() const {
  return static_cast<QTabBar*>(widget());
}

// A name set on the bar itself wins; the tab widget's is taken only when the bar has none.
QString TabBarAccessible::text(QAccessible::Text t) const {
  // A tab widget's bar is named like the tab widget.
  if (t == QAccessible::Name && bar()->accessibleName().isEmpty()) {
    if (auto* pages = qobject_cast<QTabWidget*>(bar()->parentWidget()))
      return pages->accessibleName();
  }
  return PageTabListAccessible::text(t);
}

int TabBarAccessible::tabCount() const {
  return bar()->count();
}

int TabBarAccessible::currentTab() const {
  return bar()->currentIndex();
}

void TabBarAccessible::showTab(int index) {
  bar()->setCurrentIndex(index);
}

QString TabBarAccessible::tabCaption(int index) const {
  return bar()->tabText(index);
}

QString TabBarAccessible::tabDescription(int index) const {
  return bar()->tabToolTip(index);
}

QRect TabBarAccessible::tabRect(int index) const {
  return bar()->tabRect(index);
}

int TabBarAccessible::tabAt(const QPoint& place) const {
  return bar()->tabAt(place);
}

bool TabBarAccessible::isTabShown(int index) const {
  return bar()->isTabVisible(index);
}

bool TabBarAccessible::isTabEnabled(int index) const {
  return bar()->isTabEnabled(index);
}

// Qt asks with each class name up the inheritance chain, so classes derived from QTabBar arrive
// here too. A null answer leaves the object to other factories.
QAccessibleInterface* TabBarAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("QTabBar")) {
    if (auto* bar = qobject_cast<QTabBar*>(object)) return new TabBarAccessible(bar);
  }
  return nullptr;
}
