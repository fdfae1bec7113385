#pragma once
// The application's three windows, created at start-up and destroyed at the end.

#include "mainwindow/DesktopSeams.h"

class QApplication;

// The stand-ins for the designed faces, and Qt's own German texts (key names in menus, standard
// dialogs, the help window's search). A session manager's request to save (the log-out has
// begun) writes the settings at once.
void SetUpApplication(QApplication& app);

// MWMain, AboutBox and Form3, in this order; each window's create handler runs in its
// constructor and reports its own errors. The main window asks the desktop through `seams`,
// the system's requests to end the program through TerminationSignals.
void CreateApplicationWindows(DesktopSeams seams = {});
// The program's start: MWMain, shown; AboutBox, Form3 and the window icon follow once it has
// been painted (TMWMain::completeStart), so the window appears sooner.
void ShowApplicationWindows();
// Form3, AboutBox and MWMain, the reverse order; their destroy handlers write the settings.
void DestroyApplicationWindows();

// What "Beenden" does: a running walk stops at its next check and the loop ends. For the
// system's requests to end the program, which also stop a deletion run after the file in hand
// (the main window asks TerminationSignals::arrived()).
void EndAsExitDoes();
// Both groups of settings as the windows have them now, written in the order their destroy
// handlers write them; a failure is left for the end to report.
void SaveSettingsNow();
