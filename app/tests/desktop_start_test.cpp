// How the desktop starts the program: print requests that print and end, a second start
// that hands its document to the running program, the first run with a named document,
// and what the user is told when the desktop has no program for help, links or mail.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <future>

#include "app/app_ids.h"
#include "app/app_paths.h"
#include "app/data_doc.h"
#include "app/dialogs.h"
#include "app/document_forwarding.h"
#include "app/internal_file_dialogs.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "controls/link_label.h"
#include "controls/printer_list.h"
#include "document/document_file.h"
#include "model/database.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/pdf_reader.h"

namespace {

using DesktopStartTest = AppTest;

// Builds the expected message from the program's own string table, with the value filled in, so
// the tests compare whole messages without repeating their wording.
CString Formatted(UINT id, const CString& value) {
  return FormatString(LoadResString(id).GetString(), value.GetString());
}

// Both forms of the request run through a complete start. Start returning FALSE here means that
// the program did its work and should not enter its event loop.
TEST_F(DesktopStartTest, PrintRequestsPrintTheDocumentAndEndTheProgram) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a real printer would print";
  if (!pdf_reader::ToolsInstalled()) GTEST_SKIP() << "poppler-utils are not installed";
  SkipFirstRun(/*welcome=*/true);
  const CString path = Scratch("orders.odb");
  WriteDocument(path, Tables(MakeTable("Orders", 3)));
  // -p prints on the application's printer; -pt on the printer it names (here the PDF
  // printer a machine without printers has).
  const QStringList requests[] = {
      {"/p", ToQString(path)},
      {"/pt", ToQString(path), ToQString(CPrinterList().GetPrinterName(0)), "driver", "port"},
  };
  for (const QStringList& request : requests) {
    SCOPED_TRACE(request.join(' ').toStdString());
    const CString pdf = Scratch("printed.pdf");
    QFile::remove(ToQString(pdf));
    // Answers the one file prompt that printing to PDF brings up. The queue being empty afterwards
    // shows that the name was used.
    QueueFileName(pdf);
    EXPECT_FALSE(Start(request)) << "the program ends after printing";
    EXPECT_TRUE(m_fileNames.empty()) << "only the PDF file was asked for";
    EXPECT_TRUE(m_app->GetDocuments().empty()) << "the document is closed again";
    EXPECT_FALSE(m_app->GetMainFrame()->isVisible());
    EXPECT_TRUE(m_sink.Messages().empty());
    EXPECT_EQ(pdf_reader::PageCount(ToQString(pdf)), 1);
    const QString text = pdf_reader::Text(ToQString(pdf));
    // The first and last of the three rows MakeTable wrote, numbered from 0.
    for (const char* cell : {"Orders 0", "Orders 2"})
      EXPECT_TRUE(text.contains(QLatin1String(cell))) << cell << " in " << text.toStdString();
    // Destroys the finished program so that the next request goes through a fresh start.
    m_app.reset();
  }
}

// The shipped sample printed from the desktop: its dates, numbers and formula amounts
// print with the texts, and its total row sums them.
TEST_F(DesktopStartTest, APrintRequestForTheSamplePrintsEveryCellOfItsRows) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a real printer would print";
  if (!pdf_reader::ToolsInstalled()) GTEST_SKIP() << "poppler-utils are not installed";
  SkipFirstRun(/*welcome=*/true);
  const CString path = Scratch("sample.odb");
  // Works on a copy, so the sample in the build folder stays untouched by the run.
  ASSERT_TRUE(QFile::copy(QStringLiteral(TV_BINARY_DIR "/app/") + ToQString(LoadResString(IDS_SAMPLE_FILE)),
                          ToQString(path)));
  const CString pdf = Scratch("sample.pdf");
  QueueFileName(pdf);
  // The sample asks for a login even when it is opened for printing; Admin's password in it is
  // empty.
  m_login.QueueAttempt("Admin", "");
  EXPECT_FALSE(Start({"/p", ToQString(path)}));
  const QStringList lines = pdf_reader::Text(ToQString(pdf)).split('\n');
  // Each row starts with the text that finds its line, followed by the numbers expected there. In
  // the two data rows the last number is the product of the two before it: 6 times 12.5 is 75, and
  // 12 times 12.5 is 150. The total row carries two sums and no date or price.
  const QStringList expected[] = {
      {"D0001", "2024-03-05", "6", "12.5", "75"},
      {"D0004", "2024-03-09", "12", "12.5", "150"},
      {QStringLiteral("合计"), "21", "401"},
  };
  for (const QStringList& row : expected) {
    SCOPED_TRACE(row.join(' ').toStdString());
    // Looks a row up by the start of its line, so the order of the rows on the page does not
    // matter.
    auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(row[0]); });
    ASSERT_NE(line, lines.end()) << lines.join('\n').toStdString();
    // The numbers and dates of the line, in column order (names and codes left out).
    const QStringList numbers = line->split(' ', Qt::SkipEmptyParts).filter(QRegularExpression("^[\\d.-]+$"));
    // The filter keeps words made up of digits, dots and dashes. D0001 drops out for its letter
    // while 2024-03-05 stays, so the first row leaves its date, 6, 12.5 and 75. A cell that failed
    // to print would make the list shorter.
    EXPECT_EQ(numbers, row.mid(1)) << line->toStdString();
  }
}

// The document itself exists and can be opened, which leaves the unknown printer as the reason for
// ending. The request is written with a dash here and with a slash in the printing test; both are
// accepted.
TEST_F(DesktopStartTest, PrintingToAPrinterThatIsNotInstalledSaysSoAndOpensNothing) {
  SkipFirstRun();
  const CString path = Scratch("orders.odb");
  WriteDocument(path, Tables(MakeTable("Orders", 1)));
  EXPECT_FALSE(Start({"-pt", ToQString(path), "Nowhere 9", "driver", "port"}));
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{Formatted(IDS_NO_SUCH_PRINTER, "Nowhere 9")});
  EXPECT_TRUE(m_app->GetDocuments().empty());
}

// The sample gets a password and no login is queued, so an attempt to open it would show. The one
// open document is then the named one.
TEST_F(DesktopStartTest, TheFirstRunOpensTheNamedDocumentInsteadOfTheSample) {
  WriteDocument(ProgramFolder() + LoadResString(IDS_SAMPLE_FILE), Tables(MakeTable("Sample", 1)),
                {{"Admin", "secret"}});
  const CString path = Scratch("orders.odb");
  WriteDocument(path, Tables(MakeTable("Orders", 1)));
  ASSERT_TRUE(Start({ToQString(path)}));
  ASSERT_EQ(m_app->GetDocuments().size(), 1u) << "no login for the sample was asked";
  EXPECT_EQ(m_app->GetDocuments().front()->GetPathName(), path);
  // The default of 1 is what a missing entry would read as, so 0 proves that the start wrote the
  // entry although it skipped the sample.
  EXPECT_EQ(Profile().GetProfileInt("Settings", "IsFirstRun", 1), 0);
}

TEST_F(DesktopStartTest, ALaterStartHandsItsDocumentToTheRunningProgram) {
  SkipFirstRun();
  ASSERT_TRUE(Start());
  // A full path, as the program's own name is: the name's lock file lies beside it.
  const QString server = ToQString(Scratch("documents-server"));
  ASSERT_TRUE(m_app->ListenForDocuments(server));
  // The space and the Chinese characters check that the path survives the handover unchanged.
  const CString path = Scratch("账目 2024.odb");
  WriteDocument(path, Tables(MakeTable("Orders", 1)));

  // These three calls run on the thread that would have to answer them, so each must be refused
  // without waiting for the running program.
  EXPECT_FALSE(ForwardCommandLine({}, server)) << "a start without a document runs on its own";
  EXPECT_FALSE(ForwardCommandLine({"-p", ToQString(path)}, server)) << "a print request prints itself";
  EXPECT_FALSE(ForwardCommandLine({ToQString(path)}, server + "-none")) << "nobody listens";
  // The later start waits for the program's answer, which this thread's events give.
  std::future<bool> handed =
      std::async(std::launch::async, [&] { return ForwardCommandLine({ToQString(path)}, server); });
  while (handed.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) ProcessEvents();
  ASSERT_TRUE(handed.get());
  // The later start can get its answer before the document has been opened here, so events are
  // processed for up to 100 rounds until it appears.
  for (int i = 0; i < 100 && m_app->FindOpenDocument(path) == nullptr; ++i) ProcessEvents();
  EXPECT_NE(m_app->FindOpenDocument(path), nullptr);
}

// What the helpers of a program killed while drawing left in the temporary folder goes when
// the program starts: only the program's own folders (named so, this user's, never a link)
// whose program is gone and that no process holds; a running program's stay, and so does
// every other name.
TEST_F(DesktopStartTest, AStartRemovesWhatAKilledProgramsHelpersLeftAndKeepsARunningOnes) {
  SkipFirstRun();
  // A temporary folder of the test's own: the sweep at the start sees these entries and nothing
  // else on the machine.
  const QString tmp = ToQString(Scratch("tmp"));
  ASSERT_TRUE(QDir().mkpath(tmp + "/elsewhere"));
  // A process id no program has any more: a child that ended and was reaped.
  const pid_t ended = ::fork();
  // _exit ends the child at once, without running the exit handlers and destructors it inherited
  // from the test program.
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  // The program under test runs inside this process, so the test's own id is that of a running
  // program.
  const QString gone = QString::number(ended), running = QString::number(::getpid());
  enum class Kind { folder, heldFolder, link, file };
  // The names that must stay each break one part of the pattern: p6Q7r has five characters at the
  // end instead of six, the s9T0u1 name has no process id, and the last one lacks the leading dot.
  // The link and the plain file have a fitting name but are not folders.
  const struct {
    QString name;
    Kind kind;
    bool stays;
  } cases[] = {
      {".tavelin-helper-" + gone + "-a1B2c3", Kind::folder, false},
      {".tavelin-helper-" + running + "-d4E5f6", Kind::folder, true},
      // Held by a program this one cannot see (another process namespace).
      {".tavelin-helper-" + gone + "-g7H8i9", Kind::heldFolder, true},
      {".tavelin-helper-" + gone + "-j0K1l2", Kind::link, true},
      {".tavelin-helper-" + gone + "-m3N4o5", Kind::file, true},
      {".tavelin-helper-" + gone + "-p6Q7r", Kind::folder, true},  // not the program's name
      {".tavelin-helper-s9T0u1", Kind::folder, true},
      {"tavelin-helper-" + gone + "-v2W3x4", Kind::folder, true},
  };
  std::vector<int> held;
  for (const auto& c : cases) {
    const QString path = tmp + '/' + c.name;
    switch (c.kind) {
      case Kind::folder:
      case Kind::heldFolder: {
        ASSERT_TRUE(QDir().mkpath(path));
        // Gives each folder some content, so that removing it means removing what is inside first.
        QFile left(path + "/picture.svg");
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        if (c.kind == Kind::heldFolder) {
          held.push_back(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
          // A flock belongs to the open folder, not to the process. An exclusive lock asked for
          // through another open is therefore refused even within this same process, which lets
          // the test play the foreign holder. The descriptors stay open until the start is over.
          ASSERT_EQ(::flock(held.back(), LOCK_SH), 0);
        }
        break;
      }
      case Kind::link: ASSERT_TRUE(QFile::link(tmp + "/elsewhere", path)); break;
      // The temporary QFile creates an empty file and closes it at the end of the statement.
      case Kind::file: ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly)); break;
    }
  }
  const QByteArray before = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(tmp));
  const BOOL started = Start();
  // The environment and the held folders are released before the result is asserted, so a failed
  // start does not pass them on to later tests.
  qputenv("TMPDIR", before);
  for (const int fd : held) ::close(fd);
  ASSERT_TRUE(started);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    // exists() follows a link and is false once its target is gone; isSymLink() still finds the
    // link itself then.
    EXPECT_EQ(QFileInfo(tmp + '/' + c.name).exists() || QFileInfo(tmp + '/' + c.name).isSymLink(), c.stays);
  }
  EXPECT_TRUE(QDir(tmp + "/elsewhere").exists()) << "followed the link";
}

// A desktop with no program for anything.
class CDesktopWithoutPrograms : public CRecordingDesktop {
 public:
  // The base class records the path first, so tests can still read from m_opened what was asked
  // for. 31 lies in the failure range, where success begins at 33.
  int OpenWithShell(const CString& path) override {
    CRecordingDesktop::OpenWithShell(path);
    return 31;
  }
};

TEST_F(DesktopStartTest, WithoutAProgramForHelpOrLinksTheMessageNamesTheFileOrAddress) {
  SkipFirstRun();
  // The help files are really there, so the missing program is the cause of the message and not a
  // missing file.
  for (const char* file : {"FAQ.txt", "Help.html"}) {
    QFile out(ToQString(ProgramFolder() + file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(Start());
  CDesktopWithoutPrograms desktop;
  SetDesktopServices(&desktop);
  const struct {
    UINT command;
    CString target;
  } cases[] = {
      {ID_HELP_FAQ, ProgramFolder() + "FAQ.txt"},
      {ID_HELP_FINDER, ProgramFolder() + "Help.html"},
      {ID_HELP_SUPPORT, LoadResString(IDS_SUPPORT_MAIL)},
      {ID_HELP_HOMEPAGE, LoadResString(IDS_HOME_PAGE)},
  };
  // Files and addresses take the same way: the target is offered to the desktop, the refusal comes
  // back, and one message with the target in it is shown. Only the inserted target differs between
  // the four commands.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    m_sink.Clear();
    ASSERT_TRUE(m_app->GetMainFrame()->SendCommand(c.command));
    ProcessEvents();
    EXPECT_EQ(desktop.m_opened.back(), c.target);
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{Formatted(40350, c.target)});
  }
  SetDesktopServices(&m_desktop);
}

TEST_F(DesktopStartTest, TheAboutBoxLinksOpenTheirAddressWithoutClosingTheBox) {
  SkipFirstRun();
  ASSERT_TRUE(Start());
  CAboutDlg dlg(m_app->GetMainFrame());
  dlg.show();
  auto* mail = dlg.GetDlgItem<CLinkLabel>(142);
  auto* home = dlg.GetDlgItem<CLinkLabel>(159);
  ASSERT_NE(mail, nullptr);
  ASSERT_NE(home, nullptr);
  // The resource holds the address with its scheme, and mid(7) cuts off the seven characters of
  // "mailto:".
  EXPECT_EQ(mail->text(), ToQString(LoadResString(IDS_SUPPORT_MAIL)).mid(7)) << "shown without its scheme";
  // The fixture's recording desktop accepts this address, so the click counts as a visit and
  // brings no message.
  QTest::mouseClick(home, Qt::LeftButton);
  ASSERT_FALSE(m_desktop.m_opened.empty());
  EXPECT_EQ(m_desktop.m_opened.back(), LoadResString(IDS_HOME_PAGE));
  EXPECT_TRUE(dlg.isVisible()) << "the click was the link's";
  EXPECT_TRUE(home->IsVisited());

  // The second link meets a desktop that refuses. It is installed for this one click and taken out
  // again before the checks.
  CDesktopWithoutPrograms desktop;
  SetDesktopServices(&desktop);
  QTest::mouseClick(mail, Qt::LeftButton);
  SetDesktopServices(&m_desktop);
  ASSERT_EQ(m_sink.Messages().size(), 1u);
  EXPECT_TRUE(m_sink.Messages().front().Find(LoadResString(IDS_SUPPORT_MAIL)) >= 0)
      << "the message names the address";
  // The point (2, 2) lies on the box itself. That this click closes it gives the earlier check its
  // weight: a link's click that reached the box would have closed it too.
  QTest::mouseClick(&dlg, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_FALSE(dlg.isVisible()) << "a click elsewhere closes the box";
}

TEST_F(DesktopStartTest, WithoutAMailProgramTheMessageNamesTheDocumentToSend) {
  SkipFirstRun();
  const CString path = Scratch("orders.odb");
  WriteDocument(path, Tables(MakeTable("Orders", 1)));
  ASSERT_TRUE(Start({ToQString(path)}));
  const QByteArray path_env = qgetenv("PATH");
  // With an empty folder as the whole PATH no mail opener can be found, so the message comes
  // during the command itself and no events need to be processed before the check.
  QDir().mkpath(ToQString(Scratch("empty")));
  qputenv("PATH", ToQString(Scratch("empty")).toUtf8());
  m_app->GetMainFrame()->SendCommand(ID_FILE_SEND_MAIL);
  // Put back before the checks, so that a failing one leaves the search path in order.
  qputenv("PATH", path_env);
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{Formatted(IDS_NO_MAIL_SENDER, path)});
  EXPECT_TRUE(m_app->GetDocuments().front()->HasLock()) << "the document is still held";
}

TEST_F(DesktopStartTest, AClientOnlyDocumentAdmitsOnlyItsAdministrator) {
  SkipFirstRun();
  const CString path = Scratch("clients.odb");
  {
    CDocumentData data;
    data.m_database = std::make_unique<CODatabase>();
    // Both users have empty passwords and both logins below are right, so Li is turned away
    // because of m_clientOnly and not for a wrong password. Neither is called Admin; Boss, the one
    // added first, is let in.
    data.m_database->AddUser("Boss", "");
    data.m_database->AddUser("Li", "");
    data.m_database->m_clientOnly = 1;
    SaveDocumentFile(path, data);
  }
  ASSERT_TRUE(Start());
  m_login.QueueAttempt("Li", "");
  // The refusal shows twice: no document is returned, and the first message gives the reason. The
  // messages are then cleared so that Boss's login can be checked for silence.
  EXPECT_EQ(m_app->OpenDocumentFile(path), nullptr);
  ASSERT_FALSE(m_sink.Messages().empty());
  EXPECT_EQ(m_sink.Messages().front(), LoadResString(IDS_CLIENT_ONLY));
  m_sink.Clear();
  m_login.QueueAttempt("Boss", "");
  EXPECT_NE(m_app->OpenDocumentFile(path), nullptr);
  EXPECT_TRUE(m_sink.Messages().empty());
}

TEST_F(DesktopStartTest, TheFileHistoryClosesWithCloseAndShowsItsActionColumn) {
  CCheckHistoryDlg dlg;
  // Shown without a modal loop, so the test goes on and can measure the laid-out controls.
  dlg.show();
  auto* close = dlg.GetDlgItem<QPushButton>(IDOK);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->text(), QString::fromUtf8("关闭"));
  auto* list = dlg.GetDlgItem<QTreeWidget>(1018);
  ASSERT_EQ(list->columnCount(), 3);
  // The viewport is the part of the list inside its frame and scroll bars. It has to hold 330
  // pixels for its three columns.
  EXPECT_GE(list->viewport()->width(), 90 + 130 + 110) << "the action column is not cut off";
  dlg.hide();
}

// The answer depends on which folders exist on the disk, so the cases run in a small tree built
// for them. From /usr/bin the neighbour /usr/share/tavelin exists and is chosen. /loose/bin has no
// such neighbour and stays its own program folder, as /build/app does.
TEST(ProgramFolder, AnInstalledProgramFindsItsFilesBesideTheBinaryFolder) {
  QTemporaryDir root;
  const QString base = root.path();
  for (const char* folder : {"/usr/bin", "/usr/share/tavelin", "/build/app", "/loose/bin"}) {
    QDir().mkpath(base + folder);
  }
  const struct {
    const char* executableFolder;
    const char* programFolder;
  } cases[] = {
      {"/usr/bin/", "/usr/share/tavelin/"},  // installed
      {"/build/app/", "/build/app/"},        // run from the build
      {"/loose/bin/", "/loose/bin/"},        // a bin folder without installed files
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgramFolderFor(FromQString(base + c.executableFolder)), FromQString(base + c.programFolder))
        << c.executableFolder;
  }
}

}  // namespace

