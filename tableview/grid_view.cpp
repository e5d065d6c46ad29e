#include "tableview/grid_view.h"

#include <QResizeEvent>
#include <algorithm>
#include <array>

#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/definitions.h"
#include "model/field.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"
#include "tabletools/new_table_name_dlg.h"

namespace {

constexpr UINT IDS_ADMIN = 34250;       // Admin
constexpr UINT IDS_NEW_TABLE = 34002;   // 数据表%d
constexpr UINT IDS_NEW_COLUMN = 34278;  // 列%d
constexpr FieldType kTextField = 10;
constexpr int kNewTableColumns = 8;
constexpr int kNewTableColumnWidth = 80;

// The filter commands, which change which rows the table hides: the view marks itself
// modified after one that filtered (the grid counts them). Rows, cells, sorting and
// views are counted by the database as they change, so a command that was refused or
// cancelled marks nothing.
bool ChangesFilter(UINT id) {
  static constexpr std::array kIds = {ID_FILTER_MAX,        ID_FILTER_MIN,          ID_FILTER_SAME_YEAR,
                                      ID_FILTER_SAME_QUARTER, ID_FILTER_SAME_MONTH, ID_FILTER_SAME_WEEK,
                                      ID_FILTER_SAME_DAY,   ID_FILTER_FUZZY,        ID_FILTER_CONDITION,
                                      ID_FILTER_NAMED,      ID_CANCEL_FILTER};
  if (id >= ID_FILTER_EQUAL && id <= ID_FILTER_NOT_LESS) return true;
  return std::find(kIds.begin(), kIds.end(), id) != kIds.end();
}

}  // namespace

CGridView::CGridView(QWidget* parent) : QWidget(parent), m_strUserName(LoadResString(IDS_ADMIN)) {
  m_pGrid = MakeQtChild<COTableDefCtrl>(0, 0, 0, 0, this);
  m_pGrid->Create(CRect(0, 0, 160, 120), this, ID_GRID_VIEW_GRID);
  m_pGrid->SetRelationJumps(TRUE);
  MapBodies();
}

CGridView::~CGridView() {
  // The grid (a child widget) outlives the view's own database: unbind it first.
  if (m_pGrid != nullptr) m_pGrid->SetTableDef(nullptr);
}

void CGridView::SetFilesFolder(const CString& path) { m_pGrid->SetFilesFolder(path); }

std::uint64_t CGridView::ChangeCount() {
  CODatabase* db = GetDatabase();
  return db != nullptr ? db->GetChangeGeneration() : 0;
}

CODatabase* CGridView::GetDatabase() {
  if (!m_pDatabase) {
    m_pDatabase = std::make_unique<CODatabase>();
    m_pDatabase->AddUser(m_strUserName, CString());
  }
  return m_pDatabase.get();
}

COTableDef* CGridView::NewTable(const CString& name, const CString& queryText) {
  CODatabase* db = GetDatabase();
  if (db == nullptr) return nullptr;
  CString tableName = name;
  if (tableName.IsEmpty())
    tableName.Format(LoadResString(IDS_NEW_TABLE).GetString(), db->GetTableCount() + 1);
  // His before its first field: the fields and rows go through the write gate.
  std::unique_ptr<COTableDef> table = db->MakeTable(tableName);
  if (CUser* user = db->FindUser(db->m_currentUser); user != nullptr && !user->m_department.IsEmpty()) {
    table->m_allowedDepartments.push_back(user->m_department);
  }
  for (int i = 1; i <= kNewTableColumns; ++i) {
    CString field;
    field.Format(LoadResString(IDS_NEW_COLUMN).GetString(), i);
    table->AddField(field, kTextField, TRUE);
    if (COField* f = table->FindField(field)) f->m_columnWidth = kNewTableColumnWidth;
  }
  // A query table's rows are its statement's; the statement is its definition from the
  // first write on, so no road between here and the table's showing can store it without.
  table->m_queryText = queryText;
  // His new table, so his statement: its author goes with its first write too.
  if (!queryText.IsEmpty()) table->SetDefinitionAuthor(COTableDef::kQueryAuthor, SessionAuthor(db));
  if (queryText.IsEmpty()) {
    for (int i = 0; i < kNewTableColumns; ++i) table->AppendRow(-1);
  }
  if (db->HasTable(tableName)) {
    CNewTableNameDlg dlg(this);
    dlg.m_database = db;
    dlg.m_table = table.get();
    dlg.m_name = tableName;
    if (dlg.DoModal() != IDOK) return nullptr;
    table->m_name = dlg.m_name;
  }
  COTableDef* made = table.get();
  if (!db->AddNewTable(std::move(table))) return nullptr;
  if (m_pGrid != nullptr && queryText.IsEmpty()) m_pGrid->SetTableDef(made, 0, CString());
  return made;
}

void CGridView::BindTable(COTableDef* table) {
  if (m_pGrid != nullptr) m_pGrid->SetTableDef(table, 0, CString());
}

CUser* CGridView::FindUser(const CString& name) {
  COTableDef* table = m_pGrid != nullptr ? m_pGrid->GetTableDef() : nullptr;
  CODatabase* db = table != nullptr ? table->GetDatabase() : nullptr;
  return db != nullptr ? db->FindUser(name) : nullptr;
}

CString CGridView::GetOwnerName() {
  CODatabase* db = GetDatabase();
  if (db == nullptr || db->m_users.empty()) return CString();
  return db->m_users[0]->m_name;
}

void CGridView::OnInitialUpdate() {
  if (m_pGrid == nullptr) return;
  CODatabase* db = GetDatabase();
  if (db != nullptr && db->GetTableCount() > 0) {
    m_pGrid->SetTableDef(db->GetTable(0), 0, CString());
  } else {
    NewTable(CString());
    SetModified(FALSE);
  }
}

bool CGridView::OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) {
  if (OnOwnCmdMsg(id, pass, ui)) return true;
  const int filters = m_pGrid != nullptr ? m_pGrid->GetFilterChanges() : 0;
  if (m_pGrid != nullptr && m_pGrid->GetTableDef() != nullptr && m_pGrid->OnCmdMsg(id, pass, ui)) {
    if (pass == CmdPass::execute && ChangesFilter(id) && m_pGrid->GetFilterChanges() != filters)
      SetModified(TRUE);
    return true;
  }
  return m_pDocument != nullptr && m_pDocument->OnCmdMsg(id, pass, ui);
}

void CGridView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The grid's own border lies outside the visible area.
  if (m_pGrid != nullptr) m_pGrid->setGeometry(rect().adjusted(-3, -3, 2, 2));
}
