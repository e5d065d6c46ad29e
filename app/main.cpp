// The program: starts the application object and runs the event loop.

#include <QApplication>
#include <clocale>

#include "app/document_forwarding.h"
#include "app/tavelin_app.h"
#include "platform/ui/event_loops.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  // The user's data folder (QStandardPaths::AppDataLocation) is named after these.
  QCoreApplication::setOrganizationName(QStringLiteral("Kestrune"));
  QCoreApplication::setApplicationName(QStringLiteral("Tavelin"));
  // QApplication takes the user's locale; numbers stay in the C locale.
  std::setlocale(LC_NUMERIC, "C");
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  // A document opened from the desktop while the program runs opens in that program.
  if (ForwardCommandLine(arguments, DocumentServerName())) return 0;
  CTavelinApp app;
  if (!app.InitInstance(arguments)) return 0;
  app.ListenForDocuments(DocumentServerName());
  return RunApplication();
}
