/*
 * Answers a screen reader's questions about one page tab by passing them to the list that made it.
 * The tab keeps only that list and its index, so caption, place and state are read from the
 * control at each call and cannot go stale. The index may still outlast its tab when the control
 * loses tabs, which is why the answers check isValid first.
 */
#include "widgets/accessibility/PageTabAccessible.h"

#include <QWidget>

#include "widgets/accessibility/PageTabListAccessible.h"

PageTabAccessible::PageTabAccessible(const PageTabListAccessible* list, int index)
    : list_(list), index_(index) {}

// The list makes its tabs in a const method and so hands over a const pointer; parent and doAction
// need it without.
PageTabListAccessible* PageTabAccessible::list() const {
  return const_cast<PageTabListAccessible*>(list_);
}

bool PageTabAccessible::isValid() const {
  return list_->isValid() && index_ < list_->tabCount();
}

QWindow* PageTabAccessible::window() const {
  return list_->isValid() ? list_->control()->window()->windowHandle() : nullptr;
}

QAccessibleInterface* PageTabAccessible::parent() const {
  return list();
}

int PageTabAccessible::childCount() const {
  return isValid() && list_->tabPage(index_) ? 1 : 0;
}

// The page has an interface of its own, which Qt keeps per object, so indexOfChild can compare
// pointers.
QAccessibleInterface* PageTabAccessible::child(int index) const {
  if (index != 0 || !isValid()) return nullptr;
  QWidget* page = list_->tabPage(index_);
  return page ? QAccessible::queryAccessibleInterface(page) : nullptr;
}

int PageTabAccessible::indexOfChild(const QAccessibleInterface* child) const {
  return child && child == this->child(0) ? 0 : -1;
}

QAccessibleInterface* PageTabAccessible::childAt(int x, int y) const {
  QAccessibleInterface* page = child(0);
  return page && page->rect().contains(x, y) ? page : nullptr;
}

QString PageTabAccessible::text(QAccessible::Text t) const {
  if (!isValid()) return QString();
  if (t == QAccessible::Name)
    return PageTabListAccessible::withoutMnemonic(list_->tabCaption(index_));
  if (t == QAccessible::Description) return list_->tabDescription(index_);
  return QString();
}

// The list gives the place in the control's coordinates; only the corner is mapped to the screen,
// the size stays.
QRect PageTabAccessible::rect() const {
  if (!isValid()) return QRect();
  const QRect tab = list_->tabRect(index_);
  return QRect(list_->control()->mapToGlobal(tab.topLeft()), tab.size());
}

QAccessible::State PageTabAccessible::state() const {
  QAccessible::State s;
  if (!isValid()) {
    s.invalid = true;
    return s;
  }
  const QWidget* control = list_->control();
  s.focusable = true;
  s.selectable = true;
  const bool current = list_->currentTab() == index_;
  s.selected = current;
  // The keyboard focus sits on the control; the current tab merely stands for it.
  s.focused = current && control->hasFocus();
  s.invisible = !control->isVisible() || !list_->isTabShown(index_);
  s.disabled = !control->isEnabled() || !list_->isTabEnabled(index_);
  return s;
}

void* PageTabAccessible::interface_cast(QAccessible::InterfaceType type) {
  return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                              : nullptr;
}

void PageTabAccessible::doAction(const QString& name) {
  if (name == pressAction() && isValid()) list()->showTab(index_);
}
