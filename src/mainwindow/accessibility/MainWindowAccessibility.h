#pragma once
// The main window's own controls as a screen reader sees them: the status line
// (StatusLineAccessible) and the drive selector (DriveSelectorAccessible); and the tab bars of
// the about box and the help window (TabBarAccessible).

class QComboBox;

// Installs the factory that gives them these interfaces; once per process, before the window
// is made.
void installMainWindowAccessibility();

// Keeps the drive shown selected in the selector's list, where a screen reader looks for the
// value of a combo box.
void keepCurrentDriveSelected(QComboBox* selector);
