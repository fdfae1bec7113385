#pragma once
// The main window: toolbar, menu, drive selector, information panel, result list and status
// line. Scans and deletions run inside the handler of their command on this one thread and
// let pending messages run after every file, so every other command can run nested inside.

#include <QElapsedTimer>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "deletion/Deletion.h"
#include "scan/Drives.h"
#include "scan/FilterCatalogue.h"
#include "scan/FoundFiles.h"
#include "scan/WalkHost.h"
#include "text/Formats.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;

class ColumnHeader;
class FoundFilesModel;
class FoundFilesView;
class KeyPreview;
class MessagePump;
class StatusLine;
class ToolbarDock;
class TrashDropTarget;

// What the window asks of the desktop. Tests replace these before the window is created or
// before the command runs.
struct DesktopSeams {
  // The folder browser: the chosen folder, or an empty text when the user cancelled.
  std::function<QString(QWidget* parent, const QString& title)> chooseFolder;
  std::function<std::vector<mosswick::Drive>()> drives;
  std::function<std::vector<std::string>()> fixedDiskRoots;
  // The filter selection the walk reads; nullptr: the filter dialog's own check boxes.
  const mosswick::FilterSelection* filterSelection = nullptr;
};
DesktopSeams& desktopSeams();
void resetDesktopSeams();

extern const char* const IdleStatusText;

class TMWMain : public QMainWindow, public mosswick::WalkHost, public mosswick::DeletionHost {
  Q_OBJECT
 public:
  explicit TMWMain(QWidget* parent = nullptr);
  ~TMWMain() override;

  // The directory Scan walks; always ends with '/'. Bytes as the file system names them.
  std::string StartDir;
  bool AbortRequested = false;

  // The docks the toolbar can stand in.
  static constexpr Qt::DockWidgetArea Dock971 = Qt::TopDockWidgetArea;
  static constexpr Qt::DockWidgetArea Dock972 = Qt::BottomDockWidgetArea;
  static constexpr Qt::DockWidgetArea Dock973 = Qt::LeftDockWidgetArea;
  static constexpr Qt::DockWidgetArea Dock974 = Qt::RightDockWidgetArea;

  ToolbarDock* Toolbar;
  QToolButton* SpeedButtonStart;
  QToolButton* SpeedButtonAbort;
  QToolButton* SpeedButtonDelete;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButtonAbout;
  QToolButton* SpeedButtonExit;

  QFrame* Panel3;
  StatusLine* StatusBar;
  QFrame* PanelFileInfo;
  QComboBox* DriveCombo1;
  QCheckBox* CheckBox1;
  QToolButton* SpeedButton3;
  QFrame* Bevel1;
  QLabel* Label3D7;
  QLabel* Label3D8;
  QLabel* Label3D9;
  QFrame* Panel2;
  QLabel* Label4;
  QLabel* Image1;
  QLabel* Image2;
  QLabel* Image3;
  TrashDropTarget* ImageTrash;
  QFrame* Panel1;
  ColumnHeader* HeaderLBFound;
  FoundFilesView* ListBoxFoundFiles;
  QToolButton* SpeedButtonDefSectionWidth;  // hidden, never seen

  QMenu* Datei1;
  QMenu* Systemtools1;
  QAction* Explorer1;
  QAction* Scandisk1;
  QAction* Defrag1;
  QAction* Beenden1;
  QMenu* Trash1;
  QAction* Suchlaufstarten1;
  QAction* Suchlaufabbrechen1;
  QAction* ScaninOrdnerstarten1;
  QAction* AlleFestplattenscannen1;
  QAction* MarkierteDateienloeschen1;
  QAction* AlleDateienlschen1;
  QMenu* Optionen1;
  QAction* Filterauswahl1;
  QMenu* A1;
  QAction* sym;
  QAction* Headderwiederherstellen1;
  QMenu* Hilfe1;
  QAction* Hilfe2;
  QAction* InfoUeber1;
  QAction* QuarnexWebsite1;

  mosswick::FoundFileList& foundFiles() { return found_; }
  FoundFilesModel* foundFilesModel() const { return model_; }

  // Operations of the window.
  void ScanDirectory(const std::string& directory);
  void DeleteMarkedFiles();
  void DeleteAllFiles();
  void ResetColumnWidths();
  // Qt's popup on the menu bar and the docks: none, "&Symbolleiste" is the one switch.
  QMenu* createPopupMenu() override;
  void ShowIdleStatus();
  // The placement as the destroy handler writes it. Throws ERegistryException.
  void WriteSettings();
  // What the first paint does not need: the window icon, the about box and the filter dialog.
  // A program's start makes them once the window has been painted, and a command that needs
  // them before that makes them then; later calls do nothing.
  void completeStart();

  // WalkHost
  bool abortRequested() const override { return AbortRequested; }
  void showDirectory(std::string_view directory) override;
  void showEntry(std::string_view name) override;
  // Also DeletionHost's: both let pending messages run through the same MessagePump.
  void pumpMessages() override;

  // DeletionHost
  bool askBeforeDelete() const override;
  mosswick::ModalResult showDialog(const mosswick::MessageDialogSpec& dialog) override;
  void beep() override;
  void setStatusText(const std::string& text) override;
  void showIdleStatus() override { ShowIdleStatus(); }
  void countersChanged() override;
  bool endRequested() const override { return endSignalled && endSignalled(); }
  // Whether the system has asked the program to end; set by the application.
  std::function<bool()> endSignalled;

 public slots:
  void FormKeyDown(QKeyEvent* event);
  void SpeedButtonStartClick();
  void SpeedButtonAbortClick();
  void SpeedButtonDeleteClick();
  void SpeedButton1Click();
  void SpeedButton3Click();
  void SpeedButtonExitClick();
  void SpeedButtonAboutClick();
  void SpeedButtonDefSectionWidthClick();
  void AlleFestplattenscannen1Click();
  void AlleDateienlschen1Click();
  void DriveCombo1Change();
  void ListBoxFoundFilesClick();
  void ListBoxFoundFilesDblClick();
  void ListBoxFoundFilesEndDrag();
  void Explorer1Click();
  void Scandisk1Click();
  void Defrag1Click();
  void Hilfe2Click();
  void QuarnexWebsite1Click();
  void symClick();
  void ToolbarClose();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  class Placement;
  void keepOnScreen();  // the whole frame on a screen, where the platform places windows
  void FormCreate();
  void FormDestroy();

  void buildToolbar();
  void buildMenu();
  void buildClientArea();
  void fillDriveCombo();

  void setScanningToolbar();
  void startScanCommand();   // toolbar in its scanning state, list and counters emptied
  void finishScanCommand();  // toolbar back at rest, the last rows shown
  // IdleStatusText, or how many directories the scan could not read whole.
  void ShowScanEndStatus();
  void syncList();  // appended entries into the view, Label3D7
  template <typename Handler>
  void guarded(Handler&& handler);

  mosswick::FoundFileList found_;
  FoundFilesModel* model_ = nullptr;
  mosswick::DefaultFilterSelection fallbackSelection_;
  bool startCompleted_ = false;
  mosswick::DateTimeFormats formats_;
  std::size_t unreadDirectories_ = 0;  // by the walks of the running scan command

  std::unique_ptr<MessagePump> pump_;
  std::unique_ptr<KeyPreview> keyPreview_;

  // Where the platform can neither tell nor choose a window's place (Wayland), the place read
  // is written back as it was.
  bool placeKnown_ = true;
  QPoint storedPlace_;
  QElapsedTimer framing_;  // runs from the first show until the window manager's frame is known
};

extern TMWMain* MWMain;
