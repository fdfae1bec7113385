// The program's windows on a real X display with a window manager (ctest runs this under
// xvfb-run with openbox): what the window manager reads from them and what only a real
// display can do.

#include <QApplication>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include "DialogAnswerer.h"
#include "aboutbox/Unit1.h"
#include "app/AppWindows.h"
#include "desktop/HelpWindow.h"
#include "desktop/SystemCommands.h"
#include "filterdialog/Unit3.h"
#include "mainwindow/Main.h"
#include "mainwindow/ToolbarDock.h"
#include "widgets/MessageDialogBox.h"

namespace {

// A text property of a native window as xprop reads it, or a note of what went wrong.
QString nativeProperty(const QWidget* window, const char* property) {
  QProcess xprop;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("LC_ALL", "C.UTF-8");
  xprop.setProcessEnvironment(environment);
  xprop.start("xprop", {"-id", QString::number(window->winId()), property});
  if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0) return "(xprop failed)";
  const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
  const qsizetype first = line.indexOf('"');
  const qsizetype last = line.lastIndexOf('"');
  if (first < 0 || last <= first) return "(no value: " + line + ")";
  return line.mid(first + 1, last - first - 1).replace("\\\"", "\"");
}

// Moves the real pointer through the X server (XTest), as a user's hand does.
void pointer(const QStringList& arguments) {
  QVERIFY2(QProcess::execute("xdotool", arguments) == 0, qPrintable(arguments.join(' ')));
}

void realDrag(const QPoint& from, const QPoint& to) {
  pointer({"mousemove", QString::number(from.x()), QString::number(from.y())});
  QTest::qWait(50);
  pointer({"mousedown", "1"});
  QTest::qWait(50);
  constexpr int kSteps = 16;
  for (int step = 1; step <= kSteps; ++step) {
    const QPoint at = from + (to - from) * step / kSteps;
    pointer({"mousemove", QString::number(at.x()), QString::number(at.y())});
    QTest::qWait(25);
  }
  pointer({"mouseup", "1"});
  QTest::qWait(300);
}

}  // namespace

class NativeWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(QGuiApplication::platformName() == "xcb", "runs on an X display (xvfb-run)");
    SetUpApplication(*qApp);
    CreateApplicationWindows();
    MWMain->show();
    QVERIFY(QTest::qWaitForWindowExposed(MWMain));
  }
  void cleanupTestCase() { DestroyApplicationWindows(); }

  // Each window carries exactly its caption, in the title the window manager shows
  // (_NET_WM_NAME) as in the old one (WM_NAME): Qt adds nothing.
  void titlesAreExactlyTheCaptions() {
    QList<std::pair<QWidget*, QString>> windows{{MWMain, "Mosswick 1.2"},
                                                {Form3, "Filterauswahl"},
                                                {AboutBox, QString::fromUtf8("Info über")}};
    std::vector<std::unique_ptr<MessageDialogBox>> boxes;
    for (const char* caption : {"Bestätigung", "Information", "Fehler", kApplicationTitle}) {
      boxes.push_back(std::make_unique<MessageDialogBox>(
          mosswick::MessageDialogSpec{"Text", caption, mosswick::DialogIcon::Information,
                                      mosswick::ButtonOk, mosswick::DialogPlace::ScreenCentre},
          MWMain));
      windows.append({boxes.back().get(), QString::fromUtf8(caption)});
    }
    HelpWindow help(MWMain);
    windows.append({&help, QString::fromUtf8("Hilfethemen: Mosswick 1.2")});
    for (auto& [window, caption] : windows) {
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window));
      QCOMPARE(nativeProperty(window, "_NET_WM_NAME"), caption);
      QCOMPARE(nativeProperty(window, "WM_NAME"), caption);
      window->hide();
    }
  }

  // Docking by real drags of the pointer under a window manager: the docked toolbar by its
  // grip to each side in turn, then out to float, and the floating one by its title back to
  // each side.
  void toolbarDocksOnEverySideByARealDrag() {
    TMWMain& w = *MWMain;
    w.show();
    w.raise();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    ToolbarDock* toolbar = w.Toolbar;
    const auto grip = [&] {
      QWidget* bar = toolbar->titleBar();
      return bar->mapToGlobal(bar->rect().center());
    };
    // A point 15 pixels inside a side of the main window below its menu.
    const auto nearSide = [&](Qt::DockWidgetArea side) {
      const int top = w.menuBar()->geometry().bottom() + 1;
      const QRect area(0, top, w.width(), w.height() - top);
      QPoint at = area.center();
      if (side == Qt::LeftDockWidgetArea) at.setX(area.left() + 15);
      if (side == Qt::RightDockWidgetArea) at.setX(area.right() - 15);
      if (side == Qt::TopDockWidgetArea) at.setY(area.top() + 15);
      if (side == Qt::BottomDockWidgetArea) at.setY(area.bottom() - 15);
      return w.mapToGlobal(at);
    };
    const auto dockedAt = [&](Qt::DockWidgetArea side) {
      if (toolbar->isFloating() || w.dockWidgetArea(toolbar) != side) return false;
      const bool across = side == Qt::TopDockWidgetArea || side == Qt::BottomDockWidgetArea;
      return across ? toolbar->height() == ToolbarDock::kBandHeight && toolbar->horizontal()
                    : !toolbar->horizontal();
    };
    const Qt::DockWidgetArea sides[] = {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea,
                                        Qt::BottomDockWidgetArea, Qt::TopDockWidgetArea};
    QVERIFY(dockedAt(Qt::TopDockWidgetArea));
    for (const Qt::DockWidgetArea side : sides) {
      realDrag(grip(), nearSide(side));
      QTRY_VERIFY2(dockedAt(side), qPrintable(QString("docked toolbar to side %1").arg(side)));
    }
    for (const Qt::DockWidgetArea side : sides) {
      realDrag(grip(), w.mapToGlobal(w.rect().center()));
      QTRY_VERIFY(toolbar->isFloating());
      realDrag(grip(), nearSide(side));
      QTRY_VERIFY2(dockedAt(side), qPrintable(QString("floating toolbar to side %1").arg(side)));
    }
  }

  // The folder browser of "Verzeichnis scannen", looked at while it waits for the user.
  void folderBrowserTitleIsExactlyItsTitle() {
    QString netTitle, title;
    bool seen = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
      QWidget* browser = QApplication::activeModalWidget();
      if (!browser || seen) return;
      seen = true;
      netTitle = nativeProperty(browser, "_NET_WM_NAME");
      title = nativeProperty(browser, "WM_NAME");
      if (auto* dialog = qobject_cast<QDialog*>(browser)) dialog->reject();
    });
    poll.start(20);
    const std::string before = MWMain->StartDir;
    MWMain->SpeedButton3Click();
    QVERIFY(seen);
    const QString expected =
        QString::fromUtf8("Bitte wählen Sie das Verzeichnis, das gescannt werden soll.");
    QCOMPARE(netTitle, expected);
    QCOMPARE(title, expected);
    QCOMPARE(MWMain->StartDir, before);  // cancelled: nothing changes
  }
};

QTEST_MAIN(NativeWindowsTest)
#include "tst_nativewindows.moc"
