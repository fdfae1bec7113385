#include "mainwindow/Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <utility>

#include "aboutbox/Unit1.h"
#include "desktop/SystemCommands.h"
#include "desktop/WindowActivation.h"
#include "filterdialog/Unit3.h"
#include "mainwindow/Counters.h"
#include "mainwindow/KeyPreview.h"
#include "mainwindow/MainDeletionHost.h"
#include "mainwindow/MainWalkHost.h"
#include "mainwindow/MessagePump.h"
#include "mainwindow/ScreenPlacement.h"
#include "mainwindow/StatusLine.h"
#include "mainwindow/ToolbarDock.h"
#include "resultlist/ColumnHeader.h"
#include "resultlist/FoundFilesModel.h"
#include "resultlist/FoundFilesView.h"
#include "scan/DirectoryWalk.h"
#include "settings/StoredSettings.h"
#include "ui_Main.h"
#include "widgets/MessageDialogBox.h"
#include "widgets/UiFonts.h"
#include "widgets/UiText.h"
#include "widgets/WindowPictures.h"

TMWMain* MWMain = nullptr;

const char* const IdleStatusText = "  \u00a9 2026 Quarnex. Alle Rechte vorbehalten. ";

namespace {

const char* const kFolderBrowserTitle =
    "Bitte w\u00e4hlen Sie das Verzeichnis, das gescannt werden soll.";

class NoDockSeparators : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_DockWidgetSeparatorExtent) return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

}  // namespace

// Placement values go straight to the window, each before the next is read. When the reading
// ends, however it ends, the window is moved wholly onto a screen.
class TMWMain::Placement : public mosswick::PlacementTarget {
 public:
  explicit Placement(TMWMain& window) : window_(window) {}
  ~Placement() override { window_.keepOnScreen(); }
  void setTop(int top) override {
    window_.storedPlace_.setY(top);
    if (window_.placeKnown_) window_.move(window_.x(), top);
  }
  void setLeft(int left) override {
    window_.storedPlace_.setX(left);
    if (window_.placeKnown_) window_.move(left, window_.y());
  }
  void setHeight(int height) override { window_.resize(window_.width(), height); }
  void setWidth(int width) override { window_.resize(width, window_.height()); }

 private:
  TMWMain& window_;
};

template <typename Handler>
void TMWMain::guarded(Handler&& handler) {
  // An error leaving a command is reported and the program goes on.
  try {
    handler();
  } catch (const std::exception& error) {
    syncList();
    pump_->flushStatus();
    ui_->StatusBar->announceNow();
    showApplicationError(QString::fromUtf8(error.what()), this);
  }
}

TMWMain::TMWMain(DesktopSeams seams, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::TMWMain>()),
      seams_(std::move(seams)),
      formats_(mosswick::LocaleFormats()) {
  // The face was designed in pixels, which a form cannot say: it knows points only.
  setFont(ClassicUiFont(13));
  // No resize handle beside the docks: the toolbar's band keeps its size.
  auto* style = new NoDockSeparators;
  style->setParent(this);
  setStyle(style);

  ui_->setupUi(this);
  completeClientArea();
  buildToolbar();
  buildMenu();
  pump_ = std::make_unique<MessagePump>(*ui_->StatusBar, [this] { syncList(); });
  walkHost_ = std::make_unique<MainWalkHost>(*pump_, AbortRequested);
  deletionHost_ = std::make_unique<MainDeletionHost>(*this, *pump_, seams_.endSignalled);

  // The designed place; a form holds a window's size only.
  move(257, 192);
  storedPlace_ = pos();
  placeKnown_ = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));

  keyPreview_ = std::make_unique<KeyPreview>(*this, [this](QKeyEvent* key) { FormKeyDown(key); });
  keyPreview_->addFloatingPart(Toolbar);

  FormCreate();
}

TMWMain::~TMWMain() {
  keyPreview_.reset();
  FormDestroy();
  // The list, its model and the waste bin hold the found-file list: they go while it lives.
  delete ui_->Panel3;
  ui_->Panel3 = nullptr;
  ListBoxFoundFiles = nullptr;
  ImageTrash = nullptr;
  model_ = nullptr;
}

void TMWMain::FormCreate() {
  try {
    // The selector starts on the system's root, the start drive; selecting it runs the change
    // handler.
    const int root =
        ui_->DriveCombo1->findData(QByteArray::fromStdString(mosswick::StartDirectory()));
    if (root >= 0) ui_->DriveCombo1->setCurrentIndex(root);
    ShowIdleStatus();
    ResetColumnWidths();
    StartDir = mosswick::StartDirectory();
    Placement placement(*this);
    mosswick::ReadMainPlacement(placement);
  } catch (const std::exception& error) {
    showApplicationError(QString::fromUtf8(error.what()));
  }
}

void TMWMain::WriteSettings() {
  const QPoint place = placeKnown_ ? pos() : storedPlace_;
  mosswick::WriteMainPlacement(place.y(), place.x(), height(), width());
}

void TMWMain::keepOnScreen() {
  if (!placeKnown_) return;
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens())
    screens.append(screen->availableGeometry());
  const QRect frame = frameGeometry();
  const QPoint at = PlacementOnScreens(frame, screens);
  if (at != frame.topLeft()) move(at);
}

bool TMWMain::event(QEvent* event) {
  const bool handled = QMainWindow::event(event);
  // A window manager adds its frame (caption, borders) only after the first show: once it is
  // known, the window is moved again so that frame too lies on the screen. Later moves are the
  // user's.
  switch (event->type()) {
    case QEvent::Show:
      if (!event->spontaneous() && !framing_.isValid()) framing_.start();
      break;
    case QEvent::Move:
    case QEvent::Resize:
      if (framing_.isValid() && framing_.elapsed() < 3000 && frameGeometry() != geometry()) {
        framing_ = QElapsedTimer();
        keepOnScreen();
      }
      break;
    default:
      break;
  }
  return handled;
}

void TMWMain::FormDestroy() {
  try {
    WriteSettings();
  } catch (const std::exception& error) {
    showApplicationError(QString::fromUtf8(error.what()));
  }
}

// ---- Key handling ----

void TMWMain::FormKeyDown(QKeyEvent* event) {
  // Enter runs Scan whatever the modifiers and whatever the Scan button's state; the key then
  // goes on to the focused control.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) SpeedButtonStartClick();
}

void TMWMain::closeEvent(QCloseEvent* event) {
  // Closing stops a running walk as Exit does, so the program ends without finishing it.
  AbortRequested = true;
  event->accept();
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// ---- Status line and list ----

void TMWMain::ShowIdleStatus() {
  pump_->showText(uiText(IdleStatusText));
  ui_->StatusBar->announceNow();  // a run has ended
}

void TMWMain::syncList() {
  model_->syncAppended();
  ShowCount(ui_->Label3D7, found_.size(), formats_);
}

void TMWMain::ShowCounters() {
  ListBoxFoundFilesClick();
  ShowCount(ui_->Label3D7, found_.size(), formats_);
}

void TMWMain::ListBoxFoundFilesClick() {
  const std::size_t marked = found_.markedCount();
  SpeedButtonDelete->setEnabled(marked >= 1);
  ShowCount(ui_->Label3D8, marked, formats_);
  ShowKilobytes(ui_->Label3D9, found_.markedBytes(), formats_);
}

// ---- Scan commands ----

void TMWMain::setScanningToolbar() {
  SpeedButtonAbout->setEnabled(false);
  SpeedButtonExit->setEnabled(false);
  SpeedButton1->setEnabled(false);
  SpeedButtonStart->setEnabled(false);
  SpeedButtonAbort->setEnabled(true);
  SpeedButtonDelete->setEnabled(false);
}

void TMWMain::startScanCommand() {
  setScanningToolbar();
  found_.clear();
  syncList();
  ui_->Label3D7->setText(QStringLiteral("0"));
  ui_->Label3D8->setText(QStringLiteral("0"));
  ui_->Label3D9->setText(QStringLiteral("0"));
  AbortRequested = false;
  unreadDirectories_ = 0;
  // The first file of a scan always lets messages run.
  pump_->restart();
}

// The toolbar back in its resting state; Delete is each command's own business.
void TMWMain::finishScanCommand() {
  syncList();
  SpeedButtonAbort->setEnabled(false);
  SpeedButton1->setEnabled(true);
  SpeedButtonAbout->setEnabled(true);
  SpeedButtonExit->setEnabled(true);
  SpeedButtonStart->setEnabled(true);
}

// A scan that missed part of the tree says so, in place of the rights notice, until the next.
void TMWMain::ShowScanEndStatus() {
  if (unreadDirectories_ == 0) {
    ShowIdleStatus();
    return;
  }
  if (unreadDirectories_ == 1) {
    pump_->showText(uiText("  1 Verzeichnis konnte nicht vollst\u00e4ndig gelesen werden"));
  } else {
    pump_->showText(uiText("  " + std::to_string(unreadDirectories_) +
                           " Verzeichnisse konnten nicht vollst\u00e4ndig gelesen werden"));
  }
  ui_->StatusBar->announceNow();  // a screen reader hears what the scan missed as it ends
}

void TMWMain::completeStart() {
  if (startCompleted_) return;
  startCompleted_ = true;
  // Looking the icon up in the icon theme costs more than the whole list and panel.
  setWindowIcon(ProgramIcon());
  if (!AboutBox) AboutBox = new TAboutBox(this);
  if (!Form3) Form3 = new TForm3(this);
}

void TMWMain::ScanDirectory(const std::string& directory) {
  completeStart();  // the filter dialog holds the selection
  const mosswick::FilterSelection* selection = seams_.filterSelection;
  if (!selection)
    selection = Form3 ? static_cast<const mosswick::FilterSelection*>(Form3) : &fallbackSelection_;
  mosswick::ScanContext context{*walkHost_, *selection, found_};
  unreadDirectories_ += mosswick::ScanDirectory(directory, context);
}

void TMWMain::SpeedButtonStartClick() {
  guarded([&] {
    startScanCommand();
    ScanDirectory(StartDir);
    finishScanCommand();
    ShowScanEndStatus();
    ReclaimLostActivation(this);
    ListBoxFoundFiles->setFocus();
    // The list gets an Up key: on a fresh list its first entry becomes marked.
    if (found_.markedCount() == 0) ListBoxFoundFiles->markCaretEntry();
  });
}

void TMWMain::SpeedButtonAbortClick() {
  guarded([&] {
    SpeedButtonAbort->setEnabled(false);
    SpeedButtonStart->setEnabled(true);
    AbortRequested = true;
  });
}

void TMWMain::AlleFestplattenscannen1Click() {
  guarded([&] {
    try {
      startScanCommand();
      // Every fixed disk is walked; after an abort each further walk returns at once.
      for (const std::string& root : seams_.fixedDiskRoots()) ScanDirectory(root);
    } catch (...) {
      syncList();
      pump_->flushStatus();
      ui_->StatusBar->announceNow();
      mosswick::MessageDialogSpec failure;
      failure.text = "Fehler ";
      failure.caption = kApplicationTitle;
      failure.icon = mosswick::DialogIcon::None;
      failure.buttons = mosswick::ButtonOk;
      failure.place = mosswick::DialogPlace::ScreenCentre;
      showMessageDialog(failure, this);
      return;
    }
    finishScanCommand();
    SpeedButtonDelete->setEnabled(true);
    ShowScanEndStatus();
  });
}

void TMWMain::SpeedButton3Click() {
  guarded([&] {
    const QString chosen = seams_.chooseFolder(this, uiText(kFolderBrowserTitle));
    ReclaimLostActivation(this);
    if (!chosen.isEmpty()) StartDir = QFile::encodeName(chosen).toStdString();
    if (StartDir.empty() || StartDir.back() != '/') StartDir += '/';
    if (!chosen.isEmpty()) SpeedButtonStartClick();
  });
}

void TMWMain::DriveCombo1Change() {
  guarded([&] {
    const QByteArray root = ui_->DriveCombo1->currentData().toByteArray();
    if (!root.isEmpty()) StartDir = root.toStdString();
  });
}

// ---- Deleting ----

void TMWMain::DeleteMarkedFiles() {
  syncList();
  mosswick::DeleteMarkedFiles(found_, *deletionHost_);
  ui_->StatusBar->announceNow();  // a run stopped at a failure leaves its text standing
}

void TMWMain::DeleteAllFiles() {
  syncList();
  mosswick::DeleteAllFiles(found_, *deletionHost_);
  ui_->StatusBar->announceNow();
}

void TMWMain::SpeedButtonDeleteClick() {
  guarded([&] { DeleteMarkedFiles(); });
}

void TMWMain::ListBoxFoundFilesDblClick() {
  guarded([&] { DeleteMarkedFiles(); });
}

void TMWMain::ListBoxFoundFilesEndDrag() {
  guarded([&] { DeleteMarkedFiles(); });
}

void TMWMain::AlleDateienlschen1Click() {
  guarded([&] { DeleteAllFiles(); });
}

// ---- Other commands ----

void TMWMain::ResetColumnWidths() {
  ui_->HeaderLBFound->ResetColumnWidths();
}

void TMWMain::SpeedButtonDefSectionWidthClick() {
  guarded([&] { ResetColumnWidths(); });
}

void TMWMain::SpeedButton1Click() {
  guarded([&] {
    completeStart();
    if (Form3) Form3->exec();
  });
}

void TMWMain::SpeedButtonAboutClick() {
  guarded([&] {
    completeStart();
    if (AboutBox) AboutBox->exec();
  });
}

void TMWMain::SpeedButtonExitClick() {
  guarded([&] {
    AbortRequested = true;
    // Posted: the loop ends once the running command, if any, has returned.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  });
}

void TMWMain::Explorer1Click() {
  guarded([&] { SystemCommands(*seams_.launcher).startExplorer(this); });
}

void TMWMain::Scandisk1Click() {
  guarded([&] { SystemCommands(*seams_.launcher).startScandisk(this); });
}

void TMWMain::Defrag1Click() {
  guarded([&] { SystemCommands(*seams_.launcher).startDefrag(this); });
}

void TMWMain::Hilfe2Click() {
  guarded([&] { OpenHelpContents(this); });
}

void TMWMain::QuarnexWebsite1Click() {
  guarded([&] { SystemCommands(*seams_.launcher).openMakerWebsite(this); });
}

QMenu* TMWMain::createPopupMenu() {
  // No popup of Qt's own with a second toolbar switch beside "&Symbolleiste".
  return nullptr;
}

void TMWMain::symClick() {
  // The menu has already reversed the check mark; the toolbar follows it, back where it was.
  guarded([&] { Toolbar->setVisible(sym->isChecked()); });
}

void TMWMain::ToolbarClose() {
  sym->setChecked(false);
}
