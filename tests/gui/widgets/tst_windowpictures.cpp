// The windows' pictures as the program loads them: every one at every size it is shown at, the
// bitmaps at their own sizes, and the program icon from the icon theme or, without one, from
// the same drawing that is installed.

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <functional>

#include "scan/FilterCatalogue.h"
#include "widgets/WindowPictures.h"

Q_DECLARE_METATYPE(std::function<QIcon()>)

namespace {

using Picture = std::function<QIcon()>;

// Pixels a picture covers at all; a missing or empty file covers none.
int coveredPixels(const QImage& image) {
  int covered = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) covered += qAlpha(image.pixel(x, y)) > 0;
  return covered;
}

// An icon painted into a square of the given side.
QImage paintedAt(const QIcon& icon, int side, QIcon::Mode mode) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.paint(&painter, image.rect(), Qt::AlignCenter, mode);
  return image;
}

// A picture for twice the pixels shows what the small one shows: halved, it differs from it by
// little on average (the edges are drawn afresh, not copied).
bool similar(const QImage& twice, const QImage& once) {
  const QImage halved = twice.scaled(once.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32);
  const QImage small = once.convertToFormat(QImage::Format_ARGB32);
  qint64 difference = 0;
  for (int y = 0; y < small.height(); ++y) {
    for (int x = 0; x < small.width(); ++x) {
      const QRgb a = halved.pixel(x, y), b = small.pixel(x, y);
      difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                    std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
    }
  }
  const double average = double(difference) / (4.0 * small.width() * small.height());
  if (average >= 12) qWarning("differs by %.1f on average", average);
  return average < 12;
}

QImage solidImage(int side, const QColor& colour) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

}  // namespace

class WindowPicturesTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir themes_;

  // An icon theme "hicolor" under the test's own search path, holding the files given.
  void useThemeWith(const QMap<QString, QImage>& files) {
    QDir(themes_.path()).removeRecursively();
    QDir().mkpath(themes_.filePath("hicolor"));
    QFile index(themes_.filePath("hicolor/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write(
        "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
        "[48x48/apps]\nSize=48\nContext=Applications\nType=Threshold\n");
    index.close();
    for (auto it = files.begin(); it != files.end(); ++it) {
      QDir().mkpath(QFileInfo(themes_.filePath("hicolor/" + it.key())).path());
      QVERIFY(it.value().save(themes_.filePath("hicolor/" + it.key())));
    }
    QIcon::setThemeSearchPaths({themes_.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));
  }

 private slots:
  void everyPictureAtEverySize_data() {
    QTest::addColumn<Picture>("picture");
    for (int i = 0; i < kMenuPictureCount; ++i)
      QTest::addRow("menu %d", i) << Picture([i] { return MenuPicture(i); });
    const std::pair<ToolbarPicture, const char*> toolbar[] = {
        {ToolbarPicture::Scan, "Scan"},
        {ToolbarPicture::Abort, "Abort"},
        {ToolbarPicture::Delete, "Delete"},
        {ToolbarPicture::Options, "Options"},
        {ToolbarPicture::Help, "Help"},
        {ToolbarPicture::Exit, "Exit"},
        {ToolbarPicture::ScanFolder, "ScanFolder"}};
    for (auto [role, name] : toolbar)
      QTest::addRow("toolbar %s", name) << Picture([role] { return ToolbarButtonPicture(role); });
    const std::pair<mosswick::DriveKind, const char*> drives[] = {
        {mosswick::DriveKind::Fixed, "Fixed"},
        {mosswick::DriveKind::Removable, "Removable"},
        {mosswick::DriveKind::Network, "Network"},
        {mosswick::DriveKind::Optical, "Optical"},
        {mosswick::DriveKind::Other, "Other"}};
    for (auto [kind, name] : drives)
      QTest::addRow("drive %s", name) << Picture([kind] { return DrivePicture(kind); });
    for (int page = 0; page < int(mosswick::kFilterPages.size()); ++page)
      QTest::addRow("filter page %s", mosswick::kFilterPages[page])
          << Picture([page] { return FilterPagePicture(page); });
    QTest::addRow("check none") << Picture([] { return CheckAllPicture(false); });
    QTest::addRow("check all") << Picture([] { return CheckAllPicture(true); });
    QTest::addRow("ok") << Picture([] { return OkPicture(); });
  }
  void everyPictureAtEverySize() {
    QFETCH(Picture, picture);
    const QIcon icon = picture();
    for (int side : {16, 24, 32, 48, 64}) {
      QVERIFY2(icon.availableSizes().contains(QSize(side, side)),
               qPrintable(QString::number(side)));
      const QImage image = icon.pixmap(side, side).toImage();
      QCOMPARE(image.size(), QSize(side, side));
      QVERIFY(coveredPixels(image) > side * side / 8);
    }
  }

  // A picture reads its files one size at a time; what it shows is what one icon holding all
  // four files shows, at sizes between and beyond them and in every mode.
  void readAsOneIconOfAllSizes() {
    const QIcon lazy = ToolbarButtonPicture(ToolbarPicture::Scan);
    QIcon whole;
    for (int side : {16, 24, 32, 48, 64})
      whole.addFile(QStringLiteral(":/pictures/%1/scan.png").arg(side), QSize(side, side));
    QVERIFY(!lazy.isNull());
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
      for (int side : {8, 16, 17, 20, 24, 30, 32, 40, 48, 64, 80}) {
        const QSize size(side, side);
        const QString at = QStringLiteral("mode %1 side %2").arg(mode).arg(side);
        QCOMPARE(lazy.actualSize(size, mode), whole.actualSize(size, mode));
        QVERIFY2(lazy.pixmap(size, mode).toImage() == whole.pixmap(size, mode).toImage(),
                 qPrintable(at));
        // On a screen of two device pixels to the point.
        QVERIFY2(lazy.pixmap(size, 2.0, mode).toImage() == whole.pixmap(size, 2.0, mode).toImage(),
                 qPrintable(at));
        QCOMPARE(paintedAt(lazy, side, mode), paintedAt(whole, side, mode));
      }
    }
  }

  // Pictures of different things look different: no two names lead to one file.
  void picturesAreDistinct() {
    QList<QImage> seen;
    QList<QIcon> all;
    for (int i = 0; i < kMenuPictureCount; ++i) all << MenuPicture(i);
    all << ToolbarButtonPicture(ToolbarPicture::Delete);
    for (auto kind :
         {mosswick::DriveKind::Fixed, mosswick::DriveKind::Removable, mosswick::DriveKind::Network,
          mosswick::DriveKind::Optical, mosswick::DriveKind::Other})
      all << DrivePicture(kind);
    for (int page = 0; page < int(mosswick::kFilterPages.size()); ++page)
      all << FilterPagePicture(page);
    all << CheckAllPicture(false) << CheckAllPicture(true) << OkPicture();
    for (const QIcon& icon : all) {
      const QImage image = icon.pixmap(16, 16).toImage();
      QVERIFY(!seen.contains(image));
      seen << image;
    }
  }

  void bitmapsAtTheirOwnSizes() {
    const QPixmap bin = WasteBinPicture();
    QCOMPARE(bin.size(), QSize(32, 32));
    QCOMPARE(bin.toImage(), ToolbarButtonPicture(ToolbarPicture::Delete).pixmap(32, 32).toImage());

    const QImage plain = TitlePicture(QString()).toImage();
    QCOMPARE(plain.size(), QSize(400, 290));
    QVERIFY(!plain.hasAlphaChannel());
    // The notice is written on the band below the version, and nowhere else.
    const QImage noticed = TitlePicture(QStringLiteral("\u00a9 2026 Quarnex.")).toImage();
    QCOMPARE(noticed.copy(0, 0, 400, 250), plain.copy(0, 0, 400, 250));
    QVERIFY(noticed.copy(0, 250, 400, 18) != plain.copy(0, 250, 400, 18));
  }

  // On a screen of two device pixels to the point the same pictures, drawn for twice the size:
  // as large in points, and close to the small ones made larger.
  void bitmapsForTwiceThePixels() {
    const QPixmap bin = WasteBinPicture(2.0);
    QCOMPARE(bin.size(), QSize(64, 64));
    QCOMPARE(bin.deviceIndependentSize(), QSizeF(32, 32));
    QImage binImage = bin.toImage();
    binImage.setDevicePixelRatio(1.0);
    QCOMPARE(binImage, ToolbarButtonPicture(ToolbarPicture::Delete).pixmap(64, 64).toImage());
    QVERIFY(similar(bin.toImage(), WasteBinPicture().toImage()));

    const QString notice = QStringLiteral("\u00a9 2026 Quarnex.");
    const QPixmap title = TitlePicture(notice, 2.0);
    QCOMPARE(title.size(), QSize(800, 580));
    QCOMPARE(title.deviceIndependentSize(), QSizeF(400, 290));
    const QImage plain = TitlePicture(QString(), 2.0).toImage();
    QVERIFY(!plain.hasAlphaChannel());
    QCOMPARE(title.toImage().copy(0, 0, 800, 500), plain.copy(0, 0, 800, 500));
    QVERIFY(title.toImage().copy(0, 500, 800, 36) != plain.copy(0, 500, 800, 36));
    QVERIFY(similar(title.toImage(), TitlePicture(notice).toImage()));
  }

  void programIconWithoutThemeIsTheInstalledDrawing() {
    useThemeWith({});
    const QIcon installed(QStringLiteral(MOSSWICK_SOURCE_DIR "/src/resources/mosswick.svg"));
    const QIcon icon = ProgramIcon();
    for (int side : {16, 32, 48, 64}) {
      const QImage image = icon.pixmap(side, side).toImage();
      QCOMPARE(image.size(), QSize(side, side));
      QVERIFY(coveredPixels(image) > side * side / 2);
      QCOMPARE(image, installed.pixmap(side, side).toImage());
    }
  }

  void programIconIsTheThemesIcon() {
    useThemeWith({{QStringLiteral("48x48/apps/mosswick.png"), solidImage(48, Qt::red)}});
    const QImage image =
        ProgramIcon().pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image, solidImage(48, Qt::red));
  }
};

QTEST_MAIN(WindowPicturesTest)
#include "tst_windowpictures.moc"
