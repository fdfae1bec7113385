/*
 * Passes a deletion run's calls on to the main window and keeps no state of its own. Dialogs open
 * over the window; status text and waiting messages go through the pump, so other commands may
 * have run by the time pumpMessages returns.
 */
#include "mainwindow/MainDeletionHost.h"

#include <QApplication>
#include <QCheckBox>

#include "mainwindow/Main.h"
#include "mainwindow/MessagePump.h"
#include "ui_Main.h"
#include "widgets/MessageDialogBox.h"
#include "widgets/UiText.h"

bool MainDeletionHost::askBeforeDelete() const {
  return window_.form().CheckBox1->isChecked();
}

mosswick::ModalResult MainDeletionHost::showDialog(const mosswick::MessageDialogSpec& dialog) {
  return showMessageDialog(dialog, &window_);
}

void MainDeletionHost::beep() {
  QApplication::beep();
}

void MainDeletionHost::setStatusText(const std::string& text) {
  pump_.showText(uiText(text));
}

void MainDeletionHost::showIdleStatus() {
  window_.ShowIdleStatus();
}

void MainDeletionHost::pumpMessages() {
  pump_.pump();
}

void MainDeletionHost::countersChanged() {
  window_.ShowCounters();
}
