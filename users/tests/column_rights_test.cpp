// Column rights and the row-rights formula dialog.

#include <QLineEdit>
#include <QPushButton>

#include "formula/builder/formula_builder_dlg.h"
#include "users/column_rights_dlg.h"
#include "users/tests/users_fixture.h"
#include "users/users_ids.h"

namespace {

using ColumnRightsTest = UsersTest;

// The ticked right of the column rights dialog's check list.
CStringArray TickedRight(QDialog* dialog) { return Ticked(dialog->findChild<QListWidget*>("1135")); }

// The steps for the dialog are handed over before EditColumnRights is called, because that call
// runs the dialog modally and returns when it is closed. The assertions after it look at what the
// dialog left in the users.
TEST_F(ColumnRightsTest, ChoosingARightStoresItInTheUserAtOnce) {
  auto db = MakeDatabase();
  const CString modify = Text(IDS_RIGHT_MODIFY), readOnly = Text(IDS_RIGHT_READ_ONLY),
                hide = Text(IDS_RIGHT_HIDE);
  WhenDialogShows(IDD_COLUMN_RIGHTS, [&](QDialog* dialog) {
    auto* users = dialog->findChild<QListWidget*>("1493");
    auto* rights = dialog->findChild<QListWidget*>("1135");
    EXPECT_EQ(Entries(users), (CStringArray{"Admin", "Li", "Wang", "Zhao", "Qian"}));
    EXPECT_EQ(users->currentRow(), 0) << "the administrator comes first";
    EXPECT_EQ(TickedRight(dialog), CStringArray{modify});
    EXPECT_FALSE(dialog->findChild<QPushButton*>("2")->isVisibleTo(dialog)) << "there is no cancel";
    rights->item(2)->setCheckState(Qt::Checked);  // the administrator hidden like anyone else
    users->setCurrentRow(1);
    EXPECT_EQ(TickedRight(dialog), CStringArray{modify});
    // Moving the current row is enough to choose a right: "ReadOnly" gets the tick and "Modify"
    // loses it, with no check box touched.
    rights->setCurrentRow(1);
    EXPECT_EQ(TickedRight(dialog), CStringArray{readOnly}) << "a chosen right is ticked alone";
    // Coming back to the administrator shows the right ticked for him before the switch, so it was
    // kept without OK having been pressed.
    users->setCurrentRow(0);
    EXPECT_EQ(TickedRight(dialog), CStringArray{hide});
    // Emitting the signal by hand tries the click route without moving the current row. It puts
    // the administrator back to "Modify", the first right.
    emit rights->itemClicked(rights->item(0));
    Click(dialog, IDOK);
  });
  EXPECT_TRUE(EditColumnRights(db->GetTable(0), "Name"));
  // The key is the table name, "@" and the field name. "Modify" is the state without an entry, so
  // going "Hide" and back to "Modify" must leave no key behind.
  EXPECT_FALSE(db->m_users[0]->m_columnRights.PLookup("Orders@Name")) << "\"修改\" removes the entry";
  EXPECT_EQ(db->m_users[1]->GetColumnRight("Orders@Name"), "ReadOnly");
  // GetFieldRight answers for the database's current user, so the rights stored for Li show up
  // once he is that user. "Amount" has no entry for him and falls back to "Modify".
  db->m_currentUser = "Li";
  db->GetTable(0)->m_allowedUsers.push_back("Li");  // he may open the orders
  EXPECT_EQ(db->GetTable(0)->GetFieldRight("Name"), "ReadOnly");
  EXPECT_EQ(db->GetTable(0)->GetFieldRight("Amount"), "Modify");
}

TEST_F(ColumnRightsTest, WhoMayOpenTheDialog) {
  // Without users it opens for everyone, with an empty user box, and stores nothing.
  CODatabase empty;
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("F", kFieldText, FALSE);
  // The table is given the address of `empty`, which is declared first and so is destroyed after
  // the table.
  table->SetDatabase(&empty);
  empty.m_currentUser = "Anyone";
  bool shown = false;
  WhenDialogShows(IDD_COLUMN_RIGHTS, [&](QDialog* dialog) {
    shown = true;
    EXPECT_EQ(dialog->findChild<QListWidget*>("1493")->count(), 0);
    // A right is chosen while no user is highlighted; there is nobody to store it in, and the
    // dialog has to cope with that.
    dialog->findChild<QListWidget*>("1135")->setCurrentRow(2);
    dialog->reject();
  });
  // FALSE alone could also mean a refusal, so `shown` proves that the dialog did open and simply
  // stored nothing.
  EXPECT_FALSE(EditColumnRights(table.get(), "F"));
  EXPECT_TRUE(shown);

  // With users, only those who may design the table.
  auto db = MakeDatabase();
  // Wang is allowed on the table but barred from designing it, so the refusal below comes from the
  // design bar and not from a missing view right.
  db->GetTable(0)->m_allowedUsers = {"Wang"};
  db->GetTable(0)->m_barredDesignUsers = {"Wang"};
  db->m_currentUser = "Wang";
  EXPECT_FALSE(EditColumnRights(db->GetTable(0), "Name"));
  EXPECT_EQ(Messages(), std::vector<CString>{Text(IDS_RIGHTS_ADMIN_ONLY)});
  // The administrator may design the table, so this FALSE comes from the empty field name.
  db->m_currentUser = "Admin";
  EXPECT_FALSE(EditColumnRights(db->GetTable(0), "")) << "no field, no dialog";
}

// Answers the formula builder: checks what it was given and wraps the formula in SHOWROW.
void AnswerBuilder() {
  // The cast relies on the dialog with this id being a CFormulaBuilderDlg; nothing checks it at
  // run time.
  WhenDialogShows(CFormulaBuilderDlg::IDD, [](QDialog* dialog) {
    auto* builder = static_cast<CFormulaBuilderDlg*>(dialog);
    EXPECT_EQ(builder->m_pTableDef->GetName(), "Orders");
    EXPECT_NE(builder->m_pDatabase, nullptr);
    auto* edit = builder->GetDlgItem<QLineEdit>(CFormulaBuilderDlg::kFormulaEdit);
    // The argument is built from the old text before setText replaces it: 1 becomes SHOWROW("1").
    edit->setText("SHOWROW(\"" + edit->text() + "\")");
    builder->accept();
    // If the builder refuses the formula it stays open, and the modal call behind it would not
    // return; rejecting it lets the test go on and fail on the stored value.
    if (builder->isVisible()) builder->reject();
  });
}

TEST_F(ColumnRightsTest, TheRowRightsFormulaIsForTheAdministratorAndStoredOnOkOnly) {
  auto db = MakeDatabase();
  COTableDef* table = db->GetTable(0);
  struct Step {
    const char* typed;
    bool ok;
    const char* stored;
    BOOL changed;
  };
  // The steps share one table, so their order counts. The second types nothing and cancels, which
  // must leave the formula of the first; the third replaces that formula as a whole instead of
  // adding to it.
  const Step steps[] = {
      {"[Name]==USERNAME", true, "SHOWROW(\"[Name]==USERNAME\")", TRUE},
      {"", false, "SHOWROW(\"[Name]==USERNAME\")", FALSE},
      {"1", true, "SHOWROW(\"1\")", TRUE},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.stored);
    WhenDialogShows(IDD_ROW_RIGHTS_FORMULA, [&step](QDialog* dialog) {
      // This looks at the first character, so an empty string skips both the typing and the
      // builder.
      if (*step.typed) {
        dialog->findChild<QLineEdit*>("1079")->setText(step.typed);
        // The answer must be waiting before button 3 is clicked, since the click opens the builder
        // modally.
        AnswerBuilder();
        Click(dialog, 3);
      }
      if (step.ok) {
        dialog->accept();
      } else {
        dialog->reject();
      }
    });
    EXPECT_EQ(EditRowRightsFormula(table), step.changed);
    EXPECT_EQ(table->m_userFilter, step.stored);
  }
  db->m_currentUser = "Li";
  EXPECT_FALSE(EditRowRightsFormula(table));
  // The sink is not cleared in this test, so a single message also shows that the three steps
  // above gave none.
  EXPECT_EQ(Messages(), std::vector<CString>{Text(IDS_USERS_ADMIN_ONLY)});
}

}  // namespace
