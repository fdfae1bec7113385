#pragma once
// The one colour pair the windows were designed with beside the palette: white on gray, for the
// list area, the status line, the drive selector and the waste-bin panel. Everything else takes
// its colours from the palette, text and ground from one pair of roles.

#include <QColor>

// A shade darker than the classic 128 gray, on which white reads at 3.9:1 only; on this one
// it reads at 5:1.
inline QColor DesignedGround() {
  return QColor(112, 112, 112);
}
inline QColor DesignedInk() {
  return QColor(Qt::white);
}
