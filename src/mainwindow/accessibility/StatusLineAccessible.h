#pragma once
// The status line as a screen reader sees it: a status bar named by the painted text, holding
// one notice that reads what the reader was last told. Screen readers speak a notice when it
// appears, wherever the focus is; the status line shows it anew when it announces a text.

#include <QAccessibleWidget>

class StatusLine;

class StatusLineAccessible : public QAccessibleWidget {
 public:
  explicit StatusLineAccessible(StatusLine* line);
  ~StatusLineAccessible() override;

  StatusLine* line() const;

  QString text(QAccessible::Text t) const override;
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

 private:
  mutable QAccessible::Id notice_ = 0;
};
