#pragma once
// The commands that hand work to the desktop: the file manager, the disk check and the
// defragmenter (Explorer, ScanDisk, Defrag), the help window and the maker's web page. None of
// them waits for what it starts.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <utility>
#include <vector>

class QWidget;
class HelpWindow;

// Starts programs and opens addresses; tests give the commands their own to see what is asked
// and to make starts fail.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts `program` (looked up in the search path) without waiting; false if it cannot start.
  virtual bool startDetached(const QString& program, const QStringList& arguments);
  // Hands the address to the desktop's opener ("xdg-open") and waits for its verdict, letting
  // messages run meanwhile: false when there is no opener or it exits with a failure. An opener
  // still running after openerPatienceMs has started a program with the address: success.
  virtual bool openUrl(const QUrl& url);

  int openerPatienceMs = 5000;
};

// The desktop's own launcher.
Launcher& DesktopLauncher();

inline constexpr char kMakerWebsite[] = "https://www.quarnex.example/mosswick";
inline constexpr char kHelpFileName[] = "Mwhelp.qhc";  // with Mwhelp.qch beside it

inline constexpr char kExplorerFailed[] = "Der Explorer konnte nicht gestartet werden";
inline constexpr char kScandiskFailed[] = "Scandisk konnte nicht gestartet werden";
inline constexpr char kDefragFailed[] = "Defrag konnte nicht gestartet werden";

// The desktop's tools and the maker's web page, started through the launcher given.
class SystemCommands {
 public:
  explicit SystemCommands(Launcher& launcher = DesktopLauncher()) : launcher_(launcher) {}

  // The file manager on the current directory, through the desktop's handler for folders.
  void startExplorer(QWidget* owner) const;
  // The desktop's disk utility: "gnome-disks", else "partitionmanager".
  void startScandisk(QWidget* owner) const;
  // A terminal ("x-terminal-emulator", else "xterm") measuring the current directory's
  // fragmentation with "e4defrag -c".
  void startDefrag(QWidget* owner) const;
  // The desktop's handler for the address, then "firefox", then "chromium", then a message
  // naming the address.
  void openMakerWebsite(QWidget* owner) const;

 private:
  // The first candidate that starts wins; each is looked up in the search path.
  bool startFirstOf(const std::vector<std::pair<QString, QStringList>>& candidates) const;

  Launcher& launcher_;
};

// The help collection found from the program's own file, in the help window at its topics.
void OpenHelpContents(QWidget* owner);

// Beside the program's own file; when installed and not found there, in the data directory
// found relative to the program.
QString HelpFilePath();
// The help window once help was asked for, else nullptr.
HelpWindow* ActiveHelpWindow();
