#include <QApplication>

#include "app/AppWindows.h"
#include "mainwindow/Main.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  SetUpApplication(app);
  CreateApplicationWindows();
  MWMain->show();
  const int result = QApplication::exec();
  DestroyApplicationWindows();
  return result;
}
