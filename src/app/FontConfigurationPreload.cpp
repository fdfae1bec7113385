#include "app/FontConfigurationPreload.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

FontConfigurationPreload::FontConfigurationPreload() {
  try {
    // Qt reads it on first use; whichever comes second finds it read (fontconfig is thread-safe).
    reader_ = std::jthread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to spare: Qt reads it when the first text is measured.
  }
}
