// Writes the settings store's text as regedit exports it.

#include <cstdio>
#include <optional>

#include "settings/RegistryFile.h"
#include "text/Utf16.h"

namespace mosswick {

namespace {

// The counterpart of takeQuoted: backslash and quote are the two characters it unescapes, so no
// others are escaped here.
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
  // A string without a complete terminator has to go out as hex, because the reader adds one to
  // every quoted text.
  if (data.size() < 2 || data.size() % 2 != 0) return std::nullopt;
  if (data[data.size() - 2] != '\0' || data.back() != '\0') return std::nullopt;
  const std::string_view body = data.substr(0, data.size() - 2);
  std::string text = DecodeRegistryString(body);
  // A lone surrogate that stands for a raw byte decodes to invalid UTF-8 and would not fit into a
  // UTF-8 file.
  if (!IsValidUtf8(text)) return std::nullopt;
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\t') || c == 0x7F) return std::nullopt;  // zero bytes, line breaks
  // Catches what decoding replaced: a lone U+D800 becomes "?", which encodes to other bytes than
  // the data had.
  if (EncodeRegistryString(text) != body) return std::nullopt;
  return text;
}

// line comes in holding the name and the hex prefix. Its first byte stays on that line however
// long the name is; empty data leaves just the prefix, which the reader accepts.
void appendHexValue(std::string& out, std::string line, std::string_view data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < data.size(); ++i) {
    const auto b = static_cast<unsigned char>(data[i]);
    std::string piece{kDigits[b >> 4], kDigits[b & 0x0F]};
    if (i + 1 < data.size()) piece.push_back(',');
    // Lines of at most 80 characters with the continuation mark, as regedit writes them.
    if (i > 0 && line.size() + piece.size() > 79) {
      out += line + "\\\r\n";
      // After the indent, 25 bytes of three characters each make 77; one more with its comma would
      // exceed 79, so the line breaks there.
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
  // A REG_DWORD of any other size falls through to hex(4): and so keeps its exact bytes.
  if (value.type == kRegDword && value.data.size() == 4) {
    std::uint32_t v = 0;
    // Starts at the highest byte, the last one: 78 56 34 12 becomes 12345678.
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

}  // namespace

std::string FormatRegistryFile(const RegistryData& data) {
  std::string out(kRegistryFileHeader);
  out += "\r\n\r\n";
  for (const RegistryKey& key : data.keys()) {
    out += "[" + key.path() + "]\r\n";
    // Values follow their key line directly, since the reader assigns them to the key read last.
    for (const RegistryValue& value : key.values()) appendValue(out, value);
    out += "\r\n";
  }
  return out;
}

}  // namespace mosswick
