#pragma once
// Reading the system's font configuration takes about as long as Qt's connection to the
// display; the first window needs both. A warm-up reads the configuration on a second thread
// while the application object is made, so the first text the window measures finds it ready.

#include <thread>

class FontWarmUp {
 public:
  FontWarmUp();
  // Waits for the reading, so only one thread ever sets the configuration up.
  void finish();

 private:
  std::jthread reading_;
};
