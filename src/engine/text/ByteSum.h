#pragma once

namespace mosswick {

// A sum of file sizes: 128 bits keep it exact for as many of the largest files as the list can
// hold (2^32 entries of 2^63 bytes need 96 bits), so a marked total never wraps.
__extension__ typedef __int128 ByteSum;

}  // namespace mosswick
