#include "deletion/Deletion.h"

#include <cstdint>
#include <limits>

#include "deletion/RemoveListedFile.h"
#include "scan/FoundFiles.h"

namespace mosswick {

MessageDialogSpec NothingMarkedDialog() {
  return {"Keine Dateien ausgewählt!", "Information", DialogIcon::Information, ButtonOk,
          DialogPlace::ScreenCentre};
}

MessageDialogSpec FileQuestionDialog(std::string_view path) {
  return {std::string(path) + " wirklich löschen?", "Bestätigung", DialogIcon::Question,
          ButtonYes | ButtonNo | ButtonCancel | ButtonAll, DialogPlace::FixedTopLeft};
}

MessageDialogSpec AllQuestionDialog() {
  return {"Wirklich alle Dateien löschen? (vorsicht)", "Bestätigung", DialogIcon::Question,
          ButtonYes | ButtonCancel, DialogPlace::FixedTopLeft};
}

MessageDialogSpec DeleteFailedDialog(std::string_view path) {
  return {std::string(path) + " konnte nicht gelöscht werden!", "Information",
          DialogIcon::Information, ButtonOk | ButtonCancel, DialogPlace::ScreenCentre};
}

std::string DeletingStatusText(std::string_view path) {
  std::string text;
  text.reserve(path.size() + 16);
  text.append("  ").append(path).append(" wird gelöscht");
  return text;
}

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// The list is ordered by serial. Where the first entry with a serial of at least `serial` stands;
// `hint` is where it stands unless a nested command changed the list, checked in constant time.
std::size_t LowerBound(const FoundFileList& list, std::size_t hint, std::uint64_t serial) {
  const std::size_t size = list.size();
  if (hint <= size && (hint == 0 || list.at(hint - 1).serial < serial) &&
      (hint == size || list.at(hint).serial >= serial))
    return hint;
  return list.lowerBoundSerial(serial);
}

// Where the entry with this serial stands now, or kNone if it has left the list.
std::size_t IndexOfSerial(const FoundFileList& list, std::size_t hint, std::uint64_t serial) {
  const std::size_t index = LowerBound(list, hint, serial);
  return index < list.size() && list.at(index).serial == serial ? index : kNone;
}

enum class Visit { Marked, All };

// One deletion run over the entries Visit names, from the last to the first.
void DeleteEntries(FoundFileList& list, DeletionHost& host, Visit visit) {
  bool all = false;
  // The run visits entries below `bound` from the last to the first. Entries added while it runs
  // get higher serials, so a list refilled by a nested scan is never touched.
  std::uint64_t bound = list.nextSerial();
  std::size_t hint = list.size();
  for (;;) {
    // Left as it is for the end: the entries not reached stay listed, the status line as it was.
    if (host.endRequested()) return;
    const std::size_t lower = LowerBound(list, hint, bound);
    if (lower == 0) break;
    std::size_t index = lower - 1;
    const ListedFile entry = list.at(index);
    const std::uint64_t serial = entry.serial;
    bound = serial;
    hint = index;
    if (visit == Visit::Marked && !entry.marked) continue;
    const std::string path = entry.path();

    if (!all && host.askBeforeDelete()) {
      if (visit == Visit::Marked) {
        const ModalResult answer = host.showDialog(FileQuestionDialog(path));
        if (answer == ModalResult::No) continue;
        if (answer == ModalResult::All)
          all = true;
        else if (answer != ModalResult::Yes)
          return;
      } else {
        if (host.showDialog(AllQuestionDialog()) != ModalResult::Yes) return;
        all = true;
      }
      // The dialog ran its own message loop: the entry may have moved or gone.
      index = IndexOfSerial(list, index, serial);
      if (index == kNone) continue;
      hint = index;
    }

    host.setStatusText(DeletingStatusText(path));
    if (visit == Visit::All) all = true;
    if (RemoveListedFile(list.at(index)) == RemoveOutcome::Removed) {
      list.remove(index);
    } else if (host.showDialog(DeleteFailedDialog(path)) != ModalResult::Ok) {
      return;
    }
    host.pumpMessages();
    host.countersChanged();
  }
  host.showIdleStatus();
}

}  // namespace

void DeleteMarkedFiles(FoundFileList& found, DeletionHost& host) {
  if (found.markedCount() == 0) {
    host.beep();
    host.showDialog(NothingMarkedDialog());
    return;
  }
  DeleteEntries(found, host, Visit::Marked);
}

void DeleteAllFiles(FoundFileList& found, DeletionHost& host) {
  DeleteEntries(found, host, Visit::All);
}

}  // namespace mosswick
