// The table view's own handlers around the summarising and query commands: group
// display in the group bar, the query window (a query saved as a table is filed in the
// tree), and going to the row typed into the tool bar's row-number box.

#include <QLineEdit>
#include <algorithm>

#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/qt_text.h"
#include "tabletools/grid_dialog_runs.h"
#include "tableview/table_view_ids.h"

namespace {

// A group code of the group display dialog: 10 x (field index + 1) + unit; 0 none.
constexpr int kCodeStep = 10;
constexpr int kLevels = 3;
// The row-number box of the edit tool bar, and the command its Enter sends.
constexpr UINT kRowNumberBox = 32849;
constexpr UINT kRowNumberEnter = IDOK;

}  // namespace

void CDataView::MapQueryCommands() {
  MapCommand(ID_GROUP_DISPLAY, this, &CDataView::OnGroupDisplay);
  MapCommand(ID_QUERY_WINDOW, this, &CDataView::OnQueryWindowCommand);
  MapCommand(kRowNumberEnter, this, &CDataView::OnGoToTypedRow);
  MapUpdate(kRowNumberBox, [this](CCmdUI* ui) { ui->Enable(GetGrid()->GetTableDef() != nullptr); });
}

void CDataView::OnGroupDisplay() {
  COTableDef* table = GetGrid()->GetTableDef();
  if (table == nullptr) return;
  // The stored grouping presets the slots; a column that is no longer a field is left out.
  int levels[kLevels] = {0, 0, 0};
  const std::size_t stored =
      std::min(table->m_groupDisplayFields.size(), table->m_groupDisplayOptions.size());
  for (std::size_t i = 0, slot = 0; i < stored && slot < kLevels; ++i) {
    const int index = table->GetFieldIndex(table->m_groupDisplayFields[i]);
    if (index >= 0) levels[slot++] = kCodeStep * (index + 1) + table->m_groupDisplayOptions[i];
  }
  if (!ChooseGroupDisplay(this, table, levels)) return;
  table->m_groupDisplayFields.clear();
  table->m_groupDisplayOptions.clear();
  for (int code : levels) {
    if (code <= 0) continue;
    const CString name = table->GetFieldName(code / kCodeStep - 1);
    if (name.IsEmpty()) continue;
    table->m_groupDisplayFields.push_back(name);
    table->m_groupDisplayOptions.push_back(code % kCodeStep);
  }
  table->SaveTableDef();
  // An archive keeps the grouping only when it is saved again.
  SetModified(TRUE);
  if (CMainFrame* frame = GetMainFrame()) frame->ShowGroupsOf(this);
}

void CDataView::OnQueryWindowCommand() {
  COTableDef* table = GetGrid()->GetTableDef();
  CODatabase* db = GetDatabase();
  if (table == nullptr || db == nullptr) return;
  const int tables = db->GetTableCount();
  const CString shown = table->GetName();
  OnQueryWindow();
  if (db->GetTableCount() != tables) FileAddedTables(shown);
}

void CDataView::FileAddedTables(const CString& shown) {
  CDataDoc* doc = GetDataDoc();
  if (m_pTree == nullptr || doc == nullptr) return;
  if (m_pTree->AddMissingTables()) doc->OnSaveDatabaseInfo();
  m_pTree->SetFolders(&doc->GetFolders());
  FindTreeItem(m_pTree, shown, nullptr, TRUE, TRUE);
}

void CDataView::OnGoToTypedRow() {
  CMainFrame* frame = GetMainFrame();
  QLineEdit* box = frame != nullptr ? frame->m_wndRowEdit : nullptr;
  COTableDefCtrl* grid = GetGrid();
  if (box == nullptr || !box->hasFocus() || grid->GetTableDef() == nullptr) return;
  // The box shows the focus row's record number from 0; its whole text counts.
  const int typed = atoi(FromQString(box->text()).GetString());
  const int row = typed < 0 ? grid->GetFixedRowCount() : std::min(typed + 1, grid->GetRowCount() - 1);
  GoToRow(row);
}
