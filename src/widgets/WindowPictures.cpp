#include "widgets/WindowPictures.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "scan/FilterCatalogue.h"
#include "text/AsciiCase.h"
#include "widgets/UiFonts.h"

// The resources sit in the static window library, where nothing else would pull them in.
static void loadPictureResources() {
  static const bool loaded = [] {
    Q_INIT_RESOURCE(pictures);
    return true;
  }();
  (void)loaded;
}

namespace {

constexpr int kSides[] = {16, 24, 32, 48, 64};

QString pictureFile(const char* name, int side) {
  return QStringLiteral(":/pictures/%1/%2.png").arg(side).arg(QLatin1String(name));
}

// Every small picture comes in the sizes menus, buttons and lists ask for, on screens of one and
// of two device pixels to the point, each drawn for its size rather than scaled
// (scripts/draw-pictures.cpp). A size's file is decoded when it is first asked for: the first
// paint shows a handful of pictures at one size each, and the drive list's and menus'
// pictures not at all. The size chosen is Qt's own choice among the files: the smallest that
// covers the request, else the largest.
class PictureEngine : public QIconEngine {
 public:
  explicit PictureEngine(const char* name) : name_(name) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    atSide(rect.size() * ratio).paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return atSide(size).actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return atSide(size).pixmap(size, 1.0, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    QList<QSize> sizes;
    if (mode == QIcon::Normal && state == QIcon::Off)
      for (int side : kSides) sizes.append(QSize(side, side));
    return sizes;
  }
  bool isNull() override { return !QFile::exists(pictureFile(name_, kSides[0])); }
  QIconEngine* clone() const override { return new PictureEngine(*this); }

 private:
  const QIcon& atSide(const QSize& size) {
    std::size_t chosen = std::size(kSides) - 1;
    for (std::size_t i = 0; i < std::size(kSides); ++i) {
      if (kSides[i] * kSides[i] >= size.width() * size.height()) {
        chosen = i;
        break;
      }
    }
    QIcon& icon = sides_[chosen];
    if (icon.isNull()) {
      const int side = kSides[chosen];
      icon.addFile(pictureFile(name_, side), QSize(side, side));
    }
    return icon;
  }

  const char* name_;
  std::array<QIcon, std::size(kSides)> sides_;
};

QIcon picture(const char* name) {
  loadPictureResources();
  return QIcon(new PictureEngine(name));
}

}  // namespace

QIcon MenuPicture(int index) {
  static constexpr const char* kNames[kMenuPictureCount] = {
      "scan",        "abort",        "filter",     "delete-file", "help", "about",
      "scan-folder", "file-manager", "disk-check", "defragment",  "exit"};
  return picture(kNames[index >= 0 && index < kMenuPictureCount ? index : kMenuPictureCount - 1]);
}

QIcon ToolbarButtonPicture(ToolbarPicture role) {
  switch (role) {
    case ToolbarPicture::Scan:
      return picture("scan");
    case ToolbarPicture::Abort:
      return picture("abort");
    case ToolbarPicture::Delete:
      return picture("waste-bin");
    case ToolbarPicture::Options:
      return picture("filter");
    case ToolbarPicture::Help:
      return picture("help");
    case ToolbarPicture::Exit:
      return picture("exit");
    case ToolbarPicture::ScanFolder:
      break;
  }
  return picture("scan-folder");
}

QIcon DrivePicture(mosswick::DriveKind kind) {
  switch (kind) {
    case mosswick::DriveKind::Fixed:
      return picture("drive-fixed");
    case mosswick::DriveKind::Removable:
      return picture("drive-removable");
    case mosswick::DriveKind::Network:
      return picture("drive-network");
    case mosswick::DriveKind::Optical:
      return picture("drive-optical");
    case mosswick::DriveKind::Other:
      break;
  }
  return picture("drive-other");
}

void PreparePictureReading() {
  loadPictureResources();
  QImage(QStringLiteral(":/pictures/16/scan.png"));
}

QPixmap WasteBinPicture(qreal ratio) {
  loadPictureResources();
  if (ratio <= 1.0) return QPixmap(QStringLiteral(":/pictures/32/waste-bin.png"));
  QPixmap picture(QStringLiteral(":/pictures/64/waste-bin.png"));
  picture.setDevicePixelRatio(2.0);
  return picture;
}

QIcon ProgramIcon() {
  loadPictureResources();
  return QIcon::fromTheme(QStringLiteral("mosswick"), QIcon(QStringLiteral(":/mosswick.svg")));
}

// A page's picture is named after its title in the catalogue, in small letters with hyphens for
// blanks: "Multimedia 1" shows filter-multimedia-1.
QIcon FilterPagePicture(int page) {
  static const auto kNames = [] {
    std::array<std::string, mosswick::kFilterPages.size()> names;
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string title = mosswick::asciiLower(mosswick::kFilterPages[i]);
      std::replace(title.begin(), title.end(), ' ', '-');
      names[i] = "filter-" + title;
    }
    return names;
  }();
  constexpr int count = static_cast<int>(mosswick::kFilterPages.size());
  return picture(
      kNames[static_cast<std::size_t>(page >= 0 && page < count ? page : count - 1)].c_str());
}

QIcon CheckAllPicture(bool check) {
  return picture(check ? "check-all" : "check-none");
}

QIcon OkPicture() {
  return picture("ok");
}

QPixmap TitlePicture(const QString& rightsNotice, qreal ratio) {
  loadPictureResources();
  const bool twice = ratio > 1.0;
  QPixmap picture(twice ? QStringLiteral(":/pictures/about-title@2x.png")
                        : QStringLiteral(":/pictures/about-title.png"));
  picture.setDevicePixelRatio(twice ? 2.0 : 1.0);
  // The notice is the about box's own text, so it is written on the picture here, in the
  // picture's own 400 x 290 points whichever file it is.
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(235, 220, 255));
  p.setFont(ArialUiFont(11));
  p.drawText(QRect(0, 250, 400, 18), Qt::AlignCenter, rightsNotice);
  return picture;
}
