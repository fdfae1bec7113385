/*
 * Gives assistive technology a clean name for menu entries whose caption marks more than one
 * letter. The factory answers for such actions alone and returns null for the rest, which leaves
 * them to Qt. The interface it makes stores nothing but a guarded pointer to the action and looks
 * up the menu or bar showing it, and its submenu, on each question, so its answers follow the
 * action as it changes.
 */
#include "mainwindow/MenuItemNames.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

// "&I&nhalt" becomes "Inhalt" and "A && B" becomes "A & B". A lone '&' at the very end marks
// nothing and is dropped.
QString CaptionWithoutMarkers(const QString& caption) {
  QString read;
  read.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&') {
      if (i + 1 == caption.size()) break;
      ++i;  // the marked letter, or the second '&' of "&&"
    }
    read += caption[i];
  }
  return read;
}

namespace {

// Counts marked letters: "&I&nhalt" has 2, "&Scan" 1, "A && B" 0. The loop stops one short of the
// end so that the next character exists; the extra step keeps the second '&' of a pair from
// counting as a marker.
int markerCount(const QString& caption) {
  int markers = 0;
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] != u'&') ++markers;
    ++i;
  }
  return markers;
}

// As Qt's own menu item interface, with the name read without markers.
class MenuItemInterface : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  explicit MenuItemInterface(QAction* action) : action_(action) {}

  bool isValid() const override { return action_; }
  QObject* object() const override { return action_; }
  QWindow* window() const override {
    QWidget* shownIn = owner();
    return shownIn ? shownIn->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    QWidget* shownIn = owner();
    return shownIn ? QAccessible::queryAccessibleInterface(shownIn) : nullptr;
  }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && subMenu() ? QAccessible::queryAccessibleInterface(subMenu()) : nullptr;
  }
  int childCount() const override { return subMenu() ? 1 : 0; }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && subMenu() && child->object() == subMenu() ? 0 : -1;
  }
  // A submenu opens as a window of its own, so no point inside this item belongs to a child.
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!action_) return {};
    switch (t) {
      case QAccessible::Name:
        return CaptionWithoutMarkers(action_->text());
      case QAccessible::Accelerator: {
        // A shortcut goes before the marked letter: "&I&nhalt" with F1 answers F1, not Alt+I.
        const QKeySequence key = action_->shortcut().isEmpty()
                                     ? QKeySequence::mnemonic(action_->text())
                                     : action_->shortcut();
        return key.toString(QKeySequence::NativeText);
      }
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    QWidget* shownIn = owner();
    QRect place;
    if (auto* bar = qobject_cast<QMenuBar*>(shownIn))
      place = bar->actionGeometry(action_);
    else if (auto* menu = qobject_cast<QMenu*>(shownIn))
      place = menu->actionGeometry(action_);
    // actionGeometry counts from the menu's or bar's corner, but screen coordinates are wanted: an
    // item at (4, 30) in a menu at (200, 100) lies at (204, 130).
    return shownIn ? place.translated(shownIn->mapToGlobal(QPoint(0, 0))) : QRect();
  }
  QAccessible::Role role() const override { return QAccessible::MenuItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!action_) return s;
    QWidget* shownIn = owner();
    if (!shownIn || !shownIn->isVisible() || !action_->isVisible()) s.invisible = true;
    if (auto* menu = qobject_cast<QMenu*>(shownIn))
      s.focused = menu->activeAction() == action_;
    else if (auto* bar = qobject_cast<QMenuBar*>(shownIn))
      s.focused = bar->activeAction() == action_;
    s.disabled = !action_->isEnabled();
    s.checkable = action_->isCheckable();
    s.checked = action_->isChecked();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast is needed because the action interface is the second base and lies at another
    // address than this; a void pointer cannot correct that later.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override {
    if (!action_ || !action_->isEnabled()) return {};
    return {subMenu() ? showMenuAction() : pressAction()};
  }
  void doAction(const QString& name) override {
    // The action may have been disabled or destroyed since actionNames was asked, so both are
    // checked again. A name that does not fit the item does nothing.
    if (!action_ || !action_->isEnabled()) return;
    if (name == pressAction() && !subMenu()) {
      action_->trigger();
    } else if (name == showMenuAction() && subMenu()) {
      if (auto* bar = qobject_cast<QMenuBar*>(owner())) bar->setActiveAction(action_);
      if (auto* menu = qobject_cast<QMenu*>(owner())) menu->setActiveAction(action_);
    }
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    if (action_ && name == pressAction() && !action_->shortcut().isEmpty())
      return {action_->shortcut().toString(QKeySequence::NativeText)};
    return {};
  }

 private:
  // The menu or menu bar the item is shown in.
  QWidget* owner() const {
    if (!action_) return nullptr;
    // Other objects can carry the action too, so the first menu or menu bar among them is taken.
    // The qobject_cast has proved the type, which makes the static_cast valid.
    for (QObject* shownIn : action_->associatedObjects())
      if (qobject_cast<QMenu*>(shownIn) || qobject_cast<QMenuBar*>(shownIn))
        return static_cast<QWidget*>(shownIn);
    return nullptr;
  }
  QMenu* subMenu() const { return action_ ? action_->menu() : nullptr; }

  // Becomes null when the action is destroyed, which an interface still held by Qt may outlive;
  // isValid reports it.
  QPointer<QAction> action_;
};

}  // namespace

QAccessibleInterface* MenuItemAccessibleFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("QAction")) return nullptr;
  auto* action = qobject_cast<QAction*>(object);
  if (!action || action->isSeparator() || markerCount(action->text()) < 2) return nullptr;
  return new MenuItemInterface(action);
}
