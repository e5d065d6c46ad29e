// Relation jumps: from the focus row of the shown table to the related row of another
// table, which the view then shows; and the grid's focus cell passed on to the view.

#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field_value.h"
#include "model/related_rows.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "tabletools/ops/related_cell.h"
#include "tableview/grid_view.h"
#include "tableview/table_view_link_ids.h"

namespace {
constexpr UINT IDS_NO_RELATED_RECORD = 34307;  // 找不到关联记录。
}  // namespace

BOOL CGridView::CanJumpToRelated() const {
  COTableDef* table = m_pGrid->GetTableDef();
  if (table == nullptr || table->GetDatabase() == nullptr) return FALSE;
  const CCellID focus = m_pGrid->GetFocusCell();
  if (!m_pGrid->IsValid(focus) || m_pGrid->GetCellField(focus.row, focus.col) == nullptr) return FALSE;
  return m_pGrid->GetRecordIndex(focus.row) >= 0;
}

void CGridView::JumpToRelated(int index) {
  if (index < 0 || index >= kMaxJumps || !CanJumpToRelated()) return;
  COTableDef* table = m_pGrid->GetTableDef();
  const int record = m_pGrid->GetRecordIndex(m_pGrid->GetFocusCell().row);
  const std::vector<COTableDef*> related =
      RelationJumpTables(table->GetDatabase(), table, static_cast<std::size_t>(kMaxJumps));
  if (static_cast<std::size_t>(index) >= related.size()) return;
  COTableDef* target = related[static_cast<std::size_t>(index)];
  if (target->GetFieldCount() == 0) return;
  FieldValue value;
  const int found = GetRelatedCell(CString(), record, table, target, target->GetFieldName(0), &value);
  if (found < 0) {
    AfxMessageBox(IDS_NO_RELATED_RECORD);
    return;
  }
  ShowJumpTarget(target);
  if (m_pGrid->GetTableDef() != target) return;
  // A partner row the grid does not lay out (hidden by a filter or a row right) leaves
  // the focus where the new table put it.
  const int row = m_pGrid->FindRowOfRecord(found, 1);
  if (row >= 0) m_pGrid->ShowFoundCell(row, 1);
}

void CGridView::ShowJumpTarget(COTableDef* table) { BindTable(table); }

LRESULT CGridView::OnGridNotify(CGridCtrl* grid, NMHDR* hdr) {
  if (grid == m_pGrid && hdr != nullptr && hdr->code == NM_CLICK) {
    const auto* notify = reinterpret_cast<const GridNotify*>(hdr);
    OnCellClick(notify->iRow, notify->iColumn);
  }
  return 0;
}
