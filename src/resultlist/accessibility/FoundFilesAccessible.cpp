/*
 * Hooks the result list and its header into Qt's accessibility: Qt calls the factory with a class
 * name and an object and gets a new interface, or null, which leaves the object to other
 * factories. The function-local static registers the factory on the first call only.
 */
#include "resultlist/accessibility/FoundFilesAccessible.h"

#include <QAccessible>

#include "resultlist/ColumnHeader.h"
#include "resultlist/FoundFilesView.h"
#include "resultlist/accessibility/ColumnHeaderAccessible.h"
#include "resultlist/accessibility/FoundFilesTableAccessible.h"

namespace {

QAccessibleInterface* resultListFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("FoundFilesView"))
    if (auto* view = qobject_cast<FoundFilesView*>(object))
      return new FoundFilesTableAccessible(view);
  if (className == QLatin1String("ColumnHeader"))
    if (auto* header = qobject_cast<ColumnHeader*>(object))
      return new ColumnHeaderAccessible(header);
  return nullptr;
}

}  // namespace

void installResultListAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(resultListFactory);
    return true;
  }();
  (void)installed;
}
