#pragma once
// Where a window placed from stored values may stay: anywhere its caption can be reached on a
// screen. Stored values outlive monitors and can be edited by hand; a window placed where
// nobody sees it cannot be used, not even moved back.

#include <QList>
#include <QPoint>
#include <QRect>

// The top-left corner for a window whose outer rectangle is `frame`, given the available
// areas of the screens (without panels). Kept as it is while a strip of the caption at least
// kCaptionGrip wide (or the whole width of a narrower window) lies on one screen; otherwise the
// window is moved onto the screen nearest to its caption, whole where it fits, else with its
// top-left corner on the screen's. Sizes are never changed. Works on any coordinates, however
// far out.
QPoint PlacementOnScreens(const QRect& frame, const QList<QRect>& screens);

inline constexpr int kCaptionHeight = 24;
inline constexpr int kCaptionGrip = 48;
