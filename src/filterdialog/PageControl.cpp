#include "filterdialog/PageControl.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTab>

#include <algorithm>

namespace {

constexpr int kIconSide = 16;
constexpr int kIconGap = 3;
constexpr int kTabPadding = 6;
constexpr int kPaneFrame = 2;

QString withoutMnemonic(QString text) {
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') text.remove(i, 1);  // "&&" keeps one
  }
  return text;
}

// What a screen reader sees: the control is a page tab list, each tab a page tab named by its
// caption, and each page the child of its tab. The tabs have no objects of their own, so their
// interfaces live as long as the list's.
class PageTabInterface;

class PageTabListInterface : public QAccessibleWidget {
 public:
  explicit PageTabListInterface(PageControl* control)
      : QAccessibleWidget(control, QAccessible::PageTabList) {}
  ~PageTabListInterface() override {
    for (QAccessible::Id id : std::as_const(tabs_)) QAccessible::deleteAccessibleInterface(id);
  }

  PageControl* control() const { return static_cast<PageControl*>(widget()); }

  int childCount() const override { return control()->count(); }
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* focusChild() const override {
    return control()->hasFocus() ? child(control()->currentIndex()) : nullptr;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint local = control()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < control()->count(); ++i) {
      if (control()->tabRect(i).contains(local)) return child(i);
    }
    if (QWidget* page = control()->currentWidget()) {
      if (page->rect().contains(page->mapFromGlobal(QPoint(x, y))))
        return child(control()->currentIndex())->child(0);
    }
    return nullptr;
  }

 private:
  mutable QHash<int, QAccessible::Id> tabs_;
};

class PageTabInterface : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  PageTabInterface(PageControl* control, int index) : control_(control), index_(index) {}

  bool isValid() const override { return control_ && index_ < control_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return control_ ? control_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(control_.data());
  }
  int childCount() const override { return isValid() ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && isValid() ? QAccessible::queryAccessibleInterface(control_->widget(index_))
                                   : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child == this->child(0) ? 0 : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* page = child(0);
    return page && page->rect().contains(x, y) ? page : nullptr;
  }
  QString text(QAccessible::Text t) const override {
    if (!isValid() || t != QAccessible::Name) return QString();
    return withoutMnemonic(control_->tabText(index_));
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return QRect();
    const QRect tab = control_->tabRect(index_);
    return QRect(control_->mapToGlobal(tab.topLeft()), tab.size());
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
    const bool current = control_->currentIndex() == index_;
    s.selected = current;
    s.focused = current && control_->hasFocus();
    s.invisible = !control_->isVisible();
    s.disabled = !control_->isEnabled();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  // Pressing a tab shows its page, as a click does.
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction() && isValid()) control_->setCurrentIndex(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<PageControl> control_;
  int index_;
};

QAccessibleInterface* PageTabListInterface::child(int index) const {
  if (index < 0 || index >= control()->count()) return nullptr;
  if (const auto id = tabs_.value(index)) return QAccessible::accessibleInterface(id);
  auto* tab = new PageTabInterface(control(), index);
  tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
  return tab;
}

int PageTabListInterface::indexOfChild(const QAccessibleInterface* child) const {
  for (auto it = tabs_.cbegin(); it != tabs_.cend(); ++it) {
    if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
  }
  return -1;
}

// A page: a panel named like its tab, whose parent is its tab rather than the hidden stack.
class PageInterface : public QAccessibleWidget {
 public:
  PageInterface(QWidget* page, PageControl* control)
      : QAccessibleWidget(page, QAccessible::Pane), control_(control) {}

  QAccessibleInterface* parent() const override {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(control_.data());
    const int index = control_ ? control_->indexOf(widget()) : -1;
    return list && index >= 0 ? list->child(index) : QAccessibleWidget::parent();
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && control_ && widget()->accessibleName().isEmpty()) {
      return withoutMnemonic(control_->tabText(control_->indexOf(widget())));
    }
    return QAccessibleWidget::text(t);
  }

 private:
  QPointer<PageControl> control_;
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("PageControl")) {
    if (auto* control = qobject_cast<PageControl*>(object))
      return new PageTabListInterface(control);
  }
  if (className == QLatin1String("QWidget") && object && object->isWidgetType()) {
    auto* stack = qobject_cast<QStackedWidget*>(object->parent());
    auto* control = stack ? qobject_cast<PageControl*>(stack->parent()) : nullptr;
    if (control) return new PageInterface(static_cast<QWidget*>(object), control);
  }
  return nullptr;
}

}  // namespace

PageControl::PageControl(QWidget* parent) : QWidget(parent), stack_(new QStackedWidget(this)) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_MacShowFocusRect);
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(accessibleFactory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
}

int PageControl::addPage(QWidget* page, const QIcon& icon, const QString& title) {
  // Pages in the dialog's face colour, as classic tab sheets are: the white edges of lowered
  // panels on them show.
  page->setAutoFillBackground(true);
  page->setBackgroundRole(QPalette::Window);
  const int index = stack_->addWidget(page);
  tabs_.push_back(Tab{title, icon, QRect(), 0});
  page->installEventFilter(this);
  layoutTabs();
  update();
  return index;
}

int PageControl::addPage(QWidget* page) {
  return addPage(page, QIcon(), page->windowTitle());
}

void PageControl::setTabIcon(int index, const QIcon& icon) {
  if (index < 0 || index >= count()) return;
  tabs_[index].icon = icon;
  layoutTabs();
  update();
}

bool PageControl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowTitleChange) {
    const int index = stack_->indexOf(qobject_cast<QWidget*>(watched));
    if (index >= 0) {
      tabs_[index].text = stack_->widget(index)->windowTitle();
      layoutTabs();
      update();
    }
  }
  return QWidget::eventFilter(watched, event);
}

int PageControl::currentIndex() const {
  return stack_->currentIndex();
}

QWidget* PageControl::currentWidget() const {
  return stack_->currentWidget();
}

QWidget* PageControl::widget(int index) const {
  return stack_->widget(index);
}

int PageControl::indexOf(QWidget* page) const {
  return stack_->indexOf(page);
}

QRect PageControl::pageArea() const {
  const int top = rows_ * tabHeight_;
  return QRect(0, top, width(), std::max(0, height() - top));
}

QSize PageControl::sizeHint() const {
  int width = 0;
  int height = 0;
  for (const Tab& tab : tabs_) {
    const QSize size = naturalTabSize(tab);
    width += size.width();
    height = std::max(height, size.height());
  }
  return QSize(width, height + 100);
}

void PageControl::setCurrentIndex(int index) {
  if (index < 0 || index >= count() || index == currentIndex()) return;
  const int previous = currentIndex();
  stack_->setCurrentIndex(index);
  layoutTabs();
  update();
  announceCurrentTab(previous);
  emit currentChanged(index);
}

QSize PageControl::naturalTabSize(const Tab& tab) const {
  // Compact tabs as classic tab controls have them, so that eight fit in two rows.
  const QFontMetrics metrics = fontMetrics();
  const int icon = tab.icon.isNull() ? 0 : kIconSide + kIconGap;
  return QSize(metrics.horizontalAdvance(tab.text) + icon + 2 * kTabPadding,
               std::max(metrics.height(), kIconSide) + 5);
}

void PageControl::layoutTabs() {
  const int available = std::max(1, width());
  QVector<int> widths;
  tabHeight_ = 0;
  for (const Tab& tab : tabs_) {
    const QSize size = naturalTabSize(tab);
    widths.push_back(size.width());
    tabHeight_ = std::max(tabHeight_, size.height());
  }

  // Fill rows in tab order.
  rows_ = tabs_.isEmpty() ? 0 : 1;
  int used = 0;
  for (int i = 0; i < count(); ++i) {
    if (used > 0 && used + widths[i] > available) {
      ++rows_;
      used = 0;
    }
    tabs_[i].row = rows_ - 1;
    used += widths[i];
  }

  const int currentRow = currentIndex() >= 0 ? tabs_[currentIndex()].row : 0;
  for (int row = 0; row < rows_; ++row) {
    QVector<int> members;
    int rowWidth = 0;
    for (int i = 0; i < count(); ++i) {
      if (tabs_[i].row == row) {
        members.push_back(i);
        rowWidth += widths[i];
      }
    }
    // Several rows are stretched to the full width so their edges line up.
    const int extra = rows_ > 1 ? std::max(0, available - rowWidth) : 0;
    const int fromBottom = (row - currentRow + rows_) % rows_;
    const int y = (rows_ - 1 - fromBottom) * tabHeight_;
    int x = 0;
    for (int k = 0; k < members.size(); ++k) {
      const int share = extra / static_cast<int>(members.size()) +
                        (k < extra % static_cast<int>(members.size()) ? 1 : 0);
      const int w = widths[members[k]] + share;
      tabs_[members[k]].rect = QRect(x, y, w, tabHeight_);
      x += w;
    }
  }

  stack_->setGeometry(pageArea().adjusted(kPaneFrame, kPaneFrame, -kPaneFrame, -kPaneFrame));
}

int PageControl::tabAt(const QPoint& pos) const {
  for (int i = 0; i < count(); ++i) {
    if (tabs_[i].rect.contains(pos)) return i;
  }
  return -1;
}

void PageControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int current = currentIndex();

  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  frame.rect = pageArea();
  frame.shape = QTabBar::RoundedNorth;
  frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  frame.tabBarSize = QSize(width(), rows_ * tabHeight_);
  frame.tabBarRect = QRect(0, 0, width(), rows_ * tabHeight_);
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);

  auto drawTab = [&](int i) {
    const Tab& tab = tabs_[i];
    QStyleOptionTab option;
    option.initFrom(this);
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option.shape = QTabBar::RoundedNorth;
    option.rect = tab.rect;
    option.text = tab.text;
    option.icon = tab.icon;
    option.iconSize = QSize(kIconSide, kIconSide);
    option.row = 0;
    QVector<int> rowMembers;
    for (int k = 0; k < count(); ++k) {
      if (tabs_[k].row == tab.row) rowMembers.push_back(k);
    }
    if (rowMembers.size() == 1) {
      option.position = QStyleOptionTab::OnlyOneTab;
    } else if (rowMembers.front() == i) {
      option.position = QStyleOptionTab::Beginning;
    } else if (rowMembers.back() == i) {
      option.position = QStyleOptionTab::End;
    } else {
      option.position = QStyleOptionTab::Middle;
    }
    if (i == current) {
      option.state |= QStyle::State_Selected;
      if (hasFocus()) option.state |= QStyle::State_HasFocus;
    }
    if (i == current - 1 && tab.row == tabs_[current].row) {
      option.selectedPosition = QStyleOptionTab::NextIsSelected;
    } else if (i == current + 1 && tab.row == tabs_[current].row) {
      option.selectedPosition = QStyleOptionTab::PreviousIsSelected;
    } else {
      option.selectedPosition = QStyleOptionTab::NotAdjacent;
    }
    // Some styles paint a selected tab's fill further down than its rectangle.
    painter.save();
    painter.setClipRect(tab.rect.adjusted(0, 0, 0, 1));
    style()->drawControl(QStyle::CE_TabBarTabShape, &option, &painter, this);
    painter.restore();
    // The label: picture, then text, lowered a little on the tabs that are not selected.
    const QRect inner = tab.rect.adjusted(kTabPadding, i == current ? 0 : 2, -kTabPadding, 0);
    int x = inner.left();
    if (!tab.icon.isNull()) {
      const QRect iconRect(x, inner.center().y() - kIconSide / 2 + 1, kIconSide, kIconSide);
      tab.icon.paint(&painter, iconRect, Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled);
      x += kIconSide + kIconGap;
    }
    const QRect textRect(x, inner.top(), inner.right() - x + 1, inner.height());
    style()->drawItemText(&painter, textRect,
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), tab.text, QPalette::WindowText);
    if (option.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = tab.rect.adjusted(3, 3, -3, -2);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
  };
  for (int i = 0; i < count(); ++i) {
    if (i != current) drawTab(i);
  }
  if (current >= 0) drawTab(current);
}

void PageControl::announceCurrentTab(int previous) {
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this);
  if (!list) return;
  QAccessible::State selected;
  selected.selected = true;
  for (int index : {previous, currentIndex()}) {
    if (QAccessibleInterface* tab = list->child(index)) {
      QAccessibleStateChangeEvent change(tab, selected);
      QAccessible::updateAccessibility(&change);
    }
  }
  QAccessibleEvent selection(this, QAccessible::Selection);
  selection.setChild(currentIndex());
  QAccessible::updateAccessibility(&selection);
  if (hasFocus()) {
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(currentIndex());
    QAccessible::updateAccessibility(&focus);
  }
}

void PageControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutTabs();
}

void PageControl::mousePressEvent(QMouseEvent* event) {
  const int index = tabAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && index >= 0) {
    setCurrentIndex(index);
    return;
  }
  QWidget::mousePressEvent(event);
}

void PageControl::keyPressEvent(QKeyEvent* event) {
  const bool control = event->modifiers() & Qt::ControlModifier;
  const int n = count();
  if (n == 0) return QWidget::keyPressEvent(event);
  if (control && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_PageDown)) {
    setCurrentIndex((currentIndex() + 1) % n);
  } else if (control && (event->key() == Qt::Key_Backtab || event->key() == Qt::Key_PageUp)) {
    setCurrentIndex((currentIndex() + n - 1) % n);
  } else if (hasFocus() && event->key() == Qt::Key_Right) {
    setCurrentIndex(std::min(currentIndex() + 1, n - 1));
  } else if (hasFocus() && event->key() == Qt::Key_Left) {
    setCurrentIndex(std::max(currentIndex() - 1, 0));
  } else {
    return QWidget::keyPressEvent(event);
  }
}

void PageControl::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // The current tab, not the whole list, takes the focus for a screen reader. Qt tells of the
  // whole list's focus once this event is done; the tab is told of after that, so a screen
  // reader ends on the page shown.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!hasFocus() || currentIndex() < 0) return;
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(currentIndex());
        QAccessible::updateAccessibility(&focus);
      },
      Qt::QueuedConnection);
}

void PageControl::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    layoutTabs();
    update();
  }
}
