/*
 * Answers the shared tab list's questions from the page control and creates the accessible
 * interfaces for the control and its pages. Each question about a tab goes straight to the
 * control, so no copy of the tabs can grow stale. The factory chooses by class name and hands a
 * page's interface the control too.
 */
#include "filterdialog/accessibility/PageControlAccessible.h"

#include <QStackedWidget>

#include "filterdialog/PageControl.h"
#include "filterdialog/accessibility/PageControlPageAccessible.h"

PageControlAccessible::PageControlAccessible(PageControl* control)
    : PageTabListAccessible(control) {}

PageControl* PageControlAccessible::pages() const {
  // The constructor accepts nothing but a PageControl, so the cast needs no check.
  return static_cast<PageControl*>(widget());
}

int PageControlAccessible::tabCount() const {
  return pages()->count();
}

int PageControlAccessible::currentTab() const {
  return pages()->currentIndex();
}

void PageControlAccessible::showTab(int index) {
  pages()->setCurrentIndex(index);
}

QString PageControlAccessible::tabCaption(int index) const {
  return pages()->tabText(index);
}

QRect PageControlAccessible::tabRect(int index) const {
  return pages()->tabRect(index);
}

int PageControlAccessible::tabAt(const QPoint& place) const {
  return pages()->tabAt(place);
}

QWidget* PageControlAccessible::tabPage(int index) const {
  return pages()->widget(index);
}

QAccessibleInterface* PageControlAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("PageControl")) {
    if (auto* control = qobject_cast<PageControl*>(object))
      return new PageControlAccessible(control);
  }
  // A page is a plain widget on the control's stack.
  if (className == QLatin1String("QWidget") && object && object->isWidgetType()) {
    // A widget that is not on such a stack fails one of these two casts and gets no interface
    // here.
    auto* stack = qobject_cast<QStackedWidget*>(object->parent());
    auto* control = stack ? qobject_cast<PageControl*>(stack->parent()) : nullptr;
    if (control) return new PageControlPageAccessible(static_cast<QWidget*>(object), control);
  }
  // Null lets Qt ask its other factories.
  return nullptr;
}
