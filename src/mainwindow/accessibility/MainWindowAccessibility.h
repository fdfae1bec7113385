#pragma once
// The main window's own controls as a screen reader sees them: the status line
// (StatusLineAccessible) and the drive selector (DriveSelectorAccessible).

class QAccessibleInterface;
class QComboBox;
class QObject;
class QString;

// Gives them these interfaces; for QAccessible::installFactory.
QAccessibleInterface* MainWindowAccessibleFactory(const QString& className, QObject* object);

// Keeps the drive shown selected in the selector's list, where a screen reader looks for the
// value of a combo box.
void keepCurrentDriveSelected(QComboBox* selector);
