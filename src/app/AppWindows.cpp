#include "app/AppWindows.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSessionManager>
#include <QTranslator>

#include <exception>

#include "aboutbox/Unit1.h"
#include "filterdialog/Unit3.h"
#include "mainwindow/Main.h"

void SetUpApplication(QApplication& app) {
  QApplication::setApplicationDisplayName(QStringLiteral("Mosswick 1.2"));
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  static QTranslator qtTexts;
  if (qtTexts.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&qtTexts);
  // The session may end the program without a further word once the log-out goes on.
  static QMetaObject::Connection saving;
  QObject::disconnect(saving);
  saving = QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                            [](QSessionManager&) { SaveSettingsNow(); });
}

void CreateApplicationWindows() {
  MWMain = new TMWMain;
  AboutBox = new TAboutBox(MWMain);
  Form3 = new TForm3(MWMain);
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
