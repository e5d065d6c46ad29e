// The desktop as the program reaches it on Qt: file icons and the settings that stand in
// for the registry.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "app/app_ids.h"
#include "app/main_frame.h"
#include "app/qt_desktop_services.h"
#include "app/tests/app_fixture.h"
#include "platform/ui/icon_handles.h"
#include "platform/ui/qt_text.h"

namespace {

using DesktopServicesTest = ProgramTest;

// GetFileSmallIcon is a free function with no service argument, so the real CQtDesktopServices is
// installed for this test in place of the fixture's m_desktop. It is a local object, and the last
// statement puts m_desktop back before the local goes out of scope.
TEST_F(DesktopServicesTest, FileIconsComeFromTheDesktop) {
  CQtDesktopServices desktop;
  SetDesktopServices(&desktop);
  SHFILEINFO info;
  ASSERT_TRUE(GetFileSmallIcon("report.txt", &info)) << "by its extension, without the file";
  EXPECT_FALSE(IconOfHandle(info.hIcon).isNull());
  EXPECT_FALSE(info.szTypeName.IsEmpty());
  // info.hIcon keeps its old value after this call, so the next lookup shows that the handle
  // itself no longer leads to an icon.
  DestroyIconHandle(info.hIcon);
  EXPECT_TRUE(IconOfHandle(info.hIcon).isNull()) << "the caller frees the handle";

  CString program = Scratch("tool.exe");
  {
    // The two bytes are no full executable, so the success below cannot rest on an icon stored in
    // the file. The inner block closes the file before its icon is asked for.
    QFile file(ToQString(program));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("MZ");
  }
  SHFILEINFO exe;
  ASSERT_TRUE(desktop.GetFileIcon(program, &exe)) << "an .exe's own icon";
  EXPECT_EQ(exe.szDisplayName, "tool.exe");
  // Unlike "report.txt" above, which is answered by its extension, an .exe that does not exist is
  // refused.
  EXPECT_FALSE(desktop.GetFileIcon(Scratch("missing.exe"), &exe));
  EXPECT_FALSE(GetFileSmallIcon("ab", &exe)) << "a name shorter than three characters";
  SetDesktopServices(&m_desktop);
}

// A registry key maps to a settings section named root, backslash, key, and its default value to
// the entry "Default". The three reads cover an absent, a filled and an empty entry.
TEST_F(DesktopServicesTest, RegistryValuesAreReadFromTheProgramsSettings) {
  CQtDesktopServices desktop;
  // A value that cannot come from the settings, so the first check proves that a failed read
  // leaves the caller's string alone.
  CString out = "untouched";
  EXPECT_EQ(desktop.ReadRegistryDefault("HKEY_CLASSES_ROOT", ".htm", out), kRegistryNotFound);
  EXPECT_EQ(out, "untouched");
  m_app->WriteProfileString("HKEY_CLASSES_ROOT\\.htm", "Default", "htmlfile");
  EXPECT_EQ(desktop.ReadRegistryDefault("HKEY_CLASSES_ROOT", ".htm", out), kRegistryOk);
  EXPECT_EQ(out, "htmlfile");
  m_app->WriteProfileString("HKEY_CLASSES_ROOT\\.htm", "Default", "");
  EXPECT_EQ(desktop.ReadRegistryDefault("HKEY_CLASSES_ROOT", ".htm", out), kRegistryOk);
  EXPECT_EQ(out, "") << "an empty default value is a value";
}

// The command is found in two steps: the default of .htm names a class, here "webpage", and that
// class's shell\open\command holds the command line. The registered viewer is a script that writes
// down the arguments it was given.
TEST_F(DesktopServicesTest, WhatTheDesktopCannotOpenGoesToTheProgramRegisteredForWebPages) {
  // No desktop opener on the path: the registered program is the one way left.
  const QByteArray savedPath = qgetenv("PATH");
  // This folder stays empty and becomes the whole PATH. The viewer still runs because its
  // interpreter is given by a full path and printf is built into the shell.
  QDir().mkpath(ToQString(Scratch("bin")));
  qputenv("PATH", ToQString(Scratch("bin")).toLocal8Bit());
  const QString viewer = ToQString(Scratch("viewer.sh"));
  const QString said = ToQString(Scratch("said.txt"));
  {
    QFile file(viewer);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1'\n").arg(said).toUtf8());
  }
  // Must come before the copy below, since QFile::copy carries the permissions over and the copy
  // has to be executable too.
  QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // A command line names a program in a folder with a space only in quotation marks.
  const QString plainViewer = m_root->path() + QStringLiteral("/viewer.sh");
  ASSERT_TRUE(QFile::copy(viewer, plainViewer));
  CQtDesktopServices desktop;
  SetDesktopServices(&desktop);
  const char* target = "http://example.invalid/a page";
  // Results follow the ShellExecute convention: a value above 32 is success, 32 or less is
  // failure.
  EXPECT_LE(desktop.OpenWithShell(target), 32) << "nothing registered";
  m_app->WriteProfileString("HKEY_CLASSES_ROOT\\.htm", "Default", "webpage");
  // The address replaces %1 as one argument despite its space. What stands after %1 is not passed
  // on, so -x is missing from the first result. A command without %1 gets the address added at its
  // end.
  const struct {
    QString command;
    QString arguments;
  } cases[] = {
      {'"' + viewer + QStringLiteral("\" -new \"%1\" -x"), QStringLiteral("-new|http://example.invalid/a page|")},
      {plainViewer + QStringLiteral(" -tab %1"), QStringLiteral("-tab|http://example.invalid/a page|")},
      {plainViewer, QStringLiteral("http://example.invalid/a page|")},
  };
  for (const auto& c : cases) {
    // Without this, the file left by the previous case would end the wait below at once and be
    // read as this case's answer.
    QFile::remove(said);
    m_app->WriteProfileString("HKEY_CLASSES_ROOT\\webpage\\shell\\open\\command", "Default", FromQString(c.command).GetString());
    EXPECT_GT(desktop.OpenWithShell(target), 32) << c.command.toStdString();
    QFile file(said);
    // The viewer runs as a process of its own and may write after OpenWithShell has returned; it
    // gets up to 100 times 20 ms, two seconds.
    for (int i = 0; i < 100 && !file.exists(); ++i) QThread::msleep(20);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.command.toStdString();
    EXPECT_EQ(QString::fromUtf8(file.readAll()), c.arguments);
  }
  SetDesktopServices(&m_desktop);
  qputenv("PATH", savedPath);
}

// The desktop's opener may answer after the moment the program waits: one that finds no
// program late still makes the program say so, and one that opens late says nothing.
TEST_F(DesktopServicesTest, AnOpenerThatAnswersLateIsHeard) {
  const QByteArray savedPath = qgetenv("PATH");
  const QString bin = ToQString(Scratch("late-bin"));
  QDir().mkpath(bin);
  // Only the fake opener: no browser of the machine is started as a fallback.
  qputenv("PATH", bin.toLocal8Bit());
  CQtDesktopServices desktop;
  SetDesktopServices(&desktop);
  const struct {
    const char* what;
    int exitCode;
    UINT command;
    bool said;
  } cases[] = {
      {"the home page, found no program for", 3, ID_HELP_HOMEPAGE, true},
      {"the support address, found no program for", 3, ID_HELP_SUPPORT, true},
      {"the home page, opened", 0, ID_HELP_HOMEPAGE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      QFile opener(bin + "/xdg-open");
      ASSERT_TRUE(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
      // The exit comes two seconds after the start. sleep is called by its full path because PATH
      // holds nothing but the fake openers.
      opener.write(QStringLiteral("#!/bin/sh\n/bin/sleep 2\nexit %1\n").arg(c.exitCode).toUtf8());
    }
    QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_sink.Clear();
    ASSERT_TRUE(Frame()->SendCommand(c.command));
    // Checked before any events are processed, so the command must have returned without waiting
    // out the opener's two seconds.
    EXPECT_TRUE(m_sink.Messages().empty()) << "no answer yet";
    QElapsedTimer clock;
    clock.start();
    // The opener's end is noticed through the event loop, hence ProcessEvents. A message ends the
    // wait early; the silent case runs the full four seconds, twice the opener's delay, because
    // silence is proved only by outlasting the answer.
    while (m_sink.Messages().empty() && clock.elapsed() < 4000) {
      ProcessEvents();
      QThread::msleep(20);
    }
    EXPECT_EQ(m_sink.Messages().size(), c.said ? 1u : 0u);
  }
  // 发送邮件 through a mail opener that finds no mail program late.
  {
    QFile mailer(bin + "/xdg-email");
    ASSERT_TRUE(mailer.open(QIODevice::WriteOnly));
    mailer.write("#!/bin/sh\n/bin/sleep 2\nexit 3\n");
  }
  QFile::setPermissions(bin + "/xdg-email", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const CString path = Scratch("mail.odb");
  WriteDocument(path, Tables(MakeTable("Orders", 1)));
  ASSERT_NE(Open(path), nullptr);
  // Drops whatever opening the document reported, so the count of one below belongs to the mail
  // command.
  m_sink.Clear();
  ASSERT_TRUE(Frame()->SendCommand(ID_FILE_SEND_MAIL));
  EXPECT_TRUE(m_sink.Messages().empty()) << "no answer yet";
  QElapsedTimer clock;
  clock.start();
  while (m_sink.Messages().empty() && clock.elapsed() < 4000) {
    ProcessEvents();
    QThread::msleep(20);
  }
  ASSERT_EQ(m_sink.Messages().size(), 1u);
  EXPECT_GE(m_sink.Messages().front().Find(path), 0) << "the file to send by other means";
  SetDesktopServices(&m_desktop);
  qputenv("PATH", savedPath);
}

}  // namespace
