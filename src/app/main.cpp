#include <QApplication>

#include "app/AppWindows.h"
#include "app/FontConfigurationPreload.h"
#include "app/TerminationSignals.h"
#include "mainwindow/Main.h"

int main(int argc, char* argv[]) {
  const FontConfigurationPreload fonts;
  QApplication app(argc, argv);
  SetUpApplication(app);
  // From here on the system's requests to end the program take the way "Beenden" takes.
  const TerminationSignals ending(EndAsExitDoes);
  ShowApplicationWindows();
  // A request read while the windows were made (an error box runs a loop of its own) came
  // before the loop could be asked to end.
  const int result = ending.received() ? 0 : QApplication::exec();
  DestroyApplicationWindows();
  return result;
}
