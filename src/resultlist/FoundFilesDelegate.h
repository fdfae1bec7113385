#pragma once
// Draws one found file: each column's value on a single line in the list's font, in the room
// its header section gives. A value that does not fit is cut with "…", unless the model gives
// it shorter whole forms: then the first form that fits whole is drawn (a size in KB, MB, GB or
// TB; the date without its time, then with a two-digit year), and where none fits, nothing.

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

class QFontMetrics;
class QHeaderView;

class FoundFilesDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 16;
  // Room kept free on the left of a right-aligned value, so that it never runs into the one
  // before it.
  static constexpr int kRightAlignedGap = 3;

  // The header's section widths steer the columns; they are read for every row drawn.
  FoundFilesDelegate(const QHeaderView* header, QObject* parent = nullptr);

  // Where each column's value goes in a row, in the list's coordinates: the header's sections,
  // moved by the insets the model gives for each column, as high as the row; not yet cut at the
  // row's right edge.
  static QList<QRect> cellRects(const QRect& row, const QHeaderView& header);
  // What is drawn of a cell in `room` pixels: its whole value, cut or in a shorter whole form;
  // empty where nothing fits.
  static QString shownText(const QModelIndex& cell, const QFontMetrics& metrics, int room);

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
