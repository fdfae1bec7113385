/*
 * Presents a QTabBar as a list of page tabs, made one by one as a client asks for them.
 * TabBarAccessible registers one TabAccessible per index, keeps its Qt id in tabs_ and gives out
 * the same one afterwards, so indexOfChild can compare pointers. A tab stores just the bar and its
 * index and reads caption, place and state from the bar when asked. It therefore stands for a
 * position: after a reorder it describes whichever tab is there now.
 */
#include "mainwindow/accessibility/TabBarAccessible.h"

#include <QAccessibleActionInterface>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

namespace {

QString withoutMnemonic(QString text) {
  for (int i = 0; i < text.size(); ++i) {
    // Removing a character moves the next one to i, and the loop then steps past it. In "A&&B" the
    // first "&" goes at i = 1, the second slides into its place and is skipped, which leaves
    // "A&B"; "&File" becomes "File".
    if (text[i] == u'&') text.remove(i, 1);  // "&&" keeps one
  }
  return text;
}

// One tab: no object of its own, its place on the bar.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

  // The index outlives its tab when the bar loses tabs, so the methods that read the bar by index
  // check this first.
  bool isValid() const override { return bar_ && index_ < bar_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(bar_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return QString();
    if (t == QAccessible::Name) return withoutMnemonic(bar_->tabText(index_));
    if (t == QAccessible::Description) return bar_->tabToolTip(index_);
    return QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return QRect();
    const QRect tab = bar_->tabRect(index_);
    return QRect(bar_->mapToGlobal(tab.topLeft()), tab.size());
  }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.focusable = true;
    s.selectable = true;
    const bool current = bar_->currentIndex() == index_;
    s.selected = current;
    // The keyboard focus belongs to the bar as a whole, so the current tab reports it on the bar's
    // behalf, in step with focusChild.
    s.focused = current && bar_->hasFocus();
    s.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
    s.disabled = !bar_->isEnabled() || !bar_->isTabEnabled(index_);
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast matters: with two base classes, the action part lies at another address than the
    // object's start, and a void pointer carries no type to correct it later.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  // Pressing a tab shows its page, as a click does.
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction() && isValid()) bar_->setCurrentIndex(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QTabBar> bar_;
  int index_;
};

}  // namespace

TabBarAccessible::TabBarAccessible(QTabBar* bar)
    : QAccessibleWidget(bar, QAccessible::PageTabList) {}

TabBarAccessible::~TabBarAccessible() {
  for (QAccessible::Id id : std::as_const(tabs_)) QAccessible::deleteAccessibleInterface(id);
}

QTabBar* TabBarAccessible::bar() const {
  return static_cast<QTabBar*>(widget());
}

QString TabBarAccessible::text(QAccessible::Text t) const {
  // A tab widget's bar is named like the tab widget.
  if (t == QAccessible::Name && bar()->accessibleName().isEmpty()) {
    // Only a bar without a name of its own borrows one, and only when its direct parent is a tab
    // widget.
    if (auto* pages = qobject_cast<QTabWidget*>(bar()->parentWidget()))
      return pages->accessibleName();
  }
  return QAccessibleWidget::text(t);
}

int TabBarAccessible::childCount() const {
  return bar()->count();
}

QAccessibleInterface* TabBarAccessible::child(int index) const {
  if (index < 0 || index >= bar()->count()) return nullptr;
  // A missing key gives 0, which is no valid id, so the tab is made below.
  if (const auto id = tabs_.value(index)) return QAccessible::accessibleInterface(id);
  auto* tab = new TabAccessible(bar(), index);
  // The entry stays when the bar shrinks; the range check above hides it, and it serves again if
  // the bar grows back.
  tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
  return tab;
}

int TabBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
  for (auto it = tabs_.cbegin(); it != tabs_.cend(); ++it) {
    if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
  }
  return -1;
}

QAccessibleInterface* TabBarAccessible::childAt(int x, int y) const {
  const int index = bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y)));
  // tabAt gives -1 for a point beside the tabs.
  return index >= 0 ? child(index) : nullptr;
}

QAccessibleInterface* TabBarAccessible::focusChild() const {
  return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
}
