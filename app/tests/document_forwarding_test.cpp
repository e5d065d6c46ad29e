// A second start of the built program hands its document to the program running in the
// same desktop session, and only there: the running program survives a dialog that the
// handed-over document shows, starts in other sessions run on their own, and a start
// without a document leaves the running program's name alone.

#include "app/document_forwarding.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <future>
#include <optional>

#include "app/data_doc.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "platform/base/string_table.h"
#include "platform/ui/qt_text.h"

namespace {

constexpr int kDeadlineMs = 30000;

// Sets the variables that name a desktop session for as long as it lives (a null value
// unsets one), and puts the old values back.
class ScopedSession {
 public:
  ScopedSession(const char* runtimeFolder, const char* display, const char* waylandDisplay = nullptr) {
    Set("XDG_RUNTIME_DIR", runtimeFolder);
    Set("DISPLAY", display);
    Set("WAYLAND_DISPLAY", waylandDisplay);
  }
  ~ScopedSession() {
    for (const auto& [name, value] : m_saved) {
      if (value) {
        qputenv(name, *value);
      } else {
        qunsetenv(name);
      }
    }
  }
  ScopedSession(const ScopedSession&) = delete;
  ScopedSession& operator=(const ScopedSession&) = delete;

 private:
  void Set(const char* name, const char* value) {
    m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    if (value != nullptr) {
      qputenv(name, value);
    } else {
      qunsetenv(name);
    }
  }
  std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

// Runs events until `done` holds or the deadline passes; whether it holds.
bool RunUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < kDeadlineMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// ForwardDocument as a later start calls it, from another thread, while this one runs
// the events of the program (or stand-in) that answers.
bool ForwardWhileRunning(const QString& serverName, const QString& path) {
  std::future<bool> handed =
      std::async(std::launch::async, [=] { return ForwardDocument(serverName, path); });
  RunUntil([&] { return handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  return handed.get();
}

bool Answers(const QString& serverName) {
  QLocalSocket probe;
  probe.connectToServer(serverName);
  return probe.waitForConnected(1000);
}

// A message box that stays up, running its own event loop as a modal box does, until
// `process` (the later start) has ended and its socket has been let go.
class CLingeringUiSink : public CRecordingUiSink {
 public:
  explicit CLingeringUiSink(QProcess* process) : m_process(process) {}
  int MessageBox(const CString& text, const CString& caption, UINT style) override {
    const int answer = CRecordingUiSink::MessageBox(text, caption, style);
    QEventLoop loop;
    auto closeSoon = [&loop] { QTimer::singleShot(200, &loop, &QEventLoop::quit); };
    QObject::connect(m_process, &QProcess::finished, &loop, closeSoon);
    if (m_process->state() == QProcess::NotRunning) closeSoon();
    loop.exec();
    return answer;
  }

 private:
  QProcess* m_process;
};

class DocumentForwardingTest : public AppTest {
 protected:
  DocumentForwardingTest() {
    for (const char* folder : {"run-a", "run-b", "open-run"}) {
      QDir().mkpath(ToQString(Scratch(folder)));
      ::chmod(Scratch(folder).ToUtf8().c_str(), 0700);
    }
    ::chmod(Scratch("open-run").ToUtf8().c_str(), 0755);
    SkipFirstRun();
  }
  ~DocumentForwardingTest() override {
    for (QProcess* process : m_started) {
      process->kill();
      process->waitForFinished(kDeadlineMs);
    }
  }
  // Starts the built program with `arguments` in the session the environment names now.
  QProcess* StartProgram(const QStringList& arguments) {
    auto* process = new QProcess();
    m_processes.emplace_back(process);
    m_started.push_back(process);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process->setProcessEnvironment(environment);
    process->setProgram(QStringLiteral(TV_BINARY_DIR "/app/tavelin"));
    process->setArguments(arguments);
    process->start();
    EXPECT_TRUE(process->waitForStarted(kDeadlineMs));
    return process;
  }
  // Whether `process` ended by itself, handing its document over.
  static bool HandedOver(QProcess* process) {
    RunUntil([process] { return process->state() == QProcess::NotRunning; });
    return process->state() == QProcess::NotRunning && process->exitStatus() == QProcess::NormalExit &&
           process->exitCode() == 0;
  }
  CString Document(const char* name) {
    const CString path = Scratch(name);
    WriteDocument(path, Tables(MakeTable("Orders", 1)));
    return path;
  }

  std::vector<std::unique_ptr<QProcess>> m_processes;
  std::vector<QProcess*> m_started;
};

TEST_F(DocumentForwardingTest, ADialogShownByAHandedOverDocumentLeavesTheProgramRunning) {
  ScopedSession session(Scratch("run-a").ToUtf8().c_str(), ":71");
  ASSERT_TRUE(Start());
  const CString edited = Document("订单.odb");
  CDataDoc* doc = m_app->OpenDocumentFile(edited);
  ASSERT_NE(doc, nullptr);
  doc->SetModifiedFlag();
  ASSERT_TRUE(m_app->ListenForDocuments(DocumentServerName()));

  const CString broken = Scratch("损坏 文档.odb");
  {
    QFile out(ToQString(broken));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not a document");
  }
  // The failure's message stays up while the later start ends and its socket goes.
  QProcess* later = StartProgram({ToQString(broken)});
  CLingeringUiSink sink(later);
  CScopedUiSink scope(&sink);
  EXPECT_TRUE(HandedOver(later));
  ASSERT_TRUE(RunUntil([&sink] { return !sink.Messages().empty(); }));
  ProcessEvents();
  EXPECT_EQ(sink.Messages().front().Left(LoadResString(61697).GetLength()), LoadResString(61697));

  // The program still runs with its edit, and still takes documents.
  ASSERT_EQ(m_app->FindOpenDocument(edited), doc);
  EXPECT_TRUE(doc->IsModified());
  const CString next = Document("客户.odb");
  EXPECT_TRUE(HandedOver(StartProgram({ToQString(next)})));
  EXPECT_TRUE(RunUntil([&] { return m_app->FindOpenDocument(next) != nullptr; }));
}

// A start on another display, or in another login of the same user, opens its document
// in a program of its own.
TEST_F(DocumentForwardingTest, AStartInAnotherSessionRunsOnItsOwn) {
  ScopedSession session(Scratch("run-a").ToUtf8().c_str(), ":71");
  ASSERT_TRUE(Start());
  const QString ours = DocumentServerName();
  ASSERT_TRUE(m_app->ListenForDocuments(ours));
  const CString path = Document("账目.odb");
  const struct {
    const char* runtimeFolder;
    const char* display;
  } others[] = {{"run-a", ":72"}, {"run-b", ":71"}};
  for (const auto& other : others) {
    SCOPED_TRACE(std::string(other.runtimeFolder) + " " + other.display);
    ScopedSession otherSession(Scratch(other.runtimeFolder).ToUtf8().c_str(), other.display);
    const QString itsServer = DocumentServerName();
    ASSERT_NE(itsServer, ours);
    QProcess* started = StartProgram({ToQString(path)});
    // Running on its own, it listens in its own session.
    EXPECT_TRUE(RunUntil([&] { return Answers(itsServer) || started->state() == QProcess::NotRunning; }));
    EXPECT_EQ(started->state(), QProcess::Running) << "it handed its document over";
    ProcessEvents();
    EXPECT_EQ(m_app->FindOpenDocument(path), nullptr);
    started->kill();
    started->waitForFinished(kDeadlineMs);
  }
}

// Another program already answers on the session's name (here a stand-in that counts who
// calls); a start without a document sees it there and leaves the name to it.
TEST_F(DocumentForwardingTest, AStartWithoutADocumentLeavesTheRunningProgramsName) {
  ScopedSession session(Scratch("run-a").ToUtf8().c_str(), ":71");
  const QString name = DocumentServerName();
  QLocalServer running;
  ASSERT_TRUE(running.listen(name));
  int calls = 0;
  QObject::connect(&running, &QLocalServer::newConnection, [&] {
    while (QLocalSocket* socket = running.nextPendingConnection()) {
      ++calls;
      // Takes every path, as a program does.
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        while (socket->canReadLine()) {
          socket->readLine();
          socket->write("1\n");
        }
      });
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &before), 0);

  StartProgram({});
  EXPECT_TRUE(RunUntil([&] { return calls > 0; })) << "the start asked who answers";
  ProcessEvents();
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the name is still the running program's";
  const int asked = calls;
  EXPECT_TRUE(ForwardWhileRunning(name, "/tmp/x.odb"));
  EXPECT_GT(calls, asked);
}

// A socket made at `name` that does not listen yet (nullopt when it cannot be made): a
// program caught between making its socket and listening on it.
std::optional<int> BoundSocket(const QString& name) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(name);
  std::memcpy(address.sun_path, path.constData(),
              std::min<std::size_t>(path.size(), sizeof address.sun_path - 1));
  if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return std::nullopt;
  return fd;
}

ino_t InodeOf(const QString& name) {
  struct stat info {};
  return ::stat(QFile::encodeName(name).constData(), &info) == 0 ? info.st_ino : 0;
}

// Two starts at one moment both find nobody answering on the session's name. The one
// that does not own the name leaves the other's socket alone, even before that socket
// listens; a socket a program that ended left behind (nobody owns the name) is taken over.
TEST_F(DocumentForwardingTest, OnlyTheProgramThatOwnsTheNameTakesItsSocket) {
  ScopedSession session(Scratch("run-a").ToUtf8().c_str(), ":71");
  const QString name = DocumentServerName();
  ASSERT_TRUE(Start());
  const struct {
    const char* what;
    bool ownerRuns;  // the program that made the socket still runs, owning the name
  } cases[] = {{"starting at the same moment", true}, {"ended without removing its socket", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<LockHolder> owner;
    if (c.ownerRuns) {
      owner.emplace(FromQString(DocumentServerLockName(name)));
      ASSERT_TRUE(owner->Locked());
    }
    const std::optional<int> other = BoundSocket(name);
    ASSERT_TRUE(other.has_value());
    const ino_t made = InodeOf(name);
    EXPECT_EQ(m_app->ListenForDocuments(name) != FALSE, !c.ownerRuns);
    if (c.ownerRuns) {
      EXPECT_EQ(InodeOf(name), made) << "the other program's socket is still there";
      // Now listening, the other program takes the hand-overs of the session.
      ASSERT_EQ(::listen(*other, 4), 0);
      std::future<bool> handed = std::async(
          std::launch::async, [&] { return ForwardDocument(name, QStringLiteral("/tmp/订单.odb")); });
      pollfd waiting{*other, POLLIN, 0};
      ASSERT_EQ(::poll(&waiting, 1, kDeadlineMs), 1) << "the hand-over reached the other program";
      const int peer = ::accept(*other, nullptr, nullptr);
      ASSERT_GE(peer, 0);
      char got[64] = {};
      EXPECT_GT(::read(peer, got, sizeof got - 1), 0);
      EXPECT_EQ(QString::fromUtf8(got), QStringLiteral("/tmp/订单.odb\n"));
      EXPECT_EQ(::write(peer, "1\n", 2), 2);
      EXPECT_TRUE(handed.get()) << "the other program took it";
      ::close(peer);
      ::unlink(QFile::encodeName(name).constData());
    } else {
      EXPECT_TRUE(Answers(name)) << "the name is this program's now";
    }
    ::close(*other);
  }
}

// A program whose main window does not show (hidden, or destroyed by another program and
// not yet shown again) takes no document: the start that offers one gets no answer and
// runs on its own, so its document never opens where nobody sees it. Shown again, the
// program takes documents again.
TEST_F(DocumentForwardingTest, AProgramWhoseWindowDoesNotShowTakesNoDocument) {
  ScopedSession session(Scratch("run-a").ToUtf8().c_str(), ":71");
  ASSERT_TRUE(Start());
  const QString name = DocumentServerName();
  ASSERT_TRUE(m_app->ListenForDocuments(name));
  const CString path = Document("病历.odb");
  CMainFrame* frame = m_app->GetMainFrame();

  frame->hide();
  ProcessEvents();
  EXPECT_FALSE(ForwardWhileRunning(name, ToQString(path)));
  ProcessEvents();
  EXPECT_EQ(m_app->FindOpenDocument(path), nullptr);

  frame->show();
  ProcessEvents();
  EXPECT_TRUE(ForwardWhileRunning(name, ToQString(path)));
  EXPECT_TRUE(RunUntil([&] { return m_app->FindOpenDocument(path) != nullptr; }));
}

// A later start that gets no answer in time from a program that is stopped (here: its
// event loop held while the start waits) runs on its own; when the program goes on, it
// does not open that start's document as well. A start answered in time still hands its
// document over, and the stopped start's path is passed over before it.
TEST_F(DocumentForwardingTest, AStartThatGaveUpIsNotServedWhenTheProgramGoesOn) {
  ScopedSession session(Scratch("run-a").ToUtf8().c_str(), ":71");
  ASSERT_TRUE(Start());
  const QString name = DocumentServerName();
  ASSERT_TRUE(m_app->ListenForDocuments(name));
  const CString gaveUp = Document("放弃.odb");
  const CString handed = Document("转交.odb");

  // The event loop does not run while the start waits on this thread: the program answers
  // nothing, as a stopped one.
  EXPECT_FALSE(ForwardDocument(name, ToQString(gaveUp))) << "the start runs on its own";
  EXPECT_TRUE(ForwardWhileRunning(name, ToQString(handed)));
  ASSERT_TRUE(RunUntil([&] { return m_app->FindOpenDocument(handed) != nullptr; }));
  ProcessEvents();
  EXPECT_EQ(m_app->FindOpenDocument(gaveUp), nullptr) << "opened in two programs";
}

// A program that closes takes no document: a later start that comes while the close asks
// whether to save gets no answer and opens its document itself, which would otherwise
// open in the closing program and close with it. A close the user refuses leaves the
// program taking documents again.
TEST_F(DocumentForwardingTest, AProgramThatClosesTakesNoDocument) {
  ScopedSession session(Scratch("run-a").ToUtf8().c_str(), ":71");
  ASSERT_TRUE(Start());
  const QString name = DocumentServerName();
  ASSERT_TRUE(m_app->ListenForDocuments(name));
  CDataDoc* edited = m_app->OpenDocumentFile(Document("账目.odb"));
  ASSERT_NE(edited, nullptr);
  edited->SetModifiedFlag();
  const CString later = Document("后来.odb");
  CMainFrame* frame = m_app->GetMainFrame();

  // The save question of the close, answered by `answer` once a later start came.
  struct CClosingSink : CRecordingUiSink {
    int MessageBox(const CString& text, const CString& caption, UINT style) override {
      m_handed.push_back(ForwardWhileRunning(m_name, m_path));
      m_openedMeanwhile = m_openedMeanwhile || m_app->FindOpenDocument(FromQString(m_path)) != nullptr;
      return CRecordingUiSink::MessageBox(text, caption, style);
    }
    QString m_name, m_path;
    CTavelinApp* m_app = nullptr;
    std::vector<bool> m_handed;
    bool m_openedMeanwhile = false;
  } sink;
  sink.m_name = name;
  sink.m_path = ToQString(later);
  sink.m_app = m_app.get();
  CScopedUiSink scope(&sink);

  for (const int answer : {IDCANCEL, IDNO}) {
    SCOPED_TRACE(answer);
    sink.m_handed.clear();
    sink.QueueAnswer(answer);
    frame->close();
    ProcessEvents();
    EXPECT_EQ(sink.m_handed, std::vector<bool>{false}) << "the later start runs on its own";
    EXPECT_FALSE(sink.m_openedMeanwhile);
    EXPECT_EQ(m_app->FindOpenDocument(later), nullptr);
    if (answer == IDCANCEL) {
      // Kept open, the program takes documents again.
      ASSERT_TRUE(frame->isVisible());
      EXPECT_FALSE(frame->IsClosing());
      EXPECT_TRUE(ForwardWhileRunning(name, ToQString(later)));
      ASSERT_TRUE(RunUntil([&] { return m_app->FindOpenDocument(later) != nullptr; }));
      m_app->FindOpenDocument(later)->OnCloseDocument();
      ProcessEvents();
    }
  }
  EXPECT_FALSE(frame->isVisible()) << "closed";
  EXPECT_TRUE(m_app->GetDocuments().empty());
}

TEST(DocumentServerName, IsTheSessionsOwnOrNone) {
  QTemporaryDir root;
  const QString own = root.path() + "/own", open = root.path() + "/open", file = root.path() + "/file";
  QDir().mkpath(own);
  QDir().mkpath(open);
  ::chmod(QFile::encodeName(own).constData(), 0700);
  ::chmod(QFile::encodeName(open).constData(), 0755);
  QFile(file).open(QIODevice::WriteOnly);
  const QByteArray ownBytes = QFile::encodeName(own), openBytes = QFile::encodeName(open),
                   fileBytes = QFile::encodeName(file), missing = QFile::encodeName(root.path() + "/gone");
  const struct {
    const char* runtimeFolder;
    const char* display;
    const char* wayland;
    QString expected;
  } cases[] = {
      {ownBytes.constData(), ":0", nullptr, own + "/tavelin-documents-:0"},
      {ownBytes.constData(), ":0", "wayland-1", own + "/tavelin-documents-wayland-1"},
      {ownBytes.constData(), nullptr, nullptr, own + "/tavelin-documents-"},
      // A display named by a path stays one name in the folder.
      {ownBytes.constData(), nullptr, "/run/w/0", own + "/tavelin-documents-%2Frun%2Fw%2F0"},
      {openBytes.constData(), ":0", nullptr, QString()},  // others may enter it
      {fileBytes.constData(), ":0", nullptr, QString()},
      {missing.constData(), ":0", nullptr, QString()},
      {nullptr, ":0", nullptr, QString()},  // no runtime folder: no hand-over
      {"", ":0", nullptr, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.runtimeFolder != nullptr ? c.runtimeFolder : "(unset)") + " " +
                 (c.display != nullptr ? c.display : "-") + " " + (c.wayland != nullptr ? c.wayland : "-"));
    ScopedSession session(c.runtimeFolder, c.display, c.wayland);
    EXPECT_EQ(DocumentServerName(), c.expected);
  }
  EXPECT_FALSE(ForwardDocument(QString(), "/tmp/x.odb")) << "no name, no hand-over";

  // However long the display's name, the socket's path fits a socket address.
  const QString longName = DocumentServerNameFor(own, QString(300, 'w'));
  EXPECT_TRUE(longName.startsWith(own + "/tavelin-documents-"));
  EXPECT_LE(QFile::encodeName(longName).size(), 107);
  EXPECT_NE(longName, DocumentServerNameFor(own, QString(300, 'v')));
}

}  // namespace
