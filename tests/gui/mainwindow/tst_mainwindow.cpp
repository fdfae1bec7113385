// The real main window, offscreen, on temporary trees and its own settings directory.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "DialogAnswerer.h"
#include "LocaleFormats.h"
#include "MainWindowOnTree.h"
#include "PlacementRecorder.h"
#include "TextRecorder.h"
#include "aboutbox/Unit1.h"
#include "app/AppWindows.h"
#include "app/TerminationSignals.h"
#include "desktop/SystemCommands.h"
#include "filterdialog/Unit3.h"
#include "mainwindow/Counters.h"
#include "mainwindow/Main.h"
#include "mainwindow/StatusLine.h"
#include "mainwindow/ToolbarDock.h"
#include "mainwindow/TrashDropTarget.h"
#include "resultlist/ColumnHeader.h"
#include "resultlist/FoundFilesModel.h"
#include "resultlist/FoundFilesView.h"
#include "scan/FilterCatalogue.h"
#include "settings/StoredSettings.h"
#include "text/Formats.h"
#include "ui_Main.h"

namespace {

// Opens the real main window over and over and checks what its buttons, menus, shortcuts, list,
// toolbar, settings and accessible tree do, using files made in a temporary tree. A test fills
// seams_ before the window is opened, since the window works with them from then on; later changes
// go through window().seams(). Modal boxes block the call that opens them, so a DialogAnswerer has
// to exist before the action that brings one up. State in the middle of a scan is read by
// functions queued with atFirstPump, which run nested inside the scan's own message processing.
// After each test cleanup() destroys the windows, unless the test did that itself.
const QString kIdle = QString::fromUtf8(IdleStatusText);

// Runs the function at the next real pump of a scan started right after this call: the
// first examined file of a scan always lets messages run.
void atFirstPump(std::function<void()> function) {
  // A zero timer cannot fire while the scan holds the thread, so it waits until the scan itself
  // processes events. Anything that pumps messages between this call and the scan would use it up
  // too early. The callbacks capture locals of the test by reference, which works because the scan
  // returns after the callback has run and before those locals end.
  QTimer::singleShot(0, std::move(function));
}

// A filter selection that fails the walk once the first directory's files are done.
class FailingSelection : public mosswick::DefaultFilterSelection {
 public:
  // Throwing at the question whether to descend lets the first directory's own files be listed
  // before the exception leaves the walk. Tests can thus tell results that were kept from a scan
  // that never began: with a.tmp and sub/b.tmp, one row is there and b.tmp is not.
  bool recurseSubDirs() const override { throw std::runtime_error("Lesefehler im Test"); }
};

// Expected states are written as positional lists, so the field order is part of every comparison:
// start, abort, remove, options, help, exit. Inserting or moving a field still compiles, as all
// are bool, but silently changes the meaning of each Buttons{...} in the tests.
struct Buttons {
  bool start, abort, remove, options, help, exit;
  bool operator==(const Buttons&) const = default;
};

// The order of these six calls must match the fields of Buttons. SpeedButton1 stands in the
// options place and SpeedButtonAbout in the help place.
Buttons buttonsOf(const TMWMain& w) {
  return {w.SpeedButtonStart->isEnabled(),  w.SpeedButtonAbort->isEnabled(),
          w.SpeedButtonDelete->isEnabled(), w.SpeedButton1->isEnabled(),
          w.SpeedButtonAbout->isEnabled(),  w.SpeedButtonExit->isEnabled()};
}

// Collects the regions a widget paints.
class PaintSpy : public QObject {
 public:
  // The region belongs to the caller and must outlive the spy, which writes to it on each paint.
  // Qt drops the filter by itself when the spy is destroyed.
  PaintSpy(QWidget* widget, QRegion& painted) : painted_(painted) {
    widget->installEventFilter(this);
  }
  // Returning false passes the event on, so the widget still paints as usual. The += unites
  // regions, so several small repaints add up to one covered area.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted_ += static_cast<QPaintEvent*>(event)->region();
    return false;
  }

 private:
  // Kept as a reference so that the test can assign an empty region between two steps and see what
  // was painted after that moment alone.
  QRegion& painted_;
};

// Values as the settings file stores them, a line each: "Name"=dword:0000001e.
QByteArray dwordLines(std::initializer_list<std::pair<const char*, qint32>> values) {
  QByteArray lines;
  for (const auto& [name, value] : values) {
    // The cast to unsigned writes negative numbers as their 32-bit two's complement: -100 becomes
    // ffffff9c and -1 becomes ffffffff. Padding to eight places with zeros turns 20 into 00000014.
    const QByteArray hex = QByteArray::number(static_cast<quint32>(value), 16);
    lines += '"' + QByteArray(name) + "\"=dword:" + hex.rightJustified(8, '0') + "\r\n";
  }
  return lines;
}

// Reads a decimal number too large for QString's 64-bit conversions, digit by digit: "407" gives
// 4, then 40, then 407. The text must hold digits alone, since digitValue() is -1 for any other
// character and a thousands separator would spoil the result without notice.
mosswick::ByteSum parseSum(const QString& digits) {
  mosswick::ByteSum value = 0;
  for (const QChar digit : digits) value = value * 10 + digit.digitValue();
  return value;
}

// Columns of an image holding a pixel other than the background (the commonest colour), in
// device pixels: {first, last}, or {-1, -1} for none.
std::pair<int, int> inkColumns(const QImage& picture) {
  // One fixed format makes the colour values comparable whatever format the grabbed picture came
  // in; with RGB32 transparency plays no part.
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  QRgb background = 0;
  // Starting below zero lets the first colour win at once, so background is set for any picture
  // that has a pixel. Key and count are assigned together through the tie, which keeps them from
  // drifting apart.
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) std::tie(background, most) = std::pair(it.key(), it.value());
  int first = -1, last = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixel(x, y) != background) {
        // Columns are visited from left to right, so first is set once and last moves on with each
        // inked column. One differing pixel settles a column, hence the break. Ink in columns 3, 4
        // and 9 gives {3, 9}.
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// While a walk runs, Abort is the one enabled button. A scan that ends with an exception leaves
// the buttons in this state too, since its end steps are skipped.
constexpr Buttons kScanning{false, true, false, false, false, false};
// Abort pressed during a walk disables itself and enables Start at once; the other four stay
// disabled until the scan has really returned and made its end steps.
constexpr Buttons kAbortedWhileWalking{true, false, false, false, false, false};

}  // namespace

namespace QTest {
template <>
char* toString(const Buttons& b) {
  // QCOMPARE prints this when two button states differ. QTest releases the text with delete[], so
  // it has to come from qstrdup; the temporary byte array lives until the copy is made.
  return qstrdup(QString::asprintf("start=%d abort=%d delete=%d options=%d help=%d exit=%d",
                                   b.start, b.abort, b.remove, b.options, b.help, b.exit)
                     .toLatin1());
}
}  // namespace QTest

// QObject has to be the first base for moc. QTest calls the private slots in the order they are
// declared, and runs init() and cleanup() around each test function and around each row supplied
// by a function with the _data suffix.
class MainWindowTest : public QObject, private MainWindowOnTree {
  Q_OBJECT

 private:
  // Creates missing parent directories, so "sub/b.bak" needs no makeDir() first. The size is set
  // without writing data. A failed QVERIFY returns from this helper, not from the test that called
  // it, which then runs on with the failure recorded.
  void makeFile(const QString& relative, qint64 size = 0) {
    const QString path = treePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size));
  }
  void makeDir(const QString& relative) { QVERIFY(QDir().mkpath(treePath(relative))); }
  QString settingsPath() const { return settingsHomePath("mosswick/settings.reg"); }
  // The version line has to head the file, followed by an empty line. Call this before the windows
  // are created, because the stored placement is read while they are being made.
  void writeSettings(const QByteArray& keysAndValues) {
    QDir().mkpath(QFileInfo(settingsPath()).path());
    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Windows Registry Editor Version 5.00\r\n\r\n" + keysAndValues);
  }

  int rows() { return window().foundFilesModel()->rowCount(); }
  // Gives bare names without their directories, in list order. Two files of the same name in
  // different directories cannot be told apart here.
  QStringList listedNames() {
    QStringList names;
    auto& found = window().foundFiles();
    for (std::size_t i = 0; i < found.size(); ++i)
      names << QString::fromStdString(std::string(found.at(i).name()));
    return names;
  }
  // visualRect() answers in coordinates of the view's viewport, so clicks at this point must be
  // sent to viewport() and not to the view. The row has to exist when this is called.
  QPoint rowCentre(int row) {
    auto* view = window().ListBoxFoundFiles;
    return view->visualRect(view->model()->index(row, 0)).center();
  }
  // What a real double click delivers: press and release, then the double click and release.
  void doubleClick(QWidget* widget, QPoint pos) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
  }
  // Focus may arrive only after the window has become active, which takes a turn of the event
  // loop, hence the retrying comparison. Keys sent before that could reach another widget.
  void focus(QWidget* widget) {
    widget->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), widget);
  }

 private slots:
  void initTestCase() { SetUpApplication(*qApp); }

  void init() {
    startOnFreshTree();
    // An empty string is what a cancelled folder dialog returns. With this default no test opens a
    // real folder dialog by accident; tests that need an answer replace the function before
    // opening the window.
    seams_.chooseFolder = [](QWidget*, const QString&) { return QString(); };
  }

  void cleanup() {
    // QTest calls this after a failed test as well. The check of MWMain covers tests that already
    // destroyed the windows themselves, as the placement and failed-write tests do.
    if (MWMain) DestroyApplicationWindows();
  }

  void startUpState() {
    openWindow();
    TMWMain& w = window();
    QCOMPARE(w.windowTitle(), QString("Mosswick 1.2"));
    QVERIFY(AboutBox && Form3);
    QCOMPARE(w.geometry().size(), QSize(589, 416));
    // The designed place 257, 192, moved left as far as the offscreen 800 x 800 screen needs.
    QCOMPARE(w.pos(), QPoint(800 - 589, 192));
    QCOMPARE(w.StartDir, std::string("/"));
    QCOMPARE(w.form().DriveCombo1->currentData().toByteArray(), QByteArray("/"));
    QCOMPARE(w.AbortRequested, false);
    QCOMPARE(w.form().StatusBar->text(), kIdle);
    // The idle text starts with two spaces and ends with a full stop and exactly one space; the
    // last condition rules out a second trailing space.
    QVERIFY(kIdle.startsWith("  ") && kIdle.endsWith(". ") && !kIdle.endsWith("  "));
    QCOMPARE(buttonsOf(w), (Buttons{true, false, true, true, true, true}));
    for (QLabel* counter : {w.form().Label3D7, w.form().Label3D8, w.form().Label3D9})
      QCOMPARE(counter->text(), "0");
    QVERIFY(w.form().CheckBox1->isChecked());
    QCOMPARE(w.form().CheckBox1->text(), QString::fromUtf8("Löschen mit Abfrage"));
    QVERIFY(w.Toolbar->isVisible() && !w.Toolbar->isFloating());
    QCOMPARE(w.dockWidgetArea(w.Toolbar), TMWMain::Dock971);
    QVERIFY(w.sym->isChecked());
    QCOMPARE(w.Toolbar->height(), 56);
    for (int section = 0; section < 4; ++section)
      QCOMPARE(w.form().HeaderLBFound->sectionSize(section),
               ColumnHeader::kStandardWidths[section]);
    QCOMPARE(w.SpeedButtonAbout->toolTip(), QString("Hilfe zu Mosswick "));
    QCOMPARE(w.SpeedButtonStart->size(), QSize(56, 50));
    QCOMPARE(w.SpeedButtonStart->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(w.form().Panel2->size(), QSize(149, 73));
    QCOMPARE(w.ImageTrash->geometry(), w.form().Panel2->rect());
    QCOMPARE(w.ImageTrash->toolTip(), QString("Drag and Drop"));
    QCOMPARE(w.form().StatusBar->height(), 25);
    // Entry 0 is "/" and entry 1 is the test's own tree, which
    // driveChangeSetsStartDirAndScansNothing selects by that index.
    QCOMPARE(w.form().DriveCombo1->count(), 2);
    QVERIFY(!w.form().DriveCombo1->itemIcon(1).isNull());
  }

  void menuItems_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");  // as the menu shows it, German key names
    QTest::addColumn<bool>("picture");
    auto row = [](const char* item, const char* menu, const char* caption, const char* shortcut,
                  bool picture) {
      QTest::newRow(item) << item << menu << QString::fromUtf8(caption) << shortcut << picture;
    };
    row("Explorer1", "Systemtools1", "&Explorer", "", true);
    row("Scandisk1", "Systemtools1", "&Scandisk", "", true);
    row("Defrag1", "Systemtools1", "&Defrag", "", true);
    row("Beenden1", "Datei1", "&Beenden", "Alt+F4", true);
    row("Suchlaufstarten1", "Trash1", "&Scan starten", "F2", true);
    row("Suchlaufabbrechen1", "Trash1", "Scan &abbrechen", "Esc", true);
    row("ScaninOrdnerstarten1", "Trash1", "Verzeichnis s&cannen", "Strg+V", true);
    row("AlleFestplattenscannen1", "Trash1", "Alle Fest&platten scannen", "Strg+A", false);
    row("MarkierteDateienloeschen1", "Trash1", "&Markierte Dateien löschen", "Entf", true);
    row("AlleDateienlschen1", "Trash1", "Alle &Dateien löschen (vorsicht)", "", false);
    row("Filterauswahl1", "Optionen1", "&Filterauswahl", "Strg+F", true);
    row("sym", "A1", "&Symbolleiste", "", false);
    row("Headderwiederherstellen1", "A1", "Spaltengröße  &wiederherstellen", "Strg+W", false);
    row("Hilfe2", "Hilfe1", "&I&nhalt", "F1", true);
    row("InfoUeber1", "Hilfe1", "&Info über...", "", true);
    row("QuarnexWebsite1", "Hilfe1", "Quarnex &Website", "", false);
  }
  void menuItems() {
    QFETCH(QString, item);
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, picture);
    openWindow();
    // Actions and menus are looked up by object name, so renaming one in the form breaks its row
    // here even if the program behaves the same.
    auto* action = window().findChild<QAction*>(item);
    QVERIFY(action);
    auto* owner = window().findChild<QMenu*>(menu);
    // The action must be a direct entry of the named menu. The three tools therefore name the
    // submenu Systemtools1, not Datei1.
    QVERIFY(owner && owner->actions().contains(action));
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut().toString(QKeySequence::NativeText), shortcut);
    QCOMPARE(!action->icon().isNull(), picture);
    // This holds for the abort item too, although its toolbar button is disabled without a scan.
    // The menu's Esc shortcut therefore works at any time, which escapeWithoutScanSetsTheFlagOnly
    // relies on.
    QVERIFY(action->isEnabled());
  }

  void menuTitlesInOrder() {
    openWindow();
    QStringList titles;
    for (QAction* action : window().menuBar()->actions()) titles << action->text();
    QCOMPARE(titles, (QStringList{"&Datei", "&Bearbeiten", "&Optionen", "&Ansicht", "&Hilfe"}));
  }

  // Of four files two are listed: keep.txt does not match the filter and .hidden is not entered.
  // The order of the names is certain because a directory's own files are handled before its
  // subdirectories.
  void scanWithMatchesMarksFirstEntry() {
    makeFile("a.tmp", 1536);
    makeFile("keep.txt", 10);
    makeFile("sub/b.bak", 5000);
    makeDir(".hidden");
    makeFile(".hidden/c.tmp");
    openWindow();
    Buttons during{};
    atFirstPump([&] { during = buttonsOf(window()); });
    scanTree();
    TMWMain& w = window();
    QCOMPARE(during, kScanning);
    QCOMPARE(listedNames(), (QStringList{"a.tmp", "b.bak"}));
    QCOMPARE(rows(), 2);
    QCOMPARE(w.form().Label3D7->text(), "2");
    QCOMPARE(buttonsOf(w), (Buttons{true, false, true, true, true, true}));
    QVERIFY(w.foundFiles().isMarked(0));
    QVERIFY(!w.foundFiles().isMarked(1));
    QCOMPARE(w.form().Label3D8->text(), "1");
    // Kilobytes are cut, not rounded: 1536 / 1024 is 1.5 and shows as 1. The marked total counts
    // a.tmp alone, as b.bak is listed but not marked.
    QCOMPARE(w.form().Label3D9->text(), "1");  // 1536 bytes
    QCOMPARE(w.form().StatusBar->text(), kIdle);
    QCOMPARE(QApplication::focusWidget(), w.ListBoxFoundFiles);
  }

  void scanWithoutMatchesLeavesDeleteDisabled() {
    makeFile("keep.txt");
    openWindow();
    scanTree();
    TMWMain& w = window();
    QCOMPARE(rows(), 0);
    for (QLabel* counter : {w.form().Label3D7, w.form().Label3D8, w.form().Label3D9})
      QCOMPARE(counter->text(), "0");
    QCOMPARE(buttonsOf(w), (Buttons{true, false, false, true, true, true}));
  }

  void scanEmptiesTheListAndCounters() {
    makeFile("a.tmp");
    openWindow();
    scanTree();
    QCOMPARE(rows(), 1);
    // Taking the file away between the scans makes the second result empty. Had the list only been
    // added to, the old row would still be counted.
    QVERIFY(QFile::remove(treePath("a.tmp")));
    scanTree();
    QCOMPARE(rows(), 0);
    QCOMPARE(window().form().Label3D7->text(), "0");
    QCOMPARE(window().form().Label3D8->text(), "0");
  }

  void abortStopsTheWalkBeforeTheNextDirectory() {
    makeFile("a.tmp");
    makeFile("b.tmp");
    makeFile("sub/c.tmp");
    openWindow();
    TMWMain& w = window();
    Buttons afterAbort{};
    atFirstPump([&] {
      // A real key goes to the focused widget; the main window stands in when nothing has the
      // focus. Esc arrives as the menu's shortcut and acts while scanTree() is still on the stack.
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w,
                      Qt::Key_Escape);
      afterAbort = buttonsOf(w);
    });
    scanTree();
    QCOMPARE(afterAbort, kAbortedWhileWalking);
    // The walk ends at that first pump, after the first entry of the start directory.
    QVERIFY(rows() <= 1);
    QVERIFY(!listedNames().contains("c.tmp"));
    QCOMPARE(buttonsOf(w), (Buttons{true, false, true, true, true, true}));
    // The flag stays set after an aborted scan has ended; starting the next scan clears it.
    QVERIFY(w.AbortRequested);
  }

  void escapeWithoutScanSetsTheFlagOnly() {
    makeFile("a.tmp");
    openWindow();
    TMWMain& w = window();
    focus(w.form().CheckBox1);
    // Goes to the check box, yet the menu's shortcut takes it. No walk is running, so the buttons
    // keep the state they had and the flag is the only trace.
    QTest::keyClick(w.form().CheckBox1, Qt::Key_Escape);
    QVERIFY(w.AbortRequested);
    QCOMPARE(buttonsOf(w), (Buttons{true, false, true, true, true, true}));
    // The next scan clears the flag before walking.
    scanTree();
    QVERIFY(!w.AbortRequested);
    QCOMPARE(rows(), 1);
  }

  void scanAllFixedDisksWalksEveryRoot() {
    makeFile("one/a.tmp");
    makeFile("two/b.tmp");
    makeFile("two/c.tmp");
    const std::vector<std::string> roots{treeDir("one"), treeDir("two")};
    seams_.fixedDiskRoots = [roots] { return roots; };
    openWindow();
    TMWMain& w = window();
    const std::string startDir = w.StartDir;
    Buttons during{};
    // Started through the other command, the scan must show the same button state on the way as an
    // ordinary one.
    atFirstPump([&] { during = buttonsOf(w); });
    w.AlleFestplattenscannen1Click();
    QCOMPARE(during, kScanning);
    QCOMPARE(rows(), 3);
    // Root "one" is walked first and holds a single match, so the first name is certain. The two
    // names from "two" are covered by the row count, without asserting their order.
    QCOMPARE(listedNames().first(), QString("a.tmp"));
    QCOMPARE(w.form().Label3D7->text(), "3");
    // Unlike Scan: nothing marked, Delete enabled anyway, StartDir untouched.
    QCOMPARE(w.foundFiles().markedCount(), std::size_t(0));
    QCOMPARE(w.form().Label3D8->text(), "0");
    QCOMPARE(buttonsOf(w), (Buttons{true, false, true, true, true, true}));
    QCOMPARE(w.StartDir, startDir);
    QCOMPARE(w.form().StatusBar->text(), kIdle);
    // Tabbing into the list finds the caret on the first entry: Down marks the second.
    w.form().CheckBox1->setFocus();
    // The focus has to leave the list first, or giving it back with the Tab reason would be no
    // focus change at all.
    QVERIFY(!w.ListBoxFoundFiles->hasFocus());
    w.ListBoxFoundFiles->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.ListBoxFoundFiles, Qt::Key_Down);
    QCOMPARE(w.foundFiles().markedCount(), std::size_t(1));
    QVERIFY(w.foundFiles().isMarked(1));
  }

  void scanAllFixedDisksWithoutMatchStillEnablesDelete() {
    makeFile("one/keep.txt");
    const std::vector<std::string> roots{treeDir("one")};
    seams_.fixedDiskRoots = [roots] { return roots; };
    openWindow();
    window().AlleFestplattenscannen1Click();
    QCOMPARE(rows(), 0);
    // Scan itself leaves Delete disabled after an empty result, as
    // scanWithoutMatchesLeavesDeleteDisabled shows; scanning all fixed disks enables it
    // regardless.
    QVERIFY(window().SpeedButtonDelete->isEnabled());
  }

  void abortDuringScanAllFixedDisksSkipsTheRemainingRoots() {
    makeFile("one/a.tmp");
    makeFile("two/b.tmp");
    int asked = 0;
    const std::vector<std::string> roots{treeDir("one"), treeDir("two")};
    seams_.fixedDiskRoots = [roots, &asked] {
      ++asked;
      return roots;
    };
    openWindow();
    // Aborts inside the walk of the first root. The abort must end the loop over the roots as well
    // as that one walk, otherwise b.tmp from the second root would be listed.
    atFirstPump([&] { window().SpeedButtonAbortClick(); });
    window().AlleFestplattenscannen1Click();
    // The roots are asked for once for the whole command, not again per root.
    QCOMPARE(asked, 1);
    QCOMPARE(listedNames(), QStringList{"a.tmp"});
    QCOMPARE(buttonsOf(window()), (Buttons{true, false, true, true, true, true}));
  }

  void scanAllFixedDisksFailureShowsFehlerAndKeepsScanningState() {
    makeFile("one/a.tmp");
    makeFile("one/sub/x.tmp");
    makeFile("two/b.tmp");
    const std::vector<std::string> roots{treeDir("one"), treeDir("two")};
    seams_.fixedDiskRoots = [roots] { return roots; };
    FailingSelection failing;
    // The window holds a plain pointer to a local of the test. Like every other seam set through
    // seams_, it has to be in place before the window opens.
    seams_.filterSelection = &failing;
    openWindow();
    TMWMain& w = window();
    DialogAnswerer answerer({"ButtonOk"});
    w.AlleFestplattenscannen1Click();
    QCOMPARE(answerer.captions, QStringList{"Mosswick 1.2"});
    // This command reports any failure with the fixed text, trailing space included, and does not
    // show the message of the exception. Scan does show it, as
    // errorInScanIsReportedAndTheProgramGoesOn checks.
    QCOMPARE(answerer.texts, QStringList{"Fehler "});
    QCOMPARE(buttonsOf(w), kScanning);
    // What was found before the failure stays; the remaining drives are not walked.
    QCOMPARE(listedNames(), QStringList{"a.tmp"});
    QCOMPARE(rows(), 1);
    // With the end steps skipped, the status line still shows an entry from the walk of the first
    // root, in lower case after two spaces, instead of the idle text.
    QVERIFY(w.form().StatusBar->text().startsWith("  " + treePath("one").toLower()));
    // Abort enables Scan again; the next good scan restores the rest.
    w.SpeedButtonAbortClick();
    QCOMPARE(buttonsOf(w), kAbortedWhileWalking);
    // A null selection goes back to the usual one, without which the next scan would throw again.
    // It also drops the pointer before the local ends, as cleanup() destroys the windows only
    // after this function has returned.
    window().seams().filterSelection = nullptr;
    scanTree();
    QCOMPARE(buttonsOf(w), (Buttons{true, false, true, true, true, true}));
  }

  void errorInScanIsReportedAndTheProgramGoesOn() {
    makeFile("a.tmp");
    makeFile("sub/b.tmp");
    FailingSelection failing;
    seams_.filterSelection = &failing;
    openWindow();
    TMWMain& w = window();
    focus(w.form().CheckBox1);
    DialogAnswerer answerer({"ButtonOk"});
    scanTree();
    QCOMPARE(answerer.captions, QStringList{"Mosswick 1.2"});
    // The box shows the exception's own text with a full stop added: "Lesefehler im Test" becomes
    // "Lesefehler im Test.".
    QCOMPARE(answerer.texts, QStringList{"Lesefehler im Test."});
    QCOMPARE(buttonsOf(w), kScanning);
    QCOMPARE(rows(), 1);
    // Marking the first entry and moving the focus belong to the end steps, which the exception
    // skipped. The one row found before it stays in the list.
    QCOMPARE(w.foundFiles().markedCount(), std::size_t(0));
    QCOMPARE(w.focusWidget(), w.form().CheckBox1);  // not moved to the list
    window().seams().filterSelection = nullptr;
    scanTree();
    QCOMPARE(rows(), 2);
    QCOMPARE(buttonsOf(w), (Buttons{true, false, true, true, true, true}));
  }

  void scanFolder_data() {
    QTest::addColumn<QString>("chosen");  // relative to the tree; "-" for Cancel
    QTest::addColumn<bool>("scans");
    QTest::newRow("folder") << "Sub Dir" << true;
    QTest::newRow("cancel") << "-" << false;
  }
  void scanFolder() {
    QFETCH(QString, chosen);
    QFETCH(bool, scans);
    makeFile("top.tmp");
    makeFile("Sub Dir/In.TMP");
    QString title;
    seams_.chooseFolder = [&](QWidget*, const QString& asked) {
      title = asked;
      // "-" stands for Cancel and becomes the empty string a cancelled dialog returns; otherwise
      // the chosen folder is given as a full path.
      return chosen == "-" ? QString() : treePath(chosen);
    };
    openWindow();
    TMWMain& w = window();
    // This first scan fills the list with both files. A cancelled dialog must leave those rows,
    // the counter and StartDir alone, which an empty list could not show.
    scanTree();
    QCOMPARE(rows(), 2);
    w.form().SpeedButton3->click();
    QCOMPARE(title,
             QString::fromUtf8("Bitte wählen Sie das Verzeichnis, das gescannt werden soll."));
    if (scans) {
      QCOMPARE(w.StartDir, treeDir("Sub Dir"));
      QCOMPARE(listedNames(), QStringList{"In.TMP"});
      QCOMPARE(w.form().Label3D7->text(), "1");
    } else {
      QCOMPARE(w.StartDir, treeDir());
      QCOMPARE(rows(), 2);
      QCOMPARE(w.form().Label3D7->text(), "2");
    }
  }

  // With a screen reader holding events back, the main window's activation can come while the
  // folder dialog still blocks it and be dropped: the platform's focus is on the main window,
  // yet no window is active and no widget has the focus. After the dialog and after the scan
  // the window is active and the list has the focus all the same.
  void focusComesBackAfterTheFolderDialogWhereItsActivationWasDropped() {
    makeFile("Sub Dir/In.TMP");
    bool focusBack = false;
    seams_.chooseFolder = [&](QWidget* parent, const QString&) {
      QDialog dialog(parent);
      // The timer fires inside exec() and closes the dialog, so the blocking call returns without
      // any user.
      QTimer::singleShot(0, &dialog, &QDialog::accept);
      dialog.exec();
      parent->window()->windowHandle()->requestActivate();
      // Waits until the platform has handed its focus to the main window, so that clearing the
      // active window below comes after that activation and is not undone by it. The result is
      // stored rather than verified here, since QVERIFY returns without a value and this function
      // returns a string.
      focusBack = QTest::qWaitFor(
          [&] { return QGuiApplication::focusWindow() == parent->window()->windowHandle(); });
      QApplication::setActiveWindow(nullptr);  // what the dropped activation leaves
      return treePath("Sub Dir");
    };
    openWindow();
    TMWMain& w = window();
    w.form().SpeedButton3->click();
    QVERIFY(focusBack);
    QCOMPARE(listedNames(), QStringList{"In.TMP"});
    QCOMPARE(QApplication::activeWindow(), &w);
    QCOMPARE(QApplication::focusWidget(), w.ListBoxFoundFiles);
  }

  void driveChangeSetsStartDirAndScansNothing() {
    makeFile("a.tmp");
    openWindow();
    TMWMain& w = window();
    // Selecting an entry is all a user does to change drives. The tree holds a match, so an
    // unwanted scan would show up as a row.
    w.form().DriveCombo1->setCurrentIndex(1);
    QCOMPARE(w.StartDir, treeDir());
    QCOMPARE(rows(), 0);
    QCOMPARE(w.form().Label3D7->text(), "0");
    w.form().DriveCombo1->setCurrentIndex(0);
    QCOMPARE(w.StartDir, std::string("/"));
  }

  // The menu's desktop tools start through the launcher the window was given.
  void desktopToolsStartThroughTheWindowsLauncher() {
    // Records both kinds of call in one list, so their order is checked together. Returning true
    // tells the program that the start worked, and no real tool or browser is opened.
    struct RecordingLauncher : Launcher {
      QStringList calls;
      bool startDetached(const QString& program, const QStringList&) override {
        calls << program;
        return true;
      }
      bool openUrl(const QUrl& url) override {
        calls << "open " + url.toString();
        return true;
      }
    } launcher;
    seams_.launcher = &launcher;
    openWindow();
    TMWMain& w = window();
    // With no answers prepared it serves to record boxes: the empty captions at the end show that
    // none of the three commands reported an error.
    DialogAnswerer answerer({});
    w.Explorer1->trigger();
    w.Scandisk1->trigger();
    w.QuarnexWebsite1->trigger();
    QCOMPARE(launcher.calls,
             (QStringList{"open " + QUrl::fromLocalFile(QDir::currentPath()).toString(),
                          "gnome-disks", "open " + QString(kMakerWebsite)}));
    QVERIFY(answerer.captions.isEmpty());
  }

  void enterRunsScanFromAnyControl_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("list") << "ListBoxFoundFiles" << int(Qt::Key_Return) << 0;
    QTest::newRow("drive selector") << "DriveCombo1" << int(Qt::Key_Return) << 0;
    QTest::newRow("switch") << "CheckBox1" << int(Qt::Key_Return) << 0;
    QTest::newRow("shift") << "CheckBox1" << int(Qt::Key_Return) << int(Qt::ShiftModifier);
    QTest::newRow("ctrl") << "ListBoxFoundFiles" << int(Qt::Key_Return) << int(Qt::ControlModifier);
    QTest::newRow("keypad") << "DriveCombo1" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
  }
  void enterRunsScanFromAnyControl() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    makeFile("a.tmp");
    makeFile("b.tmp");
    openWindow();
    TMWMain& w = window();
    // Set by hand, because without a scan so far StartDir would still be "/" and Enter would walk
    // the whole file system.
    w.StartDir = treeDir();
    auto* target = w.findChild<QWidget*>(control);
    QVERIFY(target);
    focus(target);
    int scans = 0;
    // The model is reset once per scan, so counting resets counts scans. The row count could not
    // reveal a second run, since that would empty the list and fill it again with the same two
    // files.
    connect(w.foundFilesModel(), &QAbstractItemModel::modelReset, this, [&] { ++scans; });
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(scans, 1);  // once, not once per parent the key passes
    QCOMPARE(rows(), 2);
  }

  void enterInTheFilterDialogDoesNotScan() {
    makeFile("a.tmp");
    openWindow();
    TMWMain& w = window();
    w.StartDir = treeDir();
    bool scanned = false;
    // The call that opens the dialog blocks, so the key is sent from a timer that fires in the
    // dialog's own event loop.
    QTimer::singleShot(50, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      QVERIFY(dialog);
      QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
      QTest::keyClick(focused, Qt::Key_Return);
      scanned = rows() > 0;
      // Enter may already have closed the dialog. If it did not, the dialog has to be rejected
      // here, or SpeedButton1Click() would not return and the test would hang.
      if (QApplication::activeModalWidget()) static_cast<QDialog*>(dialog)->reject();
    });
    w.SpeedButton1Click();
    QVERIFY(!scanned);
  }

  void menuShortcutsComeFirst_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("effect");
    const QStringList controls{"ListBoxFoundFiles", "DriveCombo1", "CheckBox1"};
    // Three controls times eight shortcuts make 24 rows. The controls have uses of their own for
    // some of these keys, so each pair is tried separately.
    for (const QString& control : controls) {
      auto row = [&](const char* name, const QKeySequence& key, const char* effect) {
        QTest::newRow(qPrintable(control + " " + name)) << control << key << QString(effect);
      };
      row("F2", QKeySequence(Qt::Key_F2), "scan");
      row("Esc", QKeySequence(Qt::Key_Escape), "abort flag");
      row("Del", QKeySequence(Qt::Key_Delete), "delete marked");
      row("Ctrl+A", QKeySequence(Qt::CTRL | Qt::Key_A), "all disks");
      row("Ctrl+V", QKeySequence(Qt::CTRL | Qt::Key_V), "scan folder");
      row("Ctrl+F", QKeySequence(Qt::CTRL | Qt::Key_F), "filter dialog");
      row("Ctrl+W", QKeySequence(Qt::CTRL | Qt::Key_W), "column widths");
      row("Alt+F4", QKeySequence(Qt::ALT | Qt::Key_F4), "exit");
    }
  }
  void menuShortcutsComeFirst() {
    QFETCH(QString, control);
    QFETCH(QKeySequence, key);
    QFETCH(QString, effect);
    makeFile("a.tmp");
    makeFile("b.tmp");
    int disksAsked = 0, foldersAsked = 0;
    // Returning no roots keeps Ctrl+A away from real disks. The command still empties the list,
    // which is why its branch expects 0 rows.
    seams_.fixedDiskRoots = [&] {
      ++disksAsked;
      return std::vector<std::string>{};
    };
    seams_.chooseFolder = [&](QWidget*, const QString&) {
      ++foldersAsked;
      return QString();
    };
    openWindow();
    TMWMain& w = window();
    scanTree();
    // Two entries, the first marked, so Del has something to delete.
    w.form().CheckBox1->setChecked(false);
    // A width other than the standard 90 makes both outcomes visible: Ctrl+W must bring 90 back,
    // while a new scan must leave 40 as it is.
    w.form().HeaderLBFound->resizeSection(0, 40);
    auto* target = w.findChild<QWidget*>(control);
    focus(target);
    DialogAnswerer answerer({});
    // Each sequence holds one combination; key() and keyboardModifiers() split it into the parts
    // keyClick() takes, for instance Ctrl+W into W and Control.
    QTest::keyClick(target, key[0].key(), key[0].keyboardModifiers());

    if (effect == "scan") {
      QCOMPARE(rows(), 2);
      QCOMPARE(w.foundFiles().markedCount(), std::size_t(1));
      QCOMPARE(w.form().HeaderLBFound->sectionSize(0), 40);
    } else if (effect == "abort flag" || effect == "exit") {
      // Leaving the program sets the same flag as Esc, so that a running walk stops. Neither key
      // touches the rows.
      QVERIFY(w.AbortRequested);
      QCOMPARE(rows(), 2);
    } else if (effect == "delete marked") {
      QCOMPARE(rows(), 1);
      QVERIFY(!QFile::exists(treePath("a.tmp")));
    } else if (effect == "all disks") {
      QCOMPARE(disksAsked, 1);
      QCOMPARE(rows(), 0);
    } else if (effect == "scan folder") {
      QCOMPARE(foldersAsked, 1);
    } else if (effect == "filter dialog") {
      QTRY_COMPARE(answerer.captions, QStringList{Form3->windowTitle()});
    } else if (effect == "column widths") {
      QCOMPARE(w.form().HeaderLBFound->sectionSize(0), 90);
    }
    // A key served by the menu is not also a key for the control: the marking is unchanged
    // (Ctrl+A did not select all, the drive selector did not move).
    if (effect != "delete marked" && effect != "all disks" && rows() == 2)
      QCOMPARE(w.foundFiles().markedCount(), std::size_t(1));
    QCOMPARE(w.form().DriveCombo1->currentIndex(), 0);
    // No other shortcut may bring up a box. For Del this holds because the check box for asking
    // first was switched off above.
    if (effect != "filter dialog") QCOMPARE(answerer.captions, QStringList{});
  }

  void deleteWithNothingMarkedSaysSo() {
    openWindow();
    TMWMain& w = window();
    DialogAnswerer answerer({"ButtonOk"});
    // Triggered without any scan, so the list is empty. The menu item is enabled even then, and
    // the command itself has to deal with an empty marking.
    w.MarkierteDateienloeschen1->trigger();
    QCOMPARE(answerer.texts, QStringList{QString::fromUtf8("Keine Dateien ausgewählt!")});
    QCOMPARE(w.form().StatusBar->text(), kIdle);
  }

  void markingUpdatesTheCounters() {
    makeFile("a.tmp", 600);
    makeFile("b.tmp", 423);
    makeFile("c.tmp", 1048576);
    openWindow();
    scanTree();
    TMWMain& w = window();
    QWidget* viewport = w.ListBoxFoundFiles->viewport();
    // Rows are looked up by name, so the test does not depend on the order in which the scan
    // listed the files.
    auto rowOf = [&](const char* name) { return int(listedNames().indexOf(name)); };
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(rowOf("a.tmp")));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, rowCentre(rowOf("b.tmp")));
    QCOMPARE(w.form().Label3D8->text(), "2");
    // 600 + 423 = 1023 bytes, one short of a kilobyte, and the remainder is cut. Cutting happens
    // on the total and not per file, as the next step shows.
    QCOMPARE(w.form().Label3D9->text(), "0");  // 1023 bytes
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, rowCentre(rowOf("c.tmp")));
    QCOMPARE(w.form().Label3D8->text(), "3");
    // 1023 + 1048576 = 1049599 bytes, which is 1024 whole kilobytes and 1023 bytes over. The point
    // is the German thousands separator.
    QCOMPARE(w.form().Label3D9->text(), "1.024");
    QVERIFY(w.SpeedButtonDelete->isEnabled());
    // Ctrl+click toggles, so clicking each marked row once more clears the marking and with it
    // Delete.
    for (const char* name : {"a.tmp", "b.tmp", "c.tmp"})
      QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, rowCentre(rowOf(name)));
    QCOMPARE(w.form().Label3D8->text(), "0");
    QCOMPARE(w.form().Label3D9->text(), "0");
    QVERIFY(!w.SpeedButtonDelete->isEnabled());
  }

  // At the designed size, up to the largest figures the list can hold (fewer than 2^32 entries
  // of at most 2^63-1 bytes each): what a counter paints is its whole figure, or where that is
  // wider than the label its shorter whole form, and lies inside the label. Run once more at
  // twice the scale (QT_SCALE_FACTOR=2).
  void countersAreWholeOrInAShorterWholeForm_data() {
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("value");  // a count or a number of bytes
    QTest::addColumn<QString>("shown");  // empty where either form may fit
    const QString largestCount = QString::number(std::numeric_limits<std::uint32_t>::max());
    // The sum type must be wider than 64 bits: 2^63-1 bytes times 2^32-1 entries comes close to
    // 2^95.
    const mosswick::ByteSum largestFile = std::numeric_limits<std::int64_t>::max();
    // The value travels through the data table as text, since it fits no integer type of Qt.
    // parseSum() reads it back digit by digit, so the default formats used here must put no
    // separator between the digits.
    const QString largestSum = QString::fromStdString(mosswick::FormatWideThousands(
        largestFile * std::numeric_limits<std::uint32_t>::max(), mosswick::DisplayFormats{}));
    // Three files of 2^63-1 bytes come to about 3 * 2^63, and divided by 2^60 that is 24 EB. The
    // extra 2048 bytes vanish in the one decimal shown.
    const QString threeLargestAnd2K = QString::fromStdString(
        mosswick::FormatWideThousands(largestFile * 3 + 2048, mosswick::DisplayFormats{}));
    for (const QByteArray& locale : {QByteArray(), QByteArray("en_US.UTF-8")}) {
      // An empty locale name stands for the German formats. The same 1048576 bytes then read 1.024
      // in one and 1,024 in the other.
      const bool de = locale.isEmpty();
      const QByteArray name = de ? "de" : "en_US";
      QTest::newRow(name + ", none found") << locale << "Label3D7"
                                           << "0"
                                           << "0";
      QTest::newRow(name + ", largest count found") << locale << "Label3D7" << largestCount << "";
      QTest::newRow(name + ", largest count marked") << locale << "Label3D8" << largestCount << "";
      QTest::newRow(name + ", 1 MiB") << locale << "Label3D9"
                                      << "1048576" << (de ? "1.024" : "1,024");
      QTest::newRow(name + ", 1 TiB") << locale << "Label3D9"
                                      << "1099511627776" << (de ? "1,0 TB" : "1.0 TB");
      QTest::newRow(name + ", three largest files and 2 KB")
          << locale << "Label3D9" << threeLargestAnd2K << (de ? "24,0 EB" : "24.0 EB");
      QTest::newRow(name + ", largest sum") << locale << "Label3D9" << largestSum << "";
    }
  }
  void countersAreWholeOrInAShorterWholeForm() {
    QFETCH(QByteArray, locale);
    QFETCH(QString, counter);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    const mosswick::DisplayFormats formats = FormatsOfLocale(locale);
    // An empty short date is the sign that the locale is not installed. Stopping here gives a
    // clear message instead of a puzzling difference in separators later.
    QVERIFY2(!formats.shortDate.empty(),
             qPrintable("locale " + locale + " missing; scripts/install-deps.sh makes it"));
    openWindow();
    TMWMain& w = window();
    auto* label = w.findChild<QLabel*>(counter);
    QVERIFY(label);
    QCOMPARE(label->size(), QSize(65, 16));  // as designed

    const mosswick::ByteSum number = parseSum(value);
    QString whole, shorter;
    if (label == w.form().Label3D9) {
      ShowKilobytes(label, number, formats);
      whole = QString::fromStdString(mosswick::KilobytesText(number, formats));
      shorter = QString::fromStdString(mosswick::SizeWithUnit(number, formats));
    } else {
      ShowCount(label, static_cast<std::uint64_t>(number), formats);
      // The whole form of a count is compared as plain digits without thousands separators, unlike
      // the kilobyte figure, which carries them.
      whole = value;
      shorter = QString::fromStdString(
          mosswick::CountWithUnit(static_cast<std::uint64_t>(number), formats));
    }
    if (!shown.isEmpty()) QCOMPARE(label->text(), shown);
    QVERIFY2(label->text() == whole || label->text() == shorter, qPrintable(label->text()));
    // Guards against shortening too eagerly: the short form is accepted only if the whole figure,
    // measured in the label's own font, is wider than the space inside.
    if (label->text() == shorter)  // only where the whole figure does not fit
      QVERIFY(label->fontMetrics().horizontalAdvance(whole) > label->contentsRect().width());

    // What the label paints: the one text, whole, inside the label.
    const QList<DrawnText> painted = TextRecorder::textsOf(label);
    QCOMPARE(painted.size(), 1);
    QCOMPARE(painted[0].text, label->text());
    const QRectF box = painted[0].box;
    // QRect::right() is the last column, one less than the edge: for the 65 pixel label it is 64,
    // so a text may reach 65. The remaining 0.01 on both sides allows for rounding of fractional
    // positions.
    QVERIFY2(box.left() >= label->contentsRect().left() - 0.01 &&
                 box.right() <= label->contentsRect().right() + 1.01,
             qPrintable(QString("'%1' at %2..%3 in a label 0..%4")
                            .arg(label->text())
                            .arg(box.left())
                            .arg(box.right())
                            .arg(label->width())));

    // And as it reaches the screen, at this scale: as wide in ink as the same text drawn
    // with room to spare, and clear of the label's left edge (right-aligned, it may touch the
    // right one).
    const QImage grabbed = label->grab().toImage();
    const qreal ratio = grabbed.devicePixelRatio();
    // Four times the label's width leaves room for the whole text. The size is in device pixels:
    // 65 x 16 becomes 260 x 16, or 520 x 32 at twice the scale.
    QImage free(QSize(label->width() * 4, label->height()) * ratio, QImage::Format_RGB32);
    free.setDevicePixelRatio(ratio);
    free.fill(Qt::white);
    {
      // The inner block ends the painter before the image is read below.
      QPainter painter(&free);
      painter.setFont(label->font());
      painter.setPen(Qt::black);
      painter.drawText(QRect(QPoint(0, 0), QSize(label->width() * 4, label->height())),
                       Qt::AlignCenter, label->text());
    }
    const auto [first, last] = inkColumns(grabbed);
    const auto [freeFirst, freeLast] = inkColumns(free);
    // Column 0 must be free of ink, since text touching the left edge may have been cut there. An
    // empty label fails as well, because inkColumns() then gives -1.
    QVERIFY2(first > 0, qPrintable(QString("ink from %1 to %2 of %3 device pixels")
                                       .arg(first)
                                       .arg(last)
                                       .arg(grabbed.width())));
    // Widths are compared, not positions, as the two texts are aligned differently. One device
    // pixel of difference is allowed because the glyphs may fall on other fractions of a pixel.
    QVERIFY2(qAbs((last - first) - (freeLast - freeFirst)) <= 1,
             qPrintable(QString("ink %1 device pixels wide in the label, %2 drawn freely")
                            .arg(last - first + 1)
                            .arg(freeLast - freeFirst + 1)));
  }

  // Real files of the largest size a file can have (sparse, on tmpfs), scanned and marked: the
  // marked total is exact and shown in its shorter whole form.
  void markedTotalOfTheLargestFilesDoesNotOverflow() {
    QTemporaryDir shm(QStringLiteral("/dev/shm/mosswick-counters-XXXXXX"));
    // Skipped rather than failed, since whether such files can be made depends on the machine and
    // not on the program. The directory is removed when the object ends.
    if (!shm.isValid()) QSKIP("no /dev/shm to make files of 2^63-1 bytes in");
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    for (const char* name : {"a.tmp", "b.tmp", "c.tmp"}) {
      const QByteArray path = QFile::encodeName(shm.filePath(name));
      const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
      QVERIFY(fd >= 0);
      // Extending with ftruncate() allocates no data, so three files of 2^63-1 bytes take next to
      // no memory. A file system with a lower limit refuses, and the test is then skipped.
      const bool grown = ::ftruncate(fd, kLargest) == 0;
      ::close(fd);
      if (!grown) QSKIP("this /dev/shm holds no file of 2^63-1 bytes");
    }
    // The small file makes rounding visible: a total kept in floating point could lose 2048 bytes
    // beside nearly 2.8 * 10^19.
    QFile small(shm.filePath("d.tmp"));
    QVERIFY(small.open(QIODevice::WriteOnly) && small.resize(2048));
    small.close();

    openWindow();
    TMWMain& w = window();
    // StartDir holds the path as bytes in the file system's encoding and ends with a slash.
    w.StartDir = QFile::encodeName(shm.path() + '/').toStdString();
    w.SpeedButtonStartClick();
    QCOMPARE(rows(), 4);
    QWidget* viewport = w.ListBoxFoundFiles->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(0));
    // Shift extends the marking from row 0 to row 3, so all four files are marked whatever their
    // order.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, rowCentre(3));
    QCOMPARE(w.form().Label3D8->text(), "4");
    // The braces widen the first factor before multiplying. As 64-bit integers the product would
    // overflow, since three times 2^63-1 is beyond even the unsigned range of 2^64.
    const mosswick::ByteSum sum = mosswick::ByteSum{kLargest} * 3 + 2048;
    QVERIFY(w.foundFiles().markedBytes() == sum);
    const mosswick::DisplayFormats formats = mosswick::LocaleFormats();
    QCOMPARE(w.form().Label3D9->text(),
             QString::fromStdString(mosswick::SizeWithUnit(sum, formats)));
    QCOMPARE(w.form().Label3D9->text(),
             "24" + QString::fromStdString(formats.decimalSeparator) + "0 EB");
  }

  void doubleClickDeletesTheMarkedFiles() {
    makeFile("a.tmp");
    makeFile("b.tmp");
    makeFile("c.tmp");
    openWindow();
    scanTree();
    TMWMain& w = window();
    const QString last = listedNames().last();
    QWidget* viewport = w.ListBoxFoundFiles->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(0));
    // Two entries are marked on purpose: the question must then name the last file alone, which
    // shows that the marking was replaced before anything was deleted.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, rowCentre(2));
    // The first click of the double click marks the entry under the pointer alone.
    {
      DialogAnswerer answerer({"ButtonNo"});
      doubleClick(viewport, rowCentre(2));
      QCOMPARE(answerer.captions, (QStringList{QString::fromUtf8("Bestätigung")}));
      // The question ends with the file name, so comparing the end avoids depending on the
      // temporary path in front of it.
      QVERIFY(answerer.texts.first().endsWith(last + " wirklich löschen?"));
      QCOMPARE(rows(), 3);  // "No" keeps it
      QVERIFY(QFile::exists(treePath(last)));
      QCOMPARE(w.form().StatusBar->text(), kIdle);
    }
    DialogAnswerer again({"ButtonYes"});
    doubleClick(viewport, rowCentre(2));
    QCOMPARE(again.captions.size(), 1);
    QCOMPARE(rows(), 2);
    QVERIFY(!QFile::exists(treePath(last)));
    QCOMPARE(w.form().Label3D7->text(), "2");
    // Deleting leaves nothing marked: no neighbour takes the place of the removed entry, and
    // Delete is disabled though two rows remain.
    QCOMPARE(w.form().Label3D8->text(), "0");
    QVERIFY(!w.SpeedButtonDelete->isEnabled());
  }

  void dropOnTheWasteBinDeletesTheMarkedFiles() {
    makeFile("a.tmp");
    makeFile("b.tmp");
    makeFile("c.tmp");
    openWindow();
    scanTree();
    TMWMain& w = window();
    w.form().CheckBox1->setChecked(false);
    QWidget* viewport = w.ListBoxFoundFiles->viewport();
    // The scan has already marked row 0, so Ctrl+click on row 1 brings the marking to two.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, rowCentre(1));
    QCOMPARE(w.foundFiles().markedCount(), std::size_t(2));
    const QStringList before = listedNames();

    QMimeData mime;
    mime.setData(FoundFilesView::kDragMimeType, FoundFilesView::dragPayload(w.foundFiles()));
    const QPoint centre = w.ImageTrash->rect().center();
    // The events are made and sent by hand because a real drag runs a loop of its own that waits
    // for the mouse. The enter event comes first, as the bin decides there whether it accepts.
    QDragEnterEvent enter(centre, Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(w.ImageTrash, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(centre, Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(w.ImageTrash, &drop);
    // The deletion may follow after the drop event has been handled, so the row count is polled
    // instead of read once.
    QTRY_COMPARE(rows(), 1);
    QCOMPARE(listedNames(), QStringList{before.last()});
    QVERIFY(!QFile::exists(treePath(before[0])) && !QFile::exists(treePath(before[1])));
    QCOMPARE(w.form().Label3D7->text(), "1");
    QCOMPARE(w.form().StatusBar->text(), kIdle);

    // Nothing marked: the bin refuses and nothing is deleted.
    QDragEnterEvent refused(centre, Qt::MoveAction, &mime, Qt::LeftButton, {});
    // The payload is the same as the one accepted before; what has changed is that nothing is
    // marked any more. The bin therefore judges by the present marking, not by the data carried.
    QApplication::sendEvent(w.ImageTrash, &refused);
    QVERIFY(!refused.isAccepted());
  }

  void deleteAllAsksOnce() {
    makeFile("a.tmp");
    makeFile("b.tmp");
    openWindow();
    scanTree();
    TMWMain& w = window();
    {
      DialogAnswerer cancel({"ButtonCancel"});
      // The check box for asking first is still on, as it is at start-up, yet the two files bring
      // one common question instead of one each.
      w.AlleDateienlschen1->trigger();
      QCOMPARE(cancel.texts,
               QStringList{QString::fromUtf8("Wirklich alle Dateien löschen? (vorsicht)")});
      QCOMPARE(rows(), 2);
    }
    DialogAnswerer yes({"ButtonYes"});
    w.AlleDateienlschen1->trigger();
    QCOMPARE(yes.texts.size(), 1);
    QCOMPARE(rows(), 0);
    QCOMPARE(w.form().Label3D7->text(), "0");
    QVERIFY(!QFile::exists(treePath("a.tmp")) && !QFile::exists(treePath("b.tmp")));
  }

  void scanInsideAScan() {
    makeFile("a.tmp");
    makeFile("b.tmp");
    makeFile("sub/c.tmp");
    openWindow();
    TMWMain& w = window();
    Buttons afterInner{};
    atFirstPump([&] {
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_F2);
      afterInner = buttonsOf(w);
    });
    scanTree();
    // The inner scan ran to its end inside the first; the outer one then went on adding to the
    // same list, with the flag clear, and made its own end steps.
    QCOMPARE(afterInner, (Buttons{true, false, true, true, true, true}));
    // The inner scan empties the list and adds all three files. The outer scan had already handled
    // its first file, whose row went with the emptying, and adds the remaining two, so b or a and
    // c appear twice.
    QCOMPARE(rows(), 3 + 2);
    QCOMPARE(w.form().Label3D7->text(), "5");
    QCOMPARE(buttonsOf(w), (Buttons{true, false, true, true, true, true}));
    QCOMPARE(w.form().StatusBar->text(), kIdle);
  }

  void deletionInsideAScan() {
    makeFile("a.tmp");
    makeFile("b.tmp");
    makeFile("sub/c.tmp");
    makeFile("sub/d.tmp");
    openWindow();
    TMWMain& w = window();
    // Without this, Del would open a question in the middle of the walk and wait for an answer.
    w.form().CheckBox1->setChecked(false);
    QString deleted;
    atFirstPump([&] {
      // The scan has one entry now; mark it and delete it with Del.
      QCOMPARE(rows(), 1);
      deleted = listedNames().first();
      QTest::mouseClick(w.ListBoxFoundFiles->viewport(), Qt::LeftButton, {}, rowCentre(0));
      focus(w.ListBoxFoundFiles);
      QTest::keyClick(w.ListBoxFoundFiles, Qt::Key_Delete);
    });
    scanTree();
    QVERIFY(!deleted.isEmpty());
    QVERIFY(!QFile::exists(treePath(deleted)));
    // Four files less the deleted one. The walk carries on after its only row so far has been
    // taken away, and the deleted file does not come back.
    QCOMPARE(rows(), 3);
    QVERIFY(!listedNames().contains(deleted));
    QCOMPARE(w.form().Label3D7->text(), "3");
    QCOMPARE(buttonsOf(w).start, true);
  }

  void filterDialogInsideAScan() {
    makeFile("a.tmp");
    makeFile("b.tmp");
    makeFile("sub/c.tmp");
    openWindow();
    TMWMain& w = window();
    DialogAnswerer answerer({});
    bool scanning = false;
    QStringList seenInside;
    // -1 cannot come from a row count, so the comparison with 1 also proves that the function ran.
    // It is read after the dialog has closed: no row was added meanwhile.
    int rowsInside = -1;
    atFirstPump([&] {
      scanning = w.SpeedButtonAbort->isEnabled();
      w.Filterauswahl1->trigger();
      seenInside = answerer.captions;
      rowsInside = rows();
    });
    scanTree();
    // The dialog ran and closed inside the walk's pump, while the walk stood still.
    QVERIFY(scanning);
    QCOMPARE(seenInside, QStringList{Form3->windowTitle()});
    QCOMPARE(rowsInside, 1);
    QCOMPARE(rows(), 3);
    QCOMPARE(buttonsOf(w), (Buttons{true, false, true, true, true, true}));
  }

  void leavingDuringAScanEndsTheLoopOnceTheWalkStops_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Alt+F4") << "Alt+F4";
    QTest::newRow("close box") << "close box";
    // The handler only marks the signal; the scan's next pump reads it.
    QTest::newRow("SIGTERM") << "SIGTERM";
  }
  void leavingDuringAScanEndsTheLoopOnceTheWalkStops() {
    QFETCH(QString, how);
    makeFile("a.tmp");
    makeFile("sub/b.tmp");
    openWindow();
    TMWMain& w = window();
    // Catches the signal for the length of this test and ends the program the way the exit command
    // does. Without it SIGTERM would kill the test process.
    TerminationSignals ending(EndAsExitDoes);
    bool scanReturned = false;
    // The scan is started from within exec(), because leaving has to end a running event loop;
    // asked for before exec() it would have nothing to end.
    QTimer::singleShot(0, [&] {
      if (how == "SIGTERM") {
        ::raise(SIGTERM);
      } else {
        atFirstPump([&] {
          if (how == "close box")
            w.close();
          else
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w,
                            Qt::Key_F4, Qt::AltModifier);
        });
      }
      scanTree();
      scanReturned = true;
    });
    // If leaving fails to end the loop, the guard ends it after ten seconds with code 1, and the
    // comparison of exec() with 0 fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QApplication::exit(1); });
    guard.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    // exec() may return only once the scan has unwound. The flag shows that scanTree() came back
    // and the loop was not left with the walk unfinished on the stack.
    QVERIFY(scanReturned);
    QVERIFY(w.AbortRequested);
    QCOMPARE(listedNames(), QStringList{"a.tmp"});
    QCOMPARE(ending.received(), how == "SIGTERM");
  }

  // What a session manager's request to save writes: the settings as the windows have them now.
  void savingForTheSessionWritesBothGroupsNow() {
    openWindow();
    TMWMain& w = window();
    w.move(40, 30);
    // The index given to userEdit() is the field number under which ReadUserExtensions() reports
    // the text below.
    Form3->userEdit(2)->setText(".NEU");
    SaveSettingsNow();
    QCOMPARE(PlacementRecorder::stored().topLeft(), QPoint(40, 30));
    std::string second;
    mosswick::ReadUserExtensions([&](int field, const std::string& text) {
      if (field == 2) second = text;
    });
    QCOMPARE(second, ".NEU");
    QVERIFY(w.isVisible());
  }

  void settingsThatCannotBeWrittenAreReportedInOrder() {
    openWindow();
    // The settings directory cannot be made: a file stands in its way.
    QDir(settingsHomePath("mosswick")).removeRecursively();
    // A plain file of the same name makes creating the directory fail, without any change of
    // permissions, which would not stop a test run as root.
    QFile blocker(settingsHomePath("mosswick"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DialogAnswerer answerer({"ButtonOk", "ButtonOk"});
    // Called here and not left to cleanup(), since the error boxes appear during the destruction
    // and the answerer has to be alive then. Two boxes come, one per window, so two answers are
    // prepared.
    DestroyApplicationWindows();
    // The filter dialog goes first, the main window last; each reports its first failed write.
    QCOMPARE(answerer.texts,
             (QStringList{QString::fromUtf8("Konnte Daten für 'NR1' nicht setzen."),
                          QString::fromUtf8("Konnte Daten für 'Top' nicht setzen.")}));
    QCOMPARE(answerer.captions, (QStringList{"Mosswick 1.2", "Mosswick 1.2"}));
  }

  void toolbarHideAndShow() {
    openWindow();
    TMWMain& w = window();
    w.addDockWidget(TMWMain::Dock973, w.Toolbar);
    // Docking at the side lays the buttons out in a column. The new layout needs a turn of the
    // event loop, hence the retry, and then the buttons share x and differ in y.
    QTRY_VERIFY(!w.Toolbar->horizontal());
    QTRY_VERIFY(w.SpeedButtonAbort->y() > w.SpeedButtonStart->y());
    QCOMPARE(w.SpeedButtonAbort->x(), w.SpeedButtonStart->x());

    w.sym->trigger();
    QVERIFY(!w.sym->isChecked());
    QVERIFY(!w.Toolbar->isVisible());
    w.sym->trigger();
    QVERIFY(w.sym->isChecked());
    QVERIFY(w.Toolbar->isVisible());
    // Hiding and showing must bring the toolbar back to the side it was on, not to its place at
    // start-up.
    QCOMPARE(w.dockWidgetArea(w.Toolbar), TMWMain::Dock973);

    // Floating, it has a close button; closing it takes the check mark away.
    w.Toolbar->setFloating(true);
    QTRY_VERIFY(w.Toolbar->titleBar()->closeButton()->isVisible());
    QVERIFY(w.Toolbar->horizontal());
    // Remembered before closing, to check that showing the toolbar again restores it floating and
    // in the same spot.
    const QPoint floatingAt = w.Toolbar->pos();
    QTest::mouseClick(w.Toolbar->titleBar()->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(!w.Toolbar->isVisible());
    QVERIFY(!w.sym->isChecked());
    w.sym->trigger();
    QVERIFY(w.Toolbar->isVisible());
    QVERIFY(w.Toolbar->isFloating());
    QCOMPARE(w.Toolbar->pos(), floatingAt);

    w.addDockWidget(TMWMain::Dock972, w.Toolbar);
    w.Toolbar->setFloating(false);
    QTRY_VERIFY(w.Toolbar->horizontal());
    QVERIFY(!w.Toolbar->titleBar()->closeButton()->isVisible());
  }

  void toolbarAcceleratorsLeaveSharedLettersToTheMenu() {
    makeFile("a.tmp");
    openWindow();
    TMWMain& w = window();
    w.StartDir = treeDir();
    QCOMPARE(w.SpeedButtonStart->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
    QCOMPARE(w.SpeedButtonDelete->shortcut(), QKeySequence(Qt::ALT | Qt::Key_L));
    // The menu titles use the letters D, B, O, A and H. Abbrechen, Optionen, Hilfe and Beenden
    // would clash with A, O, H and B, so these buttons get no shortcut of their own; S and L are
    // free.
    for (QToolButton* shared :
         {w.SpeedButtonAbort, w.SpeedButton1, w.SpeedButtonAbout, w.SpeedButtonExit})
      QVERIFY(shared->shortcut().isEmpty());
    focus(w.form().CheckBox1);
    QTest::keyClick(w.form().CheckBox1, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(rows(), 1);
  }

  // Alt+S and Alt+L work whenever the toolbar shows and the button is enabled: also from the
  // main window while the toolbar floats as a window of its own.
  void toolbarAcceleratorsWorkWhileItFloats() {
    openWindow();
    TMWMain& w = window();
    w.StartDir = treeDir();  // empty: a scan finds nothing, Delete ends disabled
    QSignalSpy scans(w.SpeedButtonStart, &QToolButton::clicked);
    QSignalSpy deletes(w.SpeedButtonDelete, &QToolButton::clicked);
    w.Toolbar->setFloating(true);
    QTRY_VERIFY(w.Toolbar->isFloating() && w.Toolbar->isVisible());
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    focus(w.form().CheckBox1);
    QTest::keyClick(w.form().CheckBox1, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(scans.size(), 1);
    QVERIFY(!w.SpeedButtonDelete->isEnabled());
    QTest::keyClick(w.form().CheckBox1, Qt::Key_L, Qt::AltModifier);  // disabled: nothing
    // That nothing happens cannot be polled for, so the test gives a late click 200 ms to show up
    // before counting.
    QTest::qWait(200);
    QCOMPARE(deletes.size(), 0);
    {
      DialogAnswerer answerer({"ButtonOk"});
      // Enabled by hand, since an empty tree leaves nothing to delete. The command then finds
      // nothing marked and opens a box, so the answerer is created before the key.
      w.SpeedButtonDelete->setEnabled(true);
      QTest::keyClick(w.form().CheckBox1, Qt::Key_L, Qt::AltModifier);
      QTRY_COMPARE(deletes.size(), 1);
      QTRY_COMPARE(answerer.texts, QStringList{QString::fromUtf8("Keine Dateien ausgewählt!")});
    }
    w.sym->trigger();  // hidden: nothing
    QVERIFY(!w.Toolbar->isVisible());
    QTest::keyClick(w.form().CheckBox1, Qt::Key_S, Qt::AltModifier);
    QTest::qWait(200);
    QCOMPARE(scans.size(), 1);
    w.sym->trigger();
    w.Toolbar->setFloating(false);  // docked again: once per key, as before
    QTRY_VERIFY(!w.Toolbar->isFloating());
    // Waits until the docked layout has settled: the list panel starts on the row right below the
    // band.
    QTRY_COMPARE(w.form().Panel3->y(), w.Toolbar->geometry().bottom() + 1);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    focus(w.form().CheckBox1);
    QTest::keyClick(w.form().CheckBox1, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(scans.size(), 2);
    // The count has reached 2 already; waiting once more shows that a single key does not click
    // twice after the toolbar has been floating and is docked again.
    QTest::qWait(200);
    QCOMPARE(scans.size(), 2);
  }

  // A disabled button's caption is greyed like its picture; an enabled one's is black.
  void disabledToolbarCaptionsAreGrey() {
    openWindow();
    TMWMain& w = window();
    const auto darkestCaptionInk = [](QToolButton* button) {
      const QImage image = button->grab().toImage();
      int darkest = 255;
      // Starting at row 36 skips the picture in the upper part of the 50 pixel high button, and
      // leaving out one pixel at the other edges skips the frame. What remains is the caption on
      // its background.
      for (int y = 36; y < image.height() - 1; ++y)
        for (int x = 1; x < image.width() - 1; ++x)
          darkest = std::min(darkest, qGray(image.pixel(x, y)));
      return darkest;
    };
    QVERIFY(!w.SpeedButtonAbort->isEnabled());
    // On this scale 0 is black and 255 white. The limit asks for clearly lighter text than the 0
    // expected of an enabled button, without fixing an exact grey.
    QVERIFY2(darkestCaptionInk(w.SpeedButtonAbort) > 120,
             qPrintable(QString::number(darkestCaptionInk(w.SpeedButtonAbort))));
    for (QToolButton* enabled : {w.SpeedButtonStart, w.SpeedButtonExit})
      QCOMPARE(darkestCaptionInk(enabled), 0);
    w.SpeedButtonExit->setEnabled(false);
    QVERIFY(darkestCaptionInk(w.SpeedButtonExit) > 120);
  }

  // Right-clicking the menu bar or the toolbar opens no popup of Qt's own with a second
  // toolbar switch; "&Symbolleiste" stays the only one.
  void noSecondToolbarSwitch() {
    openWindow();
    TMWMain& w = window();
    // QMainWindow shows this menu on a right click and would list the toolbar in it; returning
    // none switches that off at the source.
    QVERIFY(!w.createPopupMenu());
    for (QWidget* target :
         {static_cast<QWidget*>(w.menuBar()), static_cast<QWidget*>(w.Toolbar->titleBar()),
          static_cast<QWidget*>(w.Toolbar)}) {
      const QPoint at = target->rect().center();
      // The event carries the global position as well, where a popup would open. It is sent
      // directly to each target, so a handler on any of the three would be noticed.
      QContextMenuEvent click(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
      QCoreApplication::sendEvent(target, &click);
      QTest::qWait(20);
      QVERIFY2(!QApplication::activePopupWidget(), qPrintable(target->objectName()));
    }
  }

  // The band is 56 pixels with nothing beside it to drag it larger; at the sides as wide as a
  // button row. The list starts right below it.
  void toolbarBandHasAFixedSize() {
    openWindow();
    TMWMain& w = window();
    QCOMPARE(w.Toolbar->height(), 56);
    QCOMPARE(w.form().Panel3->y(), w.Toolbar->geometry().bottom() + 1);
    // Where a resize handle would be: pressing and dragging changes nothing.
    const QPoint edge(w.width() / 2, w.Toolbar->geometry().bottom() + 1);
    // Sent to the window and not to a widget, so that Qt picks the receiver as with a real mouse.
    // A handle between the dock area and the list would take the drag here.
    QTest::mousePress(w.windowHandle(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(w.windowHandle(), edge + QPoint(0, 60));
    QTest::mouseRelease(w.windowHandle(), Qt::LeftButton, {}, edge + QPoint(0, 60));
    QCOMPARE(w.Toolbar->height(), 56);
    QCOMPARE(w.form().Panel3->y(), w.Toolbar->geometry().bottom() + 1);

    w.addDockWidget(TMWMain::Dock972, w.Toolbar);
    QTRY_COMPARE(w.dockWidgetArea(w.Toolbar), TMWMain::Dock972);
    QTRY_COMPARE(w.Toolbar->height(), 56);
    QTRY_COMPARE(w.form().Panel3->geometry().bottom() + 1, w.Toolbar->y());
    w.addDockWidget(TMWMain::Dock974, w.Toolbar);
    QTRY_VERIFY(!w.Toolbar->horizontal());
    // Standing upright the band is the button width plus 6, so 56 + 6 = 62 pixels; lying flat it
    // is the button height plus 6, so 50 + 6 = 56.
    QTRY_COMPARE(w.Toolbar->width(), w.SpeedButtonStart->width() + 6);
    QTRY_COMPARE(w.form().Panel3->geometry().right() + 1, w.Toolbar->x());
  }

  // At the smallest size the band keeps its place and size; the list and the status line are
  // cut at the window's edge, and nothing lies over anything else.
  void smallestWindowLaysNothingOverAnything() {
    openWindow();
    TMWMain& w = window();
    w.resize(220, 90);
    QTRY_COMPARE(w.size(), QSize(220, 90));
    QTest::qWait(20);
    // Gives each widget's rectangle in window coordinates. The widgets have different parents, so
    // their own geometry() values could not be compared.
    const auto place = [&](QWidget* widget) {
      return QRect(widget->mapTo(&w, QPoint(0, 0)), widget->size());
    };
    QCOMPARE(w.Toolbar->height(), 56);
    QVERIFY(!place(w.Toolbar).intersects(place(w.menuBar())));
    for (QWidget* below :
         {static_cast<QWidget*>(w.form().Panel3), static_cast<QWidget*>(w.form().Panel1),
          static_cast<QWidget*>(w.form().StatusBar)}) {
      // At this size a part may be squeezed to no height at all; it then covers nothing and is
      // left out.
      if (below->height() > 0)
        QVERIFY2(!place(w.Toolbar).intersects(place(below)), qPrintable(below->objectName()));
    }
    if (w.form().Panel1->height() > 0)
      QVERIFY(!place(w.form().Panel1).intersects(place(w.form().StatusBar)));
  }

  void placement_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("error");  // the start of the error box's text, "" for none
    const QByteArray key = "[HKEY_CURRENT_USER\\Software\\Quarnex\\Mosswick\\1.2\\Main]\r\n";
    // The offscreen screen is 800 x 800 at 0, 0: the designed place 257, 192 would leave the
    // window's right edge off it, so it stands as far right as the screen allows.
    const QRect designed(800 - 589, 192, 589, 416);
    QTest::newRow("none") << QByteArray() << designed << "";
    // QRect takes x, y, width, height, so the stored Top 20 and Left 30 appear as 30, 20.
    QTest::newRow("stored") << key +
                                   dwordLines(
                                       {{"Top", 20}, {"Left", 30}, {"height", 400}, {"width", 500}})
                            << QRect(30, 20, 500, 400) << "";
    // Height 50 is raised to the minimum of 90 and width 2000 cut to the screen's 800. A window
    // that wide fits only at x = 0, so the stored Left of 30 gives way.
    QTest::newRow("limits") << key +
                                   dwordLines(
                                       {{"Top", 20}, {"Left", 30}, {"height", 50}, {"width", 2000}})
                            << QRect(0, 20, 800, 90) << "";
    // A window partly off the screen is brought wholly onto it, the size kept.
    QTest::newRow("partly off")
        << key + dwordLines({{"Top", 20}, {"Left", -100}, {"height", 400}, {"width", 500}})
        << QRect(0, 20, 500, 400) << "";
    // The size is limited first and the place follows from it: height 2000 becomes 600, so y is
    // 800 - 600 = 200, and x is 800 - 589 = 211.
    QTest::newRow("status line below")
        << key + dwordLines({{"Top", 5000}, {"Left", 5000}, {"height", 2000}, {"width", 589}})
        << QRect(211, 200, 589, 600) << "";
    QTest::newRow("caption above the screen")
        << key + dwordLines({{"Top", -50}, {"Left", -100}, {"height", 400}, {"width", 500}})
        << QRect(0, 0, 500, 400) << "";
    // Extreme values of each kind: width -1 becomes the minimum of 220, the largest height becomes
    // 600, and both far negative positions end at 0. Arithmetic on them must not overflow on the
    // way.
    QTest::newRow("far out") << key + dwordLines({{"Top", -100000},
                                                  {"Left", std::numeric_limits<qint32>::min()},
                                                  {"height", std::numeric_limits<qint32>::max()},
                                                  {"width", -1}})
                             << QRect(0, 0, 220, 600) << "";
    // The values are read in the order Top, Left, height, width. What was read before the missing
    // one still counts, so the height is 400 while the width stays at the designed 589, which puts
    // x at 211.
    QTest::newRow("far out, width missing")
        << key + dwordLines({{"Top", -100000}, {"Left", 5000}, {"height", 400}})
        << QRect(211, 0, 589, 400) << QString::fromUtf8("Konnte Daten für 'width' nicht holen.");
    // Reading stops at the first value that fails: Top 20 is used, but the height of 400 after it
    // is not, and the designed 416 remains.
    QTest::newRow("left missing") << key + dwordLines({{"Top", 20}, {"height", 400}})
                                  << QRect(211, 20, 589, 416)
                                  << QString::fromUtf8("Konnte Daten für 'Left' nicht holen.");
    // The first value read already fails, so nothing stored is applied and the window stands at
    // the designed place.
    QTest::newRow("top wrong type")
        << key + "\"Top\"=hex:01\r\n"
        << designed << QString::fromUtf8("Ungültiger Datentyp für 'Top'");
    // Neither the unfinished key line nor the dword can be read. The test compares the start of
    // the message alone.
    QTest::newRow("damaged") << QByteArray("[HKEY_CURRENT_USER\\Software\r\n\"Top\"=dword:zz\r\n")
                             << designed << QString::fromUtf8("Die Einstellungsdatei");
  }
  void placement() {
    QFETCH(QByteArray, stored);
    QFETCH(QRect, geometry);
    QFETCH(QString, error);
    if (!stored.isEmpty()) writeSettings(stored);
    // The error boxes appear while the windows are being created, so the answerer has to stand
    // before that call.
    DialogAnswerer answerer({"ButtonOk", "ButtonOk"});
    CreateApplicationWindows(seams_);
    TMWMain& w = window();
    QCOMPARE(QRect(w.pos(), w.size()), geometry);
    if (error.isEmpty()) {
      QCOMPARE(answerer.texts, QStringList{});
    } else {
      QVERIFY(!answerer.texts.isEmpty());
      QCOMPARE(answerer.captions.first(), QString("Mosswick 1.2"));
      QVERIFY2(answerer.texts.first().startsWith(error), qPrintable(answerer.texts.first()));
    }
    // The end writes back what the window has then, limits applied.
    DestroyApplicationWindows();
    // Written and read back in every case, after an error too: a missing, mistyped or damaged
    // entry is replaced by a good one when the window closes.
    QCOMPARE(PlacementRecorder::stored(), geometry);
  }

  // The rows a scan adds and a deletion removes are painted, not only the marked one.
  void listedRowsArePainted() {
    for (const char* name : {"a.tmp", "b.tmp", "c.tmp", "d.tmp"}) makeFile(name);
    openWindow();
    TMWMain& w = window();
    QWidget* viewport = w.ListBoxFoundFiles->viewport();
    QRegion painted;
    PaintSpy spy(viewport, painted);
    focus(w.ListBoxFoundFiles);  // already there: no focus change repaints the list
    atFirstPump([&] {
      // Everything the emptied list had to paint is done; the rows still to come are not.
      QTest::qWait(50);
      // Cleared in the middle of the scan, after the first entry. Row 3 is added later, so finding
      // its centre in the region proves that the new row was painted.
      painted = QRegion();
    });
    scanTree();
    QTRY_VERIFY(painted.contains(rowCentre(3)));
    w.form().CheckBox1->setChecked(false);
    // Deleting the first entry moves the others up: the last row's place must be painted too.
    const QPoint lastRow = rowCentre(3);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(0));
    QTest::qWait(50);
    // The click has just repainted the marked row. Clearing after a short wait leaves only what
    // the deletion itself paints.
    painted = QRegion();
    w.SpeedButtonDeleteClick();
    QCOMPARE(rows(), 3);
    QTRY_VERIFY(painted.contains(lastRow));
  }

  // What a screen reader reads for the controls: their captions or labels, never a '&'.
  void controlsAreNamedByCaptionOrLabel_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    auto row = [](const char* control, const char* name) {
      QTest::newRow(control) << control << QString::fromUtf8(name);
    };
    row("SpeedButtonStart", "Scan");
    row("SpeedButtonAbort", "Abbrechen");
    row("SpeedButtonDelete", "Löschen");
    row("SpeedButton1", "Optionen");
    row("SpeedButtonAbout", "Hilfe");
    row("SpeedButtonExit", "Beenden");
    row("ToolbarCloseButton", "Symbolleiste schließen");
    row("CheckBox1", "Löschen mit Abfrage");
    row("SpeedButton3", "Verzeichnis scannen");
    row("ImageTrash", "Löschen per Drag and Drop");
    row("SpeedButtonDefSectionWidth", "Standardbreite");
  }
  void controlsAreNamedByCaptionOrLabel() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    openWindow();
    auto* widget = window().findChild<QWidget*>(control);
    QVERIFY(widget);
    // Asks the same interface a screen reader gets, so a name built by the program's own
    // accessible classes is covered as well as one set on the widget.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), name);
  }

  // Named by its label, the drive its value (tst_screenreader reads it further).
  void driveSelectorIsLabelled() {
    openWindow();
    QAccessibleInterface* combo =
        QAccessible::queryAccessibleInterface(window().form().DriveCombo1);
    QCOMPARE(combo->role(), QAccessible::ComboBox);
    QCOMPARE(combo->text(QAccessible::Name), QString("Laufwerk"));
    QCOMPARE(combo->text(QAccessible::Value), QString("/"));
    QStringList labels;
    // Each relation is a pair of the related object and its kind; asking for Label yields the
    // objects that name the selector.
    for (const auto& [label, relation] : combo->relations(QAccessible::Label))
      labels << label->text(QAccessible::Name);
    QCOMPARE(labels, QStringList{"Laufwerk"});
    QAccessibleInterface* list =
        QAccessible::queryAccessibleInterface(window().form().DriveCombo1->view());
    // The drop-down list is an accessible object of its own and needs the name too, or a reader
    // would announce it as nameless when it opens.
    QCOMPARE(list->text(QAccessible::Name), QString("Laufwerk"));
    // The label is for screen readers alone: the panel looks as designed.
    QVERIFY(!window().findChild<QLabel*>("LabelDrive")->isVisible());
  }

  void menuItemsAreReadWithoutMarkers() {
    openWindow();
    QStringList names;
    // A std::function can call itself by name, which a plain lambda held in auto cannot do.
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* face) {
      for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        // An item is recorded before its children are visited, so each menu title stands ahead of
        // its entries. Separators have another role and drop out.
        if (child->role() == QAccessible::MenuItem) names << child->text(QAccessible::Name);
        walk(child);
      }
    };
    walk(QAccessible::queryAccessibleInterface(window().menuBar()));
    QCOMPARE(names, (QStringList{"Datei",
                                 "Systemtools",
                                 "Explorer",
                                 "Scandisk",
                                 "Defrag",
                                 "Beenden",
                                 "Bearbeiten",
                                 "Scan starten",
                                 "Scan abbrechen",
                                 "Verzeichnis scannen",
                                 "Alle Festplatten scannen",
                                 QString::fromUtf8("Markierte Dateien löschen"),
                                 QString::fromUtf8("Alle Dateien löschen (vorsicht)"),
                                 "Optionen",
                                 "Filterauswahl",
                                 "Ansicht",
                                 "Symbolleiste",
                                 QString::fromUtf8("Spaltengröße  wiederherstellen"),
                                 "Hilfe",
                                 "Inhalt",
                                 QString::fromUtf8("Info über..."),
                                 "Quarnex Website"}));

    // The item read without its second marker is a menu item like the others.
    TMWMain& w = window();
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(w.Hilfe1);
    QAccessibleInterface* item = menu->child(0);
    QCOMPARE(item->object(), w.Hilfe2);
    QCOMPARE(item->role(), QAccessible::MenuItem);
    QCOMPARE(item->parent()->object(), w.Hilfe1);
    QCOMPARE(menu->indexOfChild(item), 0);
    QCOMPARE(item->childCount(), 0);
    QCOMPARE(item->text(QAccessible::Accelerator), QString("F1"));
    QCOMPARE(item->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
    // The menu has not been opened yet, so its items count as invisible. The same interface must
    // follow the live state once the menu pops up.
    QVERIFY(item->state().invisible);
    w.Hilfe1->popup(w.mapToGlobal(QPoint(0, 0)));
    QTRY_VERIFY(w.Hilfe1->isVisible());
    w.Hilfe1->setActiveAction(w.Hilfe2);
    QVERIFY(!item->state().invisible && item->state().focused);
    // actionGeometry() is relative to the menu, while accessible rectangles are on the screen; a
    // popup is a window, so adding its position converts one into the other.
    QCOMPARE(item->rect(), w.Hilfe1->actionGeometry(w.Hilfe2).translated(w.Hilfe1->pos()));
    w.Hilfe2->setEnabled(false);
    QVERIFY(item->state().disabled);
    // A disabled item offers no press action, so assistive tools do not present it as something to
    // trigger.
    QVERIFY(item->actionInterface()->actionNames().isEmpty());
    w.Hilfe1->hide();
  }

  // Everything a screen reader can move the focus to says what it is; the result list names its
  // rows and cells itself.
  void everyFocusableObjectIsNamed() {
    makeFile("a.tmp");
    openWindow();
    scanTree();
    // Floating, the toolbar shows its close button, which then has to be named like the other
    // controls.
    window().Toolbar->setFloating(true);
    QStringList unnamed;
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* face,
                                                               int depth) {
      // The depth limit ends the walk even if the accessible tree should lead back to itself.
      if (!face || depth > 20 || face->object() == window().ListBoxFoundFiles) return;
      const QString name = face->text(QAccessible::Name);
      if (face->state().focusable && (name.isEmpty() || name.contains('&')))
        unnamed
            << QString("%1 \"%2\"").arg(face->object() ? face->object()->objectName() : "?", name);
      for (int i = 0; i < face->childCount(); ++i) walk(face->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(&window()), 0);
    // Floating, the toolbar is a window of its own, so it is walked separately from the main
    // window.
    walk(QAccessible::queryAccessibleInterface(window().Toolbar), 0);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
  }

  void statusLineShowsTheWalkedEntry() {
    makeFile("Sub/Report.TMP");
    openWindow();
    TMWMain& w = window();
    QString during;
    atFirstPump([&] { during = w.form().StatusBar->text(); });
    w.StartDir = treeDir("Sub");
    w.SpeedButtonStartClick();
    // The first pump follows the first entry listed, "." or ".." perhaps.
    DIR* listing = ::opendir(QFile::encodeName(treePath("Sub")).constData());
    QVERIFY(listing);
    // The directory has not changed since the scan, so listing it again yields the same first
    // entry. The test thus needs no assumption about which entry the file system gives first.
    const QString listedFirst = QString::fromUtf8(::readdir(listing)->d_name);
    ::closedir(listing);
    QCOMPARE(during, "  " + (treePath("Sub") + "/" + listedFirst).toLower());
    QCOMPARE(w.form().StatusBar->text(), kIdle);
  }

  // Directories that could not be read whole (here: no descriptor left to open them) are
  // counted; the status line says how many when the scan ends, and the next scan forgets it.
  void scanEndSaysHowManyDirectoriesWereNotReadWhole() {
    makeFile("one/a/x.tmp");
    makeFile("two/b/y.tmp");
    makeFile("two/c/z.tmp");
    makeFile("two/d/w.tmp");
    openWindow();
    TMWMain& w = window();
    const auto withOneDescriptorLeft = [](const std::function<void()>& scan) {
      struct rlimit saved;
      ::getrlimit(RLIMIT_NOFILE, &saved);
      const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      struct rlimit lower = saved;
      // The filler opens every descriptor up to the limit, so a lower limit keeps that short. The
      // lowest free number plus 256 leaves room above those in use, and the old limit is not
      // exceeded.
      lower.rlim_cur = std::min<rlim_t>(saved.rlim_cur, static_cast<rlim_t>(probe) + 256);
      ::setrlimit(RLIMIT_NOFILE, &lower);
      std::vector<int> filler{probe};
      // Copies the probe until the system refuses with a negative result. Closing the last copy
      // afterwards leaves exactly one free descriptor: the start directory takes it, and its
      // subdirectories cannot be opened.
      for (int fd; (fd = ::fcntl(probe, F_DUPFD_CLOEXEC, 0)) >= 0;) filler.push_back(fd);
      ::close(filler.back());  // the start directory's
      filler.pop_back();
      scan();
      for (const int fd : filler) ::close(fd);
      ::setrlimit(RLIMIT_NOFILE, &saved);
    };
    const QString notRead = QString::fromUtf8(" konnten nicht vollst\u00e4ndig gelesen werden");
    withOneDescriptorLeft([&] {
      w.StartDir = treeDir("two");
      w.SpeedButtonStartClick();
    });
    // The directories b, c and d under "two" each fail to open, which makes three. The start
    // directory was read and does not count.
    QCOMPARE(w.form().StatusBar->text(), "  3 Verzeichnisse" + notRead);
    QCOMPARE(w.form().StatusBar->announcedText(),
             w.form().StatusBar->text());  // told at once, as it ends
    QCOMPARE(rows(), 0);
    // No file was reached, so the list is empty and Delete stays disabled; in all else the scan
    // ended normally.
    QCOMPARE(buttonsOf(w), (Buttons{true, false, false, true, true, true}));
    withOneDescriptorLeft([&] {
      w.StartDir = treeDir("one");
      w.SpeedButtonStartClick();
    });
    // One failed directory takes the singular noun and verb.
    QCOMPARE(w.form().StatusBar->text(),
             QString::fromUtf8("  1 Verzeichnis konnte nicht vollst\u00e4ndig gelesen werden"));
    // Scan all fixed disks sums its walks.
    const std::vector<std::string> roots{treeDir("one"), treeDir("two")};
    window().seams().fixedDiskRoots = [roots] { return roots; };
    withOneDescriptorLeft([&] { w.AlleFestplattenscannen1Click(); });
    // One directory under the first root and three under the second: 1 + 3 = 4. The count starts
    // afresh for this command, so the single one reported before is not added.
    QCOMPARE(w.form().StatusBar->text(), "  4 Verzeichnisse" + notRead);
    QCOMPARE(w.form().StatusBar->announcedText(), w.form().StatusBar->text());
    // A scan that reads everything ends with the rights notice again.
    scanTree();
    // With descriptors available again all four files are found, w.tmp to z.tmp, which shows that
    // the failure left nothing behind.
    QCOMPARE(rows(), 4);
    QCOMPARE(w.form().StatusBar->text(), kIdle);
  }
};

// Makes the QApplication and runs the slots. The .moc file included below is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
