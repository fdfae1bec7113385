/*
 * Builds the text of one list entry and the label for the marked total.
 */
#include "scan/FoundFileText.h"

#include "text/AsciiCase.h"

namespace mosswick {

std::string FoundFileText(const ListedFile& entry, const DisplayFormats& formats) {
  std::string text;
  text.reserve(entry.directory().size() + entry.name().size() + 32);
  text += entry.name();
  text += kFieldSeparator;
  text += entry.directory();
  text += kFieldSeparator;
  text += std::to_string(entry.size);
  text += kFieldSeparator;
  text += DateField(entry.mtime, formats);
  return asciiLower(text);
}

// The list keeps the marked sum up to date as marks change, so no entry is read here, however long
// the list is.
std::string MarkedKilobytesText(const FoundFileList& found, const DisplayFormats& formats) {
  return KilobytesText(found.markedBytes(), formats);
}

}  // namespace mosswick
