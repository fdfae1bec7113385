#pragma once

class QWidget;

// Makes window the active window again where the platform gave it the keyboard focus but the
// widgets missed it: a screen reader that holds key and focus events back while a modal dialog
// closes can let the focus arrive while the dialog still blocks the window, and no second one
// comes. No widget then has the focus and keys do nothing. Where all is well it does nothing.
void ReclaimLostActivation(QWidget* window);
