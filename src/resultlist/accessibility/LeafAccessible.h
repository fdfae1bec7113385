#pragma once
// A cell or a column header: no object of its own, no children, a text that cannot be set. It
// lives in a widget (the list, the header) that is its parent and gives its window.

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <QWindow>

class LeafAccessible : public QAccessibleInterface {
 public:
  explicit LeafAccessible(QWidget* owner) : owner_(owner) {}

  // nullptr once the widget is gone.
  QWidget* owner() const { return owner_; }

  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return owner_ ? QAccessible::queryAccessibleInterface(owner_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}

 private:
  QPointer<QWidget> owner_;
};
