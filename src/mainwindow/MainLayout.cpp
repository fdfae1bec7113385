// The main window's toolbar and menu, and what the form of its client area cannot say.

#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolButton>

#include "mainwindow/Main.h"
#include "mainwindow/MenuItemNames.h"
#include "mainwindow/StatusLine.h"
#include "mainwindow/ToolbarDock.h"
#include "mainwindow/TrashDropTarget.h"
#include "mainwindow/accessibility/MainWindowAccessibility.h"
#include "resultlist/ColumnHeader.h"
#include "resultlist/FoundFilesView.h"
#include "ui_Main.h"
#include "widgets/MessageDialogBox.h"
#include "widgets/UiColours.h"
#include "widgets/UiFonts.h"
#include "widgets/UiText.h"
#include "widgets/WindowPictures.h"

// Adds the buttons and separators in the order they are to stand, then connects them. Every
// button's handler also serves a menu entry in buildMenu, so changing one changes both.
void TMWMain::buildToolbar() {
  Toolbar = new ToolbarDock(uiText("Symbolleiste"), this);
  Toolbar->setObjectName("Toolbar");
  QFont captionFont = ClassicUiFont(11);
  auto makeButton = [&](const char* name, const char* caption, const char* hint,
                        ToolbarPicture picture, bool ownAccelerator) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(uiText(caption));
    button->setToolTip(uiText(hint));
    button->setIcon(ToolbarButtonPicture(picture));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFixedSize(56, 50);
    // Without focus a click leaves the keyboard where it was, for instance in the result list.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(captionFont);
    // Letters shared with a menu title go to the menu. The others work from the main window
    // also while the toolbar floats as a window of its own.
    if (!ownAccelerator) {
      // setText has already made a shortcut of the marked letter, so this must come after it.
      // Alt+A, Alt+O, Alt+H and Alt+B belong to the menu titles; with two takers Qt would call the
      // key ambiguous and neither would answer.
      button->setShortcut(QKeySequence());
    } else {
      // "&Scan" gives Alt+S. While the toolbar is docked the button's own shortcut serves the main
      // window, and a second one on the same key would be ambiguous, so this one starts disabled.
      // topLevelChanged passes true on floating and false on docking, which switches it on and
      // off.
      auto* fromMainWindow = new QShortcut(QKeySequence::mnemonic(button->text()), this);
      fromMainWindow->setEnabled(false);
      // The shortcut belongs to the main window and fires whatever the button's state, so the
      // handler checks for itself that the toolbar is shown and the button enabled. animateClick
      // then leads to the same clicked signal as the mouse.
      connect(fromMainWindow, &QShortcut::activated, button, [this, button] {
        if (Toolbar->isVisible() && button->isEnabled()) button->animateClick();
      });
      connect(Toolbar, &QDockWidget::topLevelChanged, fromMainWindow, &QShortcut::setEnabled);
    }
    Toolbar->addButton(button);
    return button;
  };
  SpeedButtonStart =
      makeButton("SpeedButtonStart", "&Scan", "Scan starten", ToolbarPicture::Scan, true);
  SpeedButtonAbort =
      makeButton("SpeedButtonAbort", "&Abbrechen", "Scan abbrechen", ToolbarPicture::Abort, false);
  Toolbar->addSeparator()->setObjectName("ToolbarSep971");
  SpeedButtonDelete = makeButton("SpeedButtonDelete", "&L\u00f6schen",
                                 "Markierte Dateien l\u00f6schen", ToolbarPicture::Delete, true);
  Toolbar->addSeparator()->setObjectName("ToolbarSep972");
  SpeedButton1 =
      makeButton("SpeedButton1", "&Optionen", "Filter Auswahl", ToolbarPicture::Options, false);
  Toolbar->addSeparator()->setObjectName("ToolbarSep973");
  SpeedButtonAbout =
      makeButton("SpeedButtonAbout", "&Hilfe", "Hilfe zu Mosswick ", ToolbarPicture::Help, false);
  Toolbar->addSeparator()->setObjectName("ToolbarSep974");
  SpeedButtonExit =
      makeButton("SpeedButtonExit", "&Beenden", "Beenden", ToolbarPicture::Exit, false);
  SpeedButtonAbort->setEnabled(false);

  connect(SpeedButtonStart, &QToolButton::clicked, this, &TMWMain::SpeedButtonStartClick);
  connect(SpeedButtonAbort, &QToolButton::clicked, this, &TMWMain::SpeedButtonAbortClick);
  connect(SpeedButtonDelete, &QToolButton::clicked, this, &TMWMain::SpeedButtonDeleteClick);
  connect(SpeedButton1, &QToolButton::clicked, this, &TMWMain::SpeedButton1Click);
  connect(SpeedButtonAbout, &QToolButton::clicked, this, &TMWMain::Hilfe2Click);
  connect(SpeedButtonExit, &QToolButton::clicked, this, &TMWMain::SpeedButtonExitClick);
  connect(Toolbar, &ToolbarDock::closedByUser, this, &TMWMain::ToolbarClose);

  addDockWidget(Dock971, Toolbar);
}

// Builds the bar's five menus in the order they show. The letters marked in their titles count for
// the whole window: D, B, O, A and H are taken here, S and L by the toolbar, so a new title needs
// another letter.
void TMWMain::buildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");
  auto menu = [&](QMenu* parentMenu, const char* name, const char* caption) {
    QMenu* result =
        parentMenu ? parentMenu->addMenu(uiText(caption)) : bar->addMenu(uiText(caption));
    result->setObjectName(name);
    // A menu and the action that stands for it are two objects; "Datei1" and "Datei1Item" keep
    // them apart in a search by name.
    result->menuAction()->setObjectName(QString::fromLatin1(name) + "Item");
    return result;
  };
  auto item = [&](QMenu* owner, const char* name, const char* caption, const QKeySequence& key,
                  int picture, void (TMWMain::*handler)()) {
    // The window owns the action, because adding it to a menu only lists it there. An empty key
    // means no shortcut.
    auto* action = new QAction(uiText(caption), this);
    action->setObjectName(name);
    action->setShortcut(key);
    // 0 is a picture too, used by Suchlaufstarten1, so only a negative number such as -1 means
    // none.
    if (picture >= 0) action->setIcon(MenuPicture(picture));
    connect(action, &QAction::triggered, this, handler);
    owner->addAction(action);
    return action;
  };
  auto separator = [&](QMenu* owner, const char* name) {
    owner->addSeparator()->setObjectName(name);
  };

  Datei1 = menu(nullptr, "Datei1", "&Datei");
  Systemtools1 = menu(Datei1, "Systemtools1", "Systemtools");
  Explorer1 = item(Systemtools1, "Explorer1", "&Explorer", {}, 7, &TMWMain::Explorer1Click);
  Scandisk1 = item(Systemtools1, "Scandisk1", "&Scandisk", {}, 8, &TMWMain::Scandisk1Click);
  Defrag1 = item(Systemtools1, "Defrag1", "&Defrag", {}, 9, &TMWMain::Defrag1Click);
  separator(Datei1, "N5");
  Beenden1 = item(Datei1, "Beenden1", "&Beenden", QKeySequence(Qt::ALT | Qt::Key_F4), 10,
                  &TMWMain::SpeedButtonExitClick);

  Trash1 = menu(nullptr, "Trash1", "&Bearbeiten");
  Suchlaufstarten1 = item(Trash1, "Suchlaufstarten1", "&Scan starten", QKeySequence(Qt::Key_F2), 0,
                          &TMWMain::SpeedButtonStartClick);
  Suchlaufabbrechen1 = item(Trash1, "Suchlaufabbrechen1", "Scan &abbrechen",
                            QKeySequence(Qt::Key_Escape), 1, &TMWMain::SpeedButtonAbortClick);
  separator(Trash1, "N3");
  ScaninOrdnerstarten1 = item(Trash1, "ScaninOrdnerstarten1", "Verzeichnis s&cannen",
                              QKeySequence(Qt::CTRL | Qt::Key_V), 6, &TMWMain::SpeedButton3Click);
  separator(Trash1, "N6");
  AlleFestplattenscannen1 =
      item(Trash1, "AlleFestplattenscannen1", "Alle Fest&platten scannen",
           QKeySequence(Qt::CTRL | Qt::Key_A), -1, &TMWMain::AlleFestplattenscannen1Click);
  separator(Trash1, "N1");
  MarkierteDateienloeschen1 =
      item(Trash1, "MarkierteDateienloeschen1", "&Markierte Dateien l\u00f6schen",
           QKeySequence(Qt::Key_Delete), 3, &TMWMain::SpeedButtonDeleteClick);
  AlleDateienlschen1 = item(Trash1, "AlleDateienlschen1", "Alle &Dateien l\u00f6schen (vorsicht)",
                            {}, -1, &TMWMain::AlleDateienlschen1Click);

  Optionen1 = menu(nullptr, "Optionen1", "&Optionen");
  Filterauswahl1 = item(Optionen1, "Filterauswahl1", "&Filterauswahl",
                        QKeySequence(Qt::CTRL | Qt::Key_F), 2, &TMWMain::SpeedButton1Click);

  A1 = menu(nullptr, "A1", "&Ansicht");
  // triggered comes from the user's click or key and not from setChecked, so code can set the tick
  // without running symClick. Qt flips the tick before it emits triggered.
  sym = item(A1, "sym", "&Symbolleiste", {}, -1, &TMWMain::symClick);
  sym->setCheckable(true);
  sym->setChecked(true);
  separator(A1, "N4");
  Headderwiederherstellen1 =
      item(A1, "Headderwiederherstellen1", "Spaltengr\u00f6\u00dfe  &wiederherstellen",
           QKeySequence(Qt::CTRL | Qt::Key_W), -1, &TMWMain::SpeedButtonDefSectionWidthClick);

  Hilfe1 = menu(nullptr, "Hilfe1", "&Hilfe");
  // The one caption here with two markers, the case MenuItemAccessibleFactory picks out so that it
  // reads "Inhalt".
  Hilfe2 = item(Hilfe1, "Hilfe2", "&I&nhalt", QKeySequence(Qt::Key_F1), 4, &TMWMain::Hilfe2Click);
  separator(Hilfe1, "N2");
  InfoUeber1 =
      item(Hilfe1, "InfoUeber1", "&Info \u00fcber...", {}, 5, &TMWMain::SpeedButtonAboutClick);
  QuarnexWebsite1 =
      item(Hilfe1, "QuarnexWebsite1", "Quarnex &Website", {}, -1, &TMWMain::QuarnexWebsite1Click);
}

// Works on the controls the form has made, so ui_ must be set up first. model_ is null and
// ListBoxFoundFiles unset until they are made here; whatever uses the list has to come later.
void TMWMain::completeClientArea() {
  setWindowTitle(QString::fromUtf8(kApplicationTitle));  // the message boxes' caption too

  // The information panel's face was designed in pixels, which a form cannot say.
  ui_->PanelFileInfo->setFont(ClassicUiFont(11));

  // The list area: header and result list on gray.
  QPalette gray = ui_->Panel1->palette();
  // Starting from the panel's own palette changes the ground and keeps the other colours. Panel2
  // gets this same palette further down.
  gray.setColor(QPalette::Window, DesignedGround());
  ui_->Panel1->setPalette(gray);
  ListBoxFoundFiles = new FoundFilesView(found_, formats_, ui_->HeaderLBFound, ui_->Panel1);
  ListBoxFoundFiles->setObjectName("ListBoxFoundFiles");
  model_ = ListBoxFoundFiles->foundModel();
  ui_->Panel1Layout->addWidget(ListBoxFoundFiles, 1);
  // Made after the form's controls: Tab goes from the list to the drive selector and the check
  // box, in the order they are laid out.
  setTabOrder(ListBoxFoundFiles, ui_->DriveCombo1);
  // The chain must be built from the front: setTabOrder moves its second widget behind its first,
  // so with the two calls swapped DriveCombo1 would move to the list and leave CheckBox1 behind.
  setTabOrder(ui_->DriveCombo1, ui_->CheckBox1);
  connect(ListBoxFoundFiles, &FoundFilesView::marksChanged, this, &TMWMain::ListBoxFoundFilesClick);
  connect(ListBoxFoundFiles, &FoundFilesView::deleteRequested, this,
          &TMWMain::ListBoxFoundFilesDblClick);

  QPalette comboPalette = ui_->DriveCombo1->palette();
  // Button is set here as well and replaced below, so the darker shade has to come after this
  // loop. darker(130) divides the colour's HSV value by 1.3: a value of 208 becomes 160.
  for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
    comboPalette.setColor(role, DesignedGround());
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
    comboPalette.setColor(role, DesignedInk());
  // Styles draw a button's face lighter than its colour (Fusion by up to a fifth).
  comboPalette.setColor(QPalette::Button, DesignedGround().darker(130));
  ui_->DriveCombo1->setPalette(comboPalette);
  // Screen readers on Linux read a combo box's value as its name and its label beside it: the
  // design shows none, so the hidden LabelDrive is there for them alone.
  ui_->DriveCombo1->view()->setAccessibleName(ui_->LabelDrive->text());
  // Filled before currentIndexChanged is connected: the first item added to an empty combo box
  // becomes current, index -1 to 0, and the signal would run DriveCombo1Change while the window is
  // still being put together.
  fillDriveCombo();
  keepCurrentDriveSelected(ui_->DriveCombo1);
  connect(ui_->DriveCombo1, &QComboBox::currentIndexChanged, this, &TMWMain::DriveCombo1Change);

  ui_->SpeedButton3->setIcon(ToolbarButtonPicture(ToolbarPicture::ScanFolder));
  connect(ui_->SpeedButton3, &QToolButton::clicked, this, &TMWMain::SpeedButton3Click);

  ui_->Panel2->setPalette(gray);
  QPalette white = ui_->Label4->palette();
  white.setColor(QPalette::WindowText, DesignedInk());
  ui_->Label4->setPalette(white);
  const QPixmap bin = WasteBinPicture(ui_->Panel2->devicePixelRatioF());
  for (QLabel* image : {ui_->Image1, ui_->Image2, ui_->Image3}) image->setPixmap(bin);
  ImageTrash = new TrashDropTarget(found_, ui_->Panel2);
  ImageTrash->setAccessibleName(ui_->Label4->text());
  connect(ImageTrash, &TrashDropTarget::dropped, this, &TMWMain::ListBoxFoundFilesEndDrag);

  connect(ui_->SpeedButtonDefSectionWidth, &QToolButton::clicked, this,
          &TMWMain::SpeedButtonDefSectionWidthClick);
}

// Appends one entry for each drive the seams report and clears nothing, so a second call would
// list them twice. With no drives the box stays empty at index -1.
void TMWMain::fillDriveCombo() {
  for (const mosswick::Drive& drive : seams_.drives()) {
    // The root is kept twice: decoded for display, and as untouched bytes in the item's data,
    // because a name that is not valid in the system's encoding would not survive decoding and
    // encoding again.
    QString caption = QFile::decodeName(QByteArray::fromStdString(drive.root));
    // Root /mnt/data with label BACKUP shows as "/mnt/data  [BACKUP]"; without a label the root
    // stands alone.
    if (!drive.label.empty())
      caption += QStringLiteral("  [%1]").arg(QString::fromStdString(drive.label));
    ui_->DriveCombo1->addItem(DrivePicture(drive.kind), caption,
                              QByteArray::fromStdString(drive.root));
  }
}
