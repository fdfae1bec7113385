// The real program, started as a child process and asked by the system to end: it ends as
// "Beenden" ends it, and writes its settings on the way out.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

#include <map>
#include <string>

#include "PlacementRecorder.h"
#include "settings/StoredSettings.h"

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
};

QTEST_GUILESS_MAIN(SessionEndTest)
#include "tst_sessionend.moc"
