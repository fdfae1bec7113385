#pragma once
// Draws one found file: name, directory, size and date in the columns of the header above the
// list, each on a single line that never shows a cut value: what does not fit is elided with
// "…" on the side where it is cut.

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
  std::array<QString, 4> shown;  // what is drawn; empty where not even "…" fits
  std::array<QFont, 4> fonts;
  static constexpr std::array<int, 4> kAlignment{
      Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter,
      Qt::AlignRight | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter};
  // Room kept free on the left of the right-aligned size and date, so that no value runs
  // into the one before it.
  static constexpr int kGap = 3;
  // A date that does not fit is drawn smaller, down to this height, before it is elided.
  static constexpr int kSmallestDatePixels = 9;
};

std::array<QRect, 4> foundFileRects(const QRect& row, int w0, int w1, int w2);
FoundFileCells foundFileCells(const mosswick::FoundFileEntry& entry, const QRect& row, int w0,
                              int w1, int w2, const mosswick::DateTimeFormats& formats,
                              const QFont& font);

class FoundFilesDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 16;

  // The header's section widths steer the columns; they are read for every row drawn.
  FoundFilesDelegate(const QHeaderView* header, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const QHeaderView* header_;
};
