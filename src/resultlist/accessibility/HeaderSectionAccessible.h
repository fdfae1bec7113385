#pragma once
// One column header above the result list for a screen reader: its caption and place.

#include <QPointer>

#include "resultlist/accessibility/LeafAccessible.h"

class ColumnHeader;

class HeaderSectionAccessible : public LeafAccessible {
 public:
  HeaderSectionAccessible(ColumnHeader* header, int section);

  int section() const { return section_; }

  bool isValid() const override { return !header_.isNull(); }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QString text(QAccessible::Text t) const override;
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
  QAccessible::State state() const override;

 private:
  QPointer<ColumnHeader> header_;
  int section_;
};
