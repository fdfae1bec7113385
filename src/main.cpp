/*
 * Runs the program; the windows are destroyed while the QApplication they need still exists.
 */
#include <QApplication>

#include "AppWindows.h"
#include "Main.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  SetUpApplication(app);
  CreateApplicationWindows();
  MWMain->show();
  const int result = QApplication::exec();
  DestroyApplicationWindows();
  return result;
}
