// The program's windows on a real X display with a window manager (ctest runs this under
// xvfb-run with openbox): what the window manager reads from them and what only a real
// display can do.

#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QRubberBand>
#include <QTest>
#include <QTimer>

#include <functional>

#include "DialogAnswerer.h"
#include "XDisplay.h"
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
  const QString line = XPropertyLine({"-id", QString::number(window->winId()), property});
  if (line.isNull()) return "(xprop failed)";
  const qsizetype first = line.indexOf('"');
  const qsizetype last = line.lastIndexOf('"');
  if (first < 0 || last <= first) return "(no value: " + line + ")";
  return line.mid(first + 1, last - first - 1).replace("\\\"", "\"");
}

// Moves the real pointer through the X server (XTest), as a user's hand does.
void pointer(const QStringList& arguments) {
  QVERIFY2(QProcess::execute("xdotool", arguments) == 0, qPrintable(arguments.join(' ')));
}

// The last mouse event the program has taken, whichever widget or window it went to.
class MouseWatch : public QObject {
 public:
  MouseWatch() { qApp->installEventFilter(this); }
  ~MouseWatch() override { qApp->removeEventFilter(this); }
  QEvent::Type type = QEvent::None;
  QPoint at;
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (t == QEvent::MouseMove || t == QEvent::MouseButtonPress ||
        t == QEvent::MouseButtonRelease) {
      type = t;
      at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      ++count;
    }
    return false;
  }
};

// A real drag in steps, each one sent only once the program has taken the one before: the
// pointer goes no faster than the program follows it, however busy the machine. Before the
// button is let go, `ready` must hold (the drop place shown), for the drop is decided by what
// the program has last seen.
void realDrag(const QPoint& from, const QPoint& to, const std::function<bool()>& ready,
              const std::function<QString()>& state) {
  MouseWatch watch;
  pointer({"mousemove", QString::number(from.x()), QString::number(from.y())});
  // A round trip to the X server (QCursor::pos asks it): what the program has asked of it so
  // far (a floating window taken away after docking) is done before the button goes down.
  QTRY_VERIFY_WITH_TIMEOUT(QCursor::pos() == from, 30000);
  int seen = watch.count;
  pointer({"mousedown", "1"});
  QTRY_VERIFY_WITH_TIMEOUT(watch.count > seen && watch.type == QEvent::MouseButtonPress, 30000);
  constexpr int kSteps = 16;
  for (int step = 1; step <= kSteps; ++step) {
    const QPoint at = from + (to - from) * step / kSteps;
    seen = watch.count;
    pointer({"mousemove", QString::number(at.x()), QString::number(at.y())});
    QTRY_VERIFY_WITH_TIMEOUT(
        watch.count > seen && watch.type == QEvent::MouseMove && watch.at == at, 30000);
  }
  QTRY_VERIFY2_WITH_TIMEOUT(ready(), qPrintable(state()), 30000);
  seen = watch.count;
  pointer({"mouseup", "1"});
  QTRY_VERIFY_WITH_TIMEOUT(watch.count > seen && watch.type == QEvent::MouseButtonRelease, 30000);
}

}  // namespace

class NativeWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    ShowMainWindowOnXDisplay();
    if (QTest::currentTestFailed()) return;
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
      // Lay out what a docking left to be laid out, so the grip is where it will stay.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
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
    // The main window shows where a dock would go (a rubber band of its own in the gap it has
    // opened) once the gap has opened and its animation has ended; nothing over the middle.
    const auto shownGaps = [&w] {
      QList<QRect> gaps;
      for (const QRubberBand* band : w.findChildren<QRubberBand*>(Qt::FindDirectChildrenOnly))
        if (band->isVisible()) gaps.append(band->geometry());
      return gaps;
    };
    const auto gapShownAt = [&](const QPoint& global) {
      return [&w, &shownGaps, global] {
        const QList<QRect> gaps = shownGaps();
        return gaps.size() == 1 && gaps.front().contains(w.mapFromGlobal(global));
      };
    };
    const auto noGapShown = [&shownGaps] { return shownGaps().isEmpty(); };
    // What a failed drag leaves behind, to tell which way it went wrong.
    const auto state = [&](const QString& drag, const QPoint& to) {
      return [&, drag, to] {
        QString gaps;
        for (const QRect& gap : shownGaps())
          gaps +=
              QString(" %1,%2 %3x%4").arg(gap.x()).arg(gap.y()).arg(gap.width()).arg(gap.height());
        const QPoint at = w.mapFromGlobal(to);
        return QString("%1: pointer at %2,%3 in a window of %4x%5, floating %6, gaps shown:%7")
            .arg(drag)
            .arg(at.x())
            .arg(at.y())
            .arg(w.width())
            .arg(w.height())
            .arg(toolbar->isFloating())
            .arg(gaps);
      };
    };
    QVERIFY(dockedAt(Qt::TopDockWidgetArea));
    for (const Qt::DockWidgetArea side : sides) {
      realDrag(grip(), nearSide(side), gapShownAt(nearSide(side)),
               state(QString("docked toolbar to side %1").arg(side), nearSide(side)));
      if (QTest::currentTestFailed()) return;
      QTRY_VERIFY2(dockedAt(side), qPrintable(QString("docked toolbar to side %1").arg(side)));
    }
    for (const Qt::DockWidgetArea side : sides) {
      const QPoint middle = w.mapToGlobal(w.rect().center());
      realDrag(grip(), middle, noGapShown, state("toolbar out to float", middle));
      if (QTest::currentTestFailed()) return;
      QTRY_VERIFY(toolbar->isFloating());
      realDrag(grip(), nearSide(side), gapShownAt(nearSide(side)),
               state(QString("floating toolbar to side %1").arg(side), nearSide(side)));
      if (QTest::currentTestFailed()) return;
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
