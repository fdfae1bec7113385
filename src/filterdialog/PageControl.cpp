/*
 * Keeps a list of tab records beside a QStackedWidget, with one index serving both, and lays out,
 * paints and announces the tabs itself. The stack alone knows which page is current. layoutTabs
 * reads that and writes the rows, rectangles and tab height that painting, hit testing and
 * pageArea rely on, so a change of title, icon, width, font or current page must run it before the
 * next repaint. Mouse and keyboard both go through setCurrentIndex, which also informs screen
 * readers and emits the signal.
 */
#include "filterdialog/PageControl.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTab>

#include <algorithm>

namespace {

constexpr int kIconSide = 16;
constexpr int kIconGap = 3;
constexpr int kTabPadding = 6;
// Margin between the page area and the stack, which leaves the painted frame visible around the
// page.
constexpr int kPaneFrame = 2;

}  // namespace

PageControl::PageControl(QWidget* parent) : QWidget(parent), stack_(new QStackedWidget(this)) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_MacShowFocusRect);
}

int PageControl::addPage(QWidget* page, const QIcon& icon, const QString& title) {
  // Pages in the dialog's face colour, as classic tab sheets are: the white edges of lowered
  // panels on them show.
  page->setAutoFillBackground(true);
  page->setBackgroundRole(QPalette::Window);
  // The stack and tabs_ must grow together, as one index addresses both. The first page added
  // becomes the stack's current one by itself, without a currentChanged from this class.
  const int index = stack_->addWidget(page);
  tabs_.push_back(Tab{title, icon, QRect(), 0});
  // The filter watches pages added with an explicit title too, so that title lasts only until the
  // page's window title changes.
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
  // Gaining or losing an icon changes the tab's width by 19 pixels, which can move later tabs to
  // another row.
  layoutTabs();
  update();
}

// Carries a page's new window title over to its tab. The event is only observed and still reaches
// the page.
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

// Valid only after layoutTabs, which sets the row count and tab height. The height is held at zero
// when the tabs need more room than the widget has.
QRect PageControl::pageArea() const {
  const int top = rows_ * tabHeight_;
  return QRect(0, top, width(), std::max(0, height() - top));
}

// Asks for the width of all tabs in a single row and a fixed 100 pixels below them; the pages' own
// size hints play no part.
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

// An index out of range or already current does nothing, so the signal comes only with a real
// change. The stack switches before layoutTabs, which places the rows by the current page, and the
// signal goes out last, when slots can already read the new geometry.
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
  // A text 40 pixels wide with an icon gives 40 + 19 + 12 = 71.
  return QSize(metrics.horizontalAdvance(tab.text) + icon + 2 * kTabPadding,
               std::max(metrics.height(), kIconSide) + 5);
}

// Works in three passes: measure the tabs, assign rows in tab order, then place each row and
// stretch it. The stack's geometry follows at the end because it depends on the resulting row
// count and tab height.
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
    // With 120 pixels available, widths 60, 50 and 40 put the third tab in a new row. The test for
    // used > 0 lets a tab wider than the control stay in the row it starts, instead of leaving an
    // empty row before it.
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
    // Rotates the rows so that the current one comes out as 0, the lowest. With three rows and row
    // 1 current, row 1 is at the bottom, row 2 above it and row 0 on top. Adding rows_ keeps the
    // left side of the remainder from going negative.
    const int fromBottom = (row - currentRow + rows_) % rows_;
    const int y = (rows_ - 1 - fromBottom) * tabHeight_;
    int x = 0;
    for (int k = 0; k < members.size(); ++k) {
      // The first tabs take the pixels that do not divide evenly: 11 extra pixels over three tabs
      // become 4, 4 and 3.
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
    // initFrom copies the state of the whole widget, so without this every tab would look focused
    // or hovered. Focus is given back below to the current tab alone.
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
    // Neighbours by index may lie in different rows, so the row is compared as well before a tab
    // counts as adjacent to the selected one.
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
    // QRect's right() is the last pixel inside the rectangle, hence the + 1 for the width.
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
  // The current tab is drawn last, so that what a style paints at its edges lies over the frame
  // and the other tabs.
  for (int i = 0; i < count(); ++i) {
    if (i != current) drawTab(i);
  }
  if (current >= 0) drawTab(current);
}

// Called after the stack has switched, with the index that was current before. The accessible
// object's children are addressed by tab index here.
void PageControl::announceCurrentTab(int previous) {
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this);
  if (!list) return;
  QAccessible::State selected;
  selected.selected = true;
  // The event names the state that changed, not its new value, so the tab that lost the selection
  // and the one that gained it get the same event.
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
  // A new width can change the number of rows, and with it the page area.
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
  // Without pages, the remainders below would divide by zero.
  if (n == 0) return QWidget::keyPressEvent(event);
  if (control && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_PageDown)) {
    // Wraps around: with four pages, 3 goes on to 0, and backwards 0 goes to 3 as (0 + 4 - 1) % 4.
    setCurrentIndex((currentIndex() + 1) % n);
  } else if (control && (event->key() == Qt::Key_Backtab || event->key() == Qt::Key_PageUp)) {
    setCurrentIndex((currentIndex() + n - 1) % n);
  } else if (hasFocus() && event->key() == Qt::Key_Right) {
    // Arrow keys stop at the ends instead of wrapping. They need the focus on the tabs themselves,
    // since a key that a control on a page ignores also arrives here; the Ctrl combinations work
    // from there too.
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
        // The call runs later from the event loop, when the focus may have moved on, so it is
        // checked again. With this as context, Qt drops the call if the widget is gone by then.
        if (!hasFocus() || currentIndex() < 0) return;
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(currentIndex());
        QAccessible::updateAccessibility(&focus);
      },
      Qt::QueuedConnection);
}

void PageControl::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Tab sizes come from the font metrics, so the stored rectangles would no longer fit the text.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    layoutTabs();
    update();
  }
}
