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
#include "ui_Unit3.h"

class QCheckBox;
class QLineEdit;

// The controls, their places and faces are designed in Unit3.ui, each a member named like its
// control; the filter boxes take their captions and defaults from the catalogue.
class TForm3 : public QDialog, public mosswick::FilterSelection, public Ui::TForm3 {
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

  void connectButtons();
  void bindFilters();
  void bindUserFields();
  void setPage(int page, bool checked);
  void setGlobalSet(bool checked);

  std::vector<QCheckBox*> rows_;  // in catalogue order
  // Each page's boxes, in catalogue order.
  std::array<std::vector<QCheckBox*>, mosswick::kFilterPages.size()> pageBoxes_;
  std::array<QLineEdit*, 10> edits_{};
  std::uint64_t revision_ = 1;
  bool placed_ = false;
};

extern TForm3* Form3;
