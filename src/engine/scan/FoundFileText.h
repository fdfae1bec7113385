#pragma once
// The texts of the result list's entries and its marked total, in the user's formats.

#include <string>

#include "scan/FoundFiles.h"
#include "text/Formats.h"

namespace mosswick {

inline constexpr char kFieldSeparator = '\x01';

// name, directory, size, date with 0x01 between them, ASCII lower-cased: the list's entry text.
std::string FoundFileText(const ListedFile& entry, const DisplayFormats& formats);
// Label3D9: the marked entries' total size in KB (truncated), "#,##0".
std::string MarkedKilobytesText(const FoundFileList& found, const DisplayFormats& formats);

}  // namespace mosswick
