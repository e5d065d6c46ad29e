// The table view following the focus cell of its grid (a click, or the keys moving it):
// the focus cell the status panes read, the row-number box, and the sub-grid bar's tabs
// for the record: one per sub-table field and one per related table chosen for display.

#include <QLineEdit>

#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tab_sizing_bar.h"
#include "grid/relation_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "tableview/aux_views.h"

namespace {

const QMetaObject* SubGridKind() { return &CSubGridView::staticMetaObject; }

}  // namespace

void CDataView::OnCellClick(int row, int col) {
  COTableDefCtrl* grid = GetGrid();
  CMainFrame* frame = GetMainFrame();
  CTabSizingBar* bar = frame != nullptr ? frame->m_wndSubGridBar : nullptr;
  if (col < grid->GetFixedColumnCount()) {
    // The row-number column: the record's tabs go.
    if (bar != nullptr) {
      bar->RemoveTabsFrom(0, SubGridKind());
      bar->hide();
    }
    return;
  }
  COTableDef* table = GetTableDef();
  COField* field = grid->IsValid(row, col) ? grid->GetCellField(row, col) : nullptr;
  if (table == nullptr || field == nullptr) return;
  const int record = grid->GetRecordIndex(row);
  SetFocusCell(field->GetName(), record);
  if (frame != nullptr && frame->m_wndRowEdit != nullptr)
    frame->m_wndRowEdit->setText(record >= 0 ? QString::number(record) : QString());
  if (bar != nullptr) FillSubGridBar(bar, table, record);
}

void CDataView::ReleaseSubGridTabs() {
  if (CMainFrame* frame = GetMainFrame()) frame->ForgetGrid(GetGrid());
}

void CDataView::FillSubGridBar(CTabSizingBar* bar, COTableDef* table, int record) {
  if (record < 0) {
    // A summary or group row has no sub-tables and no related rows.
    bar->RemoveTabsFrom(0, SubGridKind());
    bar->hide();
    return;
  }
  CODatabase* db = table->GetDatabase();
  COTableDefCtrl* grid = GetGrid();
  // Tabs another window filled let go of its tables before being filled again.
  if (CMainFrame* frame = GetMainFrame()) {
    for (int n = 0; n < bar->CountViewsOf(SubGridKind()); ++n) {
      auto* view = static_cast<CSubGridView*>(bar->GetViewOf(n, SubGridKind()));
      if (view->m_pOwner.data() != grid) frame->ForgetGrid(view->m_pOwner.data());
      if (view->m_pOwner.isNull()) {
        if (auto* tabGrid = dynamic_cast<CODatabaseGridCtrl*>(view->GetGrid())) tabGrid->SetTableDef(nullptr);
      }
    }
  }
  int tabs = 0;
  // Tab `tabs` relabelled (or made); its grid gets the view grid's folders.
  auto nextTab = [&](const CString& label) -> std::pair<CSubGridView*, CORelationDefCtrl*> {
    auto* view =
        static_cast<CSubGridView*>(bar->SetTabView(tabs++, label, CTabSizingBar::ClassOf<CSubGridView>()));
    auto* tabGrid = view != nullptr ? dynamic_cast<CORelationDefCtrl*>(view->GetGrid()) : nullptr;
    if (tabGrid != nullptr) {
      tabGrid->SetFilesFolder(grid->GetFilesFolder());
      tabGrid->SetDocumentPath(grid->GetDocumentPath());
      view->m_pOwner = grid;
      view->m_nRecordIndex = record;
    }
    return {view, tabGrid};
  };
  for (int index = 0; index < table->GetFieldCount(); ++index) {
    COField* field = table->m_fields[static_cast<std::size_t>(index)].get();
    if (field->GetType() != kFieldSubTable) continue;
    const CString right = table->GetFieldRight(field->GetName());
    if (right.Find("Hide") >= 0) continue;
    if (db != nullptr && !field->CanViewContent(&db->m_users, db->m_currentUser)) continue;
    auto [view, tabGrid] = nextTab(field->GetName());
    if (tabGrid == nullptr) continue;
    view->m_nFieldIndex = index;
    COTableDef* sub = field->GetSubTable(record, FALSE);
    tabGrid->SetMaster(CString(), -1);
    tabGrid->SetTableDef(sub, 0, sub != nullptr ? sub->m_currentView : CString());
    tabGrid->SetEditable(right != "ReadOnly" && table->CanModify(CString()) && field->m_formula.IsEmpty());
  }
  if (db != nullptr) {
    CStringArray related;
    db->GetRelatedTables(table->GetName(), related, FALSE);
    for (const CString& name : related) {
      COTableDef* other = db->FindTable(name);
      const auto& shown = table->m_reservedTexts;
      if (other == nullptr || std::find(shown.begin(), shown.end(), name) == shown.end()) continue;
      auto [view, tabGrid] = nextTab(name);
      if (tabGrid == nullptr) continue;
      view->m_nFieldIndex = -1;
      // The detail rows of this record: the grid filters the table already in memory, so
      // following the focus from row to row reads nothing again.
      tabGrid->SetMaster(table->GetName(), record);
      if (tabGrid->GetTableDef() == other) {
        tabGrid->SetReloadFlag(FALSE);
        tabGrid->RefreshGrid();
      } else {
        tabGrid->SetTableDef(other, 2, CString());
      }
    }
  }
  bar->RemoveTabsFrom(tabs, SubGridKind());
  if (tabs > 0 && table->m_autoShowSubTable != 0) {
    bar->show();
  } else {
    bar->hide();
  }
}
