#pragma once
// Texts reach the windows as UTF-8 bytes: the program's own German texts and the engine's
// texts (paths, formatted numbers). Invalid bytes show as replacement characters.

#include <QString>

#include <string_view>

inline QString uiText(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
