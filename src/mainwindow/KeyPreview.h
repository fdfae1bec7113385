#pragma once
// The window sees each key pressed in it before the focused control does. Menu shortcuts have
// had their turn by then: a key that is a shortcut never arrives as a key press.

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

class KeyPreview : public QObject {
  Q_OBJECT
 public:
  // Watches the whole application from now until it is destroyed.
  KeyPreview(QWidget& window, std::function<void(QKeyEvent*)> keyDown);
  ~KeyPreview() override;

  // A floating part of the window (a toolbar) whose keys count as the window's own.
  void addFloatingPart(const QWidget* part) { floatingPart_ = part; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool belongsToWindow(QObject* object) const;

  QWidget& window_;
  std::function<void(QKeyEvent*)> keyDown_;
  const QWidget* floatingPart_ = nullptr;
};
