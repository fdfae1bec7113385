#pragma once
// What the main window asks of the desktop and of the system. A default-made DesktopSeams is the
// real one; a test gives the window its own at construction (or changes the window's later) to
// see what is asked and to answer in its place.

#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "desktop/FolderDialog.h"
#include "desktop/SystemCommands.h"
#include "scan/Drives.h"
#include "scan/FilterSelection.h"

class QWidget;

struct DesktopSeams {
  // The folder browser: the chosen folder, or an empty text when the user cancelled.
  std::function<QString(QWidget* parent, const QString& title)> chooseFolder = ChooseFolder;
  std::function<std::vector<mosswick::Drive>()> drives = mosswick::ListDrives;
  std::function<std::vector<std::string>()> fixedDiskRoots = mosswick::FixedDiskRoots;
  // Starts the desktop's tools and opens the maker's web page.
  Launcher* launcher = &DesktopLauncher();
  // Whether the system has asked the program to end; the application passes its signals.
  std::function<bool()> endSignalled;
  // The filter selection the walk reads; nullptr: the filter dialog's own check boxes.
  const mosswick::FilterSelection* filterSelection = nullptr;
};
