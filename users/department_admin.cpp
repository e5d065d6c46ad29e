/*
 * Edits departments through nested copies, each written back only on its own OK. EditDepartments
 * clones the database's departments into the list dialog; the list dialog passes one department's
 * texts to the information dialog through PrepareInfo and takes them back through TakeInfo.
 * Cancelling the list therefore drops all edits made in it. In the list dialog, row n of the tree
 * must be element n of m_departments, because editing and deleting find the department by its row.
 */
#include "users/department_admin.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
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
#include "users/list_select_dlg.h"
#include "users/users_controls.h"
#include "users/users_ids.h"

namespace {

// Two heads "Li" and "Wang" become "Li,Wang"; no heads give an empty text. The result is for
// display only, the heads themselves stay an array.
CString JoinHeads(const CStringArray& heads) {
  CString out;
  for (const CString& head : heads) {
    if (!out.IsEmpty()) out += ",";
    out += head;
  }
  return out;
}

}  // namespace

// ---- the department information dialog -----------------------------------------------------

CDepartmentInfoDlg::CDepartmentInfoDlg(QWidget* parent) : CDialog(IDD_DEPARTMENT_INFO, parent) {
  setWindowTitle(UsersText(IDD_DEPARTMENT_INFO, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  form->addRow(UsersText(IDD_DEPARTMENT_INFO, 1018), MakeLineEdit(1018));
  auto* heads = MakeListBox(1190);
  auto* headRow = MakeQtChild<QHBoxLayout>();
  headRow->addWidget(Labelled(UsersText(IDD_DEPARTMENT_INFO, 1190), heads), 1);
  auto* headButtons = MakeQtChild<QVBoxLayout>();
  headRow->addLayout(headButtons);
  connect(AddButton(headButtons, 3, UsersText(IDD_DEPARTMENT_INFO, 3)), &QPushButton::clicked, this,
          &CDepartmentInfoDlg::OnAddHead);
  connect(AddButton(headButtons, 4, UsersText(IDD_DEPARTMENT_INFO, 4)), &QPushButton::clicked, this,
          &CDepartmentInfoDlg::OnRemoveHead);
  headButtons->addStretch(1);
  layout->addLayout(headRow, 1);
  auto* windowForm = MakeQtChild<QFormLayout>();
  windowForm->addRow(UsersText(IDD_DEPARTMENT_INFO, 1191), MakeEditableCombo(1191));
  layout->addLayout(windowForm);
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CDepartmentInfoDlg::OnInitDialog() {
  SetListBoxTexts(GetDlgItem<QListWidget>(1190), m_heads);
  auto* windows = GetDlgItem<QComboBox>(1191);
  windows->clear();
  // Qt makes the first item added to an empty combo box current and copies it into the edit field,
  // so the names go in before the department's own window is shown there.
  for (const CString& name : m_windowNames) windows->addItem(ToQString(name));
  return CDialog::OnInitDialog();
}

// The heads are not exchanged here: OnInitDialog loads them into their box and OnOK reads them
// back, so UpdateData leaves m_heads alone.
void CDepartmentInfoDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1018, m_name);
  DDX_Text(dx, 1191, m_navigationWindow);
}

void CDepartmentInfoDlg::OnAddHead() {
  CListSelectDlg dlg(this);
  dlg.m_candidates = UserNamesButFirst(m_users);
  if (dlg.DoModal() != IDOK || dlg.m_highlighted.IsEmpty()) return;
  // Only the box grows; m_heads follows in OnOK, so Cancel drops the addition.
  GetDlgItem<QListWidget>(1190)->addItem(ToQString(dlg.m_highlighted));
}

void CDepartmentInfoDlg::OnRemoveHead() { RemoveHighlighted(GetDlgItem<QListWidget>(1190)); }

void CDepartmentInfoDlg::OnOK() {
  // The checks below read m_name, so the typed text must be fetched first. Each early return skips
  // EndDialog and leaves the dialog open for correction.
  if (!UpdateData(TRUE)) return;
  if (m_name.IsEmpty()) {
    AfxMessageBox(IDS_USERS_ENTER_NAME, MB_OK | MB_ICONEXCLAMATION);
    GetDlgItem(1018)->setFocus();
    return;
  }
  // Zero means the name is free. With another department called "Sales", "sales" is refused as
  // taken. When there are no users m_adminName is empty and cannot match, since an empty name was
  // turned away above.
  UINT taken = ContainsNoCase(m_takenNames, m_name)     ? IDS_DEPARTMENT_NAME_TAKEN
               : m_adminName.CompareNoCase(m_name) == 0 ? IDS_NAME_IS_ADMIN
                                                        : 0;
  if (taken != 0) {
    CString text;
    text.Format(LoadResString(taken).GetString(), m_name.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    GetDlgItem(1018)->setFocus();
    return;
  }
  m_heads = ListBoxTexts(GetDlgItem<QListWidget>(1190));
  EndDialog(IDOK);
}

// ---- the department list ------------------------------------------------------------------------

CDepartmentListDlg::CDepartmentListDlg(QWidget* parent) : CDialog(IDD_DEPARTMENT_LIST, parent) {
  setWindowTitle(UsersText(IDD_DEPARTMENT_LIST, "caption"));
  auto* list = MakeReportList(1189, IDS_DEPARTMENT_COLUMNS, {90, 150, 90});
  // 334 pixels, enough for the three column widths given above plus 4.
  list->setMinimumWidth(90 + 150 + 90 + 4);
  LayOutListDialog(this, IDD_DEPARTMENT_LIST, 1189, list,
                   {{3, [this] { OnAdd(); }}, {5, [this] { OnEdit(); }}, {4, [this] { OnDelete(); }}});
  // Double-clicking acts like the edit button: OnEdit takes no arguments, so the signal's item is
  // dropped and the highlighted row is used.
  connect(list, &QTreeWidget::itemDoubleClicked, this, &CDepartmentListDlg::OnEdit);
  resize(480, 300);
}

void CDepartmentListDlg::ShowRow(QTreeWidgetItem* row, const CDepartmen& department) {
  SetRowTexts(row, {department.m_name, JoinHeads(department.m_heads), department.m_navigationWindow});
}

BOOL CDepartmentListDlg::OnInitDialog() {
  auto* list = GetDlgItem<QTreeWidget>(1189);
  list->clear();
  for (const auto& department : m_departments) ShowRow(MakeQtChild<QTreeWidgetItem>(list), *department);
  return CDialog::OnInitDialog();
}

// Fills the information dialog for the department at `row`, or for a new one when `row` is -1:
// then every existing name counts as taken and the texts stay empty.
void CDepartmentListDlg::PrepareInfo(CDepartmentInfoDlg& dlg, int row) const {
  dlg.m_users = m_users;
  dlg.m_windowNames = m_windowNames;
  for (int i = 0; i < static_cast<int>(m_departments.size()); ++i) {
    // The edited department is left out, or it would clash with itself. With A, B and C and row 1,
    // the taken names are A and C, so B can be kept or changed in case only.
    if (i != row) dlg.m_takenNames.push_back(m_departments[i]->m_name);
  }
  if (m_users != nullptr && !m_users->empty()) dlg.m_adminName = m_users->front()->m_name;
  if (row < 0) return;
  const CDepartmen& department = *m_departments[row];
  dlg.m_name = department.m_name;
  dlg.m_heads = department.m_heads;
  dlg.m_navigationWindow = department.m_navigationWindow;
}

// Overwrites just the three members the dialog edits, so whatever else the working copy carries is
// kept.
void CDepartmentListDlg::TakeInfo(const CDepartmentInfoDlg& dlg, CDepartmen& department) {
  department.m_name = dlg.m_name;
  department.m_heads = dlg.m_heads;
  department.m_navigationWindow = dlg.m_navigationWindow;
}

void CDepartmentListDlg::OnAdd() {
  CDepartmentInfoDlg dlg(this);
  PrepareInfo(dlg, -1);
  if (dlg.DoModal() != IDOK) return;
  auto department = std::make_unique<CDepartmen>();
  TakeInfo(dlg, *department);
  // The row is drawn before the department is moved into the array, because the move leaves the
  // local pointer null. Row and element are both appended at the end, which keeps their numbers
  // equal.
  ShowRow(MakeQtChild<QTreeWidgetItem>(GetDlgItem<QTreeWidget>(1189)), *department);
  m_departments.push_back(std::move(department));
}

void CDepartmentListDlg::OnEdit() {
  auto* list = GetDlgItem<QTreeWidget>(1189);
  int row = HighlightedRow(list);
  if (row < 0 || row >= static_cast<int>(m_departments.size())) return;
  CDepartmentInfoDlg dlg(this);
  PrepareInfo(dlg, row);
  if (dlg.DoModal() != IDOK) return;
  // Changes the working copy in place, so its position in the list and its row stay the same.
  TakeInfo(dlg, *m_departments[row]);
  ShowRow(list->topLevelItem(row), *m_departments[row]);
}

void CDepartmentListDlg::OnDelete() {
  auto* list = GetDlgItem<QTreeWidget>(1189);
  int row = HighlightedRow(list);
  if (row < 0 || row >= static_cast<int>(m_departments.size())) return;
  if (!AskDelete()) return;
  // Element and row go together; removing only one would make every later row point at the wrong
  // department. The database still has its own department until the list is confirmed.
  m_departments.erase(m_departments.begin() + row);
  RemoveRow(list, row);
}

BOOL EditDepartments(CODatabase* database, QWidget* parent) {
  if (database == nullptr || !CheckAdministrator(*database)) return FALSE;
  CDepartmentListDlg dlg(parent);
  for (const auto& window : database->m_navigationWindows) dlg.m_windowNames.push_back(window->GetName());
  dlg.m_users = &database->m_users;
  for (const auto& department : database->m_departments)
    dlg.m_departments.push_back(std::make_unique<CDepartmen>(department.get()));
  if (dlg.DoModal() != IDOK) return FALSE;
  // This destroys the database's department objects, even those nobody edited. A pointer to one of
  // them must not be kept across this call; look the department up again by name.
  database->m_departments.clear();
  for (const auto& department : dlg.m_departments)
    database->m_departments.push_back(std::make_unique<CDepartmen>(department.get()));
  // Counted here, whichever road ran the list: the user list's "设置部门" keeps these
  // departments even when the user list is then cancelled.
  database->NoteDatabaseInfoChange();
  return TRUE;
}
