#pragma once
// The page control as a screen reader sees it: a page tab list whose tabs hold their pages
// (PageControlPageAccessible), so that a reader moving from a tab goes into its page.

#include "widgets/accessibility/PageTabListAccessible.h"

class PageControl;

class PageControlAccessible : public PageTabListAccessible {
 public:
  explicit PageControlAccessible(PageControl* control);

  PageControl* pages() const;

  int tabCount() const override;
  int currentTab() const override;
  void showTab(int index) override;
  QString tabCaption(int index) const override;
  QRect tabRect(int index) const override;
  int tabAt(const QPoint& place) const override;
  QWidget* tabPage(int index) const override;
};

// Gives page controls and their pages these interfaces; for QAccessible::installFactory.
QAccessibleInterface* PageControlAccessibleFactory(const QString& className, QObject* object);
