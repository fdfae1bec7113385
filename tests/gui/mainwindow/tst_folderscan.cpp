// "Verzeichnis scannen" from the keyboard alone, on a real X display with a window manager
// (ctest runs it under openbox): Strg+V, a folder typed into the folder dialog, Enter. Keys go
// through the X server to whichever window has its focus, as a user's keys do; after each scan
// the main window is active again and the list has the focus with its caret row.

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "XDisplay.h"
#include "app/AppWindows.h"
#include "mainwindow/Main.h"
#include "resultlist/FoundFilesView.h"

namespace {

// Real key presses through the X server (XTest).
bool press(const QStringList& arguments) {
  return QProcess::execute("xdotool", arguments) == 0;
}

// The window the window manager calls active (_NET_ACTIVE_WINDOW on the root).
WId managersActiveWindow() {
  const QString line = XPropertyLine({"-root", "_NET_ACTIVE_WINDOW"});
  bool ok = false;
  const WId id = line.section(' ', -1).toULongLong(&ok, 16);
  return ok ? id : 0;
}

}  // namespace

class FolderScanTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    ShowMainWindowOnXDisplay();
    if (QTest::currentTestFailed()) return;
    QVERIFY(QTest::qWaitForWindowActive(MWMain));
  }
  void cleanupTestCase() { DestroyApplicationWindows(); }

  void focusComesBackAfterEveryFolderScan() {
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    for (const char* name : {"/a.tmp", "/b.tmp", "/c.bak"}) {
      QFile file(tree.path() + name);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString folder = tree.path();
    for (int run = 1; run <= 20; ++run) {
      const QByteArray where = QByteArray("run ") + QByteArray::number(run);
      bool answered = false;
      bool keysSent = true;
      // The folder is typed once the dialog has the keyboard: its name field has the focus.
      QTimer watch;
      connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || answered || !dialog->isActiveWindow()) return;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name || !name->hasFocus()) return;
        answered = true;
        keysSent = press({"type", "--delay", "2", folder}) && press({"key", "Return"});
      });
      watch.start(10);
      MWMain->StartDir = "/nonexistent/";
      QVERIFY2(press({"key", "ctrl+v"}), where);
      // The loop below runs again only once the command has returned: dialog, scan and all.
      QTRY_VERIFY2_WITH_TIMEOUT(answered && !QApplication::activeModalWidget(), where, 20000);
      QVERIFY2(keysSent, where);
      QCOMPARE(QString::fromStdString(MWMain->StartDir), folder + '/');
      QCOMPARE(MWMain->ListBoxFoundFiles->model()->rowCount(), 3);
      QTRY_VERIFY2(MWMain->isActiveWindow(), where);
      QTRY_COMPARE(managersActiveWindow(), MWMain->winId());
      QCOMPARE(QApplication::focusWidget(), MWMain->ListBoxFoundFiles);
      QVERIFY2(MWMain->ListBoxFoundFiles->currentIndex().isValid(), where);
    }
  }
};

QTEST_MAIN(FolderScanTest)
#include "tst_folderscan.moc"
