#pragma once
// Where a window placed from stored values stands: wholly on a screen. Stored values outlive
// monitors and can be edited by hand; a window whose caption or status line lies off the screen
// cannot be used properly, and one placed where nobody sees it not even moved back.

#include <QList>
#include <QPoint>
#include <QRect>

// The top-left corner for a window whose outer rectangle (with its frame) is `frame`, given the
// available areas of the screens (without panels). The window goes to the screen that holds
// most of it (the nearest one when none does) and is moved only as far as it takes to lie there
// whole; a window wider or taller than that screen gets the screen's left or top edge, so its
// caption can be reached. Sizes are never changed. Works on any coordinates, however far out.
QPoint PlacementOnScreens(const QRect& frame, const QList<QRect>& screens);
