// The main window's controls, placed by hand where the design puts them.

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
#include "widgets/UiColours.h"
#include "widgets/UiFonts.h"
#include "widgets/UiText.h"
#include "widgets/WindowPictures.h"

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
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(captionFont);
    // Letters shared with a menu title go to the menu. The others work from the main window
    // also while the toolbar floats as a window of its own.
    if (!ownAccelerator) {
      button->setShortcut(QKeySequence());
    } else {
      auto* fromMainWindow = new QShortcut(QKeySequence::mnemonic(button->text()), this);
      fromMainWindow->setEnabled(false);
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

void TMWMain::buildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");
  auto menu = [&](QMenu* parentMenu, const char* name, const char* caption) {
    QMenu* result =
        parentMenu ? parentMenu->addMenu(uiText(caption)) : bar->addMenu(uiText(caption));
    result->setObjectName(name);
    result->menuAction()->setObjectName(QString::fromLatin1(name) + "Item");
    return result;
  };
  auto item = [&](QMenu* owner, const char* name, const char* caption, const QKeySequence& key,
                  int picture, void (TMWMain::*handler)()) {
    auto* action = new QAction(uiText(caption), this);
    action->setObjectName(name);
    action->setShortcut(key);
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
  sym = item(A1, "sym", "&Symbolleiste", {}, -1, &TMWMain::symClick);
  sym->setCheckable(true);
  sym->setChecked(true);
  separator(A1, "N4");
  Headderwiederherstellen1 =
      item(A1, "Headderwiederherstellen1", "Spaltengr\u00f6\u00dfe  &wiederherstellen",
           QKeySequence(Qt::CTRL | Qt::Key_W), -1, &TMWMain::SpeedButtonDefSectionWidthClick);

  Hilfe1 = menu(nullptr, "Hilfe1", "&Hilfe");
  Hilfe2 = item(Hilfe1, "Hilfe2", "&I&nhalt", QKeySequence(Qt::Key_F1), 4, &TMWMain::Hilfe2Click);
  separator(Hilfe1, "N2");
  InfoUeber1 =
      item(Hilfe1, "InfoUeber1", "&Info \u00fcber...", {}, 5, &TMWMain::SpeedButtonAboutClick);
  QuarnexWebsite1 =
      item(Hilfe1, "QuarnexWebsite1", "Quarnex &Website", {}, -1, &TMWMain::QuarnexWebsite1Click);
}

void TMWMain::buildClientArea() {
  Panel3 = new QFrame(this);
  Panel3->setObjectName("Panel3");
  Panel3->setFrameStyle(QFrame::Box | QFrame::Plain);
  Panel3->setLineWidth(1);
  setCentralWidget(Panel3);
  // At the smallest window the list and the status line may shrink to nothing below the
  // toolbar's band; they are cut at the window's edge, never laid over each other.
  Panel3->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

  // The list area: header and result list on gray.
  Panel1 = new QFrame(Panel3);
  Panel1->setObjectName("Panel1");
  Panel1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setAutoFillBackground(true);
  QPalette gray = Panel1->palette();
  gray.setColor(QPalette::Window, DesignedGround());
  Panel1->setPalette(gray);
  HeaderLBFound = new ColumnHeader(Panel1);
  HeaderLBFound->setObjectName("HeaderLBFound");
  ListBoxFoundFiles = new FoundFilesView(found_, formats_, HeaderLBFound, Panel1);
  ListBoxFoundFiles->setObjectName("ListBoxFoundFiles");
  model_ = ListBoxFoundFiles->foundModel();
  auto* listLayout = new QVBoxLayout(Panel1);
  listLayout->setContentsMargins(1, 1, 1, 1);
  listLayout->setSpacing(0);
  listLayout->addWidget(HeaderLBFound);
  listLayout->addWidget(ListBoxFoundFiles, 1);
  connect(ListBoxFoundFiles, &FoundFilesView::marksChanged, this, &TMWMain::ListBoxFoundFilesClick);
  connect(ListBoxFoundFiles, &FoundFilesView::deleteRequested, this,
          &TMWMain::ListBoxFoundFilesDblClick);

  // The information panel, laid out at fixed places as designed.
  PanelFileInfo = new QFrame(Panel3);
  PanelFileInfo->setObjectName("PanelFileInfo");
  PanelFileInfo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  PanelFileInfo->setFixedWidth(177);
  PanelFileInfo->setFont(ClassicUiFont(11));

  DriveCombo1 = new QComboBox(PanelFileInfo);
  DriveCombo1->setObjectName("DriveCombo1");
  DriveCombo1->setGeometry(8, 8, 161, 22);
  QPalette comboPalette = DriveCombo1->palette();
  for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
    comboPalette.setColor(role, DesignedGround());
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
    comboPalette.setColor(role, DesignedInk());
  // Styles draw a button's face lighter than its colour (Fusion by up to a fifth).
  comboPalette.setColor(QPalette::Button, DesignedGround().darker(130));
  DriveCombo1->setPalette(comboPalette);
  // Screen readers on Linux read a combo box's value as its name and its label beside it: the
  // design shows none, so the label is there for them alone.
  auto* driveLabel = new QLabel(uiText("Laufwerk"), PanelFileInfo);
  driveLabel->setObjectName("LabelDrive");
  driveLabel->setBuddy(DriveCombo1);
  driveLabel->hide();
  DriveCombo1->view()->setAccessibleName(driveLabel->text());
  fillDriveCombo();
  keepCurrentDriveSelected(DriveCombo1);
  connect(DriveCombo1, &QComboBox::currentIndexChanged, this, &TMWMain::DriveCombo1Change);

  CheckBox1 = new QCheckBox(uiText("L\u00f6schen mit Abfrage"), PanelFileInfo);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->setGeometry(8, 38, 161, 20);
  CheckBox1->setChecked(true);

  SpeedButton3 = new QToolButton(PanelFileInfo);
  SpeedButton3->setObjectName("SpeedButton3");
  SpeedButton3->setText(uiText("Verzeichnis scannen"));
  SpeedButton3->setIcon(ToolbarButtonPicture(ToolbarPicture::ScanFolder));
  SpeedButton3->setIconSize(QSize(16, 16));
  SpeedButton3->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  SpeedButton3->setAutoRaise(true);
  SpeedButton3->setFocusPolicy(Qt::NoFocus);
  SpeedButton3->setGeometry(8, 64, 161, 25);
  connect(SpeedButton3, &QToolButton::clicked, this, &TMWMain::SpeedButton3Click);

  Bevel1 = new QFrame(PanelFileInfo);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  Bevel1->setGeometry(8, 96, 161, 4);

  auto caption = [&](const char* name, const char* words, int top, int height) {
    auto* label = new QLabel(uiText(words), PanelFileInfo);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setGeometry(8, top, 112, height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
  };
  auto counter = [&](const char* name, int top) {
    auto* label = new QLabel(QStringLiteral("0"), PanelFileInfo);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Fixed geometry: a new number needs no layout.
    label->setGeometry(104, top, 65, 16);
    label->setFixedSize(65, 16);
    return label;
  };
  caption("Label1", "Dateien gefunden:", 108, 16);
  Label3D7 = counter("Label3D7", 108);
  caption("Label2", "Dateien markiert:", 128, 16);
  Label3D8 = counter("Label3D8", 128);
  caption("Label3", "Gr\u00f6\u00dfe der markierten Dateien in (KB):", 148, 32);
  Label3D9 = counter("Label3D9", 162);

  Panel2 = new QFrame(PanelFileInfo);
  Panel2->setObjectName("Panel2");
  Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel2->setAutoFillBackground(true);
  Panel2->setPalette(gray);
  Panel2->setGeometry(14, 192, 149, 73);
  Label4 = new QLabel(uiText("L\u00f6schen per Drag and Drop"), Panel2);
  Label4->setObjectName("Label4");
  QPalette white = Label4->palette();
  white.setColor(QPalette::WindowText, DesignedInk());
  Label4->setPalette(white);
  Label4->setGeometry(9, 8, 138, 16);
  const QPixmap bin = WasteBinPicture(Panel2->devicePixelRatioF());
  int left = 26;
  for (QLabel** image : {&Image1, &Image2, &Image3}) {
    *image = new QLabel(Panel2);
    (*image)->setPixmap(bin);
    (*image)->setGeometry(left, 32, 32, 32);
    left += 32;
  }
  Image1->setObjectName("Image1");
  Image2->setObjectName("Image2");
  Image3->setObjectName("Image3");
  ImageTrash = new TrashDropTarget(found_, Panel2);
  ImageTrash->setObjectName("ImageTrash");
  ImageTrash->setToolTip(uiText("Drag and Drop"));
  ImageTrash->setAccessibleName(Label4->text());
  connect(ImageTrash, &TrashDropTarget::dropped, this, &TMWMain::ListBoxFoundFilesEndDrag);

  auto* hiddenPanel = new QWidget(Panel3);
  hiddenPanel->setObjectName("PanelHidden");
  hiddenPanel->hide();
  SpeedButtonDefSectionWidth = new QToolButton(hiddenPanel);
  SpeedButtonDefSectionWidth->setObjectName("SpeedButtonDefSectionWidth");
  SpeedButtonDefSectionWidth->setToolTip(uiText("Standardbreite"));
  SpeedButtonDefSectionWidth->setAccessibleName(SpeedButtonDefSectionWidth->toolTip());
  connect(SpeedButtonDefSectionWidth, &QToolButton::clicked, this,
          &TMWMain::SpeedButtonDefSectionWidthClick);

  StatusBar = new StatusLine(Panel3);
  StatusBar->setObjectName("StatusBar");

  auto* upper = new QHBoxLayout;
  upper->setContentsMargins(0, 0, 0, 0);
  upper->setSpacing(0);
  upper->addWidget(Panel1, 1);
  upper->addWidget(PanelFileInfo);
  auto* layout = new QVBoxLayout(Panel3);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  layout->addLayout(upper, 1);
  layout->addWidget(StatusBar);
}

void TMWMain::fillDriveCombo() {
  for (const mosswick::Drive& drive : desktopSeams().drives()) {
    QString caption = QFile::decodeName(QByteArray::fromStdString(drive.root));
    if (!drive.label.empty())
      caption += QStringLiteral("  [%1]").arg(QString::fromStdString(drive.label));
    DriveCombo1->addItem(DrivePicture(drive.kind), caption, QByteArray::fromStdString(drive.root));
  }
}
