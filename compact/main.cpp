// The compact tool: its application object shows the main dialog and the program ends
// when the dialog closes.

#include <QApplication>

#include "compact/sorvent_app.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  CSorventApp app;
  app.InitInstance();
  return 0;
}
