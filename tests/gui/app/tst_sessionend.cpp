// The real program, started as a child process and asked by the system to end: it ends as
// "Beenden" ends it, and writes its settings on the way out. A request that comes during a
// deletion run stops the run after the file in hand; "Beenden" does not. That holds for the
// windows the program's own start makes (ShowApplicationWindows) as for the test's factory.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <signal.h>

#include <map>
#include <string>

#include "PlacementRecorder.h"
#include "aboutbox/Unit1.h"
#include "app/AppWindows.h"
#include "app/TerminationSignals.h"
#include "filterdialog/Unit3.h"
#include "mainwindow/Main.h"
#include "mainwindow/MessagePump.h"
#include "settings/StoredSettings.h"
#include "ui_Main.h"

namespace {

// The mask of one "SigXxx:" line of /proc/<pid>/status.
quint64 SignalMask(qint64 pid, const QByteArray& field) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field + ":"))
      return line.mid(field.size() + 1).trimmed().toULongLong(nullptr, 16);
  return 0;
}

bool Has(quint64 mask, int signal) {
  return (mask >> (signal - 1)) & 1;
}

struct Stored {
  QRect placement;
  std::map<int, std::string> extensions;
};

Stored ReadStored() {
  Stored stored;
  stored.placement = PlacementRecorder::stored();
  mosswick::ReadUserExtensions(
      [&](int field, const std::string& text) { stored.extensions[field] = text; });
  return stored;
}

}  // namespace

class SessionEndTest : public QObject {
  Q_OBJECT

 private slots:
  void endsAsExitDoesAndWritesTheSettings_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("hangUpIgnored");  // started as "nohup" starts it
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGTERM after an ignored SIGHUP") << int(SIGTERM) << true;
  }
  void endsAsExitDoesAndWritesTheSettings() {
    QFETCH(int, signal);
    QFETCH(bool, hangUpIgnored);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QDir().mkpath(home.filePath("mosswick"));
    QFile file(home.filePath("mosswick/settings.reg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // No placement yet: only the end of the run writes one.
    file.write(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Quarnex\\Mosswick\\1.2\\Ext]\r\n\"NR1\"=\".ABC\"\r\n");
    file.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", home.path());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.setChildProcessModifier([hangUpIgnored] {
      for (int s : {SIGTERM, SIGHUP, SIGINT}) ::signal(s, SIG_DFL);
      if (hangUpIgnored) ::signal(SIGHUP, SIG_IGN);
    });
    program.start(MOSSWICK_PROGRAM, {});
    QVERIFY(program.waitForStarted());
    const qint64 pid = program.processId();
    // Ready once it catches the signal.
    QElapsedTimer clock;
    clock.start();
    while (!Has(SignalMask(pid, "SigCgt"), signal) && clock.elapsed() < 20000) QTest::qWait(10);
    QVERIFY2(Has(SignalMask(pid, "SigCgt"), signal), "the program never caught the signal");

    if (hangUpIgnored) {
      QVERIFY(Has(SignalMask(pid, "SigIgn"), SIGHUP));
      ::kill(static_cast<pid_t>(pid), SIGHUP);
      QVERIFY(!program.waitForFinished(300));
    }
    ::kill(static_cast<pid_t>(pid), signal);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    const Stored stored = ReadStored();
    // The designed place 257, 192, moved left as far as the offscreen 800 x 800 screen needs.
    QCOMPARE(stored.placement, QRect(800 - 589, 192, 589, 416));
    QCOMPARE(stored.extensions.at(1), ".ABC");
    QCOMPARE(stored.extensions.at(10), "");
  }

  // "Alle Dateien löschen" without questions; from inside the run's message pump, the first
  // time it lets events run, the request to end comes (0: the user's "Beenden" instead). The
  // pump lets them run after its first files when the last run of events was long enough ago,
  // so the request comes while files are left, however fast they go.
  void aDeletionRunStopsAfterTheFileInHand_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("programsStart");  // the windows made as main() makes them
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("Beenden goes on to the end") << 0 << false;
    QTest::newRow("SIGTERM after the program's start") << int(SIGTERM) << true;
    QTest::newRow("SIGHUP after the program's start") << int(SIGHUP) << true;
    QTest::newRow("Beenden after the program's start goes on to the end") << 0 << true;
  }
  void aDeletionRunStopsAfterTheFileInHand() {
    QFETCH(int, signal);
    QFETCH(bool, programsStart);
    constexpr int kFiles = 2000;
    QTemporaryDir home, tree;
    QVERIFY(home.isValid() && tree.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    for (int i = 0; i < kFiles; ++i) {
      QFile file(tree.filePath(QStringLiteral("f%1.tmp").arg(i, 4, 10, QChar('0'))));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("x");
    }
    const auto filesLeft = [&] { return QDir(tree.path()).entryList(QDir::Files, QDir::Name); };
    DesktopSeams seams;
    seams.drives = [] {
      return std::vector<mosswick::Drive>{{"/", "", mosswick::DriveKind::Fixed}};
    };

    const TerminationSignals ending(EndAsExitDoes);
    if (signal) {
      struct sigaction current = {};
      ::sigaction(signal, nullptr, &current);
      if (current.sa_handler == SIG_IGN) QSKIP("the test was started with this signal ignored");
    }
    if (programsStart) {
      ShowApplicationWindows();
      QTRY_VERIFY(Form3 && AboutBox);  // the rest of the start, once the window was painted
    } else {
      CreateApplicationWindows(seams);
      MWMain->show();
    }
    MWMain->StartDir = QFile::encodeName(tree.path()).toStdString() + "/";
    MWMain->SpeedButtonStartClick();
    QCOMPARE(int(MWMain->foundFiles().size()), kFiles);
    MWMain->form().CheckBox1->setChecked(false);

    int goneAtRequest = -1;
    QTimer watcher;  // runs only inside the run's pump while the run goes on
    connect(&watcher, &QTimer::timeout, [&] {
      if (goneAtRequest >= 0) return;
      const int gone = kFiles - int(filesLeft().size());
      if (gone == 0) return;
      goneAtRequest = gone;
      if (signal)
        ::raise(signal);
      else
        MWMain->SpeedButtonExitClick();
    });
    watcher.start(0);
    // The scan's last run of events lies further back than the pump ever waits between two.
    QTest::qWait(int(MessagePump::kIntervalMax.count()) + 1);
    bool hung = false;
    // Started from the loop, as the menu starts it; the loop ends when the program would end.
    QTimer::singleShot(0, MWMain, &TMWMain::AlleDateienlschen1Click);
    QTimer::singleShot(60000, [&] {
      hung = true;
      QCoreApplication::quit();
    });
    QApplication::exec();
    watcher.stop();
    QVERIFY(!hung);
    // At the pump's first look, after its first files.
    QVERIFY2(goneAtRequest >= 1 && goneAtRequest <= MessagePump::kCallsPerClockRead,
             qPrintable(QString::number(goneAtRequest)));

    const QStringList left = filesLeft();
    QCOMPARE(int(left.size()), signal ? kFiles - goneAtRequest : 0);
    QStringList listed;
    for (std::size_t i = 0; i < MWMain->foundFiles().size(); ++i)
      listed << QFile::decodeName(
          QByteArray::fromStdString(std::string(MWMain->foundFiles().at(i).name())));
    listed.sort();
    QCOMPARE(listed, left);

    DestroyApplicationWindows();
    const Stored stored = ReadStored();
    QCOMPARE(stored.placement.size(), QSize(589, 416));
    QCOMPARE(stored.extensions.size(), std::size_t(10));
  }
};

QTEST_MAIN(SessionEndTest)
#include "tst_sessionend.moc"
