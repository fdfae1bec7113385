#include "filterdialog/Unit3.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QValidator>

#include <exception>
#include <stdexcept>
#include <string>

#include "filterdialog/PageControl.h"
#include "settings/StoredSettings.h"
#include "widgets/MessageDialogBox.h"
#include "widgets/UiFonts.h"
#include "widgets/UiText.h"
#include "widgets/WindowPictures.h"

TForm3* Form3 = nullptr;

using mosswick::FilterCatalogue;
using mosswick::FilterKind;
using mosswick::kFilterCount;
using mosswick::kFilterPages;

namespace {

// Pages in dialog order.
enum Page {
  Temporal1,
  Temporal2,
  Multimedia1,
  Multimedia2,
  Multimedia3,
  Archive,
  Sonstige,
  Eigene
};

// Places on a page's panel.
constexpr int kPanelWidth = 345;
constexpr int kPanelHeight = 228;
constexpr int kBoxHeight = 17;
constexpr std::array<int, 4> kGridLefts{15, 91, 163, 235};
constexpr std::array<int, 5> kRowTops{32, 56, 80, 104, 128};
constexpr QRect kFootFrame(8, 160, 329, 58);
constexpr int kFootButtonTop = 13;
constexpr QSize kPageButton(89, 33);

// The edit fields show and keep every letter in capitals, umlauts too. Matching compares the
// text with a file's extension upper-cased on A to Z only, so ".BÄK" finds "x.BÄK", not "x.bäk".
class UpperCase : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    for (QChar& c : input) c = c.toUpper();
    return Acceptable;
  }
};

// A caption wider than its place in the dialog's face is drawn in the narrow face of the same
// size, so it stays whole within the designed grid.
void keepCaptionWhole(QCheckBox* box) {
  const auto fits = [box] {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    return box->fontMetrics().horizontalAdvance(box->text()) < room.width();
  };
  if (!fits()) box->setFont(NarrowUiFont(box->font()));
}

}  // namespace

#define MEMBER(name) &TForm3::name, #name

TForm3::TForm3(QWidget* parent) : QDialog(parent), rows_(kFilterCount, nullptr) {
  setObjectName("Form3");
  setWindowTitle("Filterauswahl");
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFont(ClassicUiFontInPoints(8));
  setFixedSize(365, 325);

  buildBottomRow();
  buildPages();
  for (std::size_t row = 0; row < kFilterCount; ++row) {
    if (!rows_[row]) {
      throw std::logic_error(std::string("filter without a box: ") +
                             FilterCatalogue()[row].checkBox);
    }
  }
  BitBtn16->setFocus();

  FormCreate();
}

TForm3::~TForm3() {
  FormDestroy();
  if (Form3 == this) Form3 = nullptr;
}

void TForm3::FormCreate() {
  try {
    mosswick::ReadUserExtensions(
        [this](int field, const std::string& text) { userEdit(field)->setText(uiText(text)); });
  } catch (const std::exception& e) {
    showApplicationError(uiText(e.what()));
  }
}

void TForm3::WriteSettings() {
  mosswick::WriteUserExtensions([this](int field) { return userText(field); });
}

void TForm3::FormDestroy() {
  try {
    WriteSettings();
  } catch (const std::exception& e) {
    showApplicationError(uiText(e.what()));
  }
}

bool TForm3::isChecked(std::size_t row) const {
  return rows_.at(row)->isChecked();
}

std::string TForm3::userText(int field) const {
  if (field < 1 || field > 10) throw std::out_of_range("user field out of range");
  return userEdit(field)->text().toStdString();
}

bool TForm3::recurseSubDirs() const {
  return CheckBoxRecurseSubDirs->isChecked();
}

void TForm3::buildBottomRow() {
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setGeometry(0, 325 - 41, 365, 41);

  // Created in their tab order: they lead the dialog's.
  placeButton(MEMBER(BitBtn16), "&Ok", nullptr, Panel1, QRect(268, 4, 89, 33), nullptr);
  placeButton(MEMBER(BitBtn17), "&Gar Keiner", "Kein Filter keiner Seite", Panel1,
              QRect(136, 4, 93, 33), &TForm3::BitBtn17Click);
  placeButton(MEMBER(BitBtn18), "&Sämtliche", "Alle Filter auf allen Seiten", Panel1,
              QRect(8, 4, 89, 33), &TForm3::BitBtn18Click);
  BitBtn16->setIcon(OkPicture());
  BitBtn17->setIcon(CheckAllPicture(false));
  BitBtn18->setIcon(CheckAllPicture(true));
  connect(BitBtn16, &QPushButton::clicked, this, &QDialog::accept);

  CheckBoxRecurseSubDirs = new QCheckBox("Unterverzeichnisse einbeziehen", Panel1);
  CheckBoxRecurseSubDirs->setObjectName("CheckBoxRecurseSubDirs");
  CheckBoxRecurseSubDirs->setGeometry(400, 12, 180, kBoxHeight);  // beyond the right edge
  CheckBoxRecurseSubDirs->setChecked(true);
  CheckBoxRecurseSubDirs->setVisible(false);
  connect(CheckBoxRecurseSubDirs, &QCheckBox::toggled, this, [this] { ++revision_; });
}

QPushButton* TForm3::placeButton(QPushButton* TForm3::*member, const char* name,
                                 const char* caption, const char* hint, QWidget* parent,
                                 QRect geometry, void (TForm3::*handler)()) {
  auto* button = new QPushButton(uiText(caption), parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  // No default button: Enter presses only the button that has the focus (keyPressEvent).
  button->setAutoDefault(false);
  if (hint) button->setToolTip(uiText(hint));
  if (handler) connect(button, &QPushButton::clicked, this, handler);
  this->*member = button;
  return button;
}

QWidget* TForm3::newPage(int page, QFrame*& panel) {
  static constexpr QWidget* TForm3::*kSheets[8] = {
      &TForm3::TabSheet1, &TForm3::TabSheet2, &TForm3::TabSheet3, &TForm3::TabSheet4,
      &TForm3::TabSheet5, &TForm3::TabSheet6, &TForm3::TabSheet7, &TForm3::TabSheet8};
  auto* sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("TabSheet%1").arg(page + 1));
  this->*kSheets[page] = sheet;
  PageControl1->addPage(sheet, FilterPagePicture(page), uiText(kFilterPages[page]));
  panel = new QFrame(sheet);
  panel->setObjectName(QStringLiteral("Panel%1").arg(page + 2));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setGeometry(6, 4, kPanelWidth, kPanelHeight);
  return sheet;
}

QCheckBox* TForm3::placeBox(QCheckBox* TForm3::*member, const char* name, int page, QWidget* parent,
                            int left, int top, int width) {
  const auto row = mosswick::FilterRowOf(name);
  if (!row || std::string_view(FilterCatalogue()[*row].page) != kFilterPages[page] || rows_[*row]) {
    throw std::logic_error(std::string("misplaced filter box: ") + name);
  }
  const mosswick::FilterDefinition& filter = FilterCatalogue()[*row];
  auto* box = new QCheckBox(uiText(filter.caption), parent);
  box->setObjectName(name);
  box->setGeometry(left, top, width, kBoxHeight);
  keepCaptionWhole(box);
  box->setChecked(filter.defaultOn);
  connect(box, &QCheckBox::toggled, this, [this] { ++revision_; });
  rows_[*row] = box;
  pageBoxes_[static_cast<std::size_t>(page)].push_back(box);
  this->*member = box;
  return box;
}

void TForm3::buildPages() {
  PageControl1 = new PageControl(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setAccessibleName(QStringLiteral("Filterseiten"));
  PageControl1->setGeometry(0, 0, 365, 325 - 41);

  using Member = QCheckBox* TForm3::*;
  struct Cell {
    Member member;
    const char* name;
  };
  // The grids of the first six pages, row by row; {} is an empty place.
  const Cell grids[6][5][4] = {
      {{{MEMBER(CheckBoxExe)}, {MEMBER(CheckBox2)}, {MEMBER(CheckBox8)}, {MEMBER(CheckBox12)}},
       {{MEMBER(CheckBoxBorBak)}, {MEMBER(CheckBox3)}, {MEMBER(CheckBox7)}, {MEMBER(CheckBox13)}},
       {{MEMBER(CheckBoxDCU)}, {MEMBER(CheckBox4)}, {MEMBER(CheckBox9)}, {MEMBER(CheckBox15)}},
       {{MEMBER(CheckBoxBak)}, {MEMBER(CheckBox5)}, {MEMBER(CheckBox10)}, {MEMBER(CheckBox14)}},
       {{MEMBER(CheckBox1)}, {MEMBER(CheckBox6)}, {MEMBER(CheckBox11)}, {MEMBER(CheckBox16)}}},
      {{{MEMBER(CheckBox47)}, {MEMBER(CheckBox95)}, {MEMBER(CheckBox106)}, {MEMBER(CheckBox118)}},
       {{MEMBER(CheckBox58)}, {MEMBER(CheckBox89)}, {MEMBER(CheckBox107)}, {MEMBER(CheckBox119)}},
       {{MEMBER(CheckBox59)}, {MEMBER(CheckBox101)}, {MEMBER(CheckBox113)}, {}},
       {{MEMBER(CheckBox65)}, {MEMBER(CheckBox82)}, {MEMBER(CheckBox114)}, {}},
       {{MEMBER(CheckBox71)}, {MEMBER(CheckBox83)}, {MEMBER(CheckBox115)}, {}}},
      {{{MEMBER(CheckBox17)}, {MEMBER(CheckBox29)}, {MEMBER(CheckBox23)}, {MEMBER(CheckBox35)}},
       {{MEMBER(CheckBox18)}, {MEMBER(CheckBox30)}, {MEMBER(CheckBox24)}, {MEMBER(CheckBox36)}},
       {{MEMBER(CheckBox19)}, {MEMBER(CheckBox31)}, {MEMBER(CheckBox25)}, {MEMBER(CheckBox37)}},
       {{MEMBER(CheckBox20)}, {MEMBER(CheckBox32)}, {MEMBER(CheckBox26)}, {MEMBER(CheckBox38)}},
       {{MEMBER(CheckBox21)}, {MEMBER(CheckBox33)}, {MEMBER(CheckBox27)}, {MEMBER(CheckBox39)}}},
      {{{MEMBER(CheckBox52)}, {MEMBER(CheckBox53)}, {MEMBER(CheckBox64)}, {MEMBER(CheckBox46)}},
       {{MEMBER(CheckBox51)}, {MEMBER(CheckBox54)}, {MEMBER(CheckBox63)}, {MEMBER(CheckBox45)}},
       {{MEMBER(CheckBox50)}, {MEMBER(CheckBox55)}, {MEMBER(CheckBox62)}, {MEMBER(CheckBox44)}},
       {{MEMBER(CheckBox49)}, {MEMBER(CheckBox56)}, {MEMBER(CheckBox61)}, {MEMBER(CheckBox43)}},
       {{MEMBER(CheckBox48)}, {MEMBER(CheckBox57)}, {MEMBER(CheckBox60)}, {MEMBER(CheckBox42)}}},
      {{{MEMBER(CheckBox148)}, {MEMBER(CheckBox149)}, {MEMBER(CheckBox160)}, {}},
       {{MEMBER(CheckBox147)}, {MEMBER(CheckBox159)}, {MEMBER(CheckBox150)}, {}},
       {{MEMBER(CheckBox146)}, {MEMBER(CheckBox151)}, {MEMBER(CheckBox158)}, {}},
       {{MEMBER(CheckBox145)}, {MEMBER(CheckBox152)}, {}, {}},
       {{MEMBER(CheckBox144)}, {MEMBER(CheckBox153)}, {}, {}}},
      {{{MEMBER(CheckBox76)}, {MEMBER(CheckBox77)}, {MEMBER(CheckBox88)}, {MEMBER(CheckBox90)}},
       {{MEMBER(CheckBox75)}, {MEMBER(CheckBox72)}, {MEMBER(CheckBox87)}, {MEMBER(CheckBox94)}},
       {{MEMBER(CheckBox74)}, {MEMBER(CheckBox79)}, {MEMBER(CheckBox84)}, {MEMBER(CheckBox92)}},
       {{MEMBER(CheckBox78)}, {MEMBER(CheckBox80)}, {MEMBER(CheckBox85)}, {MEMBER(CheckBox93)}},
       {{MEMBER(CheckBox73)}, {MEMBER(CheckBox81)}, {MEMBER(CheckBox86)}, {MEMBER(CheckBox91)}}},
  };
  struct PageButtons {
    QPushButton* TForm3::*none;
    const char* noneName;
    QPushButton* TForm3::*all;
    const char* allName;
    void (TForm3::*noneClick)();
    void (TForm3::*allClick)();
    bool allHint;
  };
  const std::array<PageButtons, 7> buttons{{
      {MEMBER(BitBtn14), MEMBER(BitBtn15), &TForm3::BitBtn14Click, &TForm3::BitBtn15Click, true},
      {MEMBER(BitBtn1), MEMBER(BitBtn2), &TForm3::BitBtn1Click, &TForm3::BitBtn2Click, true},
      {MEMBER(BitBtn3), MEMBER(BitBtn4), &TForm3::BitBtn3Click, &TForm3::BitBtn4Click, true},
      {MEMBER(BitBtn5), MEMBER(BitBtn6), &TForm3::BitBtn5Click, &TForm3::BitBtn6Click, true},
      {MEMBER(BitBtn7), MEMBER(BitBtn8), &TForm3::BitBtn7Click, &TForm3::BitBtn8Click, true},
      {MEMBER(BitBtn9), MEMBER(BitBtn10), &TForm3::BitBtn9Click, &TForm3::BitBtn10Click, false},
      {MEMBER(BitBtn11), MEMBER(BitBtn12), &TForm3::BitBtn11Click, &TForm3::BitBtn12Click, false},
  }};
  auto addFoot = [&](QFrame* panel, const PageButtons& b) {
    auto* frame = new QGroupBox(panel);
    frame->setGeometry(kFootFrame);
    const int right = kFootFrame.width() - 12 - kPageButton.width();
    placeButton(b.none, b.noneName, "&Keiner", "Kein Filter dieser Seite", frame,
                QRect(QPoint(12, kFootButtonTop), kPageButton), b.noneClick);
    placeButton(b.all, b.allName, "&Alle", b.allHint ? "Alle Filter dieser Seite" : nullptr, frame,
                QRect(QPoint(right, kFootButtonTop), kPageButton), b.allClick);
    (this->*b.none)->setIcon(CheckAllPicture(false));
    (this->*b.all)->setIcon(CheckAllPicture(true));
  };

  QFrame* panel = nullptr;
  for (int page = Temporal1; page <= Archive; ++page) {
    newPage(page, panel);
    for (std::size_t r = 0; r < 5; ++r) {
      for (std::size_t c = 0; c < 4; ++c) {
        const Cell& cell = grids[page][r][c];
        if (!cell.member) continue;
        const int right = c + 1 < kGridLefts.size() ? kGridLefts[c + 1] : kPanelWidth - 6;
        placeBox(cell.member, cell.name, page, panel, kGridLefts[c], kRowTops[r],
                 right - kGridLefts[c] - 2);
      }
    }
    addFoot(panel, buttons[static_cast<std::size_t>(page)]);
  }

  // "Sonstige": three columns of names, the size rules in a frame below the second and third.
  newPage(Sonstige, panel);
  const std::array<std::vector<Cell>, 3> columns{{
      {{MEMBER(CheckBox98)},
       {MEMBER(CheckBox96)},
       {MEMBER(CheckBox99)},
       {MEMBER(CheckBox97)},
       {MEMBER(CheckBox112)}},
      {{MEMBER(CheckBox110)}, {MEMBER(CheckBox109)}, {MEMBER(CheckBox108)}},
      {{MEMBER(CheckBox104)}, {MEMBER(CheckBox105)}},
  }};
  constexpr std::array<int, 4> kColumnLefts{15, 123, 243, kPanelWidth - 6};
  constexpr QRect kSizeFrame(115, 101, kPanelWidth - 6 - 115, 54);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    for (std::size_t r = 0; r < columns[c].size(); ++r) {
      // Beside the size frame the first column ends where the frame begins.
      const bool besideFrame = kRowTops[r] + kBoxHeight > kSizeFrame.top();
      const int right = c == 0 && besideFrame ? kSizeFrame.left() : kColumnLefts[c + 1];
      placeBox(columns[c][r].member, columns[c][r].name, Sonstige, panel, kColumnLefts[c],
               kRowTops[r], right - kColumnLefts[c] - 2);
    }
  }
  auto* sizeFrame = new QGroupBox(panel);
  sizeFrame->setObjectName("GroupBoxSize");
  sizeFrame->setGeometry(kSizeFrame);
  placeBox(MEMBER(CheckBox100), Sonstige, sizeFrame, 8, 8, sizeFrame->width() - 16);
  placeBox(MEMBER(CheckBox116), Sonstige, sizeFrame, 8, 29, sizeFrame->width() - 16);
  addFoot(panel, buttons[Sonstige]);

  // "Eigene": the hint, then the ten box and field pairs.
  newPage(Eigene, panel);
  Label1 = new QLabel(QStringLiteral("Vor der Dateiendung muß ein Punkt stehen!"), panel);
  Label1->setObjectName("Label1");
  Label1->setGeometry(15, 8, kPanelWidth - 30, kBoxHeight);
  struct Pair {
    Member box;
    const char* boxName;
    QLineEdit* TForm3::*edit;
    const char* editName;
    int field;
  };
  const std::array<Pair, 10> pairs{{
      {MEMBER(CheckBox22), MEMBER(Edit1), 1},
      {MEMBER(CheckBox28), MEMBER(Edit2), 2},
      {MEMBER(CheckBox34), MEMBER(Edit3), 3},
      {MEMBER(CheckBox40), MEMBER(Edit4), 4},
      {MEMBER(CheckBox41), MEMBER(Edit5), 5},
      {MEMBER(CheckBox70), MEMBER(Edit10), 10},
      {MEMBER(CheckBox69), MEMBER(Edit9), 9},
      {MEMBER(CheckBox68), MEMBER(Edit8), 8},
      {MEMBER(CheckBox67), MEMBER(Edit7), 7},
      {MEMBER(CheckBox66), MEMBER(Edit6), 6},
  }};
  const QFont editFont = ArialUiFontInPoints(10);
  QPalette editColours;
  editColours.setColor(QPalette::Base, Qt::black);
  editColours.setColor(QPalette::Text, Qt::white);
  auto* upperCase = new UpperCase(this);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const int left = i < 5 ? 15 : 180;
    const int top = 34 + 24 * static_cast<int>(i % 5);
    const Pair& pair = pairs[i];
    // Its design caption is empty; the catalogue agrees, the field beside it says it all.
    QCheckBox* box = placeBox(pair.box, pair.boxName, Eigene, panel, left, top + 2, kBoxHeight);
    box->setAccessibleName(QStringLiteral("Eigene Endung %1 verwenden").arg(pair.field));
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(pair.editName);
    edit->setAccessibleName(QStringLiteral("Eigene Endung %1").arg(pair.field));
    edit->setAccessibleDescription(Label1->text());
    edit->setGeometry(left + 21, top - 1, 125, 22);
    edit->setFont(editFont);
    edit->setPalette(editColours);
    edit->setValidator(upperCase);
    edit->setText(QStringLiteral("."));  // the design text; loading replaces it
    connect(edit, &QLineEdit::textChanged, this, [this] { ++revision_; });
    this->*pair.edit = edit;
    edits_[static_cast<std::size_t>(pair.field - 1)] = edit;
  }
  auto* foot = new QGroupBox(panel);
  foot->setGeometry(kFootFrame);
  placeButton(
      MEMBER(BitBtn13), "&Keiner", "Kein Filter dieser Seite", foot,
      QRect(QPoint((kFootFrame.width() - kPageButton.width()) / 2, kFootButtonTop), kPageButton),
      &TForm3::BitBtn13Click);
  BitBtn13->setIcon(CheckAllPicture(false));
}

#undef MEMBER

void TForm3::setPage(int page, bool checked) {
  for (QCheckBox* box : pageBoxes_.at(static_cast<std::size_t>(page))) box->setChecked(checked);
}

// "&Sämtliche" and "&Gar Keiner" work on the extension and name filters; the size rules, the
// user boxes and the recurse switch keep their states.
void TForm3::setGlobalSet(bool checked) {
  for (std::size_t row = 0; row < kFilterCount; ++row) {
    const FilterKind kind = FilterCatalogue()[row].kind;
    if (kind == FilterKind::Extension || kind == FilterKind::Name) rows_[row]->setChecked(checked);
  }
}

void TForm3::BitBtn1Click() {
  setPage(Temporal2, false);
}
void TForm3::BitBtn2Click() {
  setPage(Temporal2, true);
}
void TForm3::BitBtn3Click() {
  setPage(Multimedia1, false);
}
void TForm3::BitBtn4Click() {
  setPage(Multimedia1, true);
}
void TForm3::BitBtn5Click() {
  setPage(Multimedia2, false);
}
void TForm3::BitBtn6Click() {
  setPage(Multimedia2, true);
}
void TForm3::BitBtn7Click() {
  setPage(Multimedia3, false);
}
void TForm3::BitBtn8Click() {
  setPage(Multimedia3, true);
}
void TForm3::BitBtn9Click() {
  setPage(Archive, false);
}
void TForm3::BitBtn10Click() {
  setPage(Archive, true);
}
void TForm3::BitBtn11Click() {
  setPage(Sonstige, false);
}
void TForm3::BitBtn12Click() {
  setPage(Sonstige, true);
}
void TForm3::BitBtn13Click() {
  setPage(Eigene, false);
}
void TForm3::BitBtn14Click() {
  setPage(Temporal1, false);
}
void TForm3::BitBtn15Click() {
  setPage(Temporal1, true);
}
void TForm3::BitBtn17Click() {
  setGlobalSet(false);
}
void TForm3::BitBtn18Click() {
  setGlobalSet(true);
}

void TForm3::setVisible(bool visible) {
  if (visible && !placed_) {
    placed_ = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) move(screen->geometry().center() - rect().center());
  }
  QDialog::setVisible(visible);
}

void TForm3::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      // Without a cancel button Esc closes nothing.
      event->accept();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
        button->click();
        event->accept();
        return;
      }
      event->ignore();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}
