// Reads the settings store's text as regedit writes it.

#include <string>
#include <vector>

#include "settings/RegistryFile.h"
#include "text/AsciiCase.h"

namespace mosswick {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Reads "..." at the start of `s`; backslash escapes backslash and quote, any other backslash
// stands for itself. Returns false when the closing quote is missing.
bool takeQuoted(std::string_view& s, std::string& text) {
  // Expects s to start with the opening quote, hence the loop from 1. On success s is cut to what
  // follows the closing quote, which the caller goes on parsing; on failure s is unchanged. For
  // example, "a\"b"=1 gives a"b and leaves =1.
  text.clear();
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return true;
    }
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) ++i;
    text.push_back(s[i]);
  }
  return false;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = asciiLower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool parseHexNumber(std::string_view s, std::size_t maxDigits, std::uint32_t& value) {
  // The digit limit keeps the number within 32 bits, so the shift below loses nothing; an empty
  // text is no number.
  if (s.empty() || s.size() > maxDigits) return false;
  value = 0;
  for (char c : s) {
    const int d = hexDigit(c);
    if (d < 0) return false;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return true;
}

// Turns "01,ff" into the two bytes 01 and FF. An empty list is valid and gives no data, but an
// empty item between commas or after the last one fails.
bool parseHexBytes(std::string_view s, std::string& data) {
  data.clear();
  s = trimmed(s);
  if (s.empty()) return true;
  while (true) {
    const std::size_t comma = s.find(',');
    const std::string_view token = trimmed(s.substr(0, comma));
    std::uint32_t byte;
    if (!parseHexNumber(token, 2, byte)) return false;
    data.push_back(static_cast<char>(byte));
    if (comma == std::string_view::npos) return true;
    s.remove_prefix(comma + 1);
  }
}

// Splits the text into views without copying, so the text must outlive this object. A text ending
// in a line feed yields an empty last line, and an empty text yields one empty line; the parser
// skips both as blank.
struct Lines {
  std::vector<std::string_view> lines;
  explicit Lines(std::string_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines.push_back(line);
      start = end + 1;
    }
  }
};

std::string lineError(std::size_t lineNumber, const char* what) {
  return "Zeile " + std::to_string(lineNumber) + ": " + what;
}

}  // namespace

// Works line by line: header first, then key lines that set currentKey, then values stored into
// that key. The first error ends the parse, and out keeps what was read up to there.
bool ParseRegistryFile(std::string_view bytes, RegistryData& out, std::string& error) {
  out = RegistryData{};
  // Declared before the lines are split because bytes, and every line view with it, may point into
  // this string until the end.
  std::string converted;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    converted = DecodeRegistryString(bytes.substr(2));  // as regedit saves it
    bytes = converted;
  } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
  }

  const Lines text(bytes);
  bool headerSeen = false;
  bool contentSeen = false;
  RegistryKey* currentKey = nullptr;  // deleted keys leave none current
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    const std::size_t lineNumber = i + 1;
    std::string_view line = trimmed(text.lines[i]);
    if (line.empty()) continue;
    contentSeen = true;
    // Comments are passed over before the header check, so they may stand above the header line.
    if (line.front() == ';') continue;
    if (!headerSeen) {
      if (line != kRegistryFileHeader) {
        error = lineError(lineNumber, "Kopfzeile fehlt");
        return false;
      }
      headerSeen = true;
      continue;
    }

    if (line.front() == '[') {
      if (line.back() != ']') {
        error = lineError(lineNumber, "ungültiger Schlüssel");
        return false;
      }
      // A lone "[" has already failed the check for the closing bracket, so the line has at least
      // two characters here and the length cannot wrap around.
      std::string_view path = line.substr(1, line.size() - 2);
      const bool remove = !path.empty() && path.front() == '-';
      if (remove) path.remove_prefix(1);
      // Checked after the minus sign is taken off, so "[-]" is refused as well. Empty path parts
      // would make names that the prefix search for subkeys is not built for.
      if (path.empty() || path.front() == '\\' || path.back() == '\\' ||
          path.find("\\\\") != std::string_view::npos) {
        error = lineError(lineNumber, "ungültiger Schlüssel");
        return false;
      }
      if (remove) {
        out.deleteKey(path);
        // The deleted key may be the current one or lie above it, so the pointer could dangle.
        // Values that follow need a new key line first.
        currentKey = nullptr;
      } else {
        // A key that appears twice continues the first one: createKey returns the existing entry.
        // The pointer stays valid while further keys are added.
        currentKey = &out.createKey(path);
      }
      continue;
    }

    std::string name;
    // The default value leaves name empty; otherwise takeQuoted fills name and moves line on to
    // the equals sign.
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else if (line.front() != '"' || !takeQuoted(line, name)) {
      error = lineError(lineNumber, "Zeile nicht lesbar");
      return false;
    }
    line = trimmed(line);
    if (line.empty() || line.front() != '=') {
      error = lineError(lineNumber, "Zeile nicht lesbar");
      return false;
    }
    line = trimmed(line.substr(1));
    if (!currentKey) {
      error = lineError(lineNumber, "Wert außerhalb eines Schlüssels");
      return false;
    }

    RegistryValue value;
    value.name = std::move(name);
    bool ok = false;
    // The minus sign counts only without quotes; "-" in quotes is a string and goes to the next
    // branch.
    if (line == "-") {
      out.deleteValue(*currentKey, value.name);
      continue;
    } else if (line.starts_with('"')) {
      std::string content;
      // Nothing but blanks may follow the closing quote.
      if (takeQuoted(line, content) && trimmed(line).empty()) {
        value.type = kRegSz;
        value.data = EncodeRegistryString(content);
        // The UTF-16 terminator, two zero bytes, which is part of the stored data but not of the
        // quoted text.
        value.data.append(2, '\0');
        ok = true;
      }
    } else if (line.starts_with("dword:")) {
      std::uint32_t number;
      if (parseHexNumber(trimmed(line.substr(6)), 8, number)) {
        value.type = kRegDword;
        // Lowest byte first: dword:12345678 is stored as the bytes 78 56 34 12.
        for (int b = 0; b < 4; ++b) value.data.push_back(static_cast<char>(number >> (8 * b)));
        ok = true;
      }
    } else if (line.starts_with("hex")) {
      std::string_view rest = line.substr(3);
      std::uint32_t type = kRegBinary;
      bool typeOk = true;
      if (rest.starts_with('(')) {
        const std::size_t close = rest.find(')');
        // In "(2):" the bracket closes at 2, so one digit is read and the type is 2. "()" gives an
        // empty number and fails.
        typeOk =
            close != std::string_view::npos && parseHexNumber(rest.substr(1, close - 1), 8, type);
        if (typeOk) rest.remove_prefix(close + 1);
      }
      if (typeOk && rest.starts_with(':')) {
        rest.remove_prefix(1);
        std::string list(rest);
        // A line ending in a backslash goes on in the next one. Only the end is trimmed each
        // time, so a long value costs time in proportion to its length.
        while (i + 1 < text.lines.size()) {
          while (!list.empty() && (list.back() == ' ' || list.back() == '\t')) list.pop_back();
          // The mark is dropped and the next line joined without its indentation, so "01,\" and "
          // 02" become "01,02". A mark on the very last line stays in the list and makes the byte
          // parse fail.
          if (list.empty() || list.back() != '\\') break;
          list.pop_back();
          list += trimmed(text.lines[++i]);
        }
        value.type = type;
        ok = parseHexBytes(list, value.data);
      }
    }
    if (!ok) {
      // lineNumber was taken before the continuation lines moved i, so the message names the line
      // on which the value starts.
      error = lineError(lineNumber, "ungültige Daten");
      return false;
    }
    // If the name occurs again in the same key, the later line wins.
    out.setValue(*currentKey, std::move(value));
  }
  if (!headerSeen && contentSeen) {
    // Comments without the header line. A file of blank lines is an empty store.
    error = lineError(1, "Kopfzeile fehlt");
    return false;
  }
  return true;
}

}  // namespace mosswick
