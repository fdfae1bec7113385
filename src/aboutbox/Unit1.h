#pragma once
// The about box: the title picture with the rights notice, and the program's own version
// information as a two-column list.

#include <QDialog>

#include "aboutbox/HotTrackList.h"
#include "ui_Unit1.h"

// The controls and their places are designed in Unit1.ui; each is a member named like its control.
class TAboutBox : public QDialog, public Ui::TAboutBox {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 public slots:
  void Button1Click();

 private:
  void fillVersionList();
  void centreOnScreen();
  bool placed_ = false;
};

extern TAboutBox* AboutBox;
