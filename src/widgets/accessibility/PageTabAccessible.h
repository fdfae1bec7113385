#pragma once
// One tab of a page tab list: no object of its own, its place on the list, named by its caption.
// Pressing it shows its page, as a click does; where the list's tabs hold their pages, its page
// is its one child.

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>

class PageTabListAccessible;

class PageTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // The list deletes its tabs with itself, so a tab never outlives it.
  PageTabAccessible(const PageTabListAccessible* list, int index);

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  PageTabListAccessible* list() const;

  const PageTabListAccessible* list_;
  int index_;
};
