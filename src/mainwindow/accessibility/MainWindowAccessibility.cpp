/*
 * Chooses the accessible interfaces for the status line and the drive selector, and keeps the
 * selection in the selector's list in step with its current entry.
 */
#include "mainwindow/accessibility/MainWindowAccessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QItemSelectionModel>

#include "mainwindow/StatusLine.h"
#include "mainwindow/accessibility/DriveSelectorAccessible.h"
#include "mainwindow/accessibility/StatusLineAccessible.h"

namespace {

void selectCurrent(QComboBox* selector) {
  QItemSelectionModel* selection = selector->view()->selectionModel();
  const QModelIndex current =
      selector->model()->index(selector->currentIndex(), selector->modelColumn());
  // An empty selector has the current index -1, which gives an invalid model index; the selection
  // is then left as it is.
  if (!selection || !current.isValid()) return;
  selection->select(current, QItemSelectionModel::ClearAndSelect);
}

}  // namespace

QAccessibleInterface* MainWindowAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("StatusLine")) {
    if (auto* line = qobject_cast<StatusLine*>(object)) return new StatusLineAccessible(line);
  }
  // Qt keeps the interface it once made for an object, so the object name must be set before the
  // first query.
  if (className == QLatin1String("QComboBox") && object &&
      object->objectName() == QLatin1String("DriveCombo1")) {
    return new DriveSelectorAccessible(static_cast<QComboBox*>(object));
  }
  return nullptr;
}

void keepCurrentDriveSelected(QComboBox* selector) {
  // The signal reports later changes only, so the entry already current is selected here.
  selectCurrent(selector);
  QObject::connect(selector, &QComboBox::currentIndexChanged, selector,
                   [selector] { selectCurrent(selector); });
}
