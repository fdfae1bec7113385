/*
 * Paints one line of text inside a lowered frame of fixed height. setText() stores the text and
 * asks for a repaint, and paintEvent() later draws whatever text is stored by then.
 */
#include "mainwindow/StatusLine.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "widgets/UiColours.h"
#include "widgets/UiFonts.h"

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
  setFixedHeight(25);
  // The width follows the window, never the text.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // Qt no longer erases the background, so paintEvent() must cover the whole rectangle, which its
  // first fill does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFont(ArialUiFont(13));
}

void StatusLine::setText(const QString& text) {
  // An unchanged text costs no repaint; several changes before the next paint event are merged by
  // update().
  if (text == text_) return;
  text_ = text;
  update();
}

QSize StatusLine::sizeHint() const {
  return QSize(200, 25);
}

void StatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), DesignedGround());
  // A lowered inner bevel.
  painter.setPen(QColor(64, 64, 64));
  painter.drawLine(0, 0, width() - 1, 0);
  painter.drawLine(0, 0, 0, height() - 1);
  painter.setPen(QColor(192, 192, 192));
  painter.drawLine(1, height() - 1, width() - 1, height() - 1);
  painter.drawLine(width() - 1, 1, width() - 1, height() - 1);
  painter.setPen(DesignedInk());
  painter.setClipRect(rect().adjusted(2, 1, -2, -1));
  painter.drawText(rect().adjusted(2, 0, -2, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}
