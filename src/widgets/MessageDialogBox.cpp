#include "widgets/MessageDialogBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "widgets/UiText.h"

using mosswick::DialogIcon;
using mosswick::DialogPlace;
using mosswick::ModalResult;

namespace {

struct ButtonInfo {
  unsigned flag;
  const char* caption;
  const char* objectName;
  ModalResult result;
};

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
    case DialogIcon::Error:
    case DialogIcon::None:
      break;
  }
  return QStyle::SP_MessageBoxCritical;
}

}  // namespace

MessageDialogBox::MessageDialogBox(const mosswick::MessageDialogSpec& spec, QWidget* parent)
    : QDialog(parent), spec_(spec) {
  setObjectName("MessageDialogBox");
  setWindowTitle(uiText(spec.caption));
  setModal(true);

  auto* textRow = new QHBoxLayout;
  if (spec.icon != DialogIcon::None) {
    auto* icon = new QLabel(this);
    icon->setObjectName("Icon");
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(pixmapOf(spec.icon), nullptr, this).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);
    textRow->addWidget(icon);
  }
  auto* text = new QLabel(uiText(spec.text), this);
  text->setObjectName("Text");
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  textRow->addWidget(text, 1);

  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  const ModalResult defaultResult = mosswick::defaultButtonOf(spec.buttons);
  escapeResult_ = mosswick::cancelButtonOf(spec.buttons);
  for (const ButtonInfo& info : kButtonsInOrder) {
    if (!(spec.buttons & info.flag)) continue;
    auto* button = new QPushButton(uiText(info.caption), this);
    button->setObjectName(info.objectName);
    button->setAutoDefault(false);
    if (info.result == defaultResult) button->setDefault(true);
    const ModalResult result = info.result;
    connect(button, &QPushButton::clicked, this, [this, result] {
      result_ = result;
      done(QDialog::Accepted);
    });
    buttonRow->addWidget(button);
  }
  buttonRow->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(textRow);
  layout->addLayout(buttonRow);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void MessageDialogBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (spec_.place == DialogPlace::FixedTopLeft) {
    move(10, 207);
  } else if (QScreen* screen = this->screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void MessageDialogBox::keyPressEvent(QKeyEvent* event) {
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
  if (!text.isEmpty() && text.back() > QChar('.')) return text + '.';
  return text;
}

void showApplicationError(const QString& text, QWidget* parent) {
  mosswick::MessageDialogSpec spec;
  spec.text = withFinalFullStop(text).toStdString();
  spec.caption = QApplication::applicationDisplayName().toStdString();
  if (spec.caption.empty()) spec.caption = "Mosswick 1.2";
  spec.icon = DialogIcon::Error;
  spec.buttons = mosswick::ButtonOk;
  showMessageDialog(spec, parent);
}
