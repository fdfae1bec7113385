#pragma once
// The about box's version list: read-only, the row under the pointer underlined, with a hand
// pointer over it.

#include <QTableWidget>

class HotTrackList : public QTableWidget {
  Q_OBJECT
 public:
  explicit HotTrackList(QWidget* parent = nullptr);
  int hotRow() const { return hotRow_; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void setHotRow(int row);
  int hotRow_ = -1;
};
