#include "resultlist/FoundFilesDelegate.h"

#include <QApplication>
#include <QFontMetrics>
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

// The text if it fits `room` pixels, else as much of it as fits with "…" on the side given;
// empty when not even "…" fits.
QString fitted(const QString& text, const QFontMetrics& metrics, Qt::TextElideMode cutSide,
               int room) {
  if (room <= 0) return {};
  if (metrics.horizontalAdvance(text) <= room) return text;
  QString elided = metrics.elidedText(text, cutSide, room);
  // "…225.472", not "….225.472": what follows the mark starts with a digit or letter.
  if (cutSide == Qt::ElideLeft) {
    qsizetype separators = 0;
    while (1 + separators < elided.size() && !elided.at(1 + separators).isLetterOrNumber())
      ++separators;
    if (1 + separators < elided.size()) elided.remove(1, separators);
  }
  return metrics.horizontalAdvance(elided) <= room ? elided : QString();
}

}  // namespace

std::array<QRect, 4> foundFileRects(const QRect& row, int w0, int w1, int w2) {
  return {span(row, 2, w0), span(row, w0 + 2, w0 + 2 + w1), span(row, w0 + 2 + w1, w0 + w1 + w2),
          span(row, w0 + w1 + w2, row.width() - 2)};
}

FoundFileCells foundFileCells(const mosswick::FoundFileEntry& entry, const QRect& row, int w0,
                              int w1, int w2, const mosswick::DateTimeFormats& formats,
                              const QFont& font) {
  FoundFileCells cells;
  cells.rects = foundFileRects(row, w0, w1, w2);
  cells.texts = {listText(entry.name()), listText(entry.directory()),
                 listText(mosswick::FormatThousands(entry.size, formats)),
                 listText(mosswick::DateField(entry.mtime, formats))};
  const QFontMetrics metrics(font);
  const int rowEnd = row.left() + row.width();
  for (std::size_t i = 0; i < cells.rects.size(); ++i) {
    // A column reaching past the list ends at its edge, so nothing is cut off there unseen.
    QRect& rect = cells.rects[i];
    rect.setWidth(std::clamp(rowEnd - rect.left(), 0, rect.width()));
    cells.fonts[i] = font;
    const bool rightAligned = FoundFileCells::kAlignment[i] & Qt::AlignRight;
    const int room = rect.width() - (rightAligned ? FoundFileCells::kGap : 0);
    cells.shown[i] =
        fitted(cells.texts[i], metrics, rightAligned ? Qt::ElideLeft : Qt::ElideRight, room);
  }
  // The whole date, a little smaller, reads better than a cut one.
  const QString& date = cells.texts[3];
  const int dateRoom = cells.rects[3].width() - FoundFileCells::kGap;
  if (cells.shown[3] != date && font.pixelSize() > 0) {
    for (int pixels = font.pixelSize() - 1; pixels >= FoundFileCells::kSmallestDatePixels;
         --pixels) {
      QFont smaller = font;
      smaller.setPixelSize(pixels);
      if (QFontMetrics(smaller).horizontalAdvance(date) <= dateRoom) {
        cells.fonts[3] = smaller;
        cells.shown[3] = date;
        break;
      }
    }
  }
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

  const FoundFileCells cells =
      foundFileCells(*entry, option.rect, header_->sectionSize(0), header_->sectionSize(1),
                     header_->sectionSize(2), model->formats(), option.font);
  for (std::size_t i = 0; i < cells.rects.size(); ++i) {
    if (cells.shown[i].isEmpty()) continue;
    painter->setFont(cells.fonts[i]);
    painter->drawText(cells.rects[i], FoundFileCells::kAlignment[i] | Qt::TextSingleLine,
                      cells.shown[i]);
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
