/*
 * Reads the font configuration on a second thread; finish() joins it once and does nothing when
 * called again.
 */
#include "app/FontWarmUp.h"

#include <fontconfig/fontconfig.h>

FontWarmUp::FontWarmUp() : reading_([] { FcInit(); }) {}

void FontWarmUp::finish() {
  if (reading_.joinable()) reading_.join();
}
