// Draws the windows' pictures (src/resources/pictures) from their drawings on a 16 x 16 grid,
// each at the sizes it is kept in, and the about box's title picture at one and two device pixels
// to the point. The pictures in the resources were made by this program; run it again to add a
// size rather than scaling a file:
//
//   g++ -std=c++20 -fPIC scripts/draw-pictures.cpp -o draw-pictures $(pkg-config --cflags --libs
//   Qt6Gui) QT_QPA_PLATFORM=offscreen ./draw-pictures src/resources/pictures [side ...]
//
// With no sides it draws 16, 24, 32, 48 and 64. What it draws depends on the fonts installed
// (the question mark and the title's lettering); the files kept were drawn on Debian 12 with
// fonts-dejavu.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

using Drawing = std::function<void(QPainter&)>;

// Widths are in grid units, so strokes grow with the picture. A stroke lies half its width to
// either side of its path: at the default width an edge at 1.5 paints from 1.0 to 2.0. Shapes near
// the rim must leave that room, or they are cut off at 0 or 16.
QPen outline(const QColor& colour, qreal width = 1.0) {
  QPen pen(colour, width);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  return pen;
}

void magnifier(QPainter& p) {
  p.setPen(outline(QColor(40, 40, 40), 1.6));
  p.setBrush(QColor(170, 215, 255));
  p.drawEllipse(QPointF(6.5, 6.5), 4.2, 4.2);
  p.setPen(outline(QColor(120, 70, 20), 2.6));
  p.drawLine(QPointF(9.6, 9.6), QPointF(14, 14));
}

void stopSign(QPainter& p) {
  QPolygonF octagon;
  for (int i = 0; i < 8; ++i) {
    // The half step of 22.5 degrees turns a flat side, not a corner, to each edge of the picture:
    // the first corner falls at about (14.3, 10.6) and the last, at 337.5 degrees, at (14.3, 5.4),
    // which makes the right side upright.
    const qreal angle = (22.5 + 45.0 * i) * 3.14159265358979 / 180.0;
    octagon << QPointF(8 + 6.8 * std::cos(angle), 8 + 6.8 * std::sin(angle));
  }
  p.setPen(outline(QColor(120, 0, 0)));
  p.setBrush(QColor(210, 30, 30));
  p.drawPolygon(octagon);
  p.setPen(outline(Qt::white, 1.8));
  p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
  p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
}

void funnel(QPainter& p) {
  QPolygonF shape{{1.5, 2}, {14.5, 2}, {9.5, 8}, {9.5, 14}, {6.5, 12.5}, {6.5, 8}};
  p.setPen(outline(QColor(30, 60, 120)));
  p.setBrush(QColor(90, 150, 230));
  p.drawPolygon(shape);
}

void cross(QPainter& p) {
  p.setPen(outline(QColor(200, 0, 0), 2.6));
  p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
  p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

void document(QPainter& p) {
  QPolygonF sheet{{3, 1.5}, {10, 1.5}, {13, 4.5}, {13, 14.5}, {3, 14.5}};
  p.setPen(outline(QColor(90, 90, 90)));
  p.setBrush(Qt::white);
  p.drawPolygon(sheet);
  p.setPen(outline(QColor(150, 150, 150)));
  for (qreal y : {6.0, 8.5, 11.0}) p.drawLine(QPointF(5, y), QPointF(11, y));
}

void questionMark(QPainter& p) {
  p.setPen(outline(QColor(20, 60, 150)));
  p.setBrush(QColor(60, 120, 220));
  p.drawEllipse(QPointF(8, 8), 7, 7);
  QFont font;
  // The size is in pixels of the scaled painter, so it means 11 grid units: 22 device pixels in a
  // 32-pixel picture. A size in points would also depend on the screen's resolution.
  font.setPixelSize(11);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
}

void information(QPainter& p) {
  p.setPen(outline(QColor(20, 60, 150)));
  p.setBrush(QColor(60, 120, 220));
  p.drawEllipse(QPointF(8, 8), 7, 7);
  // Without a pen the dot and the stem keep their exact sizes: the dot ends at 5.7 and the stem
  // starts at 6.8. An outline of one unit would close that gap of 1.1 almost entirely.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(8, 4.5), 1.2, 1.2);
  p.drawRect(QRectF(7, 6.8, 2, 5.8));
}

void folder(QPainter& p, const QColor& colour) {
  QPolygonF shape{{1, 3.5}, {6, 3.5}, {7.5, 5}, {15, 5}, {15, 13.5}, {1, 13.5}};
  p.setPen(outline(colour.darker(170)));
  p.setBrush(colour);
  p.drawPolygon(shape);
  p.setPen(outline(colour.lighter(130)));
  p.drawLine(QPointF(2, 6.5), QPointF(14, 6.5));
}

void folderWithMagnifier(QPainter& p) {
  folder(p, QColor(240, 200, 80));
  p.save();
  // Translation comes before scaling, so a point (x, y) of the magnifier lands at (6 + 0.62x, 5 +
  // 0.62y): the handle's end at (14, 14) goes to about (14.7, 13.7). Scaling first would shrink
  // the offset as well. The save and restore around it give the painter back with the caller's
  // transform.
  p.translate(6, 5);
  p.scale(0.62, 0.62);
  magnifier(p);
  p.restore();
}

void folderTree(QPainter& p) {
  // The connecting lines come first, so that both folders cover their ends. The upper folder
  // reaches down to 8.1 over the start at y 6, and the lower one begins at about x 7.05, before
  // the line's end at 8.
  p.setPen(outline(QColor(80, 80, 80)));
  p.drawLine(QPointF(3.5, 6), QPointF(3.5, 12.5));
  p.drawLine(QPointF(3.5, 12.5), QPointF(8, 12.5));
  p.save();
  p.scale(0.6, 0.6);
  folder(p, QColor(240, 200, 80));
  p.restore();
  p.save();
  p.translate(6.5, 7);
  p.scale(0.55, 0.55);
  folder(p, QColor(240, 200, 80));
  p.restore();
}

// The body keeps to y 5 to 11.5, which leaves room above for diskCheck's tick and below for
// network's lines. Both callers draw their additions afterwards with pens of their own.
void diskBox(QPainter& p, const QColor& body) {
  p.setPen(outline(QColor(60, 60, 60)));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(1.5, 5, 13, 6.5), 1.2, 1.2);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 220, 60));
  p.drawEllipse(QPointF(12, 8.3), 0.9, 0.9);
  p.setPen(outline(body.darker(150)));
  p.drawLine(QPointF(3.5, 8.3), QPointF(9, 8.3));
}

void diskCheck(QPainter& p) {
  diskBox(p, QColor(190, 190, 200));
  p.setPen(outline(QColor(0, 140, 0), 2.0));
  p.drawLine(QPointF(6, 2.5), QPointF(8, 4.5));
  p.drawLine(QPointF(8, 4.5), QPointF(12.5, 0.8));
}

void defragment(QPainter& p) {
  const QColor colours[] = {QColor(40, 90, 200), QColor(200, 40, 40), QColor(40, 90, 200),
                            QColor(230, 230, 230)};
  p.setPen(outline(QColor(70, 70, 70), 0.6));
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      p.setBrush(colours[(row * 3 + column + row) % 4]);
      p.drawRect(QRectF(1.5 + column * 4.5, 1.5 + row * 4.5, 4, 4));
    }
  }
}

void door(QPainter& p) {
  p.setPen(outline(QColor(70, 40, 10)));
  p.setBrush(QColor(150, 95, 45));
  p.drawRect(QRectF(3, 1.5, 8, 13));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 210, 60));
  p.drawEllipse(QPointF(9.3, 8.5), 0.9, 0.9);
  p.setPen(outline(QColor(0, 120, 0), 1.6));
  p.drawLine(QPointF(11.5, 8), QPointF(15, 8));
  p.drawLine(QPointF(13.3, 6.3), QPointF(15, 8));
  p.drawLine(QPointF(13.3, 9.7), QPointF(15, 8));
}

void wasteDrum(QPainter& p) {
  // Flames first, so the drum's rim covers their roots.
  QPainterPath flames;
  // One outline runs from left to right through three tips, at (4.5, 0.5), (9, 0) and (13, 2).
  // Each curve starts where the last ended, so moving one end point bends its neighbour too. The
  // closing edge runs along y 6, behind the drum.
  flames.moveTo(3.5, 6);
  flames.cubicTo(2.5, 3.5, 5, 2.5, 4.5, 0.5);
  flames.cubicTo(7, 2, 6.5, 3.5, 7.5, 4);
  flames.cubicTo(8, 2, 9.5, 1.5, 9, 0);
  flames.cubicTo(12, 2, 11.5, 3.5, 11, 4.5);
  flames.cubicTo(12.5, 3.5, 13, 3, 13, 2);
  flames.cubicTo(14, 3.5, 13.5, 5, 12.5, 6);
  flames.closeSubpath();
  p.setPen(outline(QColor(200, 60, 0), 0.6));
  p.setBrush(QColor(255, 140, 20));
  p.drawPath(flames);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 220, 60));
  p.drawEllipse(QPointF(8, 4.8), 2.2, 1.4);

  p.setPen(outline(QColor(10, 70, 10), 0.7));
  p.setBrush(QColor(40, 150, 50));
  p.drawRect(QRectF(3, 6, 10, 9));
  p.setBrush(QColor(60, 180, 70));
  p.drawEllipse(QRectF(3, 5, 10, 2.2));
  p.setPen(outline(QColor(20, 100, 25), 0.8));
  p.drawLine(QPointF(3, 9), QPointF(13, 9));
  p.drawLine(QPointF(3, 12), QPointF(13, 12));
}

void optical(QPainter& p) {
  p.setPen(outline(QColor(90, 90, 110)));
  // The centre lies up and left of the disc's own, so the light seems to come from there. The
  // disc's far edge is about 9.6 from it, beyond the radius of 8, and there the last colour simply
  // continues.
  QRadialGradient shine(QPointF(6, 6), 8);
  shine.setColorAt(0, QColor(250, 250, 255));
  shine.setColorAt(1, QColor(170, 180, 210));
  p.setBrush(shine);
  p.drawEllipse(QPointF(8, 8), 6.8, 6.8);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(8, 8), 1.6, 1.6);
}

void removable(QPainter& p) {
  p.setPen(outline(QColor(40, 40, 40)));
  p.setBrush(QColor(60, 60, 90));
  p.drawRect(QRectF(2.5, 2.5, 11, 11));
  p.setBrush(QColor(200, 200, 210));
  p.drawRect(QRectF(5, 2.5, 6, 4));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4, 8.5, 8, 5));
}

void network(QPainter& p) {
  diskBox(p, QColor(190, 200, 190));
  p.setPen(outline(QColor(40, 40, 40), 1.2));
  p.drawLine(QPointF(8, 11.5), QPointF(8, 14.5));
  p.drawLine(QPointF(3, 14.5), QPointF(13, 14.5));
}

void filterPage(QPainter& p, int page) {
  // One unit wide, which suits edges on half units: at side 16 the edge at 1.5 fills exactly the
  // pixel column from 1 to 2 and stays sharp, where one at 2 would blur over two columns.
  const QPen pageOutline(QColor(40, 40, 40), 1);
  switch (page) {
    case 0:
    case 1: {  // a clock
      p.setPen(pageOutline);
      p.setBrush(page == 0 ? QColor(255, 230, 120) : QColor(170, 220, 255));
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.drawLine(QPointF(8, 8), QPointF(8, 4));
      p.drawLine(QPointF(8, 8), QPointF(11, 10));
      break;
    }
    case 2: {  // a picture with a hill and a sun
      p.setPen(pageOutline);
      p.setBrush(QColor(150, 200, 255));
      p.drawRect(QRectF(1.5, 2.5, 13, 11));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(60, 150, 60));
      QPainterPath hill;
      hill.moveTo(2, 13);
      hill.lineTo(7, 7);
      hill.lineTo(10, 10);
      hill.lineTo(14, 6);
      hill.lineTo(14, 13);
      hill.closeSubpath();
      p.drawPath(hill);
      p.setBrush(QColor(255, 210, 0));
      p.drawEllipse(QRectF(3.5, 4, 3, 3));
      break;
    }
    case 3: {  // a palette
      p.setPen(pageOutline);
      p.setBrush(QColor(230, 190, 140));
      p.drawEllipse(QRectF(1.5, 2.5, 13, 11));
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::red);
      p.drawEllipse(QRectF(4, 5, 2.5, 2.5));
      p.setBrush(Qt::blue);
      p.drawEllipse(QRectF(8, 4.5, 2.5, 2.5));
      p.setBrush(QColor(0, 160, 0));
      p.drawEllipse(QRectF(10, 8, 2.5, 2.5));
      break;
    }
    case 4: {  // a strip of film
      p.setPen(pageOutline);
      p.setBrush(QColor(60, 60, 60));
      p.drawRect(QRectF(2.5, 1.5, 11, 13));
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      for (int y = 3; y < 14; y += 3) {
        p.drawRect(QRectF(3.5, y, 1.5, 1.5));
        p.drawRect(QRectF(11, y, 1.5, 1.5));
      }
      p.setBrush(QColor(120, 180, 255));
      p.drawRect(QRectF(6, 3, 4, 4));
      p.drawRect(QRectF(6, 9, 4, 4));
      break;
    }
    case 5: {  // a box
      p.setPen(pageOutline);
      p.setBrush(QColor(200, 150, 80));
      p.drawRect(QRectF(1.5, 5.5, 13, 9));
      p.setBrush(QColor(225, 180, 110));
      p.drawRect(QRectF(0.5, 2.5, 15, 3));
      p.drawLine(QPointF(6, 8.5), QPointF(10, 8.5));
      break;
    }
    case 6: {  // a sheet with lines
      p.setPen(pageOutline);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(3.5, 1.5, 9, 13));
      for (int y = 4; y < 13; y += 2) p.drawLine(QPointF(5, y + 0.5), QPointF(11, y + 0.5));
      break;
    }
    default: {  // a pencil, for the user's own entries
      p.setPen(pageOutline);
      p.setBrush(QColor(255, 200, 40));
      QPolygonF pencil;
      pencil << QPointF(11, 1.5) << QPointF(14.5, 5) << QPointF(5, 14.5) << QPointF(1.5, 14.5)
             << QPointF(1.5, 11);
      p.drawPolygon(pencil);
      p.drawLine(QPointF(1.5, 11), QPointF(5, 14.5));
      break;
    }
  }
}

// Text centred across the 400-pixel picture at height centreY, outlined, over a soft shadow.
void shadedText(QPainter& p, const QFont& font, const QString& text, int centreY,
                const QBrush& fill, const QColor& outlineColour) {
  // Text goes in with its baseline at the origin and is then moved by its measured shape, so the
  // visible letters are centred whatever the font's own spacing. With a box centred at (90, -20)
  // and centreY 125, the shift is (110, 145).
  QPainterPath path;
  path.addText(0, 0, font, text);
  const QRectF box = path.boundingRect();
  path.translate(200 - box.center().x(), centreY - box.center().y());
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 0, 50, 160));
  p.drawPath(path.translated(4, 4));
  p.setBrush(fill);
  p.setPen(QPen(outlineColour, 1.5));
  p.drawPath(path);
}

QFont displayFont(int pixels) {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif"),
                    QStringLiteral("serif")});
  font.setPixelSize(pixels);
  font.setWeight(QFont::Bold);
  return font;
}

void title(QPainter& p) {
  QLinearGradient violet(0, 0, 400, 290);
  violet.setColorAt(0, QColor(70, 10, 110));
  violet.setColorAt(0.55, QColor(128, 40, 170));
  violet.setColorAt(1, QColor(60, 0, 90));
  // Covers the whole picture opaquely. renderTitle relies on this, as it hands over an image whose
  // pixels have not been set.
  p.fillRect(QRect(0, 0, 400, 290), violet);

  // A soft glow behind the name and a few rings for depth.
  QRadialGradient glow(QPointF(200, 120), 190);
  glow.setColorAt(0, QColor(220, 160, 255, 120));
  glow.setColorAt(1, QColor(220, 160, 255, 0));
  p.fillRect(QRect(0, 0, 400, 290), glow);
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 6; ++i) {
    // The opacity falls from 28 to 8 and the radius grows from 60 to 200 over the six rings. From
    // a ninth ring on, the opacity would be negative, which is no valid colour.
    p.setPen(QPen(QColor(255, 255, 255, 28 - 4 * i), 2));
    p.drawEllipse(QPointF(330, 40), 60 + 28 * i, 60 + 28 * i);
  }

  // The gradient is fixed to the picture, not to the letters: it works because the text is centred
  // at 125, within its span of 80 to 160. Moving the text means moving these ends too.
  QLinearGradient silver(0, 80, 0, 160);
  silver.setColorAt(0, Qt::white);
  silver.setColorAt(1, QColor(225, 200, 255));
  shadedText(p, displayFont(62), QStringLiteral("Mosswick"), 125, silver, QColor(40, 0, 70));
  shadedText(p, displayFont(64), QStringLiteral("1.2"), 200, QColor(255, 215, 90),
             QColor(90, 50, 0));
}

// The names become file names, so a repeated name would overwrite the earlier picture. The table
// is built at the first call and kept, so the reference stays valid until the program ends.
const std::vector<std::pair<const char*, Drawing>>& pictures() {
  static const std::vector<std::pair<const char*, Drawing>> all = {
      {"scan", magnifier},
      {"abort", stopSign},
      {"filter", funnel},
      {"delete-file",
       [](QPainter& p) {
         // Order matters: the sheet is filled white and would hide a cross drawn before it.
         document(p);
         cross(p);
       }},
      {"help", questionMark},
      {"about", information},
      {"scan-folder", folderWithMagnifier},
      {"file-manager", folderTree},
      {"disk-check", diskCheck},
      {"defragment", defragment},
      {"exit", door},
      {"waste-bin", wasteDrum},
      {"drive-fixed", [](QPainter& p) { diskBox(p, QColor(190, 190, 200)); }},
      {"drive-removable", removable},
      {"drive-network", network},
      {"drive-optical", optical},
      {"drive-other", [](QPainter& p) { folder(p, QColor(200, 200, 200)); }},
      {"filter-temporal-1", [](QPainter& p) { filterPage(p, 0); }},
      {"filter-temporal-2", [](QPainter& p) { filterPage(p, 1); }},
      {"filter-multimedia-1", [](QPainter& p) { filterPage(p, 2); }},
      {"filter-multimedia-2", [](QPainter& p) { filterPage(p, 3); }},
      {"filter-multimedia-3", [](QPainter& p) { filterPage(p, 4); }},
      {"filter-archive", [](QPainter& p) { filterPage(p, 5); }},
      {"filter-sonstige", [](QPainter& p) { filterPage(p, 6); }},
      {"filter-eigene", [](QPainter& p) { filterPage(p, 7); }},
      {"check-none",
       [](QPainter& p) {
         p.setPen(QPen(QColor(60, 60, 60), 1));
         p.setBrush(Qt::white);
         p.drawRect(QRectF(2.5, 2.5, 11, 11));
       }},
      {"check-all",
       [](QPainter& p) {
         p.setPen(QPen(QColor(60, 60, 60), 1));
         p.setBrush(Qt::white);
         // The same box as in check-none, so the frame does not shift when one picture replaces
         // the other.
         p.drawRect(QRectF(2.5, 2.5, 11, 11));
         p.setPen(QPen(QColor(0, 140, 0), 2));
         p.drawPolyline(QPolygonF{QPointF(4.5, 8), QPointF(7, 11), QPointF(12, 4.5)});
       }},
      {"ok",
       [](QPainter& p) {
         p.setPen(QPen(QColor(0, 140, 0), 2.5));
         p.drawPolyline(QPolygonF{QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)});
       }},
  };
  return all;
}

// Every picture is drawn on a 16 x 16 grid and scaled to the size asked for.
QImage render(int side, const Drawing& draw) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  // A new image holds undefined pixels, so without this the parts left unpainted would show
  // garbage.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The divisor is a floating-point number because side 24 needs a factor of 1.5, where
  // whole-number division would give 1.
  painter.scale(side / 16.0, side / 16.0);
  draw(painter);
  return image;
}

QImage renderTitle(int scale) {
  // No alpha is needed, as title paints every pixel. Scale 2 gives 800 x 580 pixels with the same
  // layout, drawn anew and not enlarged.
  QImage image(400 * scale, 290 * scale, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(scale, scale);
  title(painter);
  return image;
}

bool save(const QImage& image, const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  if (image.save(path)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList arguments = app.arguments().mid(1);
  if (arguments.isEmpty()) {
    std::fprintf(stderr, "usage: draw-pictures directory [side ...]\n");
    return 2;
  }
  const QDir out(arguments.first());
  std::vector<int> sides;
  // Text that is not a number becomes 0, which makes a null image; saving it fails, so the run
  // reports it, carries on and ends with 1.
  for (const QString& side : arguments.mid(1)) sides.push_back(side.toInt());
  if (sides.empty()) sides = {16, 24, 32, 48, 64};
  bool ok = true;
  // The result is gathered with &=, which still calls save after a failure, so one unwritable
  // picture does not stop the rest. The files go to names such as 32/scan.png.
  for (int side : sides)
    for (const auto& [name, drawing] : pictures())
      ok &= save(render(side, drawing),
                 out.filePath(QStringLiteral("%1/%2.png").arg(side).arg(QLatin1String(name))));
  ok &= save(renderTitle(1), out.filePath(QStringLiteral("about-title.png")));
  ok &= save(renderTitle(2), out.filePath(QStringLiteral("about-title@2x.png")));
  return ok ? 0 : 1;
}
