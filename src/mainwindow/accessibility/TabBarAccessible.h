#pragma once
// A tab bar (the about box's, the help window's) as a screen reader sees it: a page tab list
// whose tabs are named by their captions, the tab of the page shown selected, and focused
// while the bar has the focus. Qt's own tab buttons tell neither.

#include <QAccessibleWidget>
#include <QHash>

class QTabBar;

class TabBarAccessible : public QAccessibleWidget {
 public:
  explicit TabBarAccessible(QTabBar* bar);
  ~TabBarAccessible() override;

  QTabBar* bar() const;

  QString text(QAccessible::Text t) const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

 private:
  mutable QHash<int, QAccessible::Id> tabs_;
};
