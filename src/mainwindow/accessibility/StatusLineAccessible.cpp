/*
 * Presents the status line to assistive tools as a status bar with a single child, a notification.
 * The bar's name is the text the line holds now, the child's name the text last announced, so the
 * two can differ. The child is made on first request and registered with Qt; later requests find
 * it by the id kept in notice_, and the bar deletes it by that id in its destructor.
 */
#include "mainwindow/accessibility/StatusLineAccessible.h"

#include <QPointer>

#include "mainwindow/StatusLine.h"

namespace {

// The notice: no object of its own, the status line's place, the text last announced.
class StatusNoticeAccessible : public QAccessibleInterface {
 public:
  explicit StatusNoticeAccessible(StatusLine* line) : line_(line) {}

  bool isValid() const override { return !line_.isNull(); }
  QObject* object() const override { return nullptr; }
  // With no QObject of its own, the notice borrows the handle of the line's top-level widget,
  // which is null until that widget has a native window.
  QWindow* window() const override { return line_ ? line_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(line_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    return line_ && t == QAccessible::Name ? line_->announcedText() : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!line_) return QRect();
    return QRect(line_->mapToGlobal(QPoint(0, 0)), line_->size());
  }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!line_) {
      s.invalid = true;
      return s;
    }
    s.readOnly = true;
    s.invisible = !line_->isVisible();
    return s;
  }

 private:
  // Guarded because Qt's registry may hold the notice after the widget is gone; isValid then turns
  // false and text and rect come back empty.
  QPointer<StatusLine> line_;
};

}  // namespace

StatusLineAccessible::StatusLineAccessible(StatusLine* line)
    : QAccessibleWidget(line, QAccessible::StatusBar) {}

StatusLineAccessible::~StatusLineAccessible() {
  // Qt's registry owns the notice, so it is released by id; 0 means no client has asked for it.
  if (notice_) QAccessible::deleteAccessibleInterface(notice_);
}

StatusLine* StatusLineAccessible::line() const {
  return static_cast<StatusLine*>(widget());
}

QString StatusLineAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name) return line()->text();
  return QAccessibleWidget::text(t);
}

QAccessibleInterface* StatusLineAccessible::child(int index) const {
  if (index != 0) return nullptr;
  // Giving out the same interface each time lets indexOfChild recognise it by pointer.
  if (notice_) return QAccessible::accessibleInterface(notice_);
  auto* notice = new StatusNoticeAccessible(line());
  notice_ = QAccessible::registerAccessibleInterface(notice);
  return notice;
}

int StatusLineAccessible::indexOfChild(const QAccessibleInterface* child) const {
  return child && notice_ && QAccessible::accessibleInterface(notice_) == child ? 0 : -1;
}

// The notice covers no place of its own: a point on the line is the status bar.
QAccessibleInterface* StatusLineAccessible::childAt(int, int) const {
  return nullptr;
}
