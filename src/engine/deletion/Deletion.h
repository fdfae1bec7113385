#pragma once
// Deleting the files of the result list, last entry first, asking as the window's switch says.

#include <string>
#include <string_view>

#include "deletion/MessageDialog.h"

namespace mosswick {

class FoundFileList;

class DeletionHost {
 public:
  virtual ~DeletionHost() = default;

  virtual bool askBeforeDelete() const = 0;  // "Löschen mit Abfrage", read before each question
  virtual ModalResult showDialog(const MessageDialogSpec& dialog) = 0;
  virtual void beep() = 0;  // the system's exclamation sound
  virtual void setStatusText(const std::string& text) = 0;
  virtual void showIdleStatus() = 0;
  virtual void pumpMessages() = 0;
  // The marked counters, the Delete button and the found counter are to be brought up to date.
  virtual void countersChanged() = 0;
  // The system asked the program to end (a termination signal): the run stops before its next
  // file, so the file in hand is always dealt with whole. "Beenden" is no such request: a run
  // goes on through it.
  virtual bool endRequested() const { return false; }
};

// A run may be nested inside the message pump of a scan or of another run; commands run from its
// own pump (and from its dialogs) may change the list. Only entries that were in the list when
// the run started, and are still in it, are ever deleted.
void DeleteMarkedFiles(FoundFileList& found, DeletionHost& host);
void DeleteAllFiles(FoundFileList& found, DeletionHost& host);

// The dialogs and the status text of a run. Paths are the entry's exact bytes.
MessageDialogSpec NothingMarkedDialog();
MessageDialogSpec FileQuestionDialog(std::string_view path);
MessageDialogSpec AllQuestionDialog();
MessageDialogSpec DeleteFailedDialog(std::string_view path);
std::string DeletingStatusText(std::string_view path);

}  // namespace mosswick
