#pragma once
// The about box: the title picture with the rights notice, and the program's own version
// information as a two-column list.

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutBox;
}

// The controls and their places are designed in Unit1.ui (form()).
class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);
  ~TAboutBox() override;

  // The controls designed in Unit1.ui, named as there (include "ui_Unit1.h" to reach them).
  Ui::TAboutBox& form() const { return *ui_; }

  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 public slots:
  void Button1Click();

 private:
  void fillVersionList();
  void centreOnScreen();
  std::unique_ptr<Ui::TAboutBox> ui_;
  bool placed_ = false;
};

extern TAboutBox* AboutBox;
