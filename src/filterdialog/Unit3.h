#pragma once
// The filter dialog. Its check boxes and edit fields are the only store of the filter selection:
// the matching reads them through FilterSelection for every file, the walk reads the hidden
// recurse switch. Only the ten edit texts outlive the run.

#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "scan/FilterCatalogue.h"
#include "scan/FilterSelection.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace Ui {
class TForm3;
}

// The controls, their places and faces are designed in Unit3.ui; the page titles and the filter
// boxes' captions and defaults come from the catalogue.
class TForm3 : public QDialog, public mosswick::FilterSelection {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* parent = nullptr);
  ~TForm3() override;  // saves the ten edit texts

  // The controls designed in Unit3.ui, named as there (include "ui_Unit3.h" to reach them).
  Ui::TForm3& form() const { return *ui_; }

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
  // "&Keiner" (none) and "&Alle" (all) clear or check every box of the page the form places the
  // button on: size rules included, the texts of the user's own extensions left as they are.
  void BitBtn1Click();   // none
  void BitBtn2Click();   // all
  void BitBtn3Click();   // none
  void BitBtn4Click();   // all
  void BitBtn5Click();   // none
  void BitBtn6Click();   // all
  void BitBtn7Click();   // none
  void BitBtn8Click();   // all
  void BitBtn9Click();   // none
  void BitBtn10Click();  // all
  void BitBtn11Click();  // none
  void BitBtn12Click();  // all
  void BitBtn13Click();  // none
  void BitBtn14Click();  // none
  void BitBtn15Click();  // all
  void BitBtn17Click();  // global set clear
  void BitBtn18Click();  // global set checked

 protected:
  void setVisible(bool visible) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormCreate();
  void FormDestroy();

  void connectButtons();
  void titlePages();
  void bindFilters();
  void bindUserFields();
  void setPageOf(const QPushButton* button, bool checked);
  void setGlobalSet(bool checked);

  std::unique_ptr<Ui::TForm3> ui_;
  std::vector<QCheckBox*> rows_;  // in catalogue order
  // Each page's boxes, in catalogue order.
  std::array<std::vector<QCheckBox*>, mosswick::kFilterPages.size()> pageBoxes_;
  std::array<QLineEdit*, 10> edits_{};
  std::uint64_t revision_ = 1;
  bool placed_ = false;
};

extern TForm3* Form3;
