#include "resultlist/FoundFilesDelegate.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "resultlist/FoundFilesModel.h"
#include "text/FileTime.h"
#include "widgets/UiColours.h"

namespace {

QRect span(const QRect& row, int left, int right) {
  return QRect(row.left() + left, row.top(), std::max(0, right - left), row.height());
}

// The text if it fits `room` pixels, else as much of it as fits with "…" at its end; empty
// when not even "…" fits.
QString elided(const QString& text, const QFontMetrics& metrics, int room) {
  if (room <= 0) return {};
  if (metrics.horizontalAdvance(text) <= room) return text;
  const QString cut = metrics.elidedText(text, Qt::ElideRight, room);
  return metrics.horizontalAdvance(cut) <= room ? cut : QString();
}

// The first of the forms that fits `room` pixels whole; empty when none does. Each form is
// made only when the ones before it did not fit: nearly every row shows its whole value.
QString firstFitting(std::initializer_list<std::function<QString()>> forms,
                     const QFontMetrics& metrics, int room) {
  if (room <= 0) return {};
  for (const auto& form : forms) {
    QString text = form();
    if (!text.isEmpty() && metrics.horizontalAdvance(text) <= room) return text;
  }
  return {};
}

// The picture with every year of three or more digits written with two.
std::string twoDigitYearPicture(std::string_view picture) {
  std::string out;
  bool quoted = false;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const char c = picture[i];
    if (c == '\'') quoted = !quoted;
    if (quoted || c != 'y') {
      out += c;
      continue;
    }
    std::size_t run = 0;
    while (i + run < picture.size() && picture[i + run] == 'y') ++run;
    out += run >= 3 ? std::string("yy") : std::string(run, 'y');
    i += run - 1;
  }
  return out;
}

}  // namespace

std::array<QRect, 4> foundFileRects(const QRect& row, int w0, int w1, int w2) {
  return {span(row, 2, w0), span(row, w0 + 2, w0 + 2 + w1), span(row, w0 + 2 + w1, w0 + w1 + w2),
          span(row, w0 + w1 + w2, row.width() - 2)};
}

QString sizeWithUnit(std::int64_t bytes, const mosswick::DateTimeFormats& formats) {
  return QString::fromStdString(mosswick::SizeWithUnit(bytes, formats));
}

QString dateWithoutTime(std::int64_t mtime, const mosswick::DateTimeFormats& formats,
                        bool twoDigitYear) {
  const std::string picture =
      twoDigitYear ? twoDigitYearPicture(formats.shortDate) : formats.shortDate;
  return listText(mosswick::FormatDateTimePicture(mosswick::LocalDateTime(mtime), picture));
}

FoundFileCells foundFileCells(const mosswick::FoundFile& entry, const QRect& row, int w0, int w1,
                              int w2, const mosswick::DateTimeFormats& formats, const QFont& font) {
  FoundFileCells cells;
  cells.rects = foundFileRects(row, w0, w1, w2);
  cells.texts = {listText(entry.name()), listText(entry.directory()),
                 listText(mosswick::FormatThousands(entry.size, formats)),
                 listText(mosswick::DateField(entry.mtime, formats))};
  const QFontMetrics metrics(font);
  const int rowEnd = row.left() + row.width();
  std::array<int, 4> room{};
  for (std::size_t i = 0; i < cells.rects.size(); ++i) {
    // A column reaching past the list ends at its edge, so nothing is cut off there unseen.
    QRect& rect = cells.rects[i];
    rect.setWidth(std::clamp(rowEnd - rect.left(), 0, rect.width()));
    const bool rightAligned = FoundFileCells::kAlignment[i] & Qt::AlignRight;
    room[i] = rect.width() - (rightAligned ? FoundFileCells::kGap : 0);
  }
  cells.shown[0] = elided(cells.texts[0], metrics, room[0]);
  cells.shown[1] = elided(cells.texts[1], metrics, room[1]);
  cells.shown[2] = firstFitting(
      {[&] { return cells.texts[2]; }, [&] { return sizeWithUnit(entry.size, formats); }}, metrics,
      room[2]);
  cells.shown[3] = firstFitting(
      {[&] { return cells.texts[3]; }, [&] { return dateWithoutTime(entry.mtime, formats, false); },
       [&] { return dateWithoutTime(entry.mtime, formats, true); }},
      metrics, room[3]);
  return cells;
}

FoundFilesDelegate::FoundFilesDelegate(const QHeaderView* header, QObject* parent)
    : QStyledItemDelegate(parent), header_(header) {}

void FoundFilesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const auto* model = qobject_cast<const FoundFilesModel*>(index.model());
  const std::optional<mosswick::FoundFile> entry = model ? model->entry(index.row()) : std::nullopt;
  if (!entry) return;

  // Marked rows in the system's highlight colours whether or not the list has the focus.
  const QPalette& palette = option.palette;
  const bool marked = entry->marked;
  painter->save();
  painter->fillRect(option.rect, marked ? palette.color(QPalette::Active, QPalette::Highlight)
                                        : DesignedGround());
  painter->setPen(marked ? palette.color(QPalette::Active, QPalette::HighlightedText)
                         : DesignedInk());

  const FoundFileCells cells =
      foundFileCells(*entry, option.rect, header_->sectionSize(0), header_->sectionSize(1),
                     header_->sectionSize(2), model->formats(), option.font);
  painter->setFont(option.font);
  for (std::size_t i = 0; i < cells.rects.size(); ++i) {
    if (cells.shown[i].isEmpty()) continue;
    painter->drawText(cells.rects[i], FoundFileCells::kAlignment[i] | Qt::TextSingleLine,
                      cells.shown[i]);
  }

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
  painter->fillRect(QRect(row.left(), row.bottom() - w + 1, row.width(), w), colour);
  painter->fillRect(QRect(row.left(), row.top(), w, row.height()), colour);
  painter->fillRect(QRect(row.right() - w + 1, row.top(), w, row.height()), colour);
  painter->restore();
}

QSize FoundFilesDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return QSize(1, kRowHeight);
}
