// The run-time half of design objects and designs: live controls, command routing and
// the data exchange of a running window.

#include <vector>

#include "forms/model/run_exchange.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_obj.h"
#include "model/field.h"
#include "model/field_value.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"

namespace {
constexpr UINT IDS_REPORTS_NOT_AVAILABLE = 40801;
CWndReportHooks& ReportHooks() {
  static CWndReportHooks hooks;
  return hooks;
}
}  // namespace

CString& OpenTableName() {
  static CString name;
  return name;
}

void SetWndReportHooks(CWndReportHooks hooks) { ReportHooks() = std::move(hooks); }
const CWndReportHooks& WndReportHooks() { return ReportHooks(); }

// ---- objects -------------------------------------------------------------------------

void CWndObj::ExchangeData(CWndDataExchange& /*dx*/, UINT /*id*/, COTableDef* /*table*/) {}
BOOL CWndObj::Validate(CWndDataExchange& /*dx*/, UINT /*id*/, COTableDef* /*table*/) { return TRUE; }
void CWndObj::SetControl(std::unique_ptr<CWndRunControl> control) { m_control = std::move(control); }
void CWndObj::DestroyControl() { m_control.reset(); }

// ---- designs -------------------------------------------------------------------------

void CWndDesignData::CreateControls(CWndControlFactory& factory, BOOL visible) {
  for (int i = 0; i < GetObjectCount(); ++i) {
    CWndObj* obj = GetItem(i);
    obj->DestroyControl();
    obj->SetControl(factory.CreateControl(*obj, ControlId(i), GetTable(), visible));
  }
}

void CWndDesignData::CreateControlsHideButtons(CWndControlFactory& factory) {
  for (int i = 0; i < GetObjectCount(); ++i) {
    CWndObj* obj = GetItem(i);
    const BOOL visible = DynamicDowncast<CWndButton>(obj) ? FALSE : TRUE;
    obj->DestroyControl();
    obj->SetControl(factory.CreateControl(*obj, ControlId(i), GetTable(), visible));
  }
}

void CWndDesignData::DestroyControls() {
  for (int i = 0; i < GetObjectCount(); ++i) GetItem(i)->DestroyControl();
}

BOOL CWndDesignData::RouteCmdMsg(UINT id) {
  for (int i = 0; i < GetObjectCount(); ++i) {
    if (ControlId(i) == id) return GetItem(i)->ExecuteCommand();
  }
  return FALSE;
}

void CWndDesignData::DoDataExchange(CWndDataExchange& dx) {
  if (!GetTable()) return;
  for (int i = 0; i < GetObjectCount() && !dx.Failed(); ++i) GetItem(i)->ExchangeData(dx, ControlId(i), GetTable());
}

BOOL CWndDesignData::ValidateData(CWndDataExchange& dx) {
  if (!GetTable()) return FALSE;
  for (int i = 0; i < GetObjectCount(); ++i) {
    if (!GetItem(i)->Validate(dx, ControlId(i), GetTable())) return FALSE;
  }
  return TRUE;
}

// ---- the host's exchange -------------------------------------------------------------

namespace {

// The cells of one record as they were before a save, to put back when it is refused.
// Sub-tables, binary data and internal files are not written by validation and are left
// out; computed columns are recomputed, not stored.
class CRowSnapshot {
 public:
  CRowSnapshot(COTableDef* table, int row) : m_table(table), m_row(row) {
    if (row < 0 || row >= table->GetRowCount(FALSE)) return;
    for (int i = 0; i < table->GetFieldCount(); ++i) {
      COField* field = table->GetField(i);
      if (!Kept(field)) continue;
      Cell cell{field->GetName(), FieldValue()};
      table->GetCellValue(cell.name, row, &cell.value, 0);
      m_cells.push_back(std::move(cell));
    }
  }

  // Writes back every kept cell that differs now.
  void Restore() {
    for (Cell& cell : m_cells) {
      FieldValue now;
      m_table->GetCellValue(cell.name, m_row, &now, 0);
      if (now.IsEqual(cell.value)) continue;
      if (cell.value.m_null) {
        m_table->ClearCell(cell.name, m_row, TRUE);
      } else {
        FieldValue back = cell.value;
        m_table->SetCellValue(cell.name, m_row, &back, TRUE);
      }
    }
  }

 private:
  struct Cell {
    CString name;
    FieldValue value;
  };
  static bool Kept(const COField* field) {
    const FieldType type = field->GetType();
    return type != kFieldSubTable && type != kFieldBinary && type != kFieldInternalFile && field->m_formula.IsEmpty();
  }

  COTableDef* m_table;
  int m_row;
  std::vector<Cell> m_cells;
};

}  // namespace

BOOL RunDataExchange(CWndDesignData& design, BOOL save) {
  CWndDataExchange dx(save);
  if (!save) {
    // A window never shows a record the row-rights formula bars to its user: it stands
    // on his first record instead.
    if (COTableDef* table = design.GetTable(); table && design.m_record >= 0) {
      table->UpdateBarredRows();
      if (table->IsRowBarred(design.m_record)) design.m_record = table->GetFirstVisibleRow();
    }
    design.DoDataExchange(dx);
    return TRUE;
  }
  COTableDef* table = design.GetTable();
  if (!table) return FALSE;
  CRowSnapshot snapshot(table, design.m_record);
  if (!design.ValidateData(dx)) {
    snapshot.Restore();
    return FALSE;
  }
  design.DoDataExchange(dx);
  if (dx.Failed()) {
    snapshot.Restore();
    return FALSE;
  }
  table->RecalcRow(design.m_record);
  return TRUE;
}
