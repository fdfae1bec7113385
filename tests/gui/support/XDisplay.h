#pragma once
// For the tests on a real X display with a window manager (on-display.sh openbox): the
// program's windows made as at its start, and what the X server tells about them.

#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "app/AppWindows.h"
#include "mainwindow/Main.h"

// The program set up and its windows made as at its start, the main window shown; the caller
// waits for it as its test needs (exposed, or active under the window manager).
inline void ShowMainWindowOnXDisplay() {
  QVERIFY2(QGuiApplication::platformName() == "xcb", "runs on an X display (xvfb-run)");
  SetUpApplication(*qApp);
  CreateApplicationWindows();
  MWMain->show();
}

// What xprop prints for the arguments (UTF-8 texts as they are), trimmed; a null string where
// it failed.
inline QString XPropertyLine(const QStringList& arguments) {
  QProcess xprop;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("LC_ALL", "C.UTF-8");
  xprop.setProcessEnvironment(environment);
  xprop.start("xprop", arguments);
  if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0) return {};
  return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}
