// What a screen reader hears of the main window's status line and drive selector, and of the
// tabs of the filter dialog and the about box: the real windows with Qt's accessibility
// switched on over a real accessibility bus (on-display.sh a11y), the events caught before
// they reach it.

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "DialogAnswerer.h"
#include "MainWindowOnTree.h"
#include "aboutbox/Unit1.h"
#include "app/AppWindows.h"
#include "filterdialog/PageControl.h"
#include "filterdialog/Unit3.h"
#include "mainwindow/Main.h"
#include "mainwindow/MessagePump.h"
#include "mainwindow/StatusLine.h"
#include "resultlist/FoundFilesModel.h"
#include "ui_Main.h"
#include "ui_Unit1.h"
#include "ui_Unit3.h"

namespace {

const QString kIdle = QString::fromUtf8(IdleStatusText);

// What one event said, read while it was sent.
struct Heard {
  QAccessible::Event type;
  QObject* object;
  int child;
  QString name;  // of the object or child the event is about
  QAccessible::Role role = QAccessible::NoRole;
  bool selected = false;
  bool focused = false;
};

QList<Heard>& heard() {
  static QList<Heard> events;
  return events;
}

void listen(QAccessibleEvent* event) {
  Heard h{event->type(), event->object(), event->child(), {}};
  if (QAccessibleInterface* about = event->accessibleInterface()) {
    h.name = about->text(QAccessible::Name);
    h.role = about->role();
    h.selected = about->state().selected;
    h.focused = about->state().focused;
  }
  heard().append(h);
}

// The texts a screen reader was told of: the status line's notice each time it appeared.
QStringList announced(QObject* line) {
  QStringList texts;
  for (const Heard& h : heard()) {
    if (h.object == line && h.type == QAccessible::ObjectShow && h.child == 0) {
      if (h.role == QAccessible::Notification) texts << h.name;
    }
  }
  return texts;
}

// The last focus event told of this object: the child it named (-1 for the object itself).
int lastFocusChild(QObject* object) {
  int child = -2;
  for (const Heard& h : heard())
    if (h.type == QAccessible::Focus) child = h.object == object ? h.child : -2;
  return child;
}

}  // namespace

class ScreenReaderTest : public QObject, private MainWindowOnTree {
  Q_OBJECT

 private:
  void makeFile(const QString& name) {
    QFile file(treePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  // Gives the widget the focus in its active window and lets the events queued by it run.
  void focusAndSettle(QWidget* widget) {
    widget->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(widget->window()));
    widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(widget->hasFocus());
    QCoreApplication::processEvents();
  }

 private slots:
  void initTestCase() {
    SetUpApplication(*qApp);
    QTRY_VERIFY2(QAccessible::isActive(), "no accessibility bus; run through on-display.sh a11y");
    QAccessible::installUpdateHandler(listen);
  }
  void cleanupTestCase() { QAccessible::installUpdateHandler(nullptr); }

  void init() {
    startOnFreshTree();
    heard().clear();
  }

  void cleanup() {
    if (MWMain) DestroyApplicationWindows();
    heard().clear();
  }

  void statusLineIsAStatusBarReadingThePaintedText() {
    openWindow();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window().form().StatusBar);
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    QCOMPARE(bar->text(QAccessible::Name), kIdle);
    QCOMPARE(bar->childCount(), 1);
    QAccessibleInterface* notice = bar->child(0);
    QCOMPARE(notice->role(), QAccessible::Notification);
    QCOMPARE(notice->parent(), bar);
    QCOMPARE(bar->indexOfChild(notice), 0);
    window().form().StatusBar->setText("  /tmp/x wird gelöscht");
    QCOMPARE(bar->text(QAccessible::Name), QString("  /tmp/x wird gelöscht"));
    // Nothing was told of at the start: the text stood before the window showed.
    QCOMPARE(announced(window().form().StatusBar), QStringList());
  }

  // A run tells of its text at once, then at most once a second by the run's clock, however
  // often the text changes; a text that stands is told of at once.
  void announcementsDuringARunFollowTheClock() {
    QWidget panel;
    auto* line = new StatusLine(&panel);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    qint64 nowMs = 0;
    MessagePump pump(
        *line, [] {}, [&nowMs] { return std::chrono::milliseconds(nowMs); }, 1);
    heard().clear();
    QStringList painted;
    // An entry every 100 ms for 2.5 s.
    for (int i = 0; i <= 25; ++i) {
      nowMs = 100 * i;
      pump.showDirectory("/walk/");
      pump.showEntry("entry" + std::to_string(i));
      pump.pump();
      painted << line->text();
    }
    QCOMPARE(painted.last(), QString("  /walk/entry25"));
    QCOMPARE(announced(line),
             (QStringList{"  /walk/entry0", "  /walk/entry10", "  /walk/entry20"}));
    // The run ends on a text of its own, 500 ms after the last one told: told at once.
    nowMs += 10;
    pump.showText("  fertig ");
    line->announceNow();
    QCOMPARE(announced(line).last(), QString("  fertig "));
    QCOMPARE(line->announcedText(), QString("  fertig "));
    // Told once only; the next run's first text is told at once again.
    line->announceNow();
    nowMs += 10;
    pump.restart();
    pump.showEntry("next");
    pump.pump();
    QCOMPARE(announced(line).mid(3), (QStringList{"  fertig ", "  /walk/next"}));
  }

  void theEndOfAScanIsToldAtOnce() {
    makeFile("a.tmp");
    openWindow();
    scanTree();
    QCOMPARE(window().foundFilesModel()->rowCount(), 1);
    const QStringList told = announced(window().form().StatusBar);
    QVERIFY(!told.isEmpty());
    QCOMPARE(told.last(), kIdle);
    // The first pump of a run paints its first entry, and tells of it at once.
    QVERIFY2(told.size() == 2 && told.first() == "  " + treePath("a.tmp").toLower(),
             qPrintable(told.join('|')));
  }

  // A file that cannot be deleted (write-protected): the run stops at the failure, and its
  // text, which stays in the status line, is told of at once.
  void aFailedDeletionIsToldAtOnce() {
    makeFile("fest.tmp");
    const QString path = treePath("fest.tmp");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    openWindow();
    scanTree();
    QCOMPARE(window().foundFilesModel()->rowCount(), 1);  // marked after the scan
    window().form().CheckBox1->setChecked(false);
    heard().clear();
    DialogAnswerer answerer({"ButtonCancel"});
    window().DeleteMarkedFiles();
    QCOMPARE(answerer.texts.size(), 1);
    QVERIFY(answerer.texts.first().endsWith("konnte nicht gelöscht werden!"));
    const QString standing = "  " + path + " wird gelöscht";
    QCOMPARE(window().form().StatusBar->text(), standing);
    QCOMPARE(announced(window().form().StatusBar), QStringList{standing});
    QCOMPARE(
        QAccessible::queryAccessibleInterface(window().form().StatusBar)->text(QAccessible::Name),
        standing);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  }

  // Its name is its label, its value and text the drive shown, and the drive shown is the
  // selected item of its list.
  void driveSelectorReadsLaufwerkAndTheDrive() {
    openWindow();
    QComboBox* combo = window().form().DriveCombo1;
    QAccessibleInterface* selector = QAccessible::queryAccessibleInterface(combo);
    QCOMPARE(selector->role(), QAccessible::ComboBox);
    QAccessibleInterface* list = selector->child(0);
    QVERIFY(list);
    QCOMPARE(list->object(), combo->view());
    QCOMPARE(list->parent(), selector);
    const QString stick = treePath() + "/  [Stick]";
    for (int index : {0, 1, 0}) {
      combo->setCurrentIndex(index);
      const QString shown = index == 0 ? QString("/") : stick;
      QCOMPARE(selector->text(QAccessible::Name), QString("Laufwerk"));
      QCOMPARE(selector->text(QAccessible::Value), shown);
      QAccessibleTextInterface* text = selector->textInterface();
      QVERIFY(text);
      QCOMPARE(text->text(0, text->characterCount()), shown);
      QAccessibleTableInterface* items = list->tableInterface();
      QVERIFY(items);
      QCOMPARE(items->selectedRows(), QList<int>{index});
      QVERIFY(items->cellAt(index, 0)->state().selected);
      QCOMPARE(items->cellAt(index, 0)->text(QAccessible::Name), shown);
    }
    QVERIFY(selector->state().collapsed);
    QVERIFY(selector->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
  }

  void filterPagesTellTheirPageWhenFocused() {
    openWindow();
    TForm3& form = *Form3;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PageControl* pages = form.form().PageControl1;
    pages->setCurrentIndex(3);
    heard().clear();
    focusAndSettle(pages);
    QCOMPARE(lastFocusChild(pages), 3);
    QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(pages)->child(3);
    QVERIFY(tab->state().focused);
    QVERIFY(tab->state().selected);
    QCOMPARE(QAccessible::queryAccessibleInterface(pages)->focusChild(), tab);
    form.close();
  }

  void aboutTabsTellTheirPageWhenFocused() {
    openWindow();
    TAboutBox& box = *AboutBox;
    box.show();
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTabBar* tabs = box.form().PageControl1->tabBar();
    for (int page : {1, 0}) {
      box.form().PageControl1->setCurrentIndex(page);
      if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
      QTRY_VERIFY(!tabs->hasFocus());
      heard().clear();
      focusAndSettle(tabs);
      QCOMPARE(lastFocusChild(tabs), page);
      QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(tabs)->child(page);
      QCOMPARE(tab->role(), QAccessible::PageTab);
      QCOMPARE(tab->text(QAccessible::Name), tabs->tabText(page).remove('&'));
      QVERIFY(tab->state().selected);
      QVERIFY(tab->state().focused);
      QCOMPARE(QAccessible::queryAccessibleInterface(tabs)->focusChild(), tab);
    }
    box.close();
  }
};

QTEST_MAIN(ScreenReaderTest)
#include "tst_screenreader.moc"
