#pragma once
// The program's one message dialog. QMessageBox reorders its buttons; this one keeps
// "&Ja", "&Nein", "OK", "Abbrechen", "&Alles" from left to right, with the default and cancel
// buttons and the place the dialog's data asks for.

#include <QDialog>

#include "deletion/MessageDialog.h"

#include <QLabel>
#include <QStringList>

class QAbstractButton;

// A box's text, broken into lines only at blanks so that an address or a path stays whole on
// its line; only a word wider than the widest line is broken, after a "/" where it has one.
// text() keeps the text as given.
class MessageText : public QLabel {
  Q_OBJECT
 public:
  MessageText(const QString& text, int widestLine, QWidget* parent = nullptr);
  const QStringList& lines() const { return lines_; }
  QSize sizeHint() const override { return size_; }
  QSize minimumSizeHint() const override { return size_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList lines_;
  QSize size_;
};

class MessageDialogBox : public QDialog {
  Q_OBJECT
 public:
  explicit MessageDialogBox(const mosswick::MessageDialogSpec& spec, QWidget* parent = nullptr);

  mosswick::ModalResult result() const { return result_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;  // Esc presses the cancel button
  void reject() override;                         // the close box gives Cancel

 private:
  mosswick::MessageDialogSpec spec_;
  mosswick::ModalResult result_ = mosswick::ModalResult::Cancel;
  mosswick::ModalResult escapeResult_ = mosswick::ModalResult::Cancel;
};

// Shows the dialog modally and gives the button pressed (Cancel for the close box).
mosswick::ModalResult showMessageDialog(const mosswick::MessageDialogSpec& spec,
                                        QWidget* parent = nullptr);

// The application's title: the caption of its own message boxes.
inline constexpr char kApplicationTitle[] = "Mosswick 1.2";

// The application's standard error box: stop icon, one "OK", the application title as caption,
// and a full stop appended when the text's last character sorts after ".".
void showApplicationError(const QString& text, QWidget* parent = nullptr);
QString withFinalFullStop(const QString& text);
