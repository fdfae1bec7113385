#pragma once
// Answers the modal dialogs a test provokes: each time a modal widget appears, the next scripted
// button (by object name) is clicked and the dialog's caption and text are recorded. A guard
// closes anything left open so a failing test cannot hang.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

class DialogAnswerer : public QObject {
 public:
  // answers: object names such as "ButtonYes", "ButtonCancel", "ButtonOk".
  explicit DialogAnswerer(QStringList answers) : answers_(std::move(answers)) {
    connect(&timer_, &QTimer::timeout, this, &DialogAnswerer::poll);
    timer_.start(5);
  }

  QStringList captions;  // window titles of the dialogs seen, in order
  QStringList texts;     // their "Text" labels
  QStringList unanswered;

 private:
  void poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // Marked on the dialog itself: the next dialog may well reuse the address of the last one.
    if (!modal || modal->property(kSeen).toBool()) return;
    modal->setProperty(kSeen, true);
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      // A dialog that lives on (the filter dialog) is answered again when shown again.
      connect(
          dialog, &QDialog::finished, dialog, [dialog] { dialog->setProperty(kSeen, QVariant()); },
          Qt::SingleShotConnection);
    }
    captions << modal->windowTitle();
    if (auto* label = modal->findChild<QLabel*>("Text")) texts << label->text();
    if (answers_.isEmpty()) {
      unanswered << modal->windowTitle();
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      return;
    }
    const QString name = answers_.takeFirst();
    auto* button = modal->findChild<QPushButton*>(name);
    if (button) {
      button->click();
    } else {
      unanswered << name;
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    }
  }

  static constexpr const char* kSeen = "dialogAnswererSeen";
  QStringList answers_;
  QTimer timer_;
};
