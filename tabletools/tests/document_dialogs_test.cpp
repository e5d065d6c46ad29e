// The dialogs of the document's open, export and properties commands: the first table,
// the summary page, the database passwords and the SQL Server login.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "model/database.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/data_summary_page.h"
#include "tabletools/db_dialogs.h"
#include "tabletools/first_table_dlg.h"
#include "tabletools/tests/dialog_script.h"

namespace {

class DocumentDialogTest : public ::testing::Test {
 protected:
  CRecordingUiSink m_sink;
  // Takes the address of m_sink, so it must stay the second member: it is then built after the
  // sink and destroyed before it.
  CScopedUiSink m_scope{&m_sink};
};

TEST_F(DocumentDialogTest, TheFirstTableIsShownOnlyByItsExactName) {
  struct Case {
    const char* first;
    int shown;  // the entry shown chosen
  };
  // Orders10 stands before Orders in the names, so a search by prefix would stop at entry 1
  // instead of 2. Order checks a partial name, orders the case of the letters, and the empty text
  // a document with no first table set.
  const Case cases[] = {{"Orders", 2}, {"Order", -1}, {"orders", -1}, {"", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    CFirstTableDlg dlg;
    dlg.m_names = {"Items", "Orders10", "Orders"};
    dlg.m_firstTable = c.first;
    int result = RunModal(dlg, [&] {
      EXPECT_EQ(dlg.GetDlgItem<QComboBox>(CFirstTableDlg::kList)->currentIndex(), c.shown);
      dlg.accept();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_firstTable, c.first) << "unchanged unless the user chooses";
  }
  CFirstTableDlg dlg;
  dlg.m_names = {"Items", "Orders"};
  int result = RunModal(dlg, [&] {
    Choose(dlg.GetDlgItem<QComboBox>(CFirstTableDlg::kList), "Orders");
    dlg.accept();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_firstTable, "Orders");
}

TEST_F(DocumentDialogTest, TheSummaryPageKeepsEveryTextInItsPlaceAlsoTheHiddenOne) {
  CODatabase db;
  // Each text carries its own index, so a control bound to the wrong place shows at once: the
  // title must read t6 and the comments t3.
  for (int i = 0; i < CODatabase::kReservedTexts; ++i) db.m_reservedTexts[i] = FormatString("t%d", i);
  CDataSummaryPage page;
  // The page is filled from the database before the sheet opens, and the database changes only
  // with the WriteTo call after OK.
  page.ReadFrom(db);
  CPropertySheet sheet(FromQString(QStringLiteral("数据库属性")));
  sheet.AddPage(&page);
  int result = RunModal(sheet, [&] {
    EXPECT_EQ(page.GetDlgItem<QLineEdit>(1019)->text(), "t0") << "author";
    EXPECT_EQ(page.GetDlgItem<QLineEdit>(1621)->text(), "t6") << "title";
    EXPECT_EQ(page.GetDlgItem<QPlainTextEdit>(1025)->toPlainText(), "t3") << "comments";
    EXPECT_FALSE(page.GetDlgItem<QLineEdit>(1026)->isVisible()) << "the hyperlink base is hidden";
    // This control belongs to place 7, as the check after WriteTo shows.
    page.GetDlgItem<QLineEdit>(1022)->setText("Company");
    sheet.accept();
  });
  ASSERT_EQ(result, IDOK);
  page.WriteTo(db);
  EXPECT_EQ(db.m_reservedTexts[7], "Company");
  EXPECT_EQ(db.m_reservedTexts[8], "t8") << "the hidden text is written back";
  EXPECT_EQ(db.m_reservedTexts[0], "t0");
}

TEST_F(DocumentDialogTest, TheDatabasePasswordDialogStartsWithTheTypedPasswordChoice) {
  CSetDbPasswordDlg dlg;
  int result = RunModal(dlg, [&dlg] {
    EXPECT_TRUE(dlg.GetDlgItem<QAbstractButton>(1014)->isChecked()) << "the choice it starts with shows";
    EXPECT_FALSE(dlg.GetDlgItem<QAbstractButton>(1015)->isChecked());
    dlg.accept();
  });
  EXPECT_EQ(result, IDOK);
  // 1 stands for the typed password and 0 for the other choice. OK with an empty password is
  // accepted.
  EXPECT_EQ(dlg.m_useTypedPassword, 1);
  EXPECT_TRUE(dlg.m_typedPassword.IsEmpty());

  CSetDbPasswordDlg fixed;
  RunModal(fixed, [&fixed] {
    fixed.GetDlgItem<QAbstractButton>(1015)->click();
    // The second choice needs no typed password, so its edit is disabled as soon as the button is
    // clicked.
    EXPECT_FALSE(fixed.GetDlgItem(1079)->isEnabled());
    fixed.accept();
  });
  EXPECT_EQ(fixed.m_useTypedPassword, 0);
}

TEST_F(DocumentDialogTest, TheLoginAndPasswordPromptsHandBackWhatWasTyped) {
  CSqlServerLoginDlg login;
  login.m_server = "db1";
  int result = RunModal(login, [&] {
    EXPECT_EQ(login.GetDlgItem<QLineEdit>(1081)->text(), "db1");
    // The password edit masks what is typed, while the server, user and catalog are read and set
    // as ordinary texts.
    EXPECT_EQ(login.GetDlgItem<QLineEdit>(1018)->echoMode(), QLineEdit::Password);
    login.GetDlgItem<QLineEdit>(1021)->setText("sa");
    login.GetDlgItem<QLineEdit>(1082)->setText("shop");
    login.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(login.m_user, "sa");
  EXPECT_EQ(login.m_initialCatalog, "shop");

  CDbPasswordPromptDlg prompt;
  result = RunModal(prompt, [&] {
    prompt.GetDlgItem<QLineEdit>(1018)->setText("own-secret");
    // The text is typed before the dialog is rejected, so an empty m_password shows that the
    // controls are read back on OK and not while typing.
    prompt.reject();
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(prompt.m_password.IsEmpty()) << "Cancel reads nothing back";
}

}  // namespace
