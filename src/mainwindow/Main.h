#pragma once
// The main window: toolbar, menu, drive selector, information panel, result list and status
// line. Scans and deletions run inside the handler of their command on this one thread and
// let pending messages run after every file, so every other command can run nested inside.

#include <QElapsedTimer>
#include <QMainWindow>

#include <memory>
#include <string>

#include "mainwindow/DesktopSeams.h"
#include "scan/FilterCatalogue.h"
#include "scan/FoundFiles.h"
#include "text/Formats.h"

class QAction;
class QMenu;
class QToolButton;

class FoundFilesModel;
class FoundFilesView;
class KeyPreview;
class MainDeletionHost;
class MainWalkHost;
class MessagePump;
class ToolbarDock;
class TrashDropTarget;

namespace Ui {
class TMWMain;
}

extern const char* const IdleStatusText;

// The client area's fixed controls and their places are designed in Main.ui (form()). The
// toolbar, the menu, the result list and the waste bin's drop target are made here.
class TMWMain : public QMainWindow {
  Q_OBJECT
 public:
  // seams: what the window asks of the desktop; the real desktop unless a test passes its own.
  explicit TMWMain(DesktopSeams seams = {}, QWidget* parent = nullptr);
  ~TMWMain() override;

  // The controls designed in Main.ui, named as there (include "ui_Main.h" to reach them).
  Ui::TMWMain& form() const { return *ui_; }

  // A test may change them while the window lives.
  DesktopSeams& seams() { return seams_; }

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

  // Made with the found-file list they show; placed where the form leaves room for them.
  TrashDropTarget* ImageTrash;
  FoundFilesView* ListBoxFoundFiles;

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

  // The marked counters, the Delete button and the found counter as the list has them now.
  void ShowCounters();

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
  void completeClientArea();  // what the form cannot say
  void fillDriveCombo();

  void setScanningToolbar();
  void startScanCommand();   // toolbar in its scanning state, list and counters emptied
  void finishScanCommand();  // toolbar back at rest, the last rows shown
  // IdleStatusText, or how many directories the scan could not read whole.
  void ShowScanEndStatus();
  void syncList();  // appended entries into the view, Label3D7
  template <typename Handler>
  void guarded(Handler&& handler);

  std::unique_ptr<Ui::TMWMain> ui_;
  DesktopSeams seams_;
  mosswick::FoundFileList found_;
  FoundFilesModel* model_ = nullptr;
  mosswick::DefaultFilterSelection fallbackSelection_;
  bool startCompleted_ = false;
  mosswick::DisplayFormats formats_;
  std::size_t unreadDirectories_ = 0;  // by the walks of the running scan command

  std::unique_ptr<MessagePump> pump_;
  std::unique_ptr<MainWalkHost> walkHost_;
  std::unique_ptr<MainDeletionHost> deletionHost_;
  std::unique_ptr<KeyPreview> keyPreview_;

  // Where the platform can neither tell nor choose a window's place (Wayland), the place read
  // is written back as it was.
  bool placeKnown_ = true;
  QPoint storedPlace_;
  QElapsedTimer framing_;  // runs from the first show until the window manager's frame is known
};

extern TMWMain* MWMain;
