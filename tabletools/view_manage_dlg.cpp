/*
 * Lists the views of m_pTable and adds, edits and deletes them in the table at once, not when the
 * dialog closes. Row 0 is the original view, which has no entry in m_views; a later row r stands
 * for m_views[r - 1]. OnEdit and OnDelete rely on that offset, so list and vector have to change
 * together. OnNew and OnEdit have the name and columns chosen in CAddViewDlg, and OnOK leaves the
 * current row's name in m_selectedView.
 */
#include "tabletools/view_manage_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/database_view.h"
#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/add_view_dlg.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CViewManageDlg::CViewManageDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("视图管理"));
  auto* layout = MakeQtChild<QHBoxLayout>(this);
  auto* left = MakeQtChild<QVBoxLayout>();
  layout->addLayout(left);
  left->addWidget(MakeLabel(QStringLiteral("视图列表:")));
  m_list = AddControl(left, kList, MakeQtChild<QListWidget>());
  left->addWidget(MakeLabel(QStringLiteral("注:请在权限设置里选用视图。")));
  auto* buttons = MakeQtChild<QVBoxLayout>();
  layout->addLayout(buttons);
  connect(AddControl(buttons, kNew, MakeQtChild<QPushButton>(QStringLiteral("新视图"))), &QPushButton::clicked,
          this, [this] { OnNew(); });
  connect(AddControl(buttons, kEdit, MakeQtChild<QPushButton>(QStringLiteral("编辑"))), &QPushButton::clicked,
          this, [this] { OnEdit(); });
  connect(AddControl(buttons, kDelete, MakeQtChild<QPushButton>(QStringLiteral("删除"))), &QPushButton::clicked,
          this, [this] { OnDelete(); });
  buttons->addStretch();
  auto* ok = AddControl(buttons, IDOK, MakeQtChild<QPushButton>(ToQString(LoadResString(64800))));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

// Rebuilds the whole list from the table; when no entry matches the wanted name, no row is made
// current here.
void CViewManageDlg::FillList(const CString& select) {
  m_list->clear();
  m_list->addItem(ToQString(LoadResString(IDS_ORIGINAL_VIEW)));
  if (m_pTable != nullptr) {
    for (const auto& view : m_pTable->m_views) m_list->addItem(ToQString(view->GetName()));
  }
  // The entry of exactly that name, else one differing in letter case only; never
  // another view whose name merely begins with it.
  QString wanted = ToQString(select);
  // The exact pass covers the whole list before case is ignored: with "abc" listed ahead of "ABC",
  // asking for "ABC" selects the second.
  for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
    for (int i = 0; i < m_list->count(); ++i) {
      if (m_list->item(i)->text().compare(wanted, cs) == 0) {
        m_list->setCurrentRow(i);
        return;
      }
    }
  }
}

BOOL CViewManageDlg::OnInitDialog() {
  FillList(m_selectedView);
  return CDialog::OnInitDialog();
}

// The original view's caption counts as taken. `except` is an index into m_views, not a list row,
// and -1 leaves out none. m_pTable must not be null; both callers check it.
CStringArray CViewManageDlg::TakenNames(int except) const {
  CStringArray names{LoadResString(IDS_ORIGINAL_VIEW)};
  for (int i = 0; i < static_cast<int>(m_pTable->m_views.size()); ++i) {
    if (i != except) names.push_back(m_pTable->m_views[i]->GetName());
  }
  return names;
}

void CViewManageDlg::OnNew() {
  if (m_pTable == nullptr) return;
  CAddViewDlg dlg(this);
  for (const auto& field : m_pTable->m_fields) {
    if (!m_pTable->CanUserReadField(field->GetName())) continue;
    dlg.m_columns.push_back(field->GetName());
    // Each offered field starts switched on, so a new view begins with every field the user may
    // read.
    dlg.m_flags.push_back(1);
  }
  // With two views in the table the suggested name carries the number 3.
  dlg.m_name = FormatResString(IDS_VIEW_NAME_FORMAT, static_cast<int>(m_pTable->m_views.size()) + 1);
  dlg.m_takenNames = TakenNames(-1);
  if (dlg.DoModal() != IDOK) return;
  auto view = std::make_unique<CDatabaseView>();
  view->m_name = dlg.m_name;
  for (std::size_t i = 0; i < dlg.m_columns.size(); ++i) {
    // m_flags runs parallel to m_columns, and the view takes its column order from m_columns as
    // the dialog returns it.
    if (dlg.m_flags[i] != 0) view->m_columns.push_back(dlg.m_columns[i]);
  }
  // Ownership passes to the table and view is null afterwards, so the list line takes its text
  // from the dialog.
  m_pTable->AddView(std::move(view));
  m_list->addItem(ToQString(dlg.m_name));
  m_list->setCurrentRow(m_list->count() - 1);
}

void CViewManageDlg::OnEdit() {
  int row = m_list->currentRow();
  if (m_pTable == nullptr || row < 0) return;
  if (row == 0) {
    ShowMessage(IDS_CANNOT_EDIT_ORIGINAL_VIEW);
    return;
  }
  CDatabaseView* view = m_pTable->GetView(row - 1);
  if (view == nullptr) return;
  CAddViewDlg dlg(this);
  for (const auto& field : m_pTable->m_fields) {
    CString name = field->GetName();
    dlg.m_columns.push_back(name);
    // The offered columns come from the table's fields, so a name in the view that no longer
    // matches a field is not offered and drops out on OK.
    dlg.m_flags.push_back(std::find(view->m_columns.begin(), view->m_columns.end(), name) != view->m_columns.end());
  }
  dlg.m_name = view->GetName();
  // The view's own name is left out, so keeping it is no clash: for row 3 the entry skipped is
  // m_views[2].
  dlg.m_takenNames = TakenNames(row - 1);
  if (dlg.DoModal() != IDOK) return;
  view->m_columns.clear();
  view->m_name = dlg.m_name;
  for (std::size_t i = 0; i < dlg.m_columns.size(); ++i) {
    if (dlg.m_flags[i] != 0) view->m_columns.push_back(dlg.m_columns[i]);
  }
  // The view was changed in place, so the table has to be told.
  m_pTable->NoteDefinitionChange();
  FillList(view->m_name);
}

void CViewManageDlg::OnDelete() {
  int row = m_list->currentRow();
  if (m_pTable == nullptr || row < 0) return;
  if (row == 0) {
    ShowMessage(IDS_CANNOT_DELETE_ORIGINAL_VIEW);
    return;
  }
  if (!AskYesNo(IDS_CONFIRM_DELETE)) return;
  // By position: two views never share a name here, but older documents may hold such.
  if (row - 1 < static_cast<int>(m_pTable->m_views.size())) {
    // Destroys the view; row 3 removes m_views[2].
    m_pTable->m_views.erase(m_pTable->m_views.begin() + (row - 1));
    m_pTable->NoteDefinitionChange();
  }
  // takeItem gives up ownership, so the unique_ptr deletes the line.
  std::unique_ptr<QListWidgetItem> gone(m_list->takeItem(row));
  // Selects the line that moved up, or the last one: deleting row 3 of 4 rows gives min(3, 2) = 2.
  // Row 0 cannot be deleted, so a valid row remains.
  m_list->setCurrentRow(std::min(row, m_list->count() - 1));
}

void CViewManageDlg::OnOK() {
  int row = m_list->currentRow();
  // With no current row the earlier m_selectedView stays; row 0 stores the original view's
  // caption, not an empty name.
  if (row >= 0) m_selectedView = FromQString(m_list->item(row)->text());
  EndDialog(IDOK);
}
