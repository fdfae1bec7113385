#pragma once
// The main window's answers to a deletion run: its questions and failures as the window's
// message boxes, the status line and the messages through the window's pump, the counters.

#include <functional>
#include <string>

#include "deletion/Deletion.h"

class MessagePump;
class TMWMain;

class MainDeletionHost : public mosswick::DeletionHost {
 public:
  // endSignalled: the window's question whether the system has asked the program to end; may
  // be empty.
  MainDeletionHost(TMWMain& window, MessagePump& pump, const std::function<bool()>& endSignalled)
      : window_(window), pump_(pump), endSignalled_(endSignalled) {}

  bool askBeforeDelete() const override;
  mosswick::ModalResult showDialog(const mosswick::MessageDialogSpec& dialog) override;
  void beep() override;
  void setStatusText(const std::string& text) override;
  void showIdleStatus() override;
  void pumpMessages() override;
  void countersChanged() override;
  bool endRequested() const override { return endSignalled_ && endSignalled_(); }

 private:
  TMWMain& window_;
  MessagePump& pump_;
  const std::function<bool()>& endSignalled_;
};
