#pragma once
// The status line: a panel that only paints the latest text. Setting a text costs no layout
// work, so the walk may set it for every entry.

#include <QWidget>

class StatusLine : public QWidget {
  Q_OBJECT
 public:
  explicit StatusLine(QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};
