#pragma once
// A page of the page control: a panel named like its tab, whose parent is its tab rather than
// the hidden stack that holds it.

#include <QAccessibleWidget>
#include <QPointer>

class PageControl;

class PageControlPageAccessible : public QAccessibleWidget {
 public:
  PageControlPageAccessible(QWidget* page, PageControl* control);

  QAccessibleInterface* parent() const override;
  QString text(QAccessible::Text t) const override;

 private:
  QPointer<PageControl> control_;
};
