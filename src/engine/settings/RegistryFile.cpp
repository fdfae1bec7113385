#include "settings/RegistryFile.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "text/AsciiCase.h"

namespace mosswick {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

// `path` is `parent` or lies below it.
bool isAtOrBelow(std::string_view path, std::string_view parent) {
  if (path.size() == parent.size()) return sameText(path, parent);
  return path.size() > parent.size() && path[parent.size()] == '\\' &&
         sameText(path.substr(0, parent.size()), parent);
}

// ---- UTF-8 and UTF-16 ----

// Length of the valid UTF-8 sequence at `i` and its code point, or 0 when the byte there does
// not start one (overlong forms, surrogates and values above U+10FFFF are invalid).
std::size_t utf8Sequence(std::string_view s, std::size_t i, char32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned b0 = byte(i);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len;
  unsigned lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned b = byte(i + k);
    if (b < (k == 1 ? lo : 0x80u) || b > (k == 1 ? hi : 0xBFu)) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  return len;
}

void appendUnit(std::string& out, unsigned unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool isValidUtf8(std::string_view s) {
  char32_t cp;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = utf8Sequence(s, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

// ---- writing ----

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// The text that "..." stands for, when it gives back exactly these REG_SZ data.
std::optional<std::string> quotableText(std::string_view data) {
  if (data.size() < 2 || data.size() % 2 != 0) return std::nullopt;
  if (data[data.size() - 2] != '\0' || data.back() != '\0') return std::nullopt;
  const std::string_view body = data.substr(0, data.size() - 2);
  std::string text = DecodeRegistryString(body);
  if (!isValidUtf8(text)) return std::nullopt;
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\t') || c == 0x7F) return std::nullopt;  // zero bytes, line breaks
  if (EncodeRegistryString(text) != body) return std::nullopt;
  return text;
}

void appendHexValue(std::string& out, std::string line, std::string_view data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < data.size(); ++i) {
    const auto b = static_cast<unsigned char>(data[i]);
    std::string piece{kDigits[b >> 4], kDigits[b & 0x0F]};
    if (i + 1 < data.size()) piece.push_back(',');
    // Lines of at most 80 characters with the continuation mark, as regedit writes them.
    if (i > 0 && line.size() + piece.size() > 79) {
      out += line + "\\\r\n";
      line = "  ";
    }
    line += piece;
  }
  out += line + "\r\n";
}

void appendValue(std::string& out, const RegistryValue& value) {
  std::string line = value.name.empty() ? std::string("@") : quoted(value.name);
  line += '=';
  if (value.type == kRegSz) {
    if (auto text = quotableText(value.data)) {
      out += line + quoted(*text) + "\r\n";
      return;
    }
  }
  if (value.type == kRegDword && value.data.size() == 4) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(value.data[i]);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08x", static_cast<unsigned>(v));
    out += line + "dword:" + buffer + "\r\n";
    return;
  }
  if (value.type == kRegBinary) {
    line += "hex:";
  } else {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "hex(%x):", static_cast<unsigned>(value.type));
    line += buffer;
  }
  appendHexValue(out, std::move(line), value.data);
}

// ---- reading ----

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Reads "..." at the start of `s`; backslash escapes backslash and quote, any other backslash
// stands for itself. Returns false when the closing quote is missing.
bool takeQuoted(std::string_view& s, std::string& text) {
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
  if (s.empty() || s.size() > maxDigits) return false;
  value = 0;
  for (char c : s) {
    const int d = hexDigit(c);
    if (d < 0) return false;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return true;
}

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

// ---- RegistryData ----

const RegistryKey* RegistryData::findKey(std::string_view path) const {
  for (const RegistryKey& key : keys_)
    if (sameText(key.path, path)) return &key;
  return nullptr;
}

bool RegistryData::keyExists(std::string_view path) const {
  return std::any_of(keys_.begin(), keys_.end(),
                     [&](const RegistryKey& key) { return isAtOrBelow(key.path, path); });
}

RegistryKey& RegistryData::createKey(std::string_view path) {
  for (RegistryKey& key : keys_)
    if (sameText(key.path, path)) return key;
  keys_.push_back(RegistryKey{std::string(path), {}});
  return keys_.back();
}

void RegistryData::deleteKey(std::string_view path) {
  std::erase_if(keys_, [&](const RegistryKey& key) { return isAtOrBelow(key.path, path); });
}

const RegistryValue* RegistryData::findValue(std::string_view keyPath,
                                             std::string_view name) const {
  const RegistryKey* key = findKey(keyPath);
  if (!key) return nullptr;
  for (const RegistryValue& value : key->values)
    if (sameText(value.name, name)) return &value;
  return nullptr;
}

void RegistryData::setValue(std::string_view keyPath, RegistryValue value) {
  RegistryKey& key = createKey(keyPath);
  for (RegistryValue& existing : key.values) {
    if (sameText(existing.name, value.name)) {
      existing.type = value.type;  // the name keeps the spelling it was first stored with
      existing.data = std::move(value.data);
      return;
    }
  }
  key.values.push_back(std::move(value));
}

void RegistryData::deleteValue(std::string_view keyPath, std::string_view name) {
  for (RegistryKey& key : keys_)
    if (sameText(key.path, keyPath))
      std::erase_if(key.values, [&](const RegistryValue& v) { return sameText(v.name, name); });
}

// ---- strings ----

std::string EncodeRegistryString(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    const std::size_t len = utf8Sequence(text, i, cp);
    if (len == 0) {
      appendUnit(out, 0xDC00 + static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      appendUnit(out, 0xD800 + ((cp - 0x10000) >> 10));
      appendUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      appendUnit(out, cp);
    }
    i += len;
  }
  return out;
}

std::string DecodeRegistryString(std::string_view data) {
  const std::size_t units = data.size() / 2;
  const auto unitAt = [&](std::size_t k) {
    return static_cast<unsigned>(static_cast<unsigned char>(data[2 * k])) |
           static_cast<unsigned>(static_cast<unsigned char>(data[2 * k + 1])) << 8;
  };
  std::string out;
  out.reserve(units);
  for (std::size_t k = 0; k < units; ++k) {
    const unsigned u = unitAt(k);
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
      const unsigned next = unitAt(k + 1);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        ++k;
        continue;
      }
    }
    if (u >= 0xDC80 && u <= 0xDCFF)
      out.push_back(static_cast<char>(u & 0xFF));
    else if (u >= 0xD800 && u <= 0xDFFF)
      out.push_back('?');
    else
      appendUtf8(out, u);
  }
  return out;
}

// ---- the file ----

bool ParseRegistryFile(std::string_view bytes, RegistryData& out, std::string& error) {
  out = RegistryData{};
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
  std::optional<std::string> currentKey;
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    const std::size_t lineNumber = i + 1;
    std::string_view line = trimmed(text.lines[i]);
    if (line.empty()) continue;
    contentSeen = true;
    if (line.front() == ';') continue;
    if (!headerSeen) {
      if (line != kHeader) {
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
      std::string_view path = line.substr(1, line.size() - 2);
      const bool remove = !path.empty() && path.front() == '-';
      if (remove) path.remove_prefix(1);
      if (path.empty() || path.front() == '\\' || path.back() == '\\' ||
          path.find("\\\\") != std::string_view::npos) {
        error = lineError(lineNumber, "ungültiger Schlüssel");
        return false;
      }
      if (remove) {
        out.deleteKey(path);
        currentKey.reset();
      } else {
        out.createKey(path);
        currentKey = std::string(path);
      }
      continue;
    }

    std::string name;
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
    if (line == "-") {
      out.deleteValue(*currentKey, value.name);
      continue;
    } else if (line.starts_with('"')) {
      std::string content;
      if (takeQuoted(line, content) && trimmed(line).empty()) {
        value.type = kRegSz;
        value.data = EncodeRegistryString(content);
        value.data.append(2, '\0');
        ok = true;
      }
    } else if (line.starts_with("dword:")) {
      std::uint32_t number;
      if (parseHexNumber(trimmed(line.substr(6)), 8, number)) {
        value.type = kRegDword;
        for (int b = 0; b < 4; ++b) value.data.push_back(static_cast<char>(number >> (8 * b)));
        ok = true;
      }
    } else if (line.starts_with("hex")) {
      std::string_view rest = line.substr(3);
      std::uint32_t type = kRegBinary;
      bool typeOk = true;
      if (rest.starts_with('(')) {
        const std::size_t close = rest.find(')');
        typeOk =
            close != std::string_view::npos && parseHexNumber(rest.substr(1, close - 1), 8, type);
        if (typeOk) rest.remove_prefix(close + 1);
      }
      if (typeOk && rest.starts_with(':')) {
        rest.remove_prefix(1);
        std::string list(rest);
        // A line ending in a backslash goes on in the next one.
        while (!list.empty() && trimmed(list).ends_with('\\') && i + 1 < text.lines.size()) {
          list = std::string(trimmed(list));
          list.pop_back();
          list += trimmed(text.lines[++i]);
        }
        value.type = type;
        ok = parseHexBytes(list, value.data);
      }
    }
    if (!ok) {
      error = lineError(lineNumber, "ungültige Daten");
      return false;
    }
    out.setValue(*currentKey, std::move(value));
  }
  if (!headerSeen && contentSeen) {
    // Comments without the header line. A file of blank lines is an empty store.
    error = lineError(1, "Kopfzeile fehlt");
    return false;
  }
  return true;
}

std::string FormatRegistryFile(const RegistryData& data) {
  std::string out(kHeader);
  out += "\r\n\r\n";
  for (const RegistryKey& key : data.keys()) {
    out += "[" + key.path + "]\r\n";
    for (const RegistryValue& value : key.values) appendValue(out, value);
    out += "\r\n";
  }
  return out;
}

}  // namespace mosswick
