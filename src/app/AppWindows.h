#pragma once
// The application's three windows, created at start-up and destroyed at the end.

class QApplication;

// Title "Mosswick 1.2" and Qt's own German texts (key names in menus, standard dialogs).
void SetUpApplication(QApplication& app);

// MWMain, AboutBox and Form3, in this order; each window's create handler runs in its
// constructor and reports its own errors.
void CreateApplicationWindows();
// Form3, AboutBox and MWMain, the reverse order; their destroy handlers write the settings.
void DestroyApplicationWindows();
