// The run-time half of design objects and designs: live controls, command routing and
// the data exchange of a running window.

#include <vector>

#include "forms/model/run_exchange.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_obj.h"
#include "model/editing_rows.h"
#include "model/field.h"
#include "model/field_value.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"

namespace {
constexpr UINT IDS_REPORTS_NOT_AVAILABLE = 40801;
constexpr UINT IDS_ADDED_ROW_BARRED = 40802;
constexpr UINT IDS_RECORD_LEFT = 40803;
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
  m_ran = true;
  for (int i = 0; i < GetObjectCount(); ++i) {
    CWndObj* obj = GetItem(i);
    obj->DestroyControl();
    obj->SetControl(factory.CreateControl(*obj, ControlId(i), GetTable(), visible));
  }
}

void CWndDesignData::CreateControlsHideButtons(CWndControlFactory& factory) {
  m_ran = true;
  for (int i = 0; i < GetObjectCount(); ++i) {
    CWndObj* obj = GetItem(i);
    const BOOL visible = DynamicDowncast<CWndButton>(obj) ? FALSE : TRUE;
    obj->DestroyControl();
    obj->SetControl(factory.CreateControl(*obj, ControlId(i), GetTable(), visible));
  }
}

void CWndDesignData::DestroyControls() {
  for (int i = 0; i < GetObjectCount(); ++i) GetItem(i)->DestroyControl();
  LetGoOfAddedRow();
}

void CWndDesignData::StandOnAddedRow(int row) {
  m_record = row;
  COTableDef* table = GetTable();
  if (!table) return;
  LetGoOfAddedRow();
  table->MarkRowAdded(row, this);
  m_addingRow = table->RowAddedBy(row) == this;
}

void CWndDesignData::LetGoOfAddedRow() {
  if (!m_addingRow) return;
  m_addingRow = false;
  if (COTableDef* table = GetTable()) table->EndRowsAddedBy(this);
}

bool CWndDesignData::IsOnAddedRow() const {
  const COTableDef* table = GetTable();
  return m_addingRow && table && table->RowAddedBy(m_record) == this;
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
  COTableDef* table = design.GetTable();
  // A window that has moved off the row it was adding lets go of it.
  if (!design.IsOnAddedRow()) design.LetGoOfAddedRow();
  if (!save) {
    // A window never shows a record the row-rights formula bars to its user: it stands
    // on his first record instead, and says so, lest what he types next go there in the
    // belief it is the record he was on. A row he is adding is his meanwhile: the window
    // stays on it.
    if (table && design.m_record >= 0) {
      table->UpdateBarredRows();
      if (table->IsRowBarred(design.m_record)) {
        design.m_record = table->GetFirstVisibleRow();
        AfxMessageBox(IDS_RECORD_LEFT, MB_OK | MB_ICONEXCLAMATION);
      }
    }
    design.DoDataExchange(dx);
    return TRUE;
  }
  if (!table) return FALSE;
  const int record = design.m_record;
  CRowSnapshot snapshot(table, record);
  // The record's fields are written one by one: the row is judged by all of them.
  CEditingRows editing(table);
  if (!design.ValidateData(dx)) {
    snapshot.Restore();
    return FALSE;
  }
  design.DoDataExchange(dx);
  if (dx.Failed()) {
    snapshot.Restore();
    return FALSE;
  }
  table->RecalcRow(record);
  // A record of his stays his: values his row-rights formula bars are given back (told).
  if (!editing.Keep()) {
    table->RecalcRow(record);
    return FALSE;
  }
  // A row he is adding stays his or is not saved: values his row-rights formula bars are
  // refused, as row security refuses an insert that fails its check.
  if (design.IsOnAddedRow() && table->RowRightsBarByValues(record)) {
    snapshot.Restore();
    table->RecalcRow(record);
    AfxMessageBox(IDS_ADDED_ROW_BARRED, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}
