#pragma once
// A tab bar (the about box's, the help window's) as a screen reader sees it: a page tab list,
// named like its tab widget. Qt's own tab buttons tell neither which tab is selected nor which
// has the focus.

#include "widgets/accessibility/PageTabListAccessible.h"

class QTabBar;

class TabBarAccessible : public PageTabListAccessible {
 public:
  explicit TabBarAccessible(QTabBar* bar);

  QTabBar* bar() const;

  QString text(QAccessible::Text t) const override;

  int tabCount() const override;
  int currentTab() const override;
  void showTab(int index) override;
  QString tabCaption(int index) const override;
  QString tabDescription(int index) const override;
  QRect tabRect(int index) const override;
  int tabAt(const QPoint& place) const override;
  bool isTabShown(int index) const override;
  bool isTabEnabled(int index) const override;
};

// Gives tab bars this interface; for QAccessible::installFactory.
QAccessibleInterface* TabBarAccessibleFactory(const QString& className, QObject* object);
