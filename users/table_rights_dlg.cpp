/*
 * Edits the name lists that grant or bar rights on one table, and offers a list of tables to start
 * from. EditTableRights copies a table's lists into CTableRightDlg, which shows them in list
 * boxes; while the dialog is open the boxes hold the current state, and what one add button offers
 * can depend on the contents of other boxes. OnOK gathers the boxes into m_rights, and
 * EditTableRights stores them through ChangeRightLists and saves the table only if that succeeds.
 * kBoxes ties buttons, boxes and lists together, so the handlers need no code for a single box.
 */
#include "users/table_rights_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "model/database.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "users/list_select_dlg.h"
#include "users/users_controls.h"
#include "users/users_ids.h"

namespace {

// The eight name boxes with their add and remove buttons, in the dialog's order.
struct NameBox {
  UINT list;
  UINT add;
  UINT remove;
  // A pointer to a member, so that one loop can reach the lists as m_rights.*box.names.
  CStringArray CTableRightLists::*names;
};
// The order sets the place in the dialog's grid, four boxes to a row. The numbers are unique only
// within this dialog: 1191 is a remove button here but the check list in CListSelectDlg.
const NameBox kBoxes[] = {
    {1192, 1182, 1183, &CTableRightLists::allowedDepartments},
    {1193, 1184, 1185, &CTableRightLists::allowedUsers},
    {1194, 1186, 1187, &CTableRightLists::barredViewUsers},
    {1195, 1188, 1189, &CTableRightLists::barredDesignUsers},
    {1196, 1190, 1191, &CTableRightLists::barredModifyDepartments},
    {1197, 1200, 1201, &CTableRightLists::barredModifyUsers},
    {1198, 1202, 1203, &CTableRightLists::barredDeleteDepartments},
    {1199, 1204, 1205, &CTableRightLists::barredDeleteUsers},
};

// Either button of a pair leads to its row: 1184 and 1185 both give the box 1193. Null for a
// number that is in no row.
const NameBox* BoxOfButton(UINT id) {
  for (const NameBox& box : kBoxes) {
    if (box.add == id || box.remove == id) return &box;
  }
  return nullptr;
}

}  // namespace

// Searches the same table by list instead of by button: &CTableRightLists::allowedUsers gives
// 1193, a list without a box gives 0.
UINT TableRightsListBox(CStringArray CTableRightLists::*names) {
  for (const NameBox& box : kBoxes) {
    if (box.names == names) return box.list;
  }
  return 0;
}

// ---- the user view dialog ------------------------------------------------------------------

CUserViewDlg::CUserViewDlg(QWidget* parent) : CDialog(IDD_USER_VIEW, parent) {
  setWindowTitle(UsersText(IDD_USER_VIEW, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  for (UINT id : {1207u, 1208u}) form->addRow(UsersText(IDD_USER_VIEW, id), MakeEditableCombo(id));
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CUserViewDlg::OnInitDialog() {
  auto fill = [this](UINT id, const CStringArray& names) {
    auto* combo = GetDlgItem<QComboBox>(id);
    combo->clear();
    for (const CString& name : names) combo->addItem(ToQString(name));
  };
  fill(1207, m_userNames);
  fill(1208, m_viewNames);
  return CDialog::OnInitDialog();
}

void CUserViewDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1207, m_user);
  DDX_Text(dx, 1208, m_view);
}

// ---- the table rights dialog ----------------------------------------------------------------

CTableRightDlg::CTableRightDlg(QWidget* parent) : CDialog(IDD_TABLE_RIGHT, parent) {
  setWindowTitle(UsersText(IDD_TABLE_RIGHT, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* head = MakeQtChild<QHBoxLayout>();
  layout->addLayout(head);
  for (UINT id : {1079u, 1081u}) {
    auto* form = MakeQtChild<QFormLayout>();
    form->addRow(UsersText(IDD_TABLE_RIGHT, id), MakeLineEdit(id, true));
    head->addLayout(form);
  }
  auto* grid = MakeQtChild<QGridLayout>();
  layout->addLayout(grid, 1);
  int index = 0;
  for (const NameBox& box : kBoxes) {
    auto* cell = MakeQtChild<QVBoxLayout>();
    QListWidget* list = MakeListBox(box.list);
    list->setMinimumSize(130, 90);
    cell->addWidget(Labelled(UsersText(IDD_TABLE_RIGHT, box.list), list), 1);
    auto* buttons = MakeQtChild<QHBoxLayout>();
    cell->addLayout(buttons);
    UINT add = box.add;
    UINT remove = box.remove;
    connect(AddButton(buttons, add, UsersText(IDD_TABLE_RIGHT, "add")), &QPushButton::clicked, this,
            [this, add] { OnAdd(add); });
    connect(AddButton(buttons, remove, UsersText(IDD_TABLE_RIGHT, "remove")), &QPushButton::clicked, this,
            [this, remove] { OnRemove(remove); });
    // Quotient and remainder fill the grid row by row: the sixth box, index 5, goes to row 5 / 4 =
    // 1 and column 5 % 4 = 1.
    grid->addLayout(cell, index / 4, index % 4);
    ++index;
  }
  auto* views = MakeReportList(1206, IDS_USER_VIEW_COLUMNS, {120, 120});
  views->setMinimumSize(244, 90);
  auto* viewRow = MakeQtChild<QHBoxLayout>();
  layout->addLayout(viewRow);
  auto* viewCell = MakeQtChild<QVBoxLayout>();
  viewRow->addLayout(viewCell);
  viewCell->addWidget(Labelled(UsersText(IDD_TABLE_RIGHT, 1206), views), 1);
  auto* viewButtons = MakeQtChild<QHBoxLayout>();
  viewCell->addLayout(viewButtons);
  connect(AddButton(viewButtons, 1207, UsersText(IDD_TABLE_RIGHT, "add")), &QPushButton::clicked, this,
          &CTableRightDlg::OnAddView);
  connect(AddButton(viewButtons, 1208, UsersText(IDD_TABLE_RIGHT, "remove")), &QPushButton::clicked, this,
          &CTableRightDlg::OnRemoveView);
  viewRow->addStretch(1);
  QDialogButtonBox* box = CreateOkCancelButtons();
  box->setOrientation(Qt::Vertical);
  viewRow->addWidget(box, 0, Qt::AlignBottom);
}

QListWidget* CTableRightDlg::Box(UINT listId) const { return GetDlgItem<QListWidget>(listId); }

BOOL CTableRightDlg::OnInitDialog() {
  GetDlgItem<QLineEdit>(1079)->setText(ToQString(m_tableName));
  GetDlgItem<QLineEdit>(1081)->setText(ToQString(m_creator));
  for (const NameBox& box : kBoxes) SetListBoxTexts(Box(box.list), m_rights.*box.names);
  auto* views = GetDlgItem<QTreeWidget>(1206);
  views->clear();
  // Pairs go in at the top, so the list shows them in the reverse of ForEach's order. The row is
  // made without a parent and belongs to the tree once inserted.
  m_rights.userViews.ForEach([views](const CString& user, const CString& view) {
    auto* row = MakeQtChild<QTreeWidgetItem>();
    SetRowTexts(row, {user, view});
    views->insertTopLevelItem(0, row);
  });
  return CDialog::OnInitDialog();
}

// Collects the members of the departments now in box 1192, which may differ from m_rights until
// OK. exceptBox leaves out the departments listed in that box, and 0 leaves out none;
// notBarredFromView drops the users in box 1194. A user found in two departments is appended
// twice, but the chooser shows the name once.
void CTableRightDlg::AppendMembers(CStringArray& out, UINT exceptBox, bool notBarredFromView) const {
  if (m_departments == nullptr) return;
  for (const auto& department : *m_departments) {
    if (!ListBoxContainsText(Box(1192), department->m_name)) continue;
    if (exceptBox != 0 && ListBoxContainsText(Box(exceptBox), department->m_name)) continue;
    CStringArray members;
    department->GetMemberNames(m_users, members);
    for (const CString& member : members) {
      if (notBarredFromView && ListBoxContainsText(Box(1194), member)) continue;
      out.push_back(member);
    }
  }
}

// Picks the source of names by add button, reading the boxes as they stand now. 1182 offers the
// database's departments, while 1190 and 1202 offer only those already in box 1192, so a
// department must be allowed before it can be barred there. An unknown number offers nothing.
CStringArray CTableRightDlg::Candidates(UINT addId) const {
  CStringArray out;
  switch (addId) {
    case 1182:
      if (m_departments != nullptr) {
        for (const auto& department : *m_departments) out.push_back(department->m_name);
      }
      break;
    case 1184: out = UsersOutsideListedDepartments(m_users, Box(1192)); break;
    case 1186: AppendMembers(out, 0, false); break;
    case 1188:
    case 1200:
    case 1204:
      // Members are not offered where their whole department is already barred: 1200 skips the
      // departments in box 1196, 1204 those in 1198, and 1188 passes 0 and skips none.
      AppendMembers(out, addId == 1200 ? 1196 : addId == 1204 ? 1198 : 0, true);
      for (const CString& user : ListBoxTexts(Box(1193))) out.push_back(user);
      break;
    case 1190:
    case 1202: out = ListBoxTexts(Box(1192)); break;
    default: break;
  }
  return out;
}

void CTableRightDlg::OnAdd(UINT addId) {
  const NameBox* box = BoxOfButton(addId);
  // Only the list box changes here; m_rights is untouched until OnOK.
  if (box != nullptr) AddCheckedNames(this, Candidates(addId), Box(box->list));
}

void CTableRightDlg::OnRemove(UINT removeId) {
  const NameBox* box = BoxOfButton(removeId);
  if (box != nullptr) RemoveHighlighted(Box(box->list));
}

void CTableRightDlg::OnAddView() {
  CUserViewDlg dlg(this);
  dlg.m_userNames = UserNamesButFirst(m_users);
  dlg.m_viewNames = m_viewNames;
  if (dlg.DoModal() != IDOK || dlg.m_user.IsEmpty() || dlg.m_view.IsEmpty()) return;
  // The new row goes to the end, which decides between rows with the same user: OnOK calls SetAt
  // from top to bottom, so for (u1, v1) and then (u1, v2) the map keeps v2.
  SetRowTexts(MakeQtChild<QTreeWidgetItem>(GetDlgItem<QTreeWidget>(1206)), {dlg.m_user, dlg.m_view});
}

void CTableRightDlg::OnRemoveView() {
  auto* views = GetDlgItem<QTreeWidget>(1206);
  int row = HighlightedRow(views);
  if (row >= 0) RemoveRow(views, row);
}

void CTableRightDlg::OnOK() {
  for (const NameBox& box : kBoxes) m_rights.*box.names = ListBoxTexts(Box(box.list));
  // Emptied first, or pairs removed from the list would stay in the map.
  m_rights.userViews.RemoveAll();
  auto* views = GetDlgItem<QTreeWidget>(1206);
  for (int i = 0; i < views->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = views->topLevelItem(i);
    m_rights.userViews.SetAt(FromQString(row->text(0)), FromQString(row->text(1)));
  }
  EndDialog(IDOK);
}

// ---- the rights setting dialog --------------------------------------------------------------

CRightSettingDlg::CRightSettingDlg(QWidget* parent) : CDialog(IDD_RIGHT_SETTING, parent) {
  setWindowTitle(UsersText(IDD_RIGHT_SETTING, "caption"));
  auto* layout = MakeQtChild<QHBoxLayout>(this);
  auto* list = MakeListBox(1209);
  layout->addWidget(Labelled(UsersText(IDD_RIGHT_SETTING, 1209), list), 1);
  auto* buttons = MakeQtChild<QVBoxLayout>();
  layout->addLayout(buttons);
  connect(AddButton(buttons, 3, UsersText(IDD_RIGHT_SETTING, 3)), &QPushButton::clicked, this,
          &CRightSettingDlg::OnSetRights);
  buttons->addStretch(1);
  QPushButton* close = AddButton(buttons, IDOK, UsersText(IDD_RIGHT_SETTING, 1));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
  connect(list, &QListWidget::itemDoubleClicked, this, &CRightSettingDlg::OnSetRights);
  resize(320, 300);
}

BOOL CRightSettingDlg::OnInitDialog() {
  auto* list = GetDlgItem<QListWidget>(1209);
  list->clear();
  if (m_database != nullptr) {
    // Rows must follow the table index without gaps or sorting, since OnSetRights turns row 2 back
    // into GetTable(2).
    for (int i = 0; i < m_database->GetTableCount(); ++i)
      list->addItem(ToQString(m_database->GetTableName(i)));
  }
  return CDialog::OnInitDialog();
}

void CRightSettingDlg::OnSetRights() {
  auto* list = GetDlgItem<QListWidget>(1209);
  QListWidgetItem* current = list->currentItem();
  if (current == nullptr || !current->isSelected()) {
    AfxMessageBox(IDS_PLEASE_CHOOSE, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The list holds every table in the database's order, so its row names the table even
  // where two names differ only in case.
  COTableDef* table = m_database != nullptr ? m_database->GetTable(list->row(current)) : nullptr;
  // Set but not cleared here, so one changed table is enough even if later ones are cancelled.
  if (EditTableRights(table, this)) m_changed = TRUE;
}

BOOL EditTableRights(COTableDef* table, QWidget* parent) {
  CODatabase* database = table != nullptr ? table->GetDatabase() : nullptr;
  if (database == nullptr) return FALSE;
  if (!table->CanDesign(CString())) {
    AfxMessageBox(IDS_USERS_NO_RIGHT, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  CTableRightDlg dlg(parent);
  dlg.m_tableName = table->GetName();
  dlg.m_creator = table->m_creator;
  table->GetViewNames(dlg.m_viewNames);
  // Lent, not copied: the dialog reads the database's own users and departments while it is open.
  dlg.m_users = &database->m_users;
  dlg.m_departments = &database->m_departments;
  // The dialog works on its own lists, so a cancel returns before anything reaches the table.
  dlg.m_rights = CTableRightLists::Of(*table);
  if (dlg.DoModal() != IDOK) return FALSE;
  // A designer who is not the administrator only narrows what the others may do.
  if (!table->ChangeRightLists([&dlg, table] { dlg.m_rights.StoreInto(*table); })) return FALSE;
  // Comes after the lists are stored, and is skipped when ChangeRightLists returns FALSE.
  table->SaveTableDef();
  return TRUE;
}

BOOL EditRightSettings(CODatabase* database, QWidget* parent) {
  if (database == nullptr || !CheckAdministrator(*database)) return FALSE;
  CRightSettingDlg dlg(parent);
  dlg.m_database = database;
  // m_changed is returned whatever closes the dialog, as EditTableRights has by then saved the
  // changed tables.
  dlg.DoModal();
  return dlg.m_changed;
}
