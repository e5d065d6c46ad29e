/*
 * Runs the user administration on copies and writes them to the database only after OK. EditUsers
 * checks the administrator, copies the users into the list dialog and, on OK, replaces the
 * database's users with copies of the edited ones. Between them, PrepareInfo loads one user into
 * the information dialog and TakeInfo brings the accepted texts back. Departments are the
 * exception: they are edited in the database directly, so a changed flag outlives a cancelled
 * list. Row numbers and user indexes have to stay equal throughout.
 */
#include "users/user_admin.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/database.h"
#include "model/design_links.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "users/department_admin.h"
#include "users/users_controls.h"
#include "users/users_ids.h"

namespace {

// What the password boxes of a user with a stored password show: never the password.
constexpr char kPasswordStandIn[] = "********";

}  // namespace

// ---- the user information dialog ----------------------------------------------------------

CUserInfoDlg::CUserInfoDlg(QWidget* parent) : CDialog(IDD_USER_INFO, parent) {
  setWindowTitle(UsersText(IDD_USER_INFO, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  form->addRow(UsersText(IDD_USER_INFO, 1018), MakeLineEdit(1018));
  form->addRow(UsersText(IDD_USER_INFO, 1080), MakeLineEdit(1080, false, true));
  form->addRow(UsersText(IDD_USER_INFO, 1081), MakeLineEdit(1081, false, true));
  for (UINT id : {1187u, 1188u, 1190u, 1191u})
    form->addRow(UsersText(IDD_USER_INFO, id), MakeEditableCombo(id));
  auto* note = MakeQtChild<QLabel>(UsersText(IDD_USER_INFO, "note"));
  note->setWordWrap(true);
  layout->addWidget(note);
  layout->addWidget(CreateOkCancelButtons());
  // The box is filled in the order of m_departments, so the chosen index leads straight to the
  // department. Only a choice from the list refills the superiors; a department typed by hand
  // leaves them as they are.
  connect(GetDlgItem<QComboBox>(1188), &QComboBox::activated, this, [this](int index) {
    if (m_departments != nullptr && index >= 0 && index < static_cast<int>(m_departments->size()))
      FillSuperiors((*m_departments)[index].get());
  });
}

void CUserInfoDlg::FillSuperiors(const CDepartmen* department) {
  auto* box = GetDlgItem<QComboBox>(1190);
  // Clearing the combo box also empties its edit field, and adding items can put the first one
  // there, so the text is saved first and put back last.
  QString typed = box->currentText();
  box->clear();
  if (department != nullptr) {
    for (const CString& head : department->m_heads) box->addItem(ToQString(head));
  }
  box->setEditText(typed);
}

BOOL CUserInfoDlg::OnInitDialog() {
  auto* departments = GetDlgItem<QComboBox>(1188);
  departments->clear();
  if (m_departments != nullptr) {
    for (const auto& department : *m_departments) departments->addItem(ToQString(department->m_name));
  }
  auto* windows = GetDlgItem<QComboBox>(1191);
  windows->clear();
  for (const CString& name : m_windowNames) windows->addItem(ToQString(name));
  // The lists are filled before the base call, because adding items can change a box's text; the
  // exchange that follows puts the user's own texts in.
  FillSuperiors(FindDepartmentInList(m_departments, m_department));
  BOOL result = CDialog::OnInitDialog();
  QString standIn = m_hasPassword ? QString::fromLatin1(kPasswordStandIn) : QString();
  // setText leaves the boxes unmodified, so OnOK can tell the asterisks shown here from something
  // typed.
  for (UINT id : {1080u, 1081u}) GetDlgItem<QLineEdit>(id)->setText(standIn);
  return result;
}

// The password boxes are left out, since OnOK needs their modified flags as well as their texts.
void CUserInfoDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1018, m_name);
  DDX_Text(dx, 1187, m_title);
  DDX_Text(dx, 1188, m_department);
  DDX_Text(dx, 1190, m_superior);
  DDX_Text(dx, 1191, m_navigationWindow);
}

void CUserInfoDlg::OnOK() {
  // The members take the typed texts even if a check below refuses them, so callers may use them
  // only after IDOK.
  if (!UpdateData(TRUE)) return;
  auto* password = GetDlgItem<QLineEdit>(1080);
  auto* verify = GetDlgItem<QLineEdit>(1081);
  if (m_name.IsEmpty()) {
    AfxMessageBox(IDS_USERS_ENTER_NAME, MB_OK | MB_ICONEXCLAMATION);
    GetDlgItem(1018)->setFocus();
    return;
  }
  if (ContainsNoCase(m_takenNames, m_name)) {
    CString text;
    text.Format(LoadResString(IDS_USER_NAME_TAKEN).GetString(), m_name.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    GetDlgItem(1018)->setFocus();
    return;
  }
  // A user with a password and untouched boxes gives FALSE here, and m_password then holds just
  // the asterisks, which TakeInfo ignores. Without a stored password the boxes count as changed
  // even when both are empty.
  m_passwordChanged = password->isModified() || verify->isModified() || !m_hasPassword;
  m_password = FromQString(password->text());
  m_verify = FromQString(verify->text());
  // If only one box was edited, the new text is compared with the asterisks in the other and
  // refused, so a password cannot change without being typed twice.
  if (m_passwordChanged && m_password != m_verify) {
    AfxMessageBox(IDS_USERS_PASSWORD_MISMATCH, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  EndDialog(IDOK);
}

// ---- the user list ----------------------------------------------------------------------------

CUserListDlg::CUserListDlg(QWidget* parent) : CDialog(IDD_USER_LIST, parent) {
  setWindowTitle(UsersText(IDD_USER_LIST, "caption"));
  auto* list = MakeReportList(1493, IDS_USER_COLUMNS, {91, 91, 91, 91, 91});
  list->setMinimumWidth(91 * 5 + 4);
  LayOutListDialog(
      this, IDD_USER_LIST, 1493, list,
      {{3, [this] { OnAdd(); }}, {5, [this] { OnEdit(); }}, {4, [this] { OnDelete(); }}, {6, [this] {
                                                                                            OnDepartments();
                                                                                          }}});
  // OnEdit takes no arguments, so it works on the highlighted row whichever item the signal names.
  connect(list, &QTreeWidget::itemDoubleClicked, this, &CUserListDlg::OnEdit);
  resize(600, 320);
}

void CUserListDlg::ShowRow(QTreeWidgetItem* row, const CUser& user) {
  // The texts go in by position and have to keep the order of the columns in IDS_USER_COLUMNS.
  SetRowTexts(row, {user.m_name, user.m_title, user.m_department, user.m_superior, user.m_navigationWindow});
}

BOOL CUserListDlg::OnInitDialog() {
  auto* list = GetDlgItem<QTreeWidget>(1493);
  list->clear();
  // One row per user in the same order; the handlers below use a row number directly as an index
  // into m_users.
  for (const auto& user : m_users) ShowRow(MakeQtChild<QTreeWidgetItem>(list), *user);
  return CDialog::OnInitDialog();
}

void CUserListDlg::PrepareInfo(CUserInfoDlg& dlg, int row) const {
  dlg.m_departments = m_departments;
  dlg.m_windowNames = m_windowNames;
  for (int i = 0; i < static_cast<int>(m_users.size()); ++i) {
    // Leaves out the edited user, who may keep the name or change its case. For row 1 of Admin, Li
    // and Wang the taken names are Admin and Wang; for -1 all three are.
    if (i != row) dlg.m_takenNames.push_back(m_users[i]->m_name);
  }
  if (row < 0) return;
  const CUser& user = *m_users[row];
  dlg.m_name = user.m_name;
  dlg.m_title = user.m_title;
  dlg.m_department = user.m_department;
  dlg.m_superior = user.m_superior;
  dlg.m_navigationWindow = user.m_navigationWindow;
  dlg.m_hasPassword = user.HasPassword();
}

void CUserListDlg::TakeInfo(const CUserInfoDlg& dlg, CUser& user) {
  user.m_name = dlg.m_name;
  user.m_title = dlg.m_title;
  user.m_department = dlg.m_department;
  user.m_superior = dlg.m_superior;
  user.m_navigationWindow = dlg.m_navigationWindow;
  // Without this test, an edit that left the boxes alone would store the asterisks as the new
  // password.
  if (dlg.m_passwordChanged) user.SetPassword(dlg.m_password);
}

void CUserListDlg::OnAdd() {
  CUserInfoDlg dlg(this);
  PrepareInfo(dlg, -1);
  if (dlg.DoModal() != IDOK) return;
  auto user = std::make_unique<CUser>();
  TakeInfo(dlg, *user);
  ShowRow(MakeQtChild<QTreeWidgetItem>(GetDlgItem<QTreeWidget>(1493)), *user);
  // Row and copy are both appended, so the new user has the same index in the two lists and the
  // first place stays with the administrator.
  m_users.push_back(std::move(user));
}

void CUserListDlg::OnEdit() {
  auto* list = GetDlgItem<QTreeWidget>(1493);
  int row = HighlightedRow(list);
  if (row < 0 || row >= static_cast<int>(m_users.size())) return;
  CUserInfoDlg dlg(this);
  PrepareInfo(dlg, row);
  if (dlg.DoModal() != IDOK) return;
  // Changes the copy in place, which keeps its position and, when the password was not touched,
  // its stored hash.
  TakeInfo(dlg, *m_users[row]);
  ShowRow(list->topLevelItem(row), *m_users[row]);
}

void CUserListDlg::OnDelete() {
  auto* list = GetDlgItem<QTreeWidget>(1493);
  int row = HighlightedRow(list);
  if (row < 0 || row >= static_cast<int>(m_users.size())) return;
  // Refused before the question is asked: deleting the first user would move the next one into the
  // administrator's place.
  if (row == 0) {
    AfxMessageBox(IDS_USERS_CANNOT_DELETE_ADMIN, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!AskDelete()) return;
  // Copy and row have to go together, or each later row would edit the wrong user.
  m_users.erase(m_users.begin() + row);
  RemoveRow(list, row);
}

void CUserListDlg::OnDepartments() {
  // The flag is only ever set here, so a second visit that is cancelled does not hide an earlier
  // change.
  if (EditDepartments(m_database, this)) m_departmentsChanged = TRUE;
}

BOOL EditUsers(CODatabase* database, QWidget* parent) {
  if (database == nullptr || !CheckAdministrator(*database)) return FALSE;
  CUserListDlg dlg(parent);
  for (const auto& window : database->m_navigationWindows) dlg.m_windowNames.push_back(window->GetName());
  dlg.m_departments = &database->m_departments;
  dlg.m_database = database;
  for (const auto& user : database->m_users) dlg.m_users.push_back(std::make_unique<CUser>(user.get()));
  // Departments set meanwhile stay whatever happens to the list.
  if (dlg.DoModal() != IDOK) return dlg.m_departmentsChanged;
  // The administrator who renames the first user goes on as the administrator.
  bool adminRenamed = !database->m_users.empty() && !dlg.m_users.empty() &&
                      database->m_currentUser.CompareNoCase(database->m_users.front()->m_name) == 0;
  // The comparison above has to come first, because this destroys the old users and with them the
  // old name. Pointers to them taken before the call are invalid from here on.
  database->m_users.clear();
  for (const auto& user : dlg.m_users) database->m_users.push_back(std::make_unique<CUser>(user.get()));
  // Also runs when the name was not changed, and then at most brings its case into line with the
  // first user's.
  if (adminRenamed) database->m_currentUser = database->m_users.front()->m_name;
  database->NoteDatabaseInfoChange();
  return TRUE;
}
