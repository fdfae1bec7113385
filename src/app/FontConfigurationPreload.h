#pragma once
// The font configuration read on a thread of its own from before the application object is
// made. Connecting to the display keeps the start waiting for replies most of that time, and
// the first text the main window measures would otherwise wait for fontconfig to parse its
// files then. Held by main() for the whole run; the end waits for the thread.

#include <thread>

class FontConfigurationPreload {
 public:
  FontConfigurationPreload();

 private:
  std::jthread reader_;  // joined when the run ends
};
