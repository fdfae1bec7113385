#include "desktop/SystemCommands.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <utility>
#include <vector>

#include "desktop/HelpWindow.h"
#include "widgets/MessageDialogBox.h"

namespace {

Launcher& desktopLauncher() {
  static Launcher launcher;
  return launcher;
}

Launcher* injected = nullptr;

QPointer<HelpWindow> helpWindow;

using Start = std::pair<QString, QStringList>;

// The first candidate that starts wins; each is looked up in the search path.
bool startFirstOf(const std::vector<Start>& candidates) {
  for (const auto& [program, arguments] : candidates) {
    if (CurrentLauncher().startDetached(program, arguments)) return true;
  }
  return false;
}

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
  return QDesktopServices::openUrl(url);
}

void SetLauncher(Launcher* launcher) {
  injected = launcher;
}

Launcher& CurrentLauncher() {
  return injected ? *injected : desktopLauncher();
}

void StartExplorer(QWidget* owner) {
  // The file manager opens where a started program would find itself: the current directory.
  if (!CurrentLauncher().openUrl(QUrl::fromLocalFile(QDir::currentPath())))
    reportFailedStart(owner, kExplorerFailed);
}

void StartScandisk(QWidget* owner) {
  if (!startFirstOf(
          {{QStringLiteral("gnome-disks"), {}}, {QStringLiteral("partitionmanager"), {}}}))
    reportFailedStart(owner, kScandiskFailed);
}

void StartDefrag(QWidget* owner) {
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

void OpenMakerWebsite(QWidget* owner) {
  const QString address = QString::fromUtf8(kMakerWebsite);
  if (CurrentLauncher().openUrl(QUrl(address))) return;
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
