/*
 * Edits lists of names in two modal dialogs. While a dialog is open its list boxes hold the
 * working state: OnInitDialog fills them, the add and remove buttons change them, and OnOK reads
 * them back, so Cancel leaves the stored lists alone. The two differ in who writes the result. The
 * folder dialog keeps it in its members for EditFolderRights to copy, while the general dialog's
 * OnOK puts the deletion list into the database itself and leaves the flag and the hint to
 * EditGeneralRights.
 */
#include "users/general_rights_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/folder.h"
#include "model/database.h"
#include "model/user.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "users/list_select_dlg.h"
#include "users/users_controls.h"
#include "users/users_ids.h"

namespace {

// A list box with its add and remove buttons below it, in one layout cell.
QVBoxLayout* ListWithButtons(QListWidget* list, const QString& label, QPushButton*& add, QPushButton*& remove,
                             UINT addId, UINT removeId, const QString& addText, const QString& removeText) {
  // The returned layout has no parent yet; the caller must add it to its own layout. The two
  // buttons come back through the reference parameters, so that the caller can connect them.
  auto* cell = MakeQtChild<QVBoxLayout>();
  cell->addWidget(Labelled(label, list), 1);
  auto* buttons = MakeQtChild<QHBoxLayout>();
  cell->addLayout(buttons);
  add = AddButton(buttons, addId, addText);
  remove = AddButton(buttons, removeId, removeText);
  return cell;
}

}  // namespace

// ---- folder rights ------------------------------------------------------------------------------

CCatalogRightDlg::CCatalogRightDlg(QWidget* parent) : CDialog(IDD_CATALOG_RIGHT, parent) {
  setWindowTitle(UsersText(IDD_CATALOG_RIGHT, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  for (UINT id : {1208u, 1209u}) form->addRow(UsersText(IDD_CATALOG_RIGHT, id), MakeLineEdit(id, true));
  auto* lists = MakeQtChild<QHBoxLayout>();
  layout->addLayout(lists, 1);
  QString add = UsersText(IDD_CATALOG_RIGHT, "add");
  QString remove = UsersText(IDD_CATALOG_RIGHT, "remove");
  QPushButton* addButton = nullptr;
  QPushButton* removeButton = nullptr;
  lists->addLayout(ListWithButtons(MakeListBox(1192), UsersText(IDD_CATALOG_RIGHT, 1192), addButton,
                                   removeButton, 1182, 1183, add, remove));
  // Connect this pair before the next ListWithButtons call: it reuses both pointers and overwrites
  // them with the buttons of the user list.
  connect(addButton, &QPushButton::clicked, this, &CCatalogRightDlg::OnAddDepartments);
  connect(removeButton, &QPushButton::clicked, this,
          [this] { RemoveHighlighted(GetDlgItem<QListWidget>(1192)); });
  lists->addLayout(ListWithButtons(MakeListBox(1193), UsersText(IDD_CATALOG_RIGHT, 1193), addButton,
                                   removeButton, 1184, 1185, add, remove));
  connect(addButton, &QPushButton::clicked, this, &CCatalogRightDlg::OnAddUsers);
  connect(removeButton, &QPushButton::clicked, this,
          [this] { RemoveHighlighted(GetDlgItem<QListWidget>(1193)); });
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CCatalogRightDlg::OnInitDialog() {
  // Name and creator are for information only; OnOK reads neither of them back.
  GetDlgItem<QLineEdit>(1208)->setText(ToQString(m_folderName));
  GetDlgItem<QLineEdit>(1209)->setText(ToQString(m_creator));
  SetListBoxTexts(GetDlgItem<QListWidget>(1192), m_rightDepartments);
  SetListBoxTexts(GetDlgItem<QListWidget>(1193), m_rightUsers);
  return CDialog::OnInitDialog();
}

// Offers all departments by name, or an empty choice when no department array was given.
void CCatalogRightDlg::OnAddDepartments() {
  CStringArray candidates;
  if (m_departments != nullptr) {
    for (const auto& department : *m_departments) candidates.push_back(department->m_name);
  }
  AddCheckedNames(this, candidates, GetDlgItem<QListWidget>(1192));
}

void CCatalogRightDlg::OnAddUsers() {
  // The candidates depend on the department box as it stands now, not on m_rightDepartments, so
  // departments added or removed since the dialog opened already count. Adding a department later
  // does not take its users out of the user box.
  AddCheckedNames(this, UsersOutsideListedDepartments(m_users, GetDlgItem<QListWidget>(1192)),
                  GetDlgItem<QListWidget>(1193));
}

void CCatalogRightDlg::OnOK() {
  // The members change only here. Nothing is checked: an empty box is accepted and gives an empty
  // array.
  m_rightDepartments = ListBoxTexts(GetDlgItem<QListWidget>(1192));
  m_rightUsers = ListBoxTexts(GetDlgItem<QListWidget>(1193));
  EndDialog(IDOK);
}

BOOL EditFolderRights(CFolder& folder, CODatabase& database, QWidget* parent) {
  // Spelled out because the folder's creator passes too, and CheckAdministrator, which
  // EditGeneralRights uses, is given no folder to judge by. Creator "Li" matches current user
  // "li".
  if (!database.IsCurrentUserAdministrator() && database.m_currentUser.CompareNoCase(folder.m_creator) != 0) {
    AfxMessageBox(IDS_USERS_ADMIN_ONLY, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  CCatalogRightDlg dlg(parent);
  dlg.m_folderName = folder.GetName();
  dlg.m_creator = folder.m_creator;
  dlg.m_rightDepartments = folder.m_rightDepartments;
  dlg.m_rightUsers = folder.m_rightUsers;
  dlg.m_users = &database.m_users;
  dlg.m_departments = &database.m_departments;
  if (dlg.DoModal() != IDOK) return FALSE;
  // The result TRUE is the only notice of the change given here. It means that OK was pressed,
  // even if both lists are the same as before.
  folder.m_rightDepartments = dlg.m_rightDepartments;
  folder.m_rightUsers = dlg.m_rightUsers;
  return TRUE;
}

// ---- general rights -----------------------------------------------------------------------------

CGeneralRightDlg::CGeneralRightDlg(QWidget* parent) : CDialog(IDD_GENERAL_RIGHT, parent) {
  setWindowTitle(UsersText(IDD_GENERAL_RIGHT, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* hint = MakeQtChild<QPlainTextEdit>();
  SetControlId(hint, 1590);
  // The hint is capped at 70 pixels, so extra height goes to the user list below, which is added
  // with stretch 1.
  hint->setMaximumHeight(70);
  layout->addWidget(Labelled(UsersText(IDD_GENERAL_RIGHT, 1590), hint));
  auto* clientOnly = MakeQtChild<QCheckBox>(UsersText(IDD_GENERAL_RIGHT, 1211));
  SetControlId(clientOnly, 1211);
  layout->addWidget(clientOnly);
  QPushButton* add = nullptr;
  QPushButton* remove = nullptr;
  layout->addLayout(
      ListWithButtons(MakeListBox(1212), UsersText(IDD_GENERAL_RIGHT, 1212), add, remove, 1213, 1214,
                      UsersText(IDD_GENERAL_RIGHT, 1213), UsersText(IDD_GENERAL_RIGHT, 1214)),
      1);
  connect(add, &QPushButton::clicked, this, &CGeneralRightDlg::OnAddUsers);
  connect(remove, &QPushButton::clicked, this, [this] { RemoveHighlighted(GetDlgItem<QListWidget>(1212)); });
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CGeneralRightDlg::OnInitDialog() {
  // The list is no part of DoDataExchange and is loaded by hand; without a database the box starts
  // empty.
  SetListBoxTexts(GetDlgItem<QListWidget>(1212),
                  m_database != nullptr ? m_database->m_tableDeleteUsers : CStringArray());
  return CDialog::OnInitDialog();
}

void CGeneralRightDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1590, m_hint);
  DDX_Check(dx, 1211, m_clientOnly);
}

void CGeneralRightDlg::OnAddUsers() {
  // The first user is the administrator and is not offered.
  AddCheckedNames(this, UserNamesButFirst(m_database != nullptr ? &m_database->m_users : nullptr),
                  GetDlgItem<QListWidget>(1212));
}

void CGeneralRightDlg::OnOK() {
  // Without a database, or when the controls cannot be read, the function returns before EndDialog
  // and the dialog stays open with nothing stored.
  if (m_database == nullptr || !UpdateData(TRUE)) return;
  // Written before the dialog ends, so the database already has the new list when DoModal returns;
  // EditGeneralRights only adds the other two values.
  m_database->m_tableDeleteUsers = ListBoxTexts(GetDlgItem<QListWidget>(1212));
  EndDialog(IDOK);
}

BOOL EditGeneralRights(CODatabase& database, CString& hint, QWidget* parent) {
  if (!CheckAdministrator(database)) return FALSE;
  CGeneralRightDlg dlg(parent);
  dlg.m_database = &database;
  dlg.m_hint = hint;
  // The check box works with 0 and 1, so any other nonzero flag is reduced to 1: a stored 5 opens
  // ticked and, if left ticked, is written back as 1 on OK.
  dlg.m_clientOnly = database.m_clientOnly != 0 ? 1 : 0;
  if (dlg.DoModal() != IDOK) return FALSE;
  database.m_clientOnly = dlg.m_clientOnly;
  // `hint` belongs to the caller and is replaced only after OK; on a refusal or Cancel it keeps
  // its text.
  hint = dlg.m_hint;
  return TRUE;
}
