#pragma once
// One program per user: a second start that names a document hands the document to the
// program already running (as opening it from the desktop would) and ends. The running
// program listens on a local socket of a per-user name; each message is one absolute
// path in UTF-8, ended by a line feed.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLocalServer;

// The socket name of this user's running program.
QString DocumentServerName();

// Hands `path` to the program listening on `serverName`; FALSE when none listens (or it
// did not take the path), so the caller starts as the first program.
bool ForwardDocument(const QString& serverName, const QString& path);
// A start whose command line (the arguments after the program's name) only opens a
// document hands it to the program listening on `serverName`: TRUE when it did, and this
// start then ends. Print requests, switches and starts without a document run on their own.
bool ForwardCommandLine(const QStringList& arguments, const QString& serverName);

// The running program's side: every path a later start hands over is given to `open`,
// on the user-interface thread.
class CDocumentServer : public QObject {
 public:
  explicit CDocumentServer(std::function<void(const QString&)> open);
  ~CDocumentServer() override;
  // Starts listening; a name left behind by a program that crashed is taken over. FALSE
  // when the socket cannot be made (the program then runs on its own).
  bool Listen(const QString& serverName);

 private:
  void OnConnection();
  std::function<void(const QString&)> m_open;
  std::unique_ptr<QLocalServer> m_server;
};
