#pragma once
// The program's message dialogs as data: the engine states text, caption, icon, buttons and
// place; the window draws them with its own dialog and answers with the button pressed.

#include <string>

namespace mosswick {

enum class ModalResult { Yes, No, Ok, Cancel, All };

// Buttons always appear in this order, left to right.
enum DialogButton : unsigned {
  ButtonYes = 1u << 0,     // "&Ja"
  ButtonNo = 1u << 1,      // "&Nein"
  ButtonOk = 1u << 2,      // "OK"
  ButtonCancel = 1u << 3,  // "Abbrechen"
  ButtonAll = 1u << 4,     // "&Alles"
};

enum class DialogIcon { None, Information, Question, Warning, Error };

enum class DialogPlace {
  ScreenCentre,
  FixedTopLeft,  // left 10, top 207 in screen pixels, wherever the main window stands
};

struct MessageDialogSpec {
  std::string text;
  std::string caption;
  DialogIcon icon = DialogIcon::None;
  unsigned buttons = ButtonOk;
  DialogPlace place = DialogPlace::ScreenCentre;
};

// Enter presses "OK" if present, else "&Ja".
inline ModalResult defaultButtonOf(unsigned buttons) {
  return (buttons & ButtonOk) ? ModalResult::Ok : ModalResult::Yes;
}
// Esc presses "Abbrechen" if present, else "OK". The close box always gives Cancel.
inline ModalResult cancelButtonOf(unsigned buttons) {
  return (buttons & ButtonCancel) ? ModalResult::Cancel : ModalResult::Ok;
}

}  // namespace mosswick
