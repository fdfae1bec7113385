#pragma once
// The toolbar: a row of flat buttons in a dock widget, so it docks on all four sides of the
// main window or floats as a small window with a close button. Docked it shows a grip only.

#include <QDockWidget>

class QBoxLayout;
class QLabel;
class QToolButton;

class ToolbarSeparator : public QWidget {
  Q_OBJECT
 public:
  explicit ToolbarSeparator(QWidget* parent = nullptr);
  void setVertical(bool vertical);  // true: a vertical line between buttons of a row
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool vertical_ = true;
};

class ToolbarTitleBar : public QWidget {
  Q_OBJECT
 public:
  explicit ToolbarTitleBar(QDockWidget* dock);
  void setFloatingLook(bool floating);
  QToolButton* closeButton() const { return closeButton_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QDockWidget* dock_;
  QLabel* caption_;
  QToolButton* closeButton_;
  bool floating_ = false;
};

class ToolbarDock : public QDockWidget {
  Q_OBJECT
 public:
  explicit ToolbarDock(const QString& caption, QWidget* parent = nullptr);

  // Docked at the top or bottom the band is this high; at the sides as wide as a button row.
  static constexpr int kBandHeight = 56;

  void addButton(QToolButton* button);
  ToolbarSeparator* addSeparator();
  ToolbarTitleBar* titleBar() const { return titleBar_; }
  bool horizontal() const;

 signals:
  // The user closed the toolbar (its close button or the window manager); hide() sends nothing.
  void closedByUser();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void followPlace();

  QWidget* row_;
  QBoxLayout* layout_;
  ToolbarTitleBar* titleBar_;
};
