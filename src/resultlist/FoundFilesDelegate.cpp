#include "resultlist/FoundFilesDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

#include "resultlist/FoundFilesModel.h"

namespace {

const QColor kListBackground(128, 128, 128);

QRect span(const QRect& row, int left, int right) {
  return QRect(row.left() + left, row.top(), std::max(0, right - left), row.height());
}

}  // namespace

std::array<QRect, 4> foundFileRects(const QRect& row, int w0, int w1, int w2) {
  return {span(row, 2, w0), span(row, w0 + 2, w0 + 2 + w1), span(row, w0 + 2 + w1, w0 + w1 + w2),
          span(row, w0 + w1 + w2, row.width() - 2)};
}

FoundFileCells foundFileCells(const mosswick::FoundFileEntry& entry, const QRect& row, int w0,
                              int w1, int w2, const mosswick::DateTimeFormats& formats) {
  FoundFileCells cells;
  cells.rects = foundFileRects(row, w0, w1, w2);
  cells.texts = {listText(entry.name()), listText(entry.directory()),
                 listText(mosswick::FormatThousands(entry.size, formats)),
                 listText(mosswick::DateField(entry.mtime, formats))};
  return cells;
}

FoundFilesDelegate::FoundFilesDelegate(const QHeaderView* header, QObject* parent)
    : QStyledItemDelegate(parent), header_(header) {}

void FoundFilesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const auto* model = qobject_cast<const FoundFilesModel*>(index.model());
  const mosswick::FoundFileEntry* entry = model ? model->entry(index.row()) : nullptr;
  if (!entry) return;

  // Marked rows in the system's highlight colours whether or not the list has the focus.
  const QPalette& palette = option.palette;
  const bool marked = entry->marked;
  painter->save();
  painter->fillRect(
      option.rect, marked ? palette.color(QPalette::Active, QPalette::Highlight) : kListBackground);
  painter->setPen(marked ? palette.color(QPalette::Active, QPalette::HighlightedText)
                         : QColor(Qt::white));
  painter->setFont(option.font);

  const FoundFileCells cells =
      foundFileCells(*entry, option.rect, header_->sectionSize(0), header_->sectionSize(1),
                     header_->sectionSize(2), model->formats());
  for (std::size_t i = 0; i < cells.rects.size(); ++i) {
    if (cells.rects[i].width() <= 0) continue;
    painter->drawText(cells.rects[i], FoundFileCells::kAlignment[i] | Qt::TextSingleLine,
                      cells.texts[i]);
  }

  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.backgroundColor =
        marked ? palette.color(QPalette::Active, QPalette::Highlight) : kListBackground;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
  }
  painter->restore();
}

QSize FoundFilesDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return QSize(1, kRowHeight);
}
