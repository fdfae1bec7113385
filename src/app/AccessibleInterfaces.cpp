/*
 * Hands Qt the factories for the main window, menu items, page control and tab bars, one after
 * another, and then leaves the result list to install its own accessibility.
 */
#include "app/AccessibleInterfaces.h"

#include <QAccessible>

#include "filterdialog/accessibility/PageControlAccessible.h"
#include "mainwindow/MenuItemNames.h"
#include "mainwindow/accessibility/MainWindowAccessibility.h"
#include "resultlist/accessibility/FoundFilesAccessible.h"
#include "widgets/accessibility/TabBarAccessible.h"

void InstallAccessibleInterfaces() {
  // Qt installs a factory only once however often it is given.
  for (const QAccessible::InterfaceFactory factory :
       {MainWindowAccessibleFactory, MenuItemAccessibleFactory, PageControlAccessibleFactory,
        TabBarAccessibleFactory})
    QAccessible::installFactory(factory);
  installResultListAccessibility();
}
