#include "app/document_forwarding.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>

#include "app/command_line.h"
#include "platform/ui/qt_text.h"

namespace {
constexpr int kWaitMs = 2000;
constexpr qint64 kLongestPath = 64 * 1024;
}  // namespace

bool ForwardCommandLine(const QStringList& arguments, const QString& serverName) {
  CCommandLineInfo info;
  ParseCommandLine(arguments, info);
  if (info.m_nShellCommand != CCommandLineInfo::FileOpen || info.m_bRunEmbedded || info.m_bRunAutomated) {
    return false;
  }
  return ForwardDocument(serverName, ToQString(info.m_strFileName));
}

QString DocumentServerName() { return QStringLiteral("tavelin-documents-%1").arg(::getuid()); }

bool ForwardDocument(const QString& serverName, const QString& path) {
  QLocalSocket socket;
  socket.connectToServer(serverName);
  if (!socket.waitForConnected(kWaitMs)) return false;
  socket.write(path.toUtf8() + '\n');
  if (!socket.waitForBytesWritten(kWaitMs)) return false;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kWaitMs);
  return true;
}

CDocumentServer::CDocumentServer(std::function<void(const QString&)> open) : m_open(std::move(open)) {}

CDocumentServer::~CDocumentServer() = default;

bool CDocumentServer::Listen(const QString& serverName) {
  m_server = std::make_unique<QLocalServer>();
  // Only this user may hand documents over.
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server->listen(serverName)) {
    // A program that ended without closing its socket leaves the name behind; a running
    // program would have answered ForwardDocument instead.
    QLocalServer::removeServer(serverName);
    if (!m_server->listen(serverName)) {
      m_server.reset();
      return false;
    }
  }
  connect(m_server.get(), &QLocalServer::newConnection, this, &CDocumentServer::OnConnection);
  return true;
}

void CDocumentServer::OnConnection() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    auto drain = [this, socket] {
      while (socket->canReadLine()) {
        QByteArray line = socket->readLine(kLongestPath);
        if (line.endsWith('\n')) line.chop(1);
        if (!line.isEmpty()) m_open(QString::fromUtf8(line));
      }
      // A sender that never ends its line does not hold memory.
      if (socket->bytesAvailable() > kLongestPath) socket->abort();
    };
    connect(socket, &QLocalSocket::readyRead, this, drain);
    connect(socket, &QLocalSocket::disconnected, this, [socket, drain] {
      drain();
      socket->deleteLater();
    });
    drain();
  }
}
