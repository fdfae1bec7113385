/*
 * Presents the column header to assistive technology as a row whose children are its sections.
 * Each child's interface is made on first request and registered with Qt; its id, kept by logical
 * index, serves later look-ups and the destructor.
 */
#include "resultlist/accessibility/ColumnHeaderAccessible.h"

#include "resultlist/ColumnHeader.h"
#include "resultlist/accessibility/HeaderSectionAccessible.h"

ColumnHeaderAccessible::ColumnHeaderAccessible(ColumnHeader* header)
    : QAccessibleWidget(header, QAccessible::Row) {}

ColumnHeaderAccessible::~ColumnHeaderAccessible() {
  // Qt's registry holds the interfaces, so they are deleted through their ids; zero marks a
  // section not yet asked for.
  for (const QAccessible::Id id : std::as_const(sections_))
    if (id) QAccessible::deleteAccessibleInterface(id);
}

ColumnHeader* ColumnHeaderAccessible::header() const {
  return static_cast<ColumnHeader*>(widget());
}

QString ColumnHeaderAccessible::text(QAccessible::Text t) const {
  QString own = QAccessibleWidget::text(t);
  if (t == QAccessible::Name && own.isEmpty()) own = QString::fromUtf8("Spaltenköpfe");
  return own;
}

int ColumnHeaderAccessible::childCount() const {
  return header()->count();
}

QAccessibleInterface* ColumnHeaderAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  // Asking for section 2 first grows the table to three ids, with 0 and 1 left zero until
  // requested.
  if (sections_.size() <= index) sections_.resize(index + 1);
  QAccessible::Id& id = sections_[index];
  if (!id)
    id = QAccessible::registerAccessibleInterface(new HeaderSectionAccessible(header(), index));
  return QAccessible::accessibleInterface(id);
}

int ColumnHeaderAccessible::indexOfChild(const QAccessibleInterface* child) const {
  for (qsizetype i = 0; i < sections_.size(); ++i)
    if (sections_[i] && QAccessible::accessibleInterface(sections_[i]) == child)
      return static_cast<int>(i);
  return -1;
}

QAccessibleInterface* ColumnHeaderAccessible::childAt(int x, int y) const {
  const QPoint at = header()->viewport()->mapFromGlobal(QPoint(x, y));
  const int section = header()->logicalIndexAt(at);
  // The section is found from x alone, so y is checked separately against the header's height.
  return section >= 0 && at.y() >= 0 && at.y() < header()->height() ? child(section) : nullptr;
}
