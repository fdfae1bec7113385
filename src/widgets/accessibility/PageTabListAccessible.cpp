/*
 * Makes and keeps the tab interfaces of a control that draws its tabs itself, and finds them by
 * index, point or focus. What the tabs are comes from the subclass's virtual functions. The tabs
 * are made on demand in child and registered with Qt, and the list deletes them with itself.
 */
#include "widgets/accessibility/PageTabListAccessible.h"

#include <QWidget>
#include <utility>

#include "widgets/accessibility/PageTabAccessible.h"

PageTabListAccessible::PageTabListAccessible(QWidget* control)
    : QAccessibleWidget(control, QAccessible::PageTabList) {}

PageTabListAccessible::~PageTabListAccessible() {
  for (QAccessible::Id id : std::as_const(tabs_)) QAccessible::deleteAccessibleInterface(id);
}

// After a removal the index moves on past the character that slid into place: "A&&B" loses the
// first marker at 1, goes on at 2 and ends as "A&B".
QString PageTabListAccessible::withoutMnemonic(QString caption) {
  for (int i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') caption.remove(i, 1);  // "&&" keeps one
  }
  return caption;
}

int PageTabListAccessible::childCount() const {
  return tabCount();
}

QAccessibleInterface* PageTabListAccessible::child(int index) const {
  if (index < 0 || index >= tabCount()) return nullptr;
  // A missing index gives id 0, which Qt hands to no interface.
  if (const auto id = tabs_.value(index)) return QAccessible::accessibleInterface(id);
  auto* tab = new PageTabAccessible(this, index);
  tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
  return tab;
}

// Looks only among the tabs made so far.
int PageTabListAccessible::indexOfChild(const QAccessibleInterface* child) const {
  for (auto it = tabs_.cbegin(); it != tabs_.cend(); ++it) {
    if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
  }
  return -1;
}

QAccessibleInterface* PageTabListAccessible::childAt(int x, int y) const {
  const QPoint point(x, y);
  const int tab = tabAt(control()->mapFromGlobal(point));
  if (tab >= 0) return child(tab);
  // Where the tabs hold their pages, a point on the page shown is on that page.
  if (QWidget* page = tabPage(currentTab())) {
    if (page->rect().contains(page->mapFromGlobal(point))) return child(currentTab())->child(0);
  }
  return nullptr;
}

QAccessibleInterface* PageTabListAccessible::focusChild() const {
  return control()->hasFocus() ? child(currentTab()) : nullptr;
}
