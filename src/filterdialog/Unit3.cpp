/*
 * Fills the designed form from the filter catalogue and answers the scan's questions from the live
 * state of the controls. Construction titles the pages, wires the buttons, ties a check box to
 * each catalogue row, prepares the ten edit fields and then loads their stored texts; destruction
 * writes those texts back. Page buttons reach their boxes through pageBoxes_, the two global ones
 * through rows_. A toggled box or a changed text raises revision_, so a reader can tell that the
 * selection is no longer the one it last saw. Text entering a field meets an event filter first
 * and a validator after it, both raising letters to capitals.
 */
#include "filterdialog/Unit3.h"

#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QValidator>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "filterdialog/PageControl.h"
#include "settings/StoredSettings.h"
#include "ui_Unit3.h"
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

// The edit fields show and keep every letter in capitals, umlauts too. Matching compares the
// text with a file's extension upper-cased on A to Z only, so ".BÄK" finds "x.BÄK", not "x.bäk".
class UpperCase : public QValidator {
 public:
  using QValidator::QValidator;
  // Works character by character, so the text keeps its length and the cursor needs no correction:
  // "bäk" becomes "BÄK". No text is refused.
  State validate(QString& input, int&) const override {
    for (QChar& c : input) c = c.toUpper();
    return Acceptable;
  }
};

// Letters reach the fields already in capitals, so every step is the field's own edit and
// stays in its undo history: a validator that changes the text throws that history away. The
// validator stays as the net for any way in not caught here.
class CapitalInput : public QObject {
 public:
  using QObject::QObject;

 protected:
  // True swallows the event, false leaves it to the field. Key, input method and drop events with
  // small letters are answered by sending a capital copy to the same field. That copy passes this
  // filter again, but has nothing left to raise, so it is let through and the recursion ends.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || edit->isReadOnly()) return false;
    switch (event->type()) {
      case QEvent::KeyPress:
        return keyPress(edit, static_cast<QKeyEvent*>(event));
      case QEvent::InputMethod:
        return inputMethod(edit, static_cast<QInputMethodEvent*>(event));
      case QEvent::ContextMenu:
        // Swallowed once the menu is up, or the field would open its own as well.
        contextMenu(edit, static_cast<QContextMenuEvent*>(event));
        return true;
      case QEvent::Drop:
        return drop(edit, static_cast<QDropEvent*>(event));
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::MiddleButton ||
            !QGuiApplication::clipboard()->supportsSelection())
          return false;
        // insert() replaces marked text, while a middle click only adds at the cursor.
        edit->deselect();
        paste(edit, QClipboard::Selection);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  static bool lowerInside(const QString& text) { return text.toUpper() != text; }

  static void paste(QLineEdit* edit, QClipboard::Mode mode) {
    const QString text = QGuiApplication::clipboard()->text(mode);
    // An empty clipboard changes nothing unless text is marked; inserting the empty text then
    // deletes the marked part.
    if (!text.isEmpty() || edit->hasSelectedText()) edit->insert(text.toUpper());
  }

  static bool keyPress(QLineEdit* edit, QKeyEvent* key) {
    if (key->matches(QKeySequence::Paste)) {
      paste(edit, QClipboard::Clipboard);
      return true;
    }
    // Digits and keys without text, such as the arrows, have nothing to raise and go to the field
    // as they are.
    if (!lowerInside(key->text())) return false;
    QKeyEvent capital(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(),
                      key->nativeVirtualKey(), key->nativeModifiers(), key->text().toUpper(),
                      key->isAutoRepeat(), static_cast<quint16>(key->count()));
    QCoreApplication::sendEvent(edit, &capital);
    // A key the field ignored must stay ignored here too, since Qt then offers it to the parent
    // widget.
    key->setAccepted(capital.isAccepted());
    return true;
  }

  static bool inputMethod(QLineEdit* edit, QInputMethodEvent* input) {
    if (!lowerInside(input->commitString())) return false;
    // Text still being composed passes unchanged; letters are raised when they are committed, and
    // the range they replace is kept.
    QInputMethodEvent capital(input->preeditString(), input->attributes());
    capital.setCommitString(input->commitString().toUpper(), input->replacementStart(),
                            input->replacementLength());
    QCoreApplication::sendEvent(edit, &capital);
    return true;
  }

  // The field's own menu, its "Einfügen" pasting in capitals.
  static void contextMenu(QLineEdit* edit, QContextMenuEvent* event) {
    QMenu* menu = edit->createStandardContextMenu();
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions()) {
      // Qt may append the shortcut to the action's text after a tab, so only the beginning is
      // compared.
      if (!action->text().startsWith(pasteText)) continue;
      // Without this the field's own paste would run beside the new one and the text would go in
      // twice.
      QObject::disconnect(action, &QAction::triggered, edit, nullptr);
      QObject::connect(action, &QAction::triggered, edit,
                       [edit] { paste(edit, QClipboard::Clipboard); });
    }
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
  }

  static bool drop(QLineEdit* edit, QDropEvent* event) {
    const QString text = event->mimeData()->text();
    if (!lowerInside(text)) return false;
    // Can live on the stack, because sendEvent() returns only after the field has handled the
    // drop.
    QMimeData capitals;
    capitals.setText(text.toUpper());
    QDropEvent capital(event->position(), event->possibleActions(), &capitals, event->buttons(),
                       event->modifiers());
    capital.setDropAction(event->dropAction());
    QCoreApplication::sendEvent(edit, &capital);
    // The source of the drag learns from these two whether the text was taken, and whether it was
    // moved or copied.
    event->setDropAction(capital.dropAction());
    event->setAccepted(capital.isAccepted());
    return true;
  }
};

// A caption wider than its place in the dialog's face is drawn in the narrow face of the same
// size, so it stays whole within the designed grid.
void keepCaptionWhole(QCheckBox* box) {
  // The room is what the style leaves beside the check mark. A caption exactly as wide as its room
  // counts as too wide: 120 pixels in a room of 120 get the narrow face.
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

// The order matters: setupUi makes the controls that the later steps use, and FormCreate comes
// last because it writes through edits_, whose pointers are null until bindUserFields has run.
// rows_ starts at its full length because bindFilters assigns by index.
TForm3::TForm3(QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TForm3>()),
      rows_(kFilterCount, nullptr) {
  InstallUiFontStandIns();
  ui_->setupUi(this);
  titlePages();
  connectButtons();
  bindFilters();
  bindUserFields();
  ui_->BitBtn16->setFocus();

  FormCreate();
}

// The texts are saved in the body, while the edit fields still exist: QWidget deletes its children
// after it. Form3 is cleared only if it points to this very dialog.
TForm3::~TForm3() {
  FormDestroy();
  if (Form3 == this) Form3 = nullptr;
}

// A failed read is reported and the dialog is still built; fields filled before the failure keep
// their texts.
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

// Runs within the destructor, where an escaping exception would end the program, so a failed save
// is reported here. WriteSettings itself lets the error through to its caller.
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

// Fields count from 1 and edits_ from 0, so field 10 is edits_[9]. The text is returned as UTF-8.
std::string TForm3::userText(int field) const {
  if (field < 1 || field > 10) throw std::out_of_range("user field out of range");
  return userEdit(field)->text().toStdString();
}

bool TForm3::recurseSubDirs() const {
  return ui_->CheckBoxRecurseSubDirs->isChecked();
}

// The form holds the pages in the catalogue's order; their titles and pictures come from it.
void TForm3::titlePages() {
  PageControl* pages = ui_->PageControl1;
  // Checked before the loop, which uses one number for both the form's page and the catalogue's
  // title.
  if (pages->count() != static_cast<int>(kFilterPages.size()))
    throw std::logic_error("the form's pages are not the catalogue's");
  for (int page = 0; page < pages->count(); ++page) {
    pages->widget(page)->setWindowTitle(
        QString::fromUtf8(kFilterPages[static_cast<std::size_t>(page)]));
    pages->setTabIcon(page, FilterPagePicture(page));
  }
}

void TForm3::connectButtons() {
  ui_->BitBtn16->setIcon(OkPicture());
  ui_->BitBtn17->setIcon(CheckAllPicture(false));
  ui_->BitBtn18->setIcon(CheckAllPicture(true));
  connect(ui_->BitBtn16, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->BitBtn17, &QPushButton::clicked, this, &TForm3::BitBtn17Click);
  connect(ui_->BitBtn18, &QPushButton::clicked, this, &TForm3::BitBtn18Click);

  using Handler = void (TForm3::*)();
  // Two lists, because the picture goes with the direction: eight buttons clear and seven check.
  // BitBtn17 and BitBtn18 stay out of them, as they work across the pages.
  const std::pair<QPushButton*, Handler> none[] = {
      {ui_->BitBtn14, &TForm3::BitBtn14Click}, {ui_->BitBtn1, &TForm3::BitBtn1Click},
      {ui_->BitBtn3, &TForm3::BitBtn3Click},   {ui_->BitBtn5, &TForm3::BitBtn5Click},
      {ui_->BitBtn7, &TForm3::BitBtn7Click},   {ui_->BitBtn9, &TForm3::BitBtn9Click},
      {ui_->BitBtn11, &TForm3::BitBtn11Click}, {ui_->BitBtn13, &TForm3::BitBtn13Click}};
  const std::pair<QPushButton*, Handler> all[] = {
      {ui_->BitBtn15, &TForm3::BitBtn15Click}, {ui_->BitBtn2, &TForm3::BitBtn2Click},
      {ui_->BitBtn4, &TForm3::BitBtn4Click},   {ui_->BitBtn6, &TForm3::BitBtn6Click},
      {ui_->BitBtn8, &TForm3::BitBtn8Click},   {ui_->BitBtn10, &TForm3::BitBtn10Click},
      {ui_->BitBtn12, &TForm3::BitBtn12Click}};
  for (const auto& [button, handler] : none) {
    button->setIcon(CheckAllPicture(false));
    connect(button, &QPushButton::clicked, this, handler);
  }
  for (const auto& [button, handler] : all) {
    button->setIcon(CheckAllPicture(true));
    connect(button, &QPushButton::clicked, this, handler);
  }
}

// The form gives each filter its box's place on its page; caption and first state come from the
// catalogue, so they are told once.
void TForm3::bindFilters() {
  for (std::size_t row = 0; row < kFilterCount; ++row) {
    const mosswick::FilterDefinition& filter = FilterCatalogue()[row];
    // The distance from the first title is the page's number, so the third title gives 2. The
    // string_view makes the comparison go by content, not by pointer.
    const auto page = static_cast<std::size_t>(
        std::find(kFilterPages.begin(), kFilterPages.end(), std::string_view(filter.page)) -
        kFilterPages.begin());
    auto* box = ui_->PageControl1->widget(static_cast<int>(page))
                    ->findChild<QCheckBox*>(QLatin1String(filter.checkBox));
    // Only a form edited apart from the catalogue lacks it; the dialog's test names the box.
    if (!box) throw std::logic_error(std::string("no box on its page for ") + filter.checkBox);
    box->setText(uiText(filter.caption));
    // Set before toggled is connected, so the defaults do not count as changes and leave revision_
    // at 1.
    box->setChecked(filter.defaultOn);
    keepCaptionWhole(box);
    connect(box, &QCheckBox::toggled, this, [this] { ++revision_; });
    rows_[row] = box;
    pageBoxes_[page].push_back(box);
  }
  connect(ui_->CheckBoxRecurseSubDirs, &QCheckBox::toggled, this, [this] { ++revision_; });
}

void TForm3::bindUserFields() {
  edits_ = {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4, ui_->Edit5,
            ui_->Edit6, ui_->Edit7, ui_->Edit8, ui_->Edit9, ui_->Edit10};
  // One validator and one filter serve all ten fields, since neither keeps any state; the dialog
  // owns both as their parent.
  auto* upperCase = new UpperCase(this);
  auto* capitals = new CapitalInput(this);
  for (QLineEdit* edit : edits_) {
    edit->setValidator(upperCase);
    edit->installEventFilter(capitals);
    connect(edit, &QLineEdit::textChanged, this, [this] { ++revision_; });
  }
}

// A page button works on the boxes of the page that holds it in the form.
void TForm3::setPageOf(const QPushButton* button, bool checked) {
  const PageControl* pages = ui_->PageControl1;
  for (int page = 0; page < pages->count(); ++page) {
    if (!pages->widget(page)->isAncestorOf(button)) continue;
    // setChecked() emits toggled only on a real change: clearing five boxes, two of them already
    // clear, raises revision_ by 3.
    for (QCheckBox* box : pageBoxes_.at(static_cast<std::size_t>(page))) box->setChecked(checked);
  }
}

// "&Sämtliche" and "&Gar Keiner" work on the extension and name filters; the size rules, the
// user boxes and the recurse switch keep their states.
void TForm3::setGlobalSet(bool checked) {
  for (std::size_t row = 0; row < kFilterCount; ++row) {
    const FilterKind kind = FilterCatalogue()[row].kind;
    if (kind == FilterKind::Extension || kind == FilterKind::Name) rows_[row]->setChecked(checked);
  }
}

// The slots of BitBtn1 to BitBtn15 pass their own button, not a page number, so a button moved to
// another page in the form takes its effect along.
void TForm3::BitBtn1Click() {
  setPageOf(ui_->BitBtn1, false);
}
void TForm3::BitBtn2Click() {
  setPageOf(ui_->BitBtn2, true);
}
void TForm3::BitBtn3Click() {
  setPageOf(ui_->BitBtn3, false);
}
void TForm3::BitBtn4Click() {
  setPageOf(ui_->BitBtn4, true);
}
void TForm3::BitBtn5Click() {
  setPageOf(ui_->BitBtn5, false);
}
void TForm3::BitBtn6Click() {
  setPageOf(ui_->BitBtn6, true);
}
void TForm3::BitBtn7Click() {
  setPageOf(ui_->BitBtn7, false);
}
void TForm3::BitBtn8Click() {
  setPageOf(ui_->BitBtn8, true);
}
void TForm3::BitBtn9Click() {
  setPageOf(ui_->BitBtn9, false);
}
void TForm3::BitBtn10Click() {
  setPageOf(ui_->BitBtn10, true);
}
void TForm3::BitBtn11Click() {
  setPageOf(ui_->BitBtn11, false);
}
void TForm3::BitBtn12Click() {
  setPageOf(ui_->BitBtn12, true);
}
void TForm3::BitBtn13Click() {
  setPageOf(ui_->BitBtn13, false);
}
void TForm3::BitBtn14Click() {
  setPageOf(ui_->BitBtn14, false);
}
void TForm3::BitBtn15Click() {
  setPageOf(ui_->BitBtn15, true);
}
void TForm3::BitBtn17Click() {
  setGlobalSet(false);
}
void TForm3::BitBtn18Click() {
  setGlobalSet(true);
}

// Centres the dialog on the primary screen at its first showing only; later it reappears where the
// user left it. On a 1920 x 1080 screen a 400 x 300 dialog goes to 959 - 199 = 760 and 539 - 149 =
// 390. The move comes before the base call, because QDialog places a dialog itself if nobody has
// moved it.
void TForm3::setVisible(bool visible) {
  if (visible && !placed_) {
    placed_ = true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) move(screen->geometry().center() - rect().center());
  }
  QDialog::setVisible(visible);
}

// Esc and Enter are kept from QDialog, which would reject the dialog on the one and press its
// default button on the other. Enter clicks the push button that has the focus; from an edit field
// or a check box it does nothing here.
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
