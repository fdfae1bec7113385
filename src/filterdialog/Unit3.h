#pragma once
// The filter dialog. Its check boxes and edit fields are the only store of the filter selection:
// the matching reads them through FilterSelection for every file, the walk reads the hidden
// recurse switch. Only the ten edit texts outlive the run.

#include <QDialog>
#include <array>
#include <cstdint>
#include <vector>

#include "scan/FilterCatalogue.h"
#include "scan/FilterSelection.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class PageControl;

class TForm3 : public QDialog, public mosswick::FilterSelection {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* parent = nullptr);
  ~TForm3() override;  // saves the ten edit texts

  // FilterSelection
  bool isChecked(std::size_t row) const override;
  std::string userText(int field) const override;
  bool recurseSubDirs() const override;
  std::uint64_t revision() const override { return revision_; }

  // The check box of a catalogue row, and the boxes a page's buttons work on.
  QCheckBox* checkBoxOfRow(std::size_t row) const { return rows_.at(row); }
  const std::vector<QCheckBox*>& pageBoxes(int page) const { return pageBoxes_.at(page); }
  QLineEdit* userEdit(int field) const { return edits_.at(static_cast<std::size_t>(field - 1)); }

  // The ten edit texts as the destroy handler writes them. Throws ERegistryException.
  void WriteSettings();

  PageControl* PageControl1;
  QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4, *TabSheet5, *TabSheet6, *TabSheet7,
      *TabSheet8;
  QFrame* Panel1;  // the bottom row
  QLabel* Label1;  // the hint above the user extension fields

  // "Temporal 1"
  QCheckBox *CheckBoxExe, *CheckBox2, *CheckBox8, *CheckBox12, *CheckBoxBorBak, *CheckBox3,
      *CheckBox7, *CheckBox13, *CheckBoxDCU, *CheckBox4, *CheckBox9, *CheckBox15, *CheckBoxBak,
      *CheckBox5, *CheckBox10, *CheckBox14, *CheckBox1, *CheckBox6, *CheckBox11, *CheckBox16;
  // "Temporal 2"
  QCheckBox *CheckBox47, *CheckBox95, *CheckBox106, *CheckBox118, *CheckBox58, *CheckBox89,
      *CheckBox107, *CheckBox119, *CheckBox59, *CheckBox101, *CheckBox113, *CheckBox65, *CheckBox82,
      *CheckBox114, *CheckBox71, *CheckBox83, *CheckBox115;
  // "Multimedia 1"
  QCheckBox *CheckBox17, *CheckBox29, *CheckBox23, *CheckBox35, *CheckBox18, *CheckBox30,
      *CheckBox24, *CheckBox36, *CheckBox19, *CheckBox31, *CheckBox25, *CheckBox37, *CheckBox20,
      *CheckBox32, *CheckBox26, *CheckBox38, *CheckBox21, *CheckBox33, *CheckBox27, *CheckBox39;
  // "Multimedia 2"
  QCheckBox *CheckBox52, *CheckBox53, *CheckBox64, *CheckBox46, *CheckBox51, *CheckBox54,
      *CheckBox63, *CheckBox45, *CheckBox50, *CheckBox55, *CheckBox62, *CheckBox44, *CheckBox49,
      *CheckBox56, *CheckBox61, *CheckBox43, *CheckBox48, *CheckBox57, *CheckBox60, *CheckBox42;
  // "Multimedia 3"
  QCheckBox *CheckBox148, *CheckBox149, *CheckBox160, *CheckBox147, *CheckBox159, *CheckBox150,
      *CheckBox146, *CheckBox151, *CheckBox158, *CheckBox145, *CheckBox152, *CheckBox144,
      *CheckBox153;
  // "Archive"
  QCheckBox *CheckBox76, *CheckBox77, *CheckBox88, *CheckBox90, *CheckBox75, *CheckBox72,
      *CheckBox87, *CheckBox94, *CheckBox74, *CheckBox79, *CheckBox84, *CheckBox92, *CheckBox78,
      *CheckBox80, *CheckBox85, *CheckBox93, *CheckBox73, *CheckBox81, *CheckBox86, *CheckBox91;
  // "Sonstige": names, then the two size rules
  QCheckBox *CheckBox98, *CheckBox96, *CheckBox99, *CheckBox97, *CheckBox112, *CheckBox110,
      *CheckBox109, *CheckBox108, *CheckBox104, *CheckBox105, *CheckBox100, *CheckBox116;
  // "Eigene": the user extension boxes and their fields
  QCheckBox *CheckBox22, *CheckBox28, *CheckBox34, *CheckBox40, *CheckBox41, *CheckBox70,
      *CheckBox69, *CheckBox68, *CheckBox67, *CheckBox66;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10;

  QCheckBox* CheckBoxRecurseSubDirs;  // always checked, never shown

  // Per page "&Keiner" / "&Alle", then the bottom row.
  QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7, *BitBtn8,
      *BitBtn9, *BitBtn10, *BitBtn11, *BitBtn12, *BitBtn13, *BitBtn14, *BitBtn15, *BitBtn16,
      *BitBtn17, *BitBtn18;

 public slots:
  void BitBtn1Click();   // "Temporal 2" none
  void BitBtn2Click();   // "Temporal 2" all
  void BitBtn3Click();   // "Multimedia 1" none
  void BitBtn4Click();   // "Multimedia 1" all
  void BitBtn5Click();   // "Multimedia 2" none
  void BitBtn6Click();   // "Multimedia 2" all
  void BitBtn7Click();   // "Multimedia 3" none
  void BitBtn8Click();   // "Multimedia 3" all
  void BitBtn9Click();   // "Archive" none
  void BitBtn10Click();  // "Archive" all
  void BitBtn11Click();  // "Sonstige" none, size rules included
  void BitBtn12Click();  // "Sonstige" all, size rules included
  void BitBtn13Click();  // "Eigene" none; the texts stay
  void BitBtn14Click();  // "Temporal 1" none
  void BitBtn15Click();  // "Temporal 1" all
  void BitBtn17Click();  // global set clear
  void BitBtn18Click();  // global set checked

 protected:
  void setVisible(bool visible) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormCreate();
  void FormDestroy();

  void buildBottomRow();
  void buildPages();
  QWidget* newPage(int page, QFrame*& panel);
  QCheckBox* placeBox(QCheckBox* TForm3::*member, const char* name, int page, QWidget* parent,
                      int left, int top, int width);
  QPushButton* placeButton(QPushButton* TForm3::*member, const char* name, const char* caption,
                           const char* hint, QWidget* parent, QRect geometry,
                           void (TForm3::*handler)());
  void setPage(int page, bool checked);
  void setGlobalSet(bool checked);

  std::vector<QCheckBox*> rows_;                      // in catalogue order
  std::array<std::vector<QCheckBox*>, 8> pageBoxes_;  // in layout order
  std::array<QLineEdit*, 10> edits_{};
  std::uint64_t revision_ = 1;
  bool placed_ = false;
};

extern TForm3* Form3;
