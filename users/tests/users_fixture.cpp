/*
 * Builds the sample database and drives the dialogs' controls for the tests. The readers turn list
 * contents into string arrays that compare in one expectation, while Highlight and Click act on a
 * control as a user would. AnswerChooser only registers a script, so it has to be called before
 * the step that opens the chooser.
 */
#include "users/tests/users_fixture.h"

#include "users/list_select_dlg.h"

std::unique_ptr<CODatabase> MakeDatabase() {
  auto db = std::make_unique<CODatabase>();
  // The order matters: the first user is the administrator, and the departments below are assigned
  // by index, leaving out Zhao at 3.
  for (const char* name : {"Admin", "Li", "Wang", "Zhao", "Qian"}) db->AddUser(name, "");
  db->m_users[0]->m_department = "Plant";
  db->m_users[1]->m_department = "Sales";
  db->m_users[2]->m_department = "Sales";
  db->m_users[4]->m_department = "Plant";
  db->AddDepartment("Sales");
  db->AddDepartment("Plant");
  db->m_departments[0]->m_heads = {"Zhao"};
  db->m_currentUser = "Admin";
  auto table = std::make_unique<COTableDef>("Orders");
  table->AddField("Name", kFieldText, FALSE);
  table->AddField("Amount", kFieldText, FALSE);
  table->m_creator = "Li";
  table->SetDatabase(db.get());
  db->m_tables.push_back(std::move(table));
  return db;
}

CStringArray Entries(const QListWidget* list) {
  CStringArray out;
  for (int i = 0; i < list->count(); ++i) out.push_back(FromQString(list->item(i)->text()));
  return out;
}

CStringArray Ticked(const QListWidget* list) {
  CStringArray out;
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->checkState() == Qt::Checked) out.push_back(FromQString(list->item(i)->text()));
  }
  return out;
}

CStringArray Column(const QTreeWidget* list, int column) {
  CStringArray out;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    out.push_back(FromQString(list->topLevelItem(i)->text(column)));
  return out;
}

void Highlight(QListWidget* list, const char* text) {
  const auto found = list->findItems(ToQString(CString(text)), Qt::MatchExactly);
  // A failed ASSERT returns from this helper only; the calling test goes on with the failure
  // recorded.
  ASSERT_FALSE(found.isEmpty()) << text;
  list->setCurrentItem(found.front());
  found.front()->setSelected(true);
}

void Highlight(QTreeWidget* list, int row) {
  QTreeWidgetItem* item = list->topLevelItem(row);
  ASSERT_NE(item, nullptr) << row;
  // Sets both the current item and the selection, so that code reading either one finds this row.
  list->setCurrentItem(item);
  item->setSelected(true);
}

void Click(QDialog* dialog, UINT id) {
  auto* button = dialog->findChild<QAbstractButton*>(QString::number(id));
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

CStringArray UserNames(const COwnedArray<CUser>& users) {
  CStringArray out;
  for (const auto& user : users) out.push_back(user->m_name);
  return out;
}

void AnswerChooser(CStringArray tick, CString highlight) {
  // Captures by value, because the script runs after this function has returned and its parameters
  // are gone.
  WhenDialogShows(406, [tick, highlight](QDialog* dialog) {
    auto* list = dialog->findChild<QListWidget*>("1191");
    for (int i = 0; i < list->count(); ++i) {
      for (const CString& name : tick) {
        // A name in `tick` that the list does not have is passed over without a failure.
        if (FromQString(list->item(i)->text()) == name) list->item(i)->setCheckState(Qt::Checked);
      }
    }
    if (!highlight.IsEmpty()) Highlight(list, highlight.GetString());
    dialog->accept();
  });
}
