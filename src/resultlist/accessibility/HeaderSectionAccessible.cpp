#include "resultlist/accessibility/HeaderSectionAccessible.h"

#include <QWindow>

#include "resultlist/ColumnHeader.h"

HeaderSectionAccessible::HeaderSectionAccessible(ColumnHeader* header, int section)
    : header_(header), section_(section) {}

QWindow* HeaderSectionAccessible::window() const {
  return header_ ? header_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* HeaderSectionAccessible::parent() const {
  return header_ ? QAccessible::queryAccessibleInterface(header_.data()) : nullptr;
}

// The caption the header shows, from the list's model.
QString HeaderSectionAccessible::text(QAccessible::Text t) const {
  if (t != QAccessible::Name || !header_) return {};
  return header_->model()->headerData(section_, Qt::Horizontal).toString();
}

QRect HeaderSectionAccessible::rect() const {
  if (!header_) return {};
  const QRect section(header_->sectionViewportPosition(section_), 0, header_->sectionSize(section_),
                      header_->height());
  return QRect(header_->viewport()->mapToGlobal(section.topLeft()), section.size());
}

QAccessible::State HeaderSectionAccessible::state() const {
  QAccessible::State state;
  if (!header_)
    state.invalid = true;
  else if (header_->sectionSize(section_) == 0)
    state.invisible = true;
  return state;
}
