/*
 * Places a page below its tab in the accessible tree and lends it the tab's caption as its name.
 */
#include "filterdialog/accessibility/PageControlPageAccessible.h"

#include "filterdialog/PageControl.h"
#include "widgets/accessibility/PageTabListAccessible.h"

PageControlPageAccessible::PageControlPageAccessible(QWidget* page, PageControl* control)
    : QAccessibleWidget(page, QAccessible::Pane), control_(control) {}

QAccessibleInterface* PageControlPageAccessible::parent() const {
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(control_.data());
  // A destroyed control or a page no longer in it gives -1, and the widget's ordinary parent
  // answers instead.
  const int index = control_ ? control_->indexOf(widget()) : -1;
  return list && index >= 0 ? list->child(index) : QAccessibleWidget::parent();
}

QString PageControlPageAccessible::text(QAccessible::Text t) const {
  // A name set on the page itself wins over the caption.
  if (t == QAccessible::Name && control_ && widget()->accessibleName().isEmpty()) {
    return PageTabListAccessible::withoutMnemonic(control_->tabText(control_->indexOf(widget())));
  }
  return QAccessibleWidget::text(t);
}
