#pragma once
// The date and number formats a locale gives the program, for tests that compare what is shown
// under several locales.

#include <QByteArray>

#include <clocale>
#include <string>

#include "text/Formats.h"

// The formats of a locale as the program reads them; an empty name gives the German ones, an
// unknown locale empty formats. The process's locale is put back afterwards.
inline mosswick::DisplayFormats FormatsOfLocale(const QByteArray& locale) {
  if (locale.isEmpty()) return mosswick::GermanFormats();
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, locale.constData())) return {};
  mosswick::DisplayFormats formats = mosswick::LocaleFormats();
  std::setlocale(LC_ALL, before.c_str());
  return formats;
}
