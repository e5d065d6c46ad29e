#include "app/document_forwarding.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <memory>

#include "app/command_line.h"
#include "platform/ui/qt_text.h"

namespace {
constexpr int kWaitMs = 2000;
// The answer for a path taken.
constexpr char kTaken[] = "1\n";
// The start's word that it still hands the path over, having had the answer in time: an
// empty line, which a program that does not wait for it passes over.
constexpr char kConfirmed[] = "\n";
constexpr qint64 kLongestPath = 64 * 1024;
// What a socket's address holds, its final zero byte left out.
constexpr qsizetype kLongestSocketPath = sizeof(sockaddr_un::sun_path) - 1;

// A folder only this user may enter: one that other users cannot list, enter, or put a
// socket into.
bool IsPrivateFolder(const QString& folder) {
  struct stat info {};
  return !folder.isEmpty() && ::stat(QFile::encodeName(folder).constData(), &info) == 0 &&
         S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Whether a program answers on `serverName`.
bool Answers(const QString& serverName) {
  QLocalSocket probe;
  probe.connectToServer(serverName);
  const bool answered = probe.waitForConnected(kWaitMs);
  probe.abort();
  return answered;
}
}  // namespace

bool ForwardCommandLine(const QStringList& arguments, const QString& serverName) {
  CCommandLineInfo info;
  ParseCommandLine(arguments, info);
  if (info.m_nShellCommand != CCommandLineInfo::FileOpen || info.m_bRunEmbedded || info.m_bRunAutomated) {
    return false;
  }
  return ForwardDocument(serverName, ToQString(info.m_strFileName));
}

QString DocumentServerNameFor(const QString& runtimeFolder, const QString& display) {
  if (runtimeFolder.isEmpty()) return {};
  const QString prefix = QDir::cleanPath(runtimeFolder) + QStringLiteral("/tavelin-documents-");
  // A display may be a path of its own ("/" and all): it is escaped into one name.
  QString name = prefix + QString::fromLatin1(display.toUtf8().toPercentEncoding(":"));
  if (QFile::encodeName(name).size() > kLongestSocketPath) {
    const QByteArray digest = QCryptographicHash::hash(display.toUtf8(), QCryptographicHash::Sha256);
    name = prefix + QString::fromLatin1(digest.toHex().left(32));
  }
  return QFile::encodeName(name).size() > kLongestSocketPath ? QString() : name;
}

QString DocumentServerName() {
  // The runtime folder is the login's own (the session manager makes it, private, and
  // removes it at log-out); without one there is no place other users cannot reach, and
  // no hand-over.
  const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
  if (!IsPrivateFolder(runtime)) return {};
  QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
  return DocumentServerNameFor(runtime, display);
}

bool ForwardDocument(const QString& serverName, const QString& path) {
  if (serverName.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(serverName);
  if (!socket.waitForConnected(kWaitMs)) return false;
  socket.write(path.toUtf8() + '\n');
  if (!socket.waitForBytesWritten(kWaitMs)) return false;
  // The program answers once it has the path, never after opening it (which may ask).
  QByteArray answer;
  while (!answer.endsWith('\n') && answer.size() < 8 &&
         (socket.bytesAvailable() > 0 || socket.waitForReadyRead(kWaitMs)))
    answer += socket.read(8 - answer.size());
  // The program opens the path only once this start says it still hands it over: one that
  // answered too late (stopped, or busy) never opens what this start opens itself.
  bool handed = answer == kTaken;
  if (handed) {
    socket.write(kConfirmed);
    handed = socket.waitForBytesWritten(kWaitMs) && socket.bytesToWrite() == 0;
  }
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kWaitMs);
  return handed;
}

CDocumentServer::CDocumentServer(std::function<void(const QString&)> open, std::function<bool()> taking)
    : m_open(std::move(open)), m_taking(std::move(taking)) {}

CDocumentServer::~CDocumentServer() {
  // The socket goes before the name is let go: a program that takes the name next never
  // finds this one's socket in its place.
  m_server.reset();
  if (m_lock >= 0) ::close(m_lock);
}

QString DocumentServerLockName(const QString& serverName) { return serverName + QStringLiteral(".lock"); }

bool CDocumentServer::Listen(const QString& serverName) {
  if (serverName.isEmpty()) return false;
  // Two starts at one moment both find nobody answering; the lock decides which of them
  // owns the name, so the other never takes away the socket the first is making.
  const int lock = ::open(QFile::encodeName(DocumentServerLockName(serverName)).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock < 0) return false;
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    ::close(lock);
    return false;
  }
  // Listening would put this program's socket in the place of a running program's (one
  // that keeps no lock): the hand-overs of its session would then come here.
  if (Answers(serverName)) {
    ::close(lock);
    return false;
  }
  m_server = std::make_unique<QLocalServer>();
  // Only this user may hand documents over.
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server->listen(serverName)) {
    // A program that ended without closing its socket leaves the name behind; whoever
    // holds the lock owns the name, so the socket there is no live program's.
    QLocalServer::removeServer(serverName);
    if (!m_server->listen(serverName)) {
      m_server.reset();
      ::close(lock);
      return false;
    }
  }
  m_lock = lock;
  connect(m_server.get(), &QLocalServer::newConnection, this, &CDocumentServer::OnConnection);
  return true;
}

void CDocumentServer::OnConnection() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    // Reading only queues the paths: opening one may show a dialog, and the socket may
    // end (and go) inside that dialog's event loop. A path taken waits for the start's
    // word that it still hands it over (an empty line): a start that gave up before the
    // answer came runs on its own, and its path is dropped with its socket.
    auto offered = std::make_shared<std::deque<QString>>();
    auto drain = [this, socket, offered] {
      const bool idle = m_pending.empty();
      while (socket->canReadLine()) {
        QByteArray line = socket->readLine(kLongestPath);
        if (line.endsWith('\n')) line.chop(1);
        if (line.isEmpty()) {
          if (!offered->empty()) {
            m_pending.push_back(offered->front());
            offered->pop_front();
          }
          continue;
        }
        // Taken only while the user can see where it opens; unanswered, the start that
        // sent it runs on its own.
        if (m_taking && !m_taking()) {
          socket->abort();
          break;
        }
        offered->push_back(QString::fromUtf8(line));
        socket->write(kTaken);
      }
      // A sender that never ends its line does not hold memory.
      if (socket->bytesAvailable() > kLongestPath) socket->abort();
      if (idle && !m_pending.empty()) QTimer::singleShot(0, this, &CDocumentServer::OpenPending);
    };
    connect(socket, &QLocalSocket::readyRead, this, drain);
    connect(socket, &QLocalSocket::disconnected, this, [socket, drain] {
      drain();
      socket->deleteLater();
    });
    drain();
  }
}

void CDocumentServer::OpenPending() {
  if (m_opening) return;
  m_opening = true;
  while (!m_pending.empty()) {
    const QString path = m_pending.front();
    m_pending.pop_front();
    m_open(path);
  }
  m_opening = false;
}
