/*
 * Presents a combo box to assistive technology as an expandable control with readable text. Text,
 * state and child are read from the combo box at each query instead of being stored, so they
 * follow the selection and the popup. The popup's view is the single child, reported whether or
 * not it is open.
 */
#include "mainwindow/accessibility/DriveSelectorAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>

DriveSelectorAccessible::DriveSelectorAccessible(QComboBox* selector)
    : QAccessibleWidget(selector, QAccessible::ComboBox) {}

QComboBox* DriveSelectorAccessible::selector() const {
  return static_cast<QComboBox*>(widget());
}

void* DriveSelectorAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The caller gets an untyped pointer, so the cast must first pick the text interface's own base
  // part of this object.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString DriveSelectorAccessible::text(QAccessible::Text t) const {
  // The name is the label's ("Laufwerk", through QAccessibleWidget), the value the drive.
  if (t == QAccessible::Value) return selector()->currentText();
  return QAccessibleWidget::text(t);
}

QAccessible::State DriveSelectorAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.expandable = true;
  s.hasPopup = true;
  s.expanded = selector()->view()->isVisible();
  s.collapsed = !s.expanded;
  return s;
}

QAccessibleInterface* DriveSelectorAccessible::child(int index) const {
  return index == 0 ? QAccessible::queryAccessibleInterface(selector()->view()) : nullptr;
}

int DriveSelectorAccessible::indexOfChild(const QAccessibleInterface* child) const {
  // Compares pointers, which works because Qt hands out the same interface for the same view each
  // time.
  return child && child == this->child(0) ? 0 : -1;
}

QAccessibleInterface* DriveSelectorAccessible::childAt(int x, int y) const {
  QAccessibleInterface* list = child(0);
  return list && selector()->view()->isVisible() && list->rect().contains(x, y) ? list : nullptr;
}

QStringList DriveSelectorAccessible::actionNames() const {
  return {showMenuAction(), pressAction()};
}

void DriveSelectorAccessible::doAction(const QString& name) {
  if (name != showMenuAction() && name != pressAction()) return;
  if (selector()->view()->isVisible())
    selector()->hidePopup();
  else
    selector()->showPopup();
}

QString DriveSelectorAccessible::text(int startOffset, int endOffset) const {
  const QString shown = selector()->currentText();
  // A negative or too large end means the end of the text, and the start is then held between 0
  // and that end. With 8 characters shown, (3, -1) gives the last 5 and (12, -1) an empty string.
  if (endOffset < 0 || endOffset > shown.size()) endOffset = static_cast<int>(shown.size());
  startOffset = qBound(0, startOffset, endOffset);
  return shown.mid(startOffset, endOffset - startOffset);
}

int DriveSelectorAccessible::characterCount() const {
  return static_cast<int>(selector()->currentText().size());
}
