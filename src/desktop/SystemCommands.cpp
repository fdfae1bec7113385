#include "desktop/SystemCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <utility>
#include <vector>

#include "desktop/HelpWindow.h"
#include "widgets/MessageDialogBox.h"

namespace {

QPointer<HelpWindow> helpWindow;

void reportFailedStart(QWidget* owner, const char* text) {
  mosswick::MessageDialogSpec spec;
  spec.text = text;
  spec.caption = "Fehler";
  spec.icon = mosswick::DialogIcon::Error;
  spec.buttons = mosswick::ButtonOk;
  spec.place = mosswick::DialogPlace::ScreenCentre;
  showMessageDialog(spec, owner);
}

// e4defrag lives in sbin, which is often not in a user's search path.
QString findDefragmenter() {
  QString found = QStandardPaths::findExecutable(QStringLiteral("e4defrag"));
  if (found.isEmpty()) {
    found = QStandardPaths::findExecutable(
        QStringLiteral("e4defrag"),
        {QStringLiteral("/usr/local/sbin"), QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
  }
  return found;
}

}  // namespace

bool Launcher::startDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

bool Launcher::openUrl(const QUrl& url) {
  // QDesktopServices::openUrl reports success as soon as the opener starts, even when nothing
  // can open the address. The opener's own exit status says whether it could.
  auto* opener = new QProcess;
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({url.toString(QUrl::FullyEncoded)});
  // No pipes: an opener that goes on running as the browser must never block on them.
  opener->setStandardInputFile(QProcess::nullDevice());
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  opener->start();
  if (!opener->waitForStarted()) {
    delete opener;
    return false;
  }
  // Messages run while the opener decides, as they do during a scan.
  QEventLoop verdict;
  QTimer patience;
  patience.setSingleShot(true);
  QObject::connect(&patience, &QTimer::timeout, &verdict, &QEventLoop::quit);
  QObject::connect(opener, &QProcess::finished, &verdict, &QEventLoop::quit);
  patience.start(openerPatienceMs);
  if (opener->state() != QProcess::NotRunning) verdict.exec();
  if (opener->state() != QProcess::NotRunning) {
    // Still at work after a while: it has started a program with the address, which runs in
    // its place. It is left running, also when this program ends.
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    return true;
  }
  const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
  delete opener;
  return opened;
}

Launcher& DesktopLauncher() {
  static Launcher launcher;
  return launcher;
}

bool SystemCommands::startFirstOf(
    const std::vector<std::pair<QString, QStringList>>& candidates) const {
  for (const auto& [program, arguments] : candidates) {
    if (launcher_.startDetached(program, arguments)) return true;
  }
  return false;
}

void SystemCommands::startExplorer(QWidget* owner) const {
  // The file manager opens where a started program would find itself: the current directory.
  if (!launcher_.openUrl(QUrl::fromLocalFile(QDir::currentPath())))
    reportFailedStart(owner, kExplorerFailed);
}

void SystemCommands::startScandisk(QWidget* owner) const {
  if (!startFirstOf(
          {{QStringLiteral("gnome-disks"), {}}, {QStringLiteral("partitionmanager"), {}}}))
    reportFailedStart(owner, kScandiskFailed);
}

void SystemCommands::startDefrag(QWidget* owner) const {
  // Only measures: "e4defrag -c" reports fragmentation and changes nothing, needs no root.
  const QString defrag = findDefragmenter();
  bool started = false;
  if (!defrag.isEmpty()) {
    const QStringList run{
        QStringLiteral("-e"),
        QStringLiteral("sh"),
        QStringLiteral("-c"),
        QString::fromUtf8("\"$1\" -c \"$2\"; printf '\\n%s ' 'Zum Schlie\u00DFen die Eingabetaste "
                          "dr\u00FCcken.'; read -r _"),
        QStringLiteral("sh"),
        defrag,
        QDir::currentPath()};
    started = startFirstOf(
        {{QStringLiteral("x-terminal-emulator"), run}, {QStringLiteral("xterm"), run}});
  }
  if (!started) reportFailedStart(owner, kDefragFailed);
}

QString HelpFilePath() {
  const QString programDir = QCoreApplication::applicationDirPath();
  const QString beside = programDir + QLatin1Char('/') + QLatin1String(kHelpFileName);
#ifdef MOSSWICK_INSTALLED_HELP_DIR
  // Installed: the program in bin/, its help in share/mosswick/, both found from the program.
  if (!QFileInfo::exists(beside)) {
    const QString installed =
        QDir::cleanPath(programDir + QStringLiteral("/" MOSSWICK_INSTALLED_HELP_DIR "/") +
                        QLatin1String(kHelpFileName));
    if (QFileInfo::exists(installed)) return installed;
  }
#endif
  return beside;
}

HelpWindow* ActiveHelpWindow() {
  return helpWindow;
}

void OpenHelpContents(QWidget* owner) {
  if (!helpWindow) helpWindow = new HelpWindow(owner ? owner->window() : nullptr);
  helpWindow->openCollection(HelpFilePath());
}

void SystemCommands::openMakerWebsite(QWidget* owner) const {
  const QString address = QString::fromUtf8(kMakerWebsite);
  if (launcher_.openUrl(QUrl(address))) return;
  if (startFirstOf(
          {{QStringLiteral("firefox"), {address}}, {QStringLiteral("chromium"), {address}}}))
    return;
  mosswick::MessageDialogSpec spec;
  spec.text = std::string("Bitte besuchen Sie unsere Homepage im WWW: ") + kMakerWebsite;
  spec.caption = kApplicationTitle;
  spec.icon = mosswick::DialogIcon::None;
  spec.buttons = mosswick::ButtonOk;
  spec.place = mosswick::DialogPlace::ScreenCentre;
  showMessageDialog(spec, owner);
}
