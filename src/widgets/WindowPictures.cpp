#include "widgets/WindowPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

using Drawing = std::function<void(QPainter&)>;

// Every picture is drawn on a 16 x 16 grid and scaled to the size asked for.
QPixmap render(int side, const Drawing& draw) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(side / 16.0, side / 16.0);
  draw(painter);
  return pixmap;
}

QIcon iconOf(const Drawing& draw) {
  QIcon icon;
  for (int side : {16, 24, 32, 48}) icon.addPixmap(render(side, draw));
  return icon;
}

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
  p.translate(6, 5);
  p.scale(0.62, 0.62);
  magnifier(p);
  p.restore();
}

void folderTree(QPainter& p) {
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

Drawing menuDrawing(int index) {
  switch (index) {
    case 0:
      return magnifier;
    case 1:
      return stopSign;
    case 2:
      return funnel;
    case 3:
      return [](QPainter& p) {
        document(p);
        cross(p);
      };
    case 4:
      return questionMark;
    case 5:
      return information;
    case 6:
      return folderWithMagnifier;
    case 7:
      return folderTree;
    case 8:
      return diskCheck;
    case 9:
      return defragment;
    default:
      return door;
  }
}

}  // namespace

QIcon MenuPicture(int index) {
  return iconOf(menuDrawing(index));
}

QIcon ToolbarButtonPicture(ToolbarPicture role) {
  switch (role) {
    case ToolbarPicture::Scan:
      return iconOf(magnifier);
    case ToolbarPicture::Abort:
      return iconOf(stopSign);
    case ToolbarPicture::Delete:
      return iconOf(wasteDrum);
    case ToolbarPicture::Options:
      return iconOf(funnel);
    case ToolbarPicture::Help:
      return iconOf(questionMark);
    case ToolbarPicture::Exit:
      return iconOf(door);
    case ToolbarPicture::ScanFolder:
      break;
  }
  return iconOf(folderWithMagnifier);
}

QIcon DrivePicture(mosswick::DriveKind kind) {
  switch (kind) {
    case mosswick::DriveKind::Fixed:
      return iconOf([](QPainter& p) { diskBox(p, QColor(190, 190, 200)); });
    case mosswick::DriveKind::Removable:
      return iconOf(removable);
    case mosswick::DriveKind::Network:
      return iconOf(network);
    case mosswick::DriveKind::Optical:
      return iconOf(optical);
    case mosswick::DriveKind::Other:
      break;
  }
  return iconOf([](QPainter& p) { folder(p, QColor(200, 200, 200)); });
}

QPixmap WasteBinPicture() {
  return render(32, wasteDrum);
}

QIcon ProgramIcon() {
  return iconOf([](QPainter& p) {
    p.setPen(Qt::NoPen);
    QLinearGradient sky(0, 0, 16, 16);
    sky.setColorAt(0, QColor(0, 0, 128));
    sky.setColorAt(1, QColor(128, 0, 128));
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.save();
    p.translate(2, 2);
    p.scale(0.75, 0.75);
    wasteDrum(p);
    p.restore();
  });
}
