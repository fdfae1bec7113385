/*
 * Writes a figure into its label, whole if it fits and otherwise in a shorter form, which is built
 * only when needed.
 */
#include "mainwindow/Counters.h"

#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "widgets/UiText.h"

namespace {

// Scans set a count at every pump: an unchanged figure costs no measuring.
void show(QLabel* label, const QString& whole, const std::function<std::string()>& shorter) {
  // A label showing the short form differs from the whole figure, so it is measured again; the
  // comparison below then spares the repaint.
  if (label->text() == whole) return;
  QString text = whole;
  if (!CounterFits(label, whole))
    if (const std::string form = shorter(); !form.empty()) text = uiText(form);
  if (label->text() != text) label->setText(text);
}

}  // namespace

bool CounterFits(const QLabel* label, const QString& text) {
  // An indent of -1 means none was set and counts as 0: 100 pixels with a margin of 2 leave 96,
  // and a text of 95.2 is rounded up and just fits.
  const int room =
      label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
  return std::ceil(QFontMetricsF(label->font(), label).horizontalAdvance(text)) <= room;
}

void ShowCount(QLabel* label, std::uint64_t count, const mosswick::DisplayFormats& formats) {
  show(label, QString::number(count), [&] { return mosswick::CountWithUnit(count, formats); });
}

void ShowKilobytes(QLabel* label, mosswick::ByteSum bytes,
                   const mosswick::DisplayFormats& formats) {
  show(label, uiText(mosswick::KilobytesText(bytes, formats)),
       [&] { return mosswick::SizeWithUnit(bytes, formats); });
}
