// The column formula's tip over a header cell, and the row filled from a record picked in
// a table pick list.
#include "grid/data_cell.h"
#include "grid/table_def_ctrl.h"
#include "grid/title_tip.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/qt_owned.h"

namespace {
constexpr UINT IDS_FORMULA_TIP = 33831;  // [%s]计算公式 = %s
}  // namespace

void COTableDefCtrl::OnHeaderTip(int col) {
  if (!m_pTableDef || !IsValid(0, col)) return;
  COField* field = GetCellField(0, col);
  if (!field || field->GetFormula().IsEmpty()) return;
  // The tip was posted while the pointer was over the header: it may have moved since.
  if (m_bRMouseButtonDown || GetCellFromPt(m_LastMousePoint, TRUE) != CCellID(0, col)) return;
  CRect rect;
  if (!GetMergedCellRect(0, col, &rect)) return;
  CString text;
  text.Format(LoadResString(IDS_FORMULA_TIP).GetString(), field->GetName().GetString(),
              field->GetFormula().GetString());
  if (!m_pTitleTip) m_pTitleTip = MakeQtChild<CGridTitleTip>(this);
  const CGridCellBase* heading = GetCell(0, col);
  m_pTitleTip->Show(rect, text, 0, &rect, heading ? heading->GetFont() : nullptr, m_crTTipTextClr,
                    m_crTTipBackClr, TRUE);
}

void COTableDefCtrl::OnPickRowFill(int row, int col, COTableDef* source, int pickedRecord) {
  if (m_pTableDef && source && IsValid(row, col)) {
    const int record = m_layout.RecordOfRow(row);
    CSavedCells saved;
    for (int c = col; c < GetColumnCount(); ++c) {
      const CString name = GetCellFieldName(row, c);
      COField* field = m_pTableDef->FindField(name);
      if (!field || field->GetType() == kFieldSubTable) continue;
      saved.Save(m_pTableDef, name, record);
      if (!source->HasField(name)) continue;
      CString text;
      source->FormatCellText(name, pickedRecord, &text);
      SetCellTextAsEdited(row, c, text);
    }
    // One undo puts the whole row back.
    m_UndoManager.Record(2, saved.Take());
  }
  if (IsValid(row, col)) {
    if (CGridCellBase* cell = GetCell(row, col)) cell->OnEndEdit();
    RedrawCell(row, col);
  }
  SendCommand(ID_RECALC_GRID);
}
