#include "mainwindow/ScreenPlacement.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace {

// Edges in 64 bits: stored values may lie at the ends of the int range.
struct Span {
  qint64 begin, end;  // [begin, end)
};

Span Horizontal(const QRect& r) {
  return {r.x(), qint64(r.x()) + r.width()};
}
Span Vertical(const QRect& r) {
  return {r.y(), qint64(r.y()) + r.height()};
}

qint64 Overlap(Span a, Span b) {
  return std::max<qint64>(0, std::min(a.end, b.end) - std::max(a.begin, b.begin));
}

// How far a point is from a span, 0 inside it.
qint64 Distance(qint64 at, Span s) {
  if (at < s.begin) return s.begin - at;
  if (at >= s.end) return at - (s.end - 1);
  return 0;
}

qint64 Clamped(qint64 at, qint64 lowest, qint64 highest) {
  return std::max(lowest, std::min(at, std::max(lowest, highest)));
}

}  // namespace

QPoint PlacementOnScreens(const QRect& frame, const QList<QRect>& screens) {
  if (screens.isEmpty()) return frame.topLeft();
  const Span across = Horizontal(frame), down = Vertical(frame);

  // The screen holding the largest part of the window, else the one nearest to its middle.
  const QRect* chosen = nullptr;
  double most = 0;
  for (const QRect& screen : screens) {
    const double area =
        double(Overlap(across, Horizontal(screen))) * double(Overlap(down, Vertical(screen)));
    if (area > most) {
      most = area;
      chosen = &screen;
    }
  }
  if (!chosen) {
    const qint64 middleX = across.begin + (across.end - across.begin) / 2;
    const qint64 middleY = down.begin + (down.end - down.begin) / 2;
    double best = std::numeric_limits<double>::infinity();
    for (const QRect& screen : screens) {
      const double dx = double(Distance(middleX, Horizontal(screen)));
      const double dy = double(Distance(middleY, Vertical(screen)));
      const double distance = dx * dx + dy * dy;
      if (distance < best) {
        best = distance;
        chosen = &screen;
      }
    }
  }
  const Span x = Horizontal(*chosen), y = Vertical(*chosen);
  return QPoint(int(Clamped(frame.x(), x.begin, x.end - frame.width())),
                int(Clamped(frame.y(), y.begin, y.end - frame.height())));
}
