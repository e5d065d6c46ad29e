#pragma once
// One program per desktop session: a second start that names a document hands the
// document to the program already running in the same session (as opening it from the
// desktop would) and ends. The running program listens on a local socket in the
// session's own runtime folder; each message is one absolute path in UTF-8, ended by a
// line feed, and the program answers "1" and a line feed for a path it takes. The start
// that had that answer in time says so with an empty line, and only then does the program
// open the path: a start that got no answer in time (the program stopped, or busy) runs
// on its own, and the program, when it comes to the path, drops it. It takes paths only
// while its main window shows, so a document is never handed to a program the user
// cannot see.

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

class QLocalServer;

// The socket of this session's running program: a file in the login's runtime folder
// (XDG_RUNTIME_DIR) named after the display (WAYLAND_DISPLAY, else DISPLAY), so a start
// in another login or on another display never reaches it and no other user can take
// the name. Empty, meaning no hand-over (every start runs on its own), when that folder
// is not set or is not a folder that only this user may enter.
QString DocumentServerName();
// The same for the given runtime folder and display (empty display: none).
QString DocumentServerNameFor(const QString& runtimeFolder, const QString& display);

// Hands `path` to the program listening on `serverName`, waiting a little for its
// answer; FALSE when none listens, it did not take the path (no main window shown, or no
// answer in time) or the name is empty, so the caller starts as a program of its own.
bool ForwardDocument(const QString& serverName, const QString& path);
// A start whose command line (the arguments after the program's name) only opens a
// document hands it to the program listening on `serverName`: TRUE when it did, and this
// start then ends. Print requests, switches and starts without a document run on their own.
bool ForwardCommandLine(const QStringList& arguments, const QString& serverName);

// The lock file that says which program owns the socket `serverName`: the socket's path
// followed by ".lock". A program holds an exclusive lock on it (flock) from before it
// makes its socket until it ends; the system lets go of the lock of a program that dies.
QString DocumentServerLockName(const QString& serverName);

// The running program's side: every path a later start hands over (and confirms) is
// given to `open`, on the user-interface thread, from the event loop once the socket that
// brought it has been read (`open` may show dialogs; their event loops may end that
// socket); a path whose start ended without confirming it is dropped. A path arriving
// while `taking` says no is refused: the start that sent it gets no answer.
class CDocumentServer : public QObject {
 public:
  CDocumentServer(std::function<void(const QString&)> open, std::function<bool()> taking);
  ~CDocumentServer() override;
  // Starts listening. FALSE when the name is empty, when another program owns it (holds
  // its lock, also while that program is still making its socket) or answers on it (its
  // name stays its own), or when the socket cannot be made; the program then runs on its
  // own. A name left behind by a program that ended is taken over.
  bool Listen(const QString& serverName);

 private:
  void OnConnection();
  // Opens the paths handed over so far, in order; a call made while one of them opens
  // leaves the new paths to that call.
  void OpenPending();
  std::function<void(const QString&)> m_open;
  std::function<bool()> m_taking;
  int m_lock = -1;  // the lock file's descriptor while this program owns the name
  std::unique_ptr<QLocalServer> m_server;
  std::deque<QString> m_pending;
  bool m_opening = false;
};
