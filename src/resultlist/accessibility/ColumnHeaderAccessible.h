#pragma once
// The header row above the result list for a screen reader: a column header per section, named
// by its caption.

#include <QAccessibleWidget>
#include <QList>

class ColumnHeader;

class ColumnHeaderAccessible : public QAccessibleWidget {
 public:
  explicit ColumnHeaderAccessible(ColumnHeader* header);
  ~ColumnHeaderAccessible() override;

  QString text(QAccessible::Text t) const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

  ColumnHeader* header() const;

 private:
  mutable QList<QAccessible::Id> sections_;  // 0 where none was asked for yet
};
