#pragma once
// The drive selector as a screen reader sees it: a combo box named "Laufwerk" by its label,
// whose value and text are the drive shown, and whose child is its list. Qt's own combo box
// gives the drive as its name on Linux and no text, so screen readers read the label and the
// role but never the drive.

#include <QAccessibleActionInterface>
#include <QAccessibleWidget>

class QComboBox;

class DriveSelectorAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit DriveSelectorAccessible(QComboBox* selector);

  QComboBox* selector() const;

  // QAccessibleInterface
  void* interface_cast(QAccessible::InterfaceType type) override;
  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

  // QAccessibleActionInterface (through QAccessibleWidget): the list opens and closes.
  QStringList actionNames() const override;
  void doAction(const QString& name) override;
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // QAccessibleTextInterface: the drive shown, read only.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    return QString();
  }
};
