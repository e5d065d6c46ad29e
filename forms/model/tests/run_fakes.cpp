/*
 * Binds a fake grid to the unfiltered rows that meet its pending condition, and makes fake
 * controls for objects.
 */
#include "forms/model/tests/run_fakes.h"

#include "forms/model/wnd_def_grid.h"
#include "model/formula_hook.h"
#include "model/table_def.h"

void CFakeGrid::SetTableDef(COTableDef* table, const CString& view) {
  m_table = table;
  m_view = view;
  m_rows.clear();
  m_lastCondition = m_condition;
  if (!table) return;
  for (int row = 0; row < table->GetRowCount(FALSE); ++row) {
    if (table->IsRowFiltered(row)) continue;
    if (!m_condition.IsEmpty() && !IsConditionTrue(table, row, m_condition)) {
      // A failing row is filtered in the table itself, so later bindings skip it too until the
      // filter is lifted.
      table->SetRowsFiltered(row, row, 1);
      continue;
    }
    m_rows.push_back(row);
  }
  // The condition serves one binding; m_lastCondition keeps it for inspection.
  m_condition.Empty();
}

std::unique_ptr<CWndRunControl> CFakeFactory::CreateControl(CWndObj& obj, UINT /*id*/, COTableDef* /*table*/,
                                                            BOOL visible) {
  m_visible.push_back(visible);
  if (DynamicDowncast<CWndDefGrid>(&obj)) return std::make_unique<CFakeGrid>();
  return std::make_unique<CFakeControl>();
}
