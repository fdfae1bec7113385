/*
 * Builds the fonts of the windows from ordered lists of families, which Qt tries from first to
 * last, with a sans-serif hint if none is installed. The same lists feed the substitution table,
 * so fonts made here and faces named in forms fall back alike.
 */
#include "widgets/UiFonts.h"

#include <QStringList>

namespace {

QFont withFamilies(const QStringList& families) {
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

QFont classic() {
  return withFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                       QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                       QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed"),
                       QStringLiteral("DejaVu Sans")});
}

QFont arial() {
  return withFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                       QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
}

// Pixels keep the size fixed whatever the screen's resolution; points, in the function below,
// scale with it.
QFont inPixels(QFont font, int pixels) {
  font.setPixelSize(pixels);
  return font;
}

QFont inPoints(QFont font, int points) {
  font.setPointSize(points);
  return font;
}

}  // namespace

void InstallUiFontStandIns() {
  static const bool installed = [] {
    for (const QFont& font : {classic(), arial()}) {
      // The first family is the face itself and the rest are its substitutes: "Arial" gets
      // Liberation Sans, Arimo and DejaVu Sans. A face that already has substitutes keeps them.
      QStringList standIns = font.families();
      const QString face = standIns.takeFirst();
      if (QFont::substitutes(face).isEmpty()) QFont::insertSubstitutions(face, standIns);
    }
    return true;
  }();
  Q_UNUSED(installed);
}

QFont ClassicUiFont(int pixels) {
  return inPixels(classic(), pixels);
}

QFont ClassicUiFontInPoints(int points) {
  return inPoints(classic(), points);
}

QFont ArialUiFont(int pixels) {
  return inPixels(arial(), pixels);
}

QFont ArialUiFontInPoints(int points) {
  return inPoints(arial(), points);
}

QFont NarrowUiFont(const QFont& font) {
  // Works on a copy and replaces only the families, so size, weight and style carry over.
  QFont narrow = font;
  narrow.setFamilies({QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"),
                      QStringLiteral("DejaVu Sans Condensed")});
  return narrow;
}
