#pragma once
// One column header above the result list for a screen reader: its caption and place.

#include "resultlist/accessibility/LeafAccessible.h"

class ColumnHeader;

class HeaderSectionAccessible : public LeafAccessible {
 public:
  HeaderSectionAccessible(ColumnHeader* header, int section);

  int section() const { return section_; }

  bool isValid() const override { return owner() != nullptr; }
  QString text(QAccessible::Text t) const override;
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
  QAccessible::State state() const override;

 private:
  ColumnHeader* header() const;

  int section_;
};
