#pragma once
// The about box: the title picture with the rights notice, and the program's own version
// information as a two-column list.

#include <QDialog>
#include <QPixmap>
#include <QTableWidget>

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

// A read-only list whose row under the pointer is underlined, with a hand pointer over it.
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

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QFrame* Panel1;
  QLabel* Image1;
  QLabel* Label1;
  QWidget* TabSheet2;
  HotTrackList* ListView1;
  QPushButton* Button1;

  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* event) override;

 public slots:
  void Button1Click();

 private:
  void fillVersionList();
  void centreOnScreen();
  bool placed_ = false;
};

extern TAboutBox* AboutBox;
