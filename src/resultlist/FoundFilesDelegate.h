#pragma once
// Draws one found file: name, directory, size and date in the columns of the header above the
// list, each on a single line in the list's font. A name or directory that does not fit is cut
// with "…"; a size or date is never cut: where the whole figure does not fit, a shorter whole
// form is drawn (a size in KB, MB, GB or TB; the date without its time, then with a two-digit
// year), and where none fits, nothing.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>
#include <array>

#include "scan/FoundFiles.h"
#include "text/Formats.h"

class QHeaderView;

// Where and what the four fields of one row draw. Rectangles are in the list's coordinates:
// name 2..W0, directory W0+2..W0+2+W1, size W0+2+W1..W0+W1+W2 (right-aligned), date
// W0+W1+W2..right edge-2 (right-aligned), each as high as the row and cut at the row's right
// edge.
struct FoundFileCells {
  std::array<QRect, 4> rects;
  std::array<QString, 4> texts;  // the whole values
  std::array<QString, 4> shown;  // what is drawn; empty where nothing fits
  static constexpr std::array<int, 4> kAlignment{
      Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter,
      Qt::AlignRight | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter};
  // Room kept free on the left of the right-aligned size and date, so that no value runs
  // into the one before it.
  static constexpr int kGap = 3;
};

// A size in the unit in which its figure is at least 1 and below 1024 (1 KB = 1024 bytes), with
// one decimal: "3,0 GB". Below 1 KB there is no shorter form: empty.
QString sizeWithUnit(std::int64_t bytes, const mosswick::DateTimeFormats& formats);
// The list's date field without its time, with the year in four digits or in two.
QString dateWithoutTime(std::int64_t mtime, const mosswick::DateTimeFormats& formats,
                        bool twoDigitYear);

std::array<QRect, 4> foundFileRects(const QRect& row, int w0, int w1, int w2);
FoundFileCells foundFileCells(const mosswick::FoundFile& entry, const QRect& row, int w0, int w1,
                              int w2, const mosswick::DateTimeFormats& formats, const QFont& font);

class FoundFilesDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 16;

  // The header's section widths steer the columns; they are read for every row drawn.
  FoundFilesDelegate(const QHeaderView* header, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The frame around the row with the keyboard focus (or where the first row would be, in an
  // empty list): solid, in the row's text colour, so it shows at a glance on gray and on the
  // highlight alike.
  static void drawFocusFrame(QPainter* painter, const QRect& row, const QColor& colour);
  static constexpr int kFocusFrameWidth = 1;

 private:
  const QHeaderView* header_;
};
