#pragma once
// A row of page tabs as a screen reader sees it: a page tab list whose tabs are named by their
// captions, the tab of the page shown selected, and focused while the list has the focus.
// Controls tell their tabs through the functions below: Qt's tab bars (TabBarAccessible) and the
// filter dialog's page control (PageControlAccessible) read alike this way.

#include <QAccessibleWidget>
#include <QHash>

class PageTabListAccessible : public QAccessibleWidget {
 public:
  explicit PageTabListAccessible(QWidget* control);
  ~PageTabListAccessible() override;

  QWidget* control() const { return widget(); }

  // The tabs as the control shows them; places in the control's coordinates.
  virtual int tabCount() const = 0;
  virtual int currentTab() const = 0;
  virtual void showTab(int index) = 0;
  virtual QString tabCaption(int index) const = 0;
  virtual QString tabDescription(int) const { return QString(); }
  virtual QRect tabRect(int index) const = 0;
  virtual int tabAt(const QPoint& place) const = 0;
  virtual bool isTabShown(int) const { return true; }
  virtual bool isTabEnabled(int) const { return true; }
  // The page a tab holds as its one child, where the tab holds it; nullptr where not.
  virtual QWidget* tabPage(int) const { return nullptr; }

  // A caption as read aloud: without its mnemonic marker.
  static QString withoutMnemonic(QString caption);

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

 private:
  // The tabs have no objects of their own: their interfaces live as long as the list's.
  mutable QHash<int, QAccessible::Id> tabs_;
};
