/*
 * Forwards formula calls through two file-local pointers: the setters fill them, and each Call
 * function tests its own pointer before using it.
 */
#include "formula/table_services.h"

#include "model/table_def.h"

namespace {
// Constant-initialised before any dynamic initialiser runs, so a function installed from another
// file's static constructor is not reset to null afterwards.
RelatedCellFunction g_relatedCell = nullptr;
PivotTableFunction g_pivotTable = nullptr;
}  // namespace

// A later call replaces the earlier function; null uninstalls it.
void SetRelatedCellFunction(RelatedCellFunction function) { g_relatedCell = function; }
void SetPivotTableFunction(PivotTableFunction function) { g_pivotTable = function; }
bool HasTableServices() { return g_relatedCell != nullptr && g_pivotTable != nullptr; }

int CallGetRelatedCell(const CString& currentColumn, int row, COTableDef* source, COTableDef* target,
                       const CString& targetColumn, FieldValue* out) {
  // Row 0 is a real row, so "none" must be -1.
  return g_relatedCell ? g_relatedCell(currentColumn, row, source, target, targetColumn, out) : -1;
}

std::unique_ptr<COTableDef> CallBuildPivotTable(COTableDef* source, const CString& rowField,
                                                const CString& columnField, const CString& valueField) {
  return g_pivotTable ? g_pivotTable(source, rowField, columnField, valueField) : nullptr;
}
