#pragma once
// The fonts the windows were designed with, and what stands in for them where they are missing.

#include <QFont>

// The classic dialog face. Where it is missing, a narrow sans keeps the designed captions whole.
QFont ClassicUiFont(int pixels);
