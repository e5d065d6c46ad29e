/*
 * Runs two modal dialogs that narrow what users may do with one table. The column dialog has no
 * working copy: the row in list 1493 indexes m_users, the row in list 1135 indexes kRights, and
 * each choice goes through the database into the user at once. The formula dialog edits a copy of
 * the text, which reaches the table only after OK. EditColumnRights and EditRowRightsFormula check
 * the permission first and fill the dialog's public members before DoModal, because the dialogs'
 * handlers read them.
 */
#include "users/column_rights_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "formula/builder/formula_builder_dlg.h"
#include "model/database.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "users/users_controls.h"
#include "users/users_ids.h"

namespace {

// The rights in the order of the check list.
const char* const kRights[] = {kRightModify, kRightReadOnly, kRightStarHide};

}  // namespace

// ---- column rights ------------------------------------------------------------------------------

CColumnRightsDlg::CColumnRightsDlg(QWidget* parent) : CDialog(IDD_COLUMN_RIGHTS, parent) {
  setWindowTitle(UsersText(IDD_COLUMN_RIGHTS, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* lists = MakeQtChild<QHBoxLayout>();
  layout->addLayout(lists, 1);
  auto* users = MakeListBox(1493);
  lists->addWidget(Labelled(UsersText(IDD_COLUMN_RIGHTS, 1493), users), 1);
  auto* rights = MakeListBox(1135);
  // The entries must stand in the order of kRights, because an entry's row is used as the index
  // into that array. The ticks are set before the signals are connected, so building the list
  // stores nothing.
  for (UINT id : {IDS_RIGHT_MODIFY, IDS_RIGHT_READ_ONLY, IDS_RIGHT_HIDE}) {
    auto* item = MakeQtChild<QListWidgetItem>(UsersString(id), rights);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  lists->addWidget(Labelled(UsersText(IDD_COLUMN_RIGHTS, 1135), rights), 1);
  QDialogButtonBox* box = CreateOkCancelButtons();
  GetDlgItem<QPushButton>(IDOK)->setText(UsersText(IDD_COLUMN_RIGHTS, 1));
  GetDlgItem<QPushButton>(IDCANCEL)->hide();
  layout->addWidget(box);
  // Moving to another user forgets the last refusal, so a right refused earlier is reported again
  // when it is tried again.
  connect(users, &QListWidget::currentRowChanged, this, [this] {
    m_refusedChoice = -1;
    ShowUserRight();
  });
  connect(rights, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) ChooseRight(row);
  });
  // Clicking the row that is already current sends no currentRowChanged, so clicks are watched as
  // well; after a refusal the highlight still stands on the refused entry.
  connect(rights, &QListWidget::itemClicked, this,
          [this, rights](QListWidgetItem* item) { ChooseRight(rights->row(item)); });
  // Catches a tick box toggled directly. Unticking the ticked entry also lands here, and
  // ChooseRight ticks it again, so one right stays chosen.
  connect(rights, &QListWidget::itemChanged, this,
          [this, rights](QListWidgetItem* item) { ChooseRight(rights->row(item)); });
  resize(360, 260);
}

BOOL CColumnRightsDlg::OnInitDialog() {
  auto* users = GetDlgItem<QListWidget>(1493);
  {
    // Filling the list would send currentRowChanged for a half-built state; the signals are held
    // back and ShowUserRight is called once afterwards.
    QSignalBlocker block(users);
    users->clear();
    if (m_users != nullptr) {
      for (const auto& user : *m_users) users->addItem(ToQString(user->m_name));
    }
    if (users->count() > 0) users->setCurrentRow(0);
  }
  ShowUserRight();
  return CDialog::OnInitDialog();
}

void CColumnRightsDlg::ShowUserRight() {
  auto* users = GetDlgItem<QListWidget>(1493);
  auto* rights = GetDlgItem<QListWidget>(1135);
  int row = users->currentRow();
  CString right;
  if (m_users != nullptr && row >= 0 && row < static_cast<int>(m_users->size()))
    right = (*m_users)[row]->GetColumnRight(m_key);
  // Without the block each setCheckState could send itemChanged, and ChooseRight would store a
  // right that was merely being shown.
  QSignalBlocker block(rights);
  for (int i = 0; i < rights->count(); ++i) {
    // An empty right means no entry for this key and counts as modify. A read-only right ticks
    // entry 1 alone; a text that matches none of the three ticks nothing.
    bool ticked = i == 0 ? right.IsEmpty() || right == kRights[0] : right == kRights[i];
    rights->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
}

void CColumnRightsDlg::ChooseRight(int index) {
  auto* rights = GetDlgItem<QListWidget>(1135);
  if (index < 0 || index >= rights->count()) return;
  {
    QSignalBlocker block(rights);
    for (int i = 0; i < rights->count(); ++i)
      rights->item(i)->setCheckState(i == index ? Qt::Checked : Qt::Unchecked);
    rights->setCurrentRow(index);
  }
  int row = GetDlgItem<QListWidget>(1493)->currentRow();
  if (m_users == nullptr || row < 0 || row >= static_cast<int>(m_users->size())) return;
  CUser& user = *(*m_users)[row];
  // Kept for the comparison at the end: choosing the right the user already has succeeds but is no
  // change.
  CString before = user.GetColumnRight(m_key);
  // One click reaches here by more than one signal: a refusal is told once.
  const int choice = row * 3 + index;
  // Row 2 with read-only (index 1) gives 2 * 3 + 1 = 7. As index stays below 3, no two pairs share
  // a number; a fourth right would need a larger factor.
  if (choice == m_refusedChoice) {
    ShowUserRight();
    return;
  }
  if (m_database == nullptr || !m_database->SetUserColumnRight(user, m_key, kRights[index])) {
    m_refusedChoice = choice;
    ShowUserRight();
    return;
  }
  m_refusedChoice = -1;
  // Never set back to FALSE, so a right changed and then restored still counts as a change.
  if (user.GetColumnRight(m_key) != before) m_changed = TRUE;
}

BOOL EditColumnRights(COTableDef* table, const CString& field, QWidget* parent) {
  CODatabase* database = table != nullptr ? table->GetDatabase() : nullptr;
  if (database == nullptr) return FALSE;
  if (!database->m_users.empty() && !table->CanDesign(CString())) {
    AfxMessageBox(IDS_RIGHTS_ADMIN_ONLY, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // Tested after the permission, so a user who may not design the table gets the message even when
  // no column is chosen.
  if (field.IsEmpty()) return FALSE;
  CColumnRightsDlg dlg(parent);
  dlg.m_users = &database->m_users;
  dlg.m_database = database;
  dlg.m_key = table->GetName() + "@" + field;
  // The result is ignored because the rights are already stored by the time the dialog closes;
  // m_changed alone tells whether there is something to report.
  dlg.DoModal();
  if (dlg.m_changed) database->NoteDatabaseInfoChange();
  return dlg.m_changed;
}

// ---- the row-rights formula ---------------------------------------------------------------------

CRowRightsFormulaDlg::CRowRightsFormulaDlg(QWidget* parent) : CDialog(IDD_ROW_RIGHTS_FORMULA, parent) {
  setWindowTitle(UsersText(IDD_ROW_RIGHTS_FORMULA, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeQtChild<QLabel>(UsersText(IDD_ROW_RIGHTS_FORMULA, 1079)));
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  auto* edit = MakeQtChild<QLineEdit>();
  SetControlId(edit, 1079);
  edit->setMinimumWidth(320);
  row->addWidget(edit, 1);
  connect(AddButton(row, 3, UsersText(IDD_ROW_RIGHTS_FORMULA, 3)), &QPushButton::clicked, this,
          &CRowRightsFormulaDlg::OnBuild);
  layout->addWidget(MakeQtChild<QLabel>(UsersText(IDD_ROW_RIGHTS_FORMULA, "note")));
  layout->addWidget(CreateOkCancelButtons());
}

void CRowRightsFormulaDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, 1079, m_formula); }

void CRowRightsFormulaDlg::OnBuild() {
  // Fetches the typed text into m_formula first, so the builder starts from what the edit shows
  // and not from the formula the dialog opened with.
  if (!UpdateData(TRUE)) return;
  CFormulaBuilderDlg builder(this);
  builder.m_strPrompt = FromQString(UsersText(IDD_ROW_RIGHTS_FORMULA, 1079));
  builder.m_pTableDef = m_table;
  builder.m_pDatabase = m_table != nullptr ? m_table->GetDatabase() : nullptr;
  builder.m_strFormula = m_formula;
  if (builder.DoModal() != IDOK) return;
  m_formula = builder.m_strFormula;
  UpdateData(FALSE);
}

BOOL EditRowRightsFormula(COTableDef* table, QWidget* parent) {
  if (table == nullptr) return FALSE;
  CODatabase* database = table->GetDatabase();
  // A table without a database has no administrator to ask for, so its formula can be edited
  // without this check.
  if (database != nullptr && !CheckAdministrator(*database)) return FALSE;
  CRowRightsFormulaDlg dlg(parent);
  dlg.m_table = table;
  dlg.m_formula = table->m_userFilter;
  if (dlg.DoModal() != IDOK || dlg.m_formula == table->m_userFilter) return FALSE;
  // Stored as written, but a faulty formula bars every row from every other user: the
  // administrator, whom it never bars, would not see it otherwise.
  if (table->IsRowRightsFormulaFaulty(dlg.m_formula))
    AfxMessageBox(IDS_ROW_RIGHTS_FAULTY, MB_ICONEXCLAMATION);
  // SaveTableDef is passed no formula, so the member has to be replaced before the call.
  table->m_userFilter = dlg.m_formula;
  table->SaveTableDef();
  return TRUE;
}
