#pragma once
// The program's own interfaces for screen readers, installed in one place at the start.

// Installs every factory that gives the program's controls their accessible interfaces: the
// main window's status line and drive selector, its menu items, the result list and its header,
// the filter dialog's page control and its pages, and the tab bars. Qt makes an object's
// interface once, when first asked for, so this comes before any window is made; more calls
// do nothing.
void InstallAccessibleInterfaces();
