/*
 * Builds and runs a modal message box from a spec and returns the button chosen. The constructor
 * breaks the text into lines, adds the buttons whose flags are set and fixes the window's size;
 * showEvent then places the window. Each way out, be it a button, Esc or the close box, stores its
 * answer in result_ before it ends the dialog, because showMessageDialog reads it as soon as
 * exec() returns.
 */
#include "widgets/MessageDialogBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "widgets/UiText.h"

using mosswick::DialogIcon;
using mosswick::DialogPlace;
using mosswick::ModalResult;

namespace {

// What a window manager puts into a title bar besides the caption: the window's icon, the close
// button and their spacing, measured generously.
constexpr int kTitleBarExtras = 96;

struct ButtonInfo {
  unsigned flag;
  const char* caption;
  const char* objectName;
  ModalResult result;
};

// The order of this table is the order of the buttons on screen from left to right, whatever the
// values of the flags.
constexpr ButtonInfo kButtonsInOrder[] = {
    {mosswick::ButtonYes, "&Ja", "ButtonYes", ModalResult::Yes},
    {mosswick::ButtonNo, "&Nein", "ButtonNo", ModalResult::No},
    {mosswick::ButtonOk, "OK", "ButtonOk", ModalResult::Ok},
    {mosswick::ButtonCancel, "Abbrechen", "ButtonCancel", ModalResult::Cancel},
    {mosswick::ButtonAll, "&Alles", "ButtonAll", ModalResult::All},
};

QStyle::StandardPixmap pixmapOf(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::Information:
      return QStyle::SP_MessageBoxInformation;
    case DialogIcon::Question:
      return QStyle::SP_MessageBoxQuestion;
    case DialogIcon::Warning:
      return QStyle::SP_MessageBoxWarning;
    // Error shares the critical icon with None, but the constructor does not ask for a pixmap when
    // the icon is None.
    case DialogIcon::Error:
    case DialogIcon::None:
      break;
  }
  return QStyle::SP_MessageBoxCritical;
}

// A word wider than the line, in pieces that fit: each ends after a "/" where one fits, else
// where the line is full.
QStringList splitWide(const QString& word, const QFontMetrics& metrics, int widest) {
  // With widest at 10 characters of equal width, "/home/user/docs" first fits up to "/home/user";
  // the last slash in that is at 5, so the pieces are "/home/" and "user/docs". Joined again, the
  // pieces give the word unchanged.
  QStringList pieces;
  QString rest = word;
  while (metrics.horizontalAdvance(rest) > widest && rest.size() > 1) {
    // Starts at 1 so that each round takes at least one character and the loop ends even where a
    // single character is wider than the line.
    qsizetype fits = 1;
    while (fits < rest.size() && metrics.horizontalAdvance(rest.left(fits + 1)) <= widest) ++fits;
    const qsizetype slash = rest.left(fits).lastIndexOf(QLatin1Char('/'));
    // A slash at position 0 does not count, as it would leave a piece holding nothing but "/".
    const qsizetype cut = slash > 0 ? slash + 1 : fits;
    pieces << rest.left(cut);
    rest = rest.mid(cut);
  }
  pieces << rest;
  return pieces;
}

// Fills each line with words while they fit: at 10 characters of equal width, "alpha beta gamma"
// gives "alpha beta" and "gamma". Line breaks in the text are kept, and an empty paragraph gives
// one empty line.
QStringList breakLines(const QString& text, const QFontMetrics& metrics, int widest) {
  QStringList lines;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString line;
    // Tells a line that has no word yet from one that begins with an empty word. Splitting at
    // single blanks makes empty words out of leading or doubled blanks, and joining them again
    // keeps those blanks.
    bool lineStarted = false;
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
      const QString longer = lineStarted ? line + QLatin1Char(' ') + word : word;
      if (!lineStarted || metrics.horizontalAdvance(longer) <= widest) {
        line = longer;
        lineStarted = true;
        continue;
      }
      lines << line;
      line = word;
    }
    lines << line;
  }
  // A word that stands alone on its line may still be too wide.
  QStringList fitted;
  // A line that holds a blank was measured when its words were joined and already fits, so only
  // lone words are split.
  for (const QString& line : lines) {
    if (metrics.horizontalAdvance(line) > widest && !line.contains(QLatin1Char(' ')))
      fitted << splitWide(line, metrics, widest);
    else
      fitted << line;
  }
  return fitted;
}

}  // namespace

MessageText::MessageText(const QString& text, int widestLine, QWidget* parent)
    : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
  // Lines and size are worked out once, with the font in force here; a font set later would paint
  // with metrics that no longer match them.
  const QFontMetrics metrics(font());
  lines_ = breakLines(text, metrics, widestLine);
  int width = 0;
  for (const QString& line : lines_) width = std::max(width, metrics.horizontalAdvance(line));
  // The label asks for exactly this size, as both its size hint and its minimum: three lines with
  // a spacing of 16 make it 48 high.
  size_ = QSize(width + 1, static_cast<int>(lines_.size()) * metrics.lineSpacing());
}

void MessageText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  const QFontMetrics metrics(font());
  // Centres the block beside a taller icon: in a height of 64, text 48 high starts at 8. The lines
  // are drawn here one by one because QLabel would lay out the unbroken text its own way.
  int top = (height() - size_.height()) / 2;
  for (const QString& line : lines_) {
    painter.drawText(QRect(0, top, width(), metrics.lineSpacing()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
    top += metrics.lineSpacing();
  }
}

MessageDialogBox::MessageDialogBox(const mosswick::MessageDialogSpec& spec, QWidget* parent)
    : QDialog(parent), spec_(spec) {
  setObjectName("MessageDialogBox");
  setWindowTitle(uiText(spec.caption));
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  auto* textRow = new QHBoxLayout;
  if (spec.icon != DialogIcon::None) {
    auto* icon = new QLabel(this);
    icon->setObjectName("Icon");
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(pixmapOf(spec.icon), nullptr, this).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);
    textRow->addWidget(icon);
  }
  // Lines as wide as half the screen, as classic message boxes have them: short texts stay on
  // one line.
  const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  // A screen 1920 wide allows lines of 960, one 500 wide still gets 300, and without a screen the
  // limit is 512.
  const int widestLine = std::max(300, screen ? screen->availableGeometry().width() / 2 : 512);
  auto* text = new MessageText(uiText(spec.text), widestLine, this);
  text->setObjectName("Text");
  textRow->addWidget(text, 1);

  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  const ModalResult defaultResult = mosswick::defaultButtonOf(spec.buttons);
  escapeResult_ = mosswick::cancelButtonOf(spec.buttons);
  for (const ButtonInfo& info : kButtonsInOrder) {
    if (!(spec.buttons & info.flag)) continue;
    auto* button = new QPushButton(uiText(info.caption), this);
    button->setObjectName(info.objectName);
    // Enter and Space press the button that has the focus; the default is only where the
    // focus starts, and Tab, Shift+Tab and the arrow keys carry it along.
    button->setAutoDefault(true);
    if (info.result == defaultResult) {
      button->setDefault(true);
      button->setFocus(Qt::OtherFocusReason);
    }
    // Copied so that the handler holds its own value after the loop has moved on.
    const ModalResult result = info.result;
    connect(button, &QPushButton::clicked, this, [this, result] {
      // Must come before done(), which ends exec().
      result_ = result;
      done(QDialog::Accepted);
    });
    buttonRow->addWidget(button);
  }
  buttonRow->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(textRow);
  layout->addLayout(buttonRow);
  // Wide enough that a window manager shows the whole caption beside its title-bar buttons.
  QFont captionFont = font();
  captionFont.setBold(true);
  const QMargins margins = layout->contentsMargins();
  // The layout adds its margins around the spacer, so they are taken off here: a caption 200 wide
  // with margins of 9 gives 278, and the window comes to 296. The bold font allows for title bars
  // that draw the caption bold.
  const int captionRoom = QFontMetrics(captionFont).horizontalAdvance(windowTitle()) +
                          kTitleBarExtras - margins.left() - margins.right();
  layout->addItem(new QSpacerItem(captionRoom, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
  // Holds the window at the layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void MessageDialogBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (spec_.place == DialogPlace::FixedTopLeft) {
    move(10, 207);
  } else if (QScreen* screen = this->screen()) {
    // The frame includes the title bar, so the window is centred as the user sees it and not just
    // by its contents.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void MessageDialogBox::keyPressEvent(QKeyEvent* event) {
  // Caught before QDialog sees it, since QDialog would call reject() and the answer would be
  // Cancel instead of the spec's own Esc result.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    result_ = escapeResult_;
    done(QDialog::Rejected);
    return;
  }
  QDialog::keyPressEvent(event);
}

void MessageDialogBox::reject() {
  result_ = ModalResult::Cancel;
  QDialog::reject();
}

mosswick::ModalResult showMessageDialog(const mosswick::MessageDialogSpec& spec, QWidget* parent) {
  MessageDialogBox box(spec, parent);
  box.exec();
  return box.result();
}

QString withFinalFullStop(const QString& text) {
  // Compares character codes: a letter sorts after "." and gains the stop, while "." itself and
  // "!" stay as they are. Empty text has no last character and is returned unchanged.
  if (!text.isEmpty() && text.back() > QChar('.')) return text + '.';
  return text;
}

void showApplicationError(const QString& text, QWidget* parent) {
  mosswick::MessageDialogSpec spec;
  spec.text = withFinalFullStop(text).toStdString();
  spec.caption = kApplicationTitle;
  spec.icon = DialogIcon::Error;
  spec.buttons = mosswick::ButtonOk;
  showMessageDialog(spec, parent);
}
