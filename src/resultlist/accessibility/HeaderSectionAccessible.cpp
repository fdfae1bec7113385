/*
 * Gives a screen reader the caption, place and state of one header section, reading them from the
 * header on each call, so a resized or renamed section needs no update here. The header is null
 * once its widget is gone, and each answer checks for that first.
 */
#include "resultlist/accessibility/HeaderSectionAccessible.h"

#include "resultlist/ColumnHeader.h"

HeaderSectionAccessible::HeaderSectionAccessible(ColumnHeader* header, int section)
    : LeafAccessible(header), section_(section) {}

ColumnHeader* HeaderSectionAccessible::header() const {
  return static_cast<ColumnHeader*>(owner());
}

// The caption the header shows, from the list's model.
QString HeaderSectionAccessible::text(QAccessible::Text t) const {
  if (t != QAccessible::Name || !header()) return {};
  return header()->model()->headerData(section_, Qt::Horizontal).toString();
}

QRect HeaderSectionAccessible::rect() const {
  if (!header()) return {};
  // The section's position already allows for scrolling, so mapping from the viewport gives its
  // true place on screen.
  const QRect section(header()->sectionViewportPosition(section_), 0,
                      header()->sectionSize(section_), header()->height());
  return QRect(header()->viewport()->mapToGlobal(section.topLeft()), section.size());
}

QAccessible::State HeaderSectionAccessible::state() const {
  QAccessible::State state;
  if (!header())
    state.invalid = true;
  else if (header()->sectionSize(section_) == 0)
    state.invisible = true;
  return state;
}
