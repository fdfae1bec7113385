#include "widgets/WindowPictures.h"

#include <QPainter>

#include <iterator>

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

// Every small picture comes in the sizes menus, buttons and lists ask for, each drawn for its
// size rather than scaled.
QIcon picture(const char* name) {
  loadPictureResources();
  QIcon icon;
  for (int side : {16, 24, 32, 48})
    icon.addFile(QStringLiteral(":/pictures/%1/%2.png").arg(side).arg(QLatin1String(name)),
                 QSize(side, side));
  return icon;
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

QPixmap WasteBinPicture() {
  loadPictureResources();
  return QPixmap(QStringLiteral(":/pictures/32/waste-bin.png"));
}

QIcon ProgramIcon() {
  loadPictureResources();
  return QIcon::fromTheme(QStringLiteral("mosswick"), QIcon(QStringLiteral(":/mosswick.svg")));
}

QIcon FilterPagePicture(int page) {
  static constexpr const char* kNames[] = {
      "filter-temporal-1",   "filter-temporal-2", "filter-multimedia-1", "filter-multimedia-2",
      "filter-multimedia-3", "filter-archive",    "filter-other",        "filter-own"};
  constexpr int count = static_cast<int>(std::size(kNames));
  return picture(kNames[page >= 0 && page < count ? page : count - 1]);
}

QIcon CheckAllPicture(bool check) {
  return picture(check ? "check-all" : "check-none");
}

QIcon OkPicture() {
  return picture("ok");
}

QPixmap TitlePicture(const QString& rightsNotice) {
  loadPictureResources();
  // The notice is the about box's own text, so it is written on the picture here.
  QPixmap picture(QStringLiteral(":/pictures/about-title.png"));
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(235, 220, 255));
  p.setFont(ArialUiFont(11));
  p.drawText(QRect(0, 250, 400, 18), Qt::AlignCenter, rightsNotice);
  return picture;
}
