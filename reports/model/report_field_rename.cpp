// A renamed field as a report prints it: a box or table cell whose text is "[name]"
// prints that field of the report's table, and one marked as an expression computes its
// text as a formula on that table. A box or cell whose text is a picture's name prints
// that picture of the document's files folder.

#include "model/field_rename.h"
#include "model/formula_hook.h"
#include "reports/model/report_rect.h"
#include "reports/model/report_rgn.h"
#include "reports/model/reporter_data.h"
#include "reports/model/table_cell.h"
#include "reports/model/table_frame.h"

namespace {

bool RenameInBox(CReportRect& box, const FieldRenames& renames, const COTableDef* table) {
  if (box.m_text.IsEmpty()) return false;
  if (box.m_expression != 0) {
    CString formula = RenameFieldsInFormula(box.m_text, table, renames);
    if (formula == box.m_text) return false;
    box.m_text = formula;
    return true;
  }
  CString name;
  if (!renames.Renames(table) || !BracketedName(box.m_text, &name)) return false;
  const CString* renamed = renames.NewNameOf(name);
  if (renamed == nullptr) return false;
  box.m_text = "[" + *renamed + "]";
  return true;
}

}  // namespace

BOOL CReporterData::RenameFields(const FieldRenames& renames, const COTableDef* table) {
  bool changed = false;
  for (const auto& band : GetBands()) {
    if (band == nullptr) continue;
    for (const auto& obj : band->GetObjects()) {
      if (auto* box = DynamicDowncast<CReportRect>(obj.get())) changed |= RenameInBox(*box, renames, table);
      if (auto* frame = DynamicDowncast<CTableFrame>(obj.get())) {
        for (const auto& cell : frame->GetCells()) {
          if (cell) changed |= RenameInBox(*cell, renames, table);
        }
      }
    }
  }
  return changed ? TRUE : FALSE;
}

void CReporterData::AddNamedFiles(std::vector<CString>& names) const {
  if (!m_backgroundPicture.IsEmpty()) names.push_back(m_backgroundPicture);
  auto add = [&names](const CReportRect& box) {
    if (!box.m_text.IsEmpty() && box.m_expression == 0 && !BracketedName(box.m_text, nullptr))
      names.push_back(box.m_text);
  };
  for (const auto& band : GetBands()) {
    if (band == nullptr) continue;
    for (const auto& obj : band->GetObjects()) {
      if (const auto* box = DynamicDowncast<CReportRect>(obj.get())) add(*box);
      if (const auto* frame = DynamicDowncast<CTableFrame>(obj.get())) {
        for (const auto& cell : frame->GetCells()) {
          if (cell) add(*cell);
        }
      }
    }
  }
}
