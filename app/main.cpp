// The program: starts the application object and runs the event loop.

#include <QApplication>
#include <clocale>

#include "app/tavelin_app.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  // QApplication takes the user's locale; numbers stay in the C locale.
  std::setlocale(LC_NUMERIC, "C");
  CTavelinApp app;
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  if (!app.InitInstance(arguments)) return 0;
  return QApplication::exec();
}
