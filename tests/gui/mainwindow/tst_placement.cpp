// The main window's place on a real display: under X11 with a window manager the stored place
// is brought wholly onto the screen, frame and all, and the place it then has is written back;
// under Wayland, where a program can neither learn nor choose its place, the stored place is
// written back as it was read and only the size is the window's.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "DialogAnswerer.h"
#include "PlacementRecorder.h"
#include "app/AppWindows.h"
#include "mainwindow/Main.h"

namespace {

QByteArray dword(int value) {
  return "dword:" + QByteArray::number(quint32(value), 16).rightJustified(8, '0');
}

bool onWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

class PlacementTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> settingsHome_;

  void writePlacement(const QRect& stored) {
    QVERIFY(QDir().mkpath(settingsHome_->filePath("mosswick")));
    QFile file(settingsHome_->filePath("mosswick/settings.reg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Quarnex\\Mosswick\\1.2\\Main]\r\n"
        "\"Top\"=" +
        dword(stored.top()) + "\r\n\"Left\"=" + dword(stored.left()) + "\r\n\"height\"=" +
        dword(stored.height()) + "\r\n\"width\"=" + dword(stored.width()) + "\r\n");
  }

 private slots:
  void initTestCase() {
    SetUpApplication(*qApp);
    qInfo("platform %s", qPrintable(QGuiApplication::platformName()));
  }

  void init() {
    settingsHome_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsHome_->path()));
  }

  void cleanup() {
    if (MWMain) DestroyApplicationWindows();
  }

  // Stored Left, Top, width and height (before the window's limits of 220 x 90 to 800 x 600).
  void placeOnTheDisplay_data() {
    QTest::addColumn<QRect>("stored");
    QTest::newRow("inside") << QRect(150, 60, 500, 400);
    QTest::newRow("far below and right, too tall") << QRect(5000, 5000, 589, 2000);
    QTest::newRow("bottom edge on the screen's") << QRect(100, 768 - 416, 589, 416);
    QTest::newRow("above and left") << QRect(-300, -200, 589, 416);
  }
  void placeOnTheDisplay() {
    QFETCH(QRect, stored);
    writePlacement(stored);
    DialogAnswerer answerer({});
    CreateApplicationWindows();
    TMWMain& w = *MWMain;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(answerer.texts, QStringList{});
    const QSize size(std::clamp(stored.width(), 220, 800), std::clamp(stored.height(), 90, 600));
    QCOMPARE(w.size(), size);

    QRect written;
    if (onWayland()) {
      QTest::qWait(300);  // the compositor's configure has come
      DestroyApplicationWindows();
      written = PlacementRecorder::stored();
      QCOMPARE(written, QRect(stored.topLeft(), size));
      return;
    }
    // The window manager's frame, once known, lies wholly on the screen's usable area.
    const QRect usable = w.screen()->availableGeometry();
    QTRY_VERIFY(w.frameGeometry() != w.geometry());
    QTRY_VERIFY2(usable.contains(w.frameGeometry()),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                                .arg(w.frameGeometry().x())
                                .arg(w.frameGeometry().y())
                                .arg(w.frameGeometry().width())
                                .arg(w.frameGeometry().height())
                                .arg(usable.width())
                                .arg(usable.height())));
    if (usable.contains(QRect(stored.topLeft(), w.frameGeometry().size())))
      QCOMPARE(w.pos(), stored.topLeft());  // what fits stays where it was
    const QPoint place = w.pos();
    DestroyApplicationWindows();
    QCOMPARE(PlacementRecorder::stored(), QRect(place, size));
  }
};

QTEST_MAIN(PlacementTest)
#include "tst_placement.moc"
