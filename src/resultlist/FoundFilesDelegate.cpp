/*
 * Paints a whole row from one index: paint fills the ground, asks cellRects where each column
 * lies, walks the index's siblings and lets shownText choose a text for the room left. Section
 * widths come from the header and insets from the header's model, so both must agree on the
 * columns. Geometry and choice of text are static and can be asked for without painting.
 */
#include "resultlist/FoundFilesDelegate.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMargins>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "resultlist/FoundFilesModel.h"
#include "widgets/UiColours.h"

namespace {

QRect span(const QRect& row, int left, int right) {
  // Insets wider than their section give an empty rectangle, not one of negative width.
  return QRect(row.left() + left, row.top(), std::max(0, right - left), row.height());
}

bool fits(const QString& text, const QFontMetrics& metrics, int room) {
  return metrics.horizontalAdvance(text) <= room;
}

}  // namespace

QList<QRect> FoundFilesDelegate::cellRects(const QRect& row, const QHeaderView& header) {
  QList<QRect> rects;
  const int columns = header.count();
  int sectionStart = 0;
  for (int column = 0; column < columns; ++column) {
    // The last column runs to the row's end whatever its section size. With sections of 100 and 60
    // in a row 200 wide, the columns span 0 to 100 and 100 to 200, before insets.
    const int sectionEnd =
        column + 1 < columns ? sectionStart + header.sectionSize(column) : row.width();
    const auto inset = header.model()
                           ->headerData(column, Qt::Horizontal, FoundFilesModel::InsetRole)
                           .value<QMargins>();
    rects << span(row, sectionStart + inset.left(), sectionEnd - inset.right());
    sectionStart += header.sectionSize(column);
  }
  return rects;
}

// Nearly every row shows its whole value, so the shorter forms are made only when it does not
// fit.
QString FoundFilesDelegate::shownText(const QModelIndex& cell, const QFontMetrics& metrics,
                                      int room) {
  if (room <= 0) return {};
  const QString whole = cell.data().toString();
  // An empty value goes on, as its cell may still offer shorter forms.
  if (!whole.isEmpty() && fits(whole, metrics, room)) return whole;
  const QVariant shorterForms = cell.data(FoundFilesModel::ShorterFormsRole);
  if (!shorterForms.isValid()) {
    if (fits(whole, metrics, room)) return whole;
    const QString cut = metrics.elidedText(whole, Qt::ElideRight, room);
    // The cut text is measured again, so one still too wide is dropped instead of drawn past its
    // room.
    return fits(cut, metrics, room) ? cut : QString();
  }
  for (const QString& form : shorterForms.toStringList())
    if (!form.isEmpty() && fits(form, metrics, room)) return form;
  return {};
}

FoundFilesDelegate::FoundFilesDelegate(const QHeaderView* header, QObject* parent)
    : QStyledItemDelegate(parent), header_(header) {}

void FoundFilesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  if (!index.isValid()) return;

  // Marked rows in the system's highlight colours whether or not the list has the focus.
  const QPalette& palette = option.palette;
  // Asked of the model, not of option.state, so the mark in the record decides the colours.
  const bool marked = index.data(FoundFilesModel::MarkedRole).toBool();
  painter->save();
  painter->fillRect(option.rect, marked ? palette.color(QPalette::Active, QPalette::Highlight)
                                        : DesignedGround());
  painter->setPen(marked ? palette.color(QPalette::Active, QPalette::HighlightedText)
                         : DesignedInk());

  const QFontMetrics metrics(option.font);
  painter->setFont(option.font);
  const QList<QRect> rects = cellRects(option.rect, *header_);
  // Not right(), which is one less than left plus width.
  const int rowEnd = option.rect.left() + option.rect.width();
  for (int column = 0; column < rects.size(); ++column) {
    // A column reaching past the list ends at its edge, so nothing is cut off there unseen.
    QRect rect = rects[column];
    // In a row ending at 200, a column from 180 with width 50 keeps 20, and one starting at 210
    // gets 0 and draws nothing. The upper bound must not be negative, which span ensures.
    rect.setWidth(std::clamp(rowEnd - rect.left(), 0, rect.width()));
    const QModelIndex cell = index.siblingAtColumn(column);
    const int alignment = cell.data(Qt::TextAlignmentRole).toInt();
    // Only the room shrinks, not the rectangle, so right-aligned text still ends at the column's
    // edge.
    const int room = rect.width() - (alignment & Qt::AlignRight ? kRightAlignedGap : 0);
    const QString shown = shownText(cell, metrics, room);
    if (!shown.isEmpty()) painter->drawText(rect, alignment | Qt::TextSingleLine, shown);
  }

  // Must come before restore, while the pen still holds the row's text colour.
  if (option.state & QStyle::State_HasFocus)
    drawFocusFrame(painter, option.rect, painter->pen().color());
  painter->restore();
}

void FoundFilesDelegate::drawFocusFrame(QPainter* painter, const QRect& row, const QColor& colour) {
  painter->save();
  painter->setPen(Qt::NoPen);
  painter->setBrush(Qt::NoBrush);
  const int w = kFocusFrameWidth;
  painter->fillRect(QRect(row.left(), row.top(), row.width(), w), colour);
  // bottom() is the last pixel row inside the rectangle: for top 0 and height 16 it is 15, so a
  // frame one pixel wide is drawn at 15.
  painter->fillRect(QRect(row.left(), row.bottom() - w + 1, row.width(), w), colour);
  painter->fillRect(QRect(row.left(), row.top(), w, row.height()), colour);
  painter->fillRect(QRect(row.right() - w + 1, row.top(), w, row.height()), colour);
  painter->restore();
}

QSize FoundFilesDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return QSize(1, kRowHeight);
}
