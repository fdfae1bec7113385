#include "app/AppWindows.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLibraryInfo>
#include <QLocale>
#include <QSessionManager>
#include <QThreadPool>
#include <QTranslator>

#include <exception>
#include <utility>

#include "aboutbox/Unit1.h"
#include "app/AccessibleInterfaces.h"
#include "app/TerminationSignals.h"
#include "filterdialog/Unit3.h"
#include "mainwindow/Main.h"
#include "widgets/UiFonts.h"
#include "widgets/WindowPictures.h"

void SetUpApplication(QApplication& app) {
  // The title is the program's own: Qt's display name would be appended to every window's
  // title on X11 and Wayland ("Filterauswahl — Mosswick 1.2"), so it is left unset.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // The desktop entry's name, which Wayland's app id must match for the desktop's icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(MOSSWICK_DESKTOP_ID));
  // Before any window: faces are chosen when first painted, and the main window is painted
  // before the windows that would otherwise install them are made.
  InstallUiFontStandIns();
  // Before any window too: an object's interface is made once, when first asked for.
  InstallAccessibleInterfaces();
  // What every thread shares and sets up once: the font database with the fallbacks of the
  // faces the main window shows, and the image readers. A pool thread sets them up while this
  // one builds the window and waits for the display and the session bus; the first text
  // measured and the first picture read find them ready (or wait for them under Qt's own
  // locks). The pool is waited for when the application ends.
  QThreadPool::globalInstance()->start([] {
    for (const QFont& face : {QApplication::font(), ClassicUiFont(11), ArialUiFont(13)})
      QFontMetrics(face).height();
    PreparePictureReading();
  });
  // Qt's own texts in German: key names and standard dialogs (qtbase), the help window's
  // search and index (qt_help).
  static QTranslator qtTexts[2];
  static bool installed = false;
  const char* const catalogues[] = {"qtbase", "qt_help"};
  for (int i = 0; i < 2 && !installed; ++i) {
    if (qtTexts[i].load(QLocale(QLocale::German), QString::fromLatin1(catalogues[i]),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      app.installTranslator(&qtTexts[i]);
  }
  installed = true;
  // The session may end the program without a further word once the log-out goes on.
  static QMetaObject::Connection saving;
  QObject::disconnect(saving);
  saving = QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                            [](QSessionManager&) { SaveSettingsNow(); });
}

void CreateApplicationWindows(DesktopSeams seams) {
  seams.endSignalled = &TerminationSignals::arrived;
  MWMain = new TMWMain(std::move(seams));
  MWMain->completeStart();
}

namespace {

// Completes the start once the main window has been painted for the first time.
class AfterFirstPaint : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      // Queued: the painted window reaches the screen first.
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (MWMain) MWMain->completeStart();
            deleteLater();
          },
          Qt::QueuedConnection);
    }
    return false;
  }
};

}  // namespace

void ShowApplicationWindows() {
  DesktopSeams desktop;
  desktop.endSignalled = &TerminationSignals::arrived;
  MWMain = new TMWMain(std::move(desktop));
  MWMain->installEventFilter(new AfterFirstPaint(MWMain));
  MWMain->show();
}

void DestroyApplicationWindows() {
  delete Form3;
  Form3 = nullptr;
  delete AboutBox;
  AboutBox = nullptr;
  delete MWMain;
  MWMain = nullptr;
}

void EndAsExitDoes() {
  if (MWMain) MWMain->SpeedButtonExitClick();
}

void SaveSettingsNow() {
  try {
    if (Form3) Form3->WriteSettings();
    if (MWMain) MWMain->WriteSettings();
  } catch (const std::exception&) {
    // Reported when the windows go and write again.
  }
}
