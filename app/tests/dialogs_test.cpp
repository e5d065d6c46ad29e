// The shell's dialogs: login and password change, the login-system dialog with its link
// editor and setting pages, and the small prompts.

#include "app/dialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include "app/app_ids.h"
#include "app/app_paths.h"
#include "app/app_resources.h"
#include "app/data_doc.h"
#include "app/login_dlg.h"
#include "app/login_system_dlg.h"
#include "app/main_frame.h"
#include "app/prompt_dialogs.h"
#include "app/table_ops.h"
#include "app/tests/app_fixture.h"
#include "model/database.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/profile.h"
#include "platform/base/string_table.h"
#include "platform/ui/qt_text.h"
#include "tabletools/tabletools_strings.h"

namespace {

// Drives the shell's dialogs modally and checks what they show, return, store and report. A body
// handed to RunModal works the controls by id while the dialog is open; results are read from the
// dialog's members, the ini file or the link list afterwards. A dialog opened from within another
// is met by a WhenDialogShows handler, registered before the call that opens it. Message texts
// land in m_sink, which DialogTest declares before m_scope, because the scope holds its address
// and must be destroyed first. LoginSystemTest runs against a started application instead.
class DialogTest : public ::testing::Test {
 protected:
  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
};

TEST_F(DialogTest, TheLoginDialogStartsOnTheFirstUserAndChecksThePassword) {
  CODatabase db;
  db.AddUser("Admin", "Secret");
  db.AddUser("Li", "");
  CLoginDlg dlg;
  // The dialog gets a pointer to the database's own user list, so db is declared first and
  // outlives it.
  dlg.m_users = &db.m_users;
  dlg.m_hint = "ask Wang";
  std::vector<std::pair<QString, QString>> attempts = {{"Admin", "secret"}, {"Admin", "Secret"}};
  int result = RunModal(dlg, [&] {
    EXPECT_EQ(dlg.GetDlgItem<QComboBox>(1105)->currentText(), "Admin");
    EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(1582)) << "the password is typed at once";
    EXPECT_EQ(dlg.GetDlgItem<QPlainTextEdit>(1569)->toPlainText(), "ask Wang");
    dlg.GetDlgItem<QLineEdit>(1582)->setText("secret");
    dlg.accept();
    // A refused accept() leaves the dialog open, which is what lets the same body try again with
    // the right password.
    EXPECT_TRUE(dlg.isVisible()) << "passwords differing in case do not match";
    dlg.GetDlgItem<QLineEdit>(1582)->setText("Secret");
    dlg.accept();
  });
  EXPECT_EQ(result, IDOK);
  // m_chosen is an index into the user list: Admin was added first, hence 0. Just one message is
  // expected, because the second attempt matches.
  EXPECT_EQ(dlg.m_chosen, 0);
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_WRONG_LOGIN)});
}

TEST_F(DialogTest, TheAboutBoxShowsTheMailAddressAsPeopleWriteIt) {
  CRecordingDesktop desktop;
  SetDesktopServices(&desktop);
  CAboutDlg dlg;
  auto* mail = dlg.GetDlgItem<QLabel>(142);
  ASSERT_NE(mail, nullptr);
  // The label drops the first seven characters of the resource string, the length of "mailto:",
  // while the click further down must open the string with them.
  EXPECT_EQ(mail->text(), ToQString(LoadResString(IDS_SUPPORT_MAIL)).mid(7));
  QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(mail, &click);
  // A release event names the button let go but lists no button as still down, hence Qt::NoButton
  // where the press has Qt::LeftButton.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(mail, &release);
  EXPECT_EQ(desktop.m_opened, std::vector<CString>{LoadResString(IDS_SUPPORT_MAIL)})
      << "the link keeps mailto:";
  // The recorder is a local of this test, so the global pointer to it is cleared here; later tests
  // would otherwise reach a destroyed object.
  SetDesktopServices(nullptr);
}

// Three accepts walk through the checks in order. The first has a wrong old password, the second a
// right one with "new" against "neu", and the third passes. The two recorded messages, in that
// order, show that each refusal reports one reason and keeps the dialog open.
TEST_F(DialogTest, TheChangePasswordDialogChecksTheOldPasswordThenTheRepetition) {
  CUser user;
  user.m_name = "Li";
  user.SetPassword("old");
  CChangePasswordDlg dlg;
  dlg.m_userName = "Li";
  dlg.m_user = &user;
  int result = RunModal(dlg, [&] {
    EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(1585)->text(), "Li");
    dlg.GetDlgItem<QLineEdit>(1597)->setText("wrong");
    dlg.accept();
    dlg.GetDlgItem<QLineEdit>(1597)->setText("old");
    dlg.GetDlgItem<QLineEdit>(1020)->setText("new");
    dlg.GetDlgItem<QLineEdit>(1021)->setText("neu");
    dlg.accept();
    dlg.GetDlgItem<QLineEdit>(1021)->setText("new");
    dlg.accept();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_newPassword, "new");
  EXPECT_EQ(m_sink.Messages(), (std::vector<CString>{LoadResString(IDS_WRONG_OLD_PASSWORD),
                                                     LoadResString(IDS_PASSWORD_MISMATCH)}));
}

// Starts the application for each test. SetUp uses ASSERT_TRUE because googletest skips the test
// body after a fatal failure there, so no test runs against an application that did not start.
class LoginSystemTest : public AppTest {
 protected:
  void SetUp() override {
    SkipFirstRun();
    ASSERT_TRUE(Start());
  }
};

// The captions, labels and buttons of the login-system dialog, its link editor and the
// two setting pages, as the dialogs show them.
TEST_F(LoginSystemTest, TheDialogsShowTheirTexts) {
  struct Quoted {
    UINT dialog;
    const char* key;  // "caption", a word, or a control id
    const char* text;
  };
  // A row is identified by dialog and key together, as an id may recur with another meaning: 1018
  // is the password label in the login dialog and the file name label on the Access page.
  const Quoted quoted[] = {
      {IDD_LOGIN_SYSTEM, "caption", "欢迎"},
      {IDD_LOGIN_SYSTEM, "group", "用户登陆"},
      {IDD_LOGIN_SYSTEM, "1146", "系统名"},
      {IDD_LOGIN_SYSTEM, "1021", "用户名"},
      {IDD_LOGIN_SYSTEM, "1018", "密  码"},
      {IDD_LOGIN_SYSTEM, "1", "登陆"},
      {IDD_LOGIN_SYSTEM, "2", "取消"},
      {IDD_LOGIN_SYSTEM, "3", "选项..."},
      {IDD_DBLINK, "caption", "数据库连接"},
      {IDD_DBLINK, "1229", "连接名称:"},
      {IDD_DBLINK, "1052", "连接字符串:"},
      {IDD_DBLINK, "1230", "新增"},
      {IDD_DBLINK, "1231", "保存"},
      {IDD_DBLINK, "1232", "删除"},
      {IDD_DBLINK, "1288", "文件"},
      {IDD_DBLINK, "1183", "连接"},
      {IDD_MSSQL_SETTINGS, "caption", "MS SQL数据库配置"},
      {IDD_MSSQL_SETTINGS, "1155", "系统名:"},
      {IDD_MSSQL_SETTINGS, "1151", "服务器名称:"},
      {IDD_MSSQL_SETTINGS, "1083", "服务器IP地址:"},
      {IDD_MSSQL_SETTINGS, "1082", "系统数据库名称:"},
      {IDD_ACCESS_SETTINGS, "caption", "Access数据库配置"},
      {IDD_ACCESS_SETTINGS, "1147", "系统名:"},
      {IDD_ACCESS_SETTINGS, "1018", "文件名称:"},
      {IDD_ACCESS_SETTINGS, "1097", "…"},
  };
  // EXPECT lets the loop go on after a mismatch, so one run names the key of every wrong text.
  for (const Quoted& q : quoted) EXPECT_EQ(DialogText(q.dialog, q.key), QString::fromUtf8(q.text)) << q.key;
  // Both setting pages use the same ids for these three buttons, so one loop covers them.
  for (UINT page : {IDD_MSSQL_SETTINGS, IDD_ACCESS_SETTINGS}) {
    EXPECT_EQ(DialogText(page, 1152), QString::fromUtf8("保存修改"));
    EXPECT_EQ(DialogText(page, 1153), QString::fromUtf8("新增系统"));
    EXPECT_EQ(DialogText(page, 1154), QString::fromUtf8("删除系统"));
  }
}

TEST_F(LoginSystemTest, WithoutSystemsTheLoginSaysChooseOneAndStillRemembersTheUser) {
  WritePrivateProfileString("SystemList", "LastUser", "Li", SystemIniPath());
  CLoginSystemDlg dlg;
  int result = RunModal(dlg, [&dlg] {
    EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(1021)->text(), "Li");
    EXPECT_EQ(dlg.GetDlgItem<QComboBox>(1146)->count(), 0);
    dlg.GetDlgItem<QLineEdit>(1021)->clear();
    dlg.GetDlgItem<QAbstractButton>(IDOK)->click();
    // OK is refused while no system is chosen. The body ends with the dialog still open, and
    // RunModal then returns IDCANCEL.
    EXPECT_TRUE(dlg.isVisible());
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_CHOOSE_SYSTEM)});
  // The default "x" tells a stored empty name from a missing key: "" means the cleared box was
  // written over "Li", and "x" would mean the key is gone.
  EXPECT_EQ(GetPrivateProfileString("SystemList", "LastUser", "x", SystemIniPath()), "");
}

TEST_F(LoginSystemTest, ADamagedLinkListIsToldAndGivesNoSystems) {
  QFile damaged(ToQString(LinkListPath()));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("\x05list\x07\x00");  // a list text, then a count with no links behind it
  // Closing flushes the bytes to disk before the dialog reads the list.
  damaged.close();
  CLoginSystemDlg dlg;
  RunModal(dlg, [&dlg] {
    EXPECT_EQ(dlg.GetDlgItem<QComboBox>(1146)->count(), 0);
    dlg.reject();
  });
  EXPECT_EQ(m_sink.Messages(),
            std::vector<CString>{FormatResString(IDS_FILE_READ_WRITE_ERROR, LinkListPath())});
}

TEST_F(LoginSystemTest, TheLinkEditorAddsLinksThatTheLoginThenOffers) {
  CLoginSystemDlg dlg;
  CString document = Scratch("books.odb");
  WriteDocument(document, {});
  // Queued ahead for OnFile(), which asks for a file name while the editor is open.
  QueueFileName(document);
  int result = RunModal(dlg, [&] {
    // Registered before OnOptions(), since that call returns only once the editor has closed. The
    // handler runs in between and must close the editor itself.
    WhenDialogShows(IDD_DBLINK, [this](QDialog* dialog) {
      auto* editor = static_cast<CDbLinkDlg*>(dialog);
      editor->OnSave();
      EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_ENTER_NAME)}) << "a name is needed";
      EXPECT_TRUE(editor->m_links.empty());
      editor->GetDlgItem<QComboBox>(1229)->setEditText("Books");
      editor->OnFile();
      editor->OnSave();
      // Fatal, because m_links[0] is read below. It leaves just this handler, not the whole test.
      ASSERT_EQ(editor->m_links.size(), 1u);
      editor->GetDlgItem<QPlainTextEdit>(1052)->setPlainText("/elsewhere.odb");
      // Saving again under the same name updates the link instead of adding one, which is why the
      // file holds a single link at the end.
      editor->OnSave();
      EXPECT_EQ(editor->m_links[0]->m_kind, kDBLinkKindFile) << "edited by hand, the kind stays";
      editor->accept();
    });
    dlg.OnOptions();
    // Back from the editor, the login dialog has already reloaded its systems and selected the new
    // one, without being reopened.
    EXPECT_EQ(dlg.GetDlgItem<QComboBox>(1146)->currentText(), "Books");
    dlg.GetDlgItem<QAbstractButton>(IDOK)->click();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_name, "Books");
  EXPECT_EQ(dlg.m_kind, kDBLinkKindFile);
  EXPECT_EQ(dlg.m_connection, "/elsewhere.odb");

  CString listText;
  COwnedArray<CDBLink> links;
  // Read back from disk, so this checks the saved file and not the state of either dialog.
  ASSERT_TRUE(ReadDBLinkFile(LinkListPath(), listText, links));
  ASSERT_EQ(links.size(), 1u) << "the editor's OK saves the list";
  EXPECT_EQ(links[0]->m_name, "Books");
}

TEST_F(LoginSystemTest, DeletingTheLastLinkDisablesSaveAndCancelLeavesTheFileAlone) {
  COwnedArray<CDBLink> links;
  links.push_back(std::make_unique<CDBLink>("Only", "/x.odb", kDBLinkKindFile));
  // One link is put on disk first, so that there is something for Cancel to preserve.
  ASSERT_TRUE(WriteDBLinkFile(LinkListPath(), "list", links));
  CLoginSystemDlg dlg;
  RunModal(dlg, [&] {
    WhenDialogShows(IDD_DBLINK, [](QDialog* dialog) {
      auto* editor = static_cast<CDbLinkDlg*>(dialog);
      EXPECT_EQ(editor->GetDlgItem<QComboBox>(1229)->currentText(), "Only");
      editor->OnDelete();
      EXPECT_TRUE(editor->m_links.empty());
      // With no link left there is nothing to save into, so the save button goes off until OnNew()
      // enables it again.
      EXPECT_FALSE(editor->GetDlgItem(1231)->isEnabled());
      editor->GetDlgItem<QComboBox>(1229)->setEditText("Typed");
      editor->GetDlgItem<QPlainTextEdit>(1052)->setPlainText("DSN=typed");
      editor->OnNew();
      EXPECT_TRUE(editor->GetDlgItem(1231)->isEnabled());
      // With no link listed, what was typed stays for the new one.
      EXPECT_EQ(editor->GetDlgItem<QComboBox>(1229)->currentText(), "Typed");
      EXPECT_EQ(editor->GetDlgItem<QPlainTextEdit>(1052)->toPlainText(), "DSN=typed");
      // The deletion touched only the editor's m_links. The file is written on OK, so after
      // reject() it must still hold the one link and its list text.
      editor->reject();
    });
    dlg.OnOptions();
  });
  CString listText;
  COwnedArray<CDBLink> read;
  ASSERT_TRUE(ReadDBLinkFile(LinkListPath(), listText, read));
  EXPECT_EQ(read.size(), 1u);
  EXPECT_EQ(listText, "list");
}

// Pins how names are looked up in the "|"-separated list. Saving "A" finds it within "|BA|", so
// the list stays as it is while A's own settings are written. Deleting "A" cuts "A|" out of the
// same text and leaves "|B". A change to the lookup changes what existing ini files yield.
TEST_F(LoginSystemTest, TheSqlServerPageFindsNamesInsideOthersAsItAlwaysDid) {
  WritePrivateProfileString("SystemList", "MSSQLName", "|BA|", SystemIniPath());
  CLoginSettingPage page(CLoginSettingPage::Kind::sqlServer);
  RunModal(page, [&page] {
    page.OnNewSystem();
    page.GetDlgItem<QComboBox>(1155)->setEditText("A");
    page.GetDlgItem<QLineEdit>(1151)->setText("server-a");
    page.OnSaveSystem();
  });
  CString ini = SystemIniPath();
  EXPECT_EQ(GetPrivateProfileString("SystemList", "MSSQLName", "", ini), "|BA|") << "A is found inside BA";
  EXPECT_EQ(GetPrivateProfileString("SystemList", "A_SeverName", "", ini), "server-a");

  // A second page object starts from what the first one left in the ini file.
  CLoginSettingPage again(CLoginSettingPage::Kind::sqlServer);
  RunModal(again, [&again] {
    again.GetDlgItem<QComboBox>(1155)->setEditText("A");
    again.OnDeleteSystem();
  });
  EXPECT_EQ(GetPrivateProfileString("SystemList", "MSSQLName", "", ini), "|B");
  // The default comes back only when the key itself has been removed, so "gone" proves the
  // settings went with the name.
  EXPECT_EQ(GetPrivateProfileString("SystemList", "A_SeverName", "gone", ini), "gone");
}

TEST_F(LoginSystemTest, ChangingThePasswordStoresItAndMarksTheDocument) {
  CDataDoc* doc = m_app->GetDocuments().front();
  // The old password box is left empty, which is accepted because Admin has no password at this
  // point. The handler has to be in place before SendCommand(), which runs the dialog modally.
  WhenDialogShows(IDD_CHANGE_PASSWORD, [](QDialog* dialog) {
    auto* dlg = static_cast<CChangePasswordDlg*>(dialog);
    dlg->GetDlgItem<QLineEdit>(1020)->setText("fresh");
    dlg->GetDlgItem<QLineEdit>(1021)->setText("fresh");
    dlg->accept();
  });
  m_app->GetMainFrame()->SendCommand(ID_CHANGE_PASSWORD);
  CUser* admin = doc->GetDatabase()->FindUser("Admin");
  ASSERT_NE(admin, nullptr);
  EXPECT_TRUE(admin->VerifyPassword("fresh"));
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_PASSWORD_CHANGED)});
  EXPECT_TRUE(doc->IsModified()) << "closing must not lose the new password";

  // The reverse case: the old password is now required, and both new boxes stay empty. They match
  // each other, so the change goes through.
  WhenDialogShows(IDD_CHANGE_PASSWORD, [](QDialog* dialog) {
    auto* dlg = static_cast<CChangePasswordDlg*>(dialog);
    dlg->GetDlgItem<QLineEdit>(1597)->setText("fresh");
    dlg->accept();
  });
  m_app->GetMainFrame()->SendCommand(ID_CHANGE_PASSWORD);
  EXPECT_TRUE(admin->VerifyPassword("")) << "an empty new password removes the password";
}

}  // namespace
