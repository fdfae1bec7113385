#pragma once
// The two faces the windows were designed with, and what stands in for them where they are
// missing: a narrow sans first, so the captions stay within the places designed for them.

#include <QFont>

// Lets the faces named in designed forms ("MS Sans Serif", "Arial") fall back on the same
// stand-ins as the functions below. Call before a form sets its fonts; calling again is harmless.
void InstallUiFontStandIns();

// The classic dialog face: captions, menus, buttons.
QFont ClassicUiFont(int pixels);
QFont ClassicUiFontInPoints(int points);

// Arial: the status line, the edit fields, the about box's notice.
QFont ArialUiFont(int pixels);
QFont ArialUiFontInPoints(int points);

// The same face narrowed (Arial Narrow and its stand-ins), same size and weight: for a caption
// that must fit a place designed for a narrower face.
QFont NarrowUiFont(const QFont& font);
