// The view's commands that build tables from others (pivot, the set operations, the
// cascade) and that move or delete a scope of rows (transfer data, conditional delete).

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "formula/db_expression.h"
#include "grid/long_operation.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "tabletools/condition_delete_dlg.h"
#include "tabletools/ops/append_rows.h"
#include "tabletools/ops/cascade_table.h"
#include "tabletools/ops/pivot_table.h"
#include "tabletools/ops/row_scopes.h"
#include "tabletools/ops/table_algebra.h"
#include "tabletools/ops/table_copy.h"
#include "tabletools/pivot_table_dlg.h"
#include "tabletools/projection_dlg.h"
#include "tabletools/table_arithmetic_dlg.h"
#include "tabletools/transfer_data_dlg.h"
#include "tabletools/two_table_dlg.h"
#include "tableview/grid_view.h"

namespace {

// Runs each command in the same order: a modal dialog collects the input, checks on rights and
// input follow, and only then does an engine from tabletools/ops do the work. The table-building
// commands own their result through a unique_ptr, return FALSE when cancelled or without a result,
// and otherwise move it into AddNewTable. The two row commands share the scope numbers,
// ScopeQuestion, Confirm and ScopeConditionUsable, so a scope is validated and confirmed before a
// row is touched. Transfer writes the target first and deletes from the source last.
constexpr UINT IDS_PIVOT_NOT_NUMBER = 34017;
constexpr UINT IDS_PIVOT_FAILED = 34018;
constexpr UINT IDS_NO_UNION_RIGHT = 34020;
// The four names for two-table results are Format patterns filled with both table names in dialog
// order; IDS_PROJECTION_NAME is filled with one name. A changed text has to keep matching its
// arguments.
constexpr UINT IDS_UNION_NAME = 34021;
constexpr UINT IDS_NO_INTERSECT_RIGHT = 34022;
constexpr UINT IDS_INTERSECT_NAME = 34023;
constexpr UINT IDS_NO_DIFFERENCE_RIGHT = 34024;
constexpr UINT IDS_DIFFERENCE_NAME = 34025;
constexpr UINT IDS_NO_PROJECTION_RIGHT = 34026;
constexpr UINT IDS_PROJECTION_NAME = 34027;
constexpr UINT IDS_NO_CARTESIAN_RIGHT = 34028;
constexpr UINT IDS_CARTESIAN_NAME = 34029;
constexpr UINT IDS_CARTESIAN_TOO_LARGE = 34990;
constexpr UINT IDS_NO_CASCADE_RIGHT = 34031;
constexpr UINT IDS_NO_TRANSFER_RIGHT = 34036;
// OnTransferData adds 1, 2 and 3 to this id, so the four texts must stay consecutive and in this
// order.
constexpr UINT IDS_TRANSFER_ALL = 34037;  // 34037 .. 34040: all, selected, summary, condition
constexpr UINT IDS_NO_TARGET = 34041;
constexpr UINT IDS_TRANSFER_FAILED = 34042;
constexpr UINT IDS_TRANSFER_DONE = 34043;
// Used with offsets as well: +1 is the selected rows, +2 the condition. There is no text for
// summary rows, so the offsets differ from those of IDS_TRANSFER_ALL.
constexpr UINT IDS_DELETE_TRANSFERRED_ALL = 34044;  // 34044 .. 34046: all, selected, condition
constexpr UINT IDS_DELETE_SELECTED = 34003;
constexpr UINT IDS_DELETE_ALL = 34047;
constexpr UINT IDS_DELETE_CONDITION = 34048;
constexpr UINT IDS_NO_DELETE_ROW_RIGHT = 33867;
// The field type OnPivotTable demands of the value field; any other type is refused before the
// build starts.
constexpr int kPivotValueType = 7;
constexpr UINT IDS_PIVOT_RUNNING = 34985;             // 正在生成透视表......
constexpr UINT IDS_SET_OPERATION_RUNNING = 34986;     // 正在进行集合运算......
constexpr UINT IDS_CASCADE_RUNNING = 40861;           // 正在进行层叠运算......
constexpr UINT IDS_CONDITION_DELETE_RUNNING = 40862;  // 正在按条件删除行......

// The question `id`, its %s filled with the condition; TRUE on Yes.
BOOL Confirm(UINT id, const CString& condition) {
  CString text = LoadResString(id);
  // The pattern is loaded a second time because text receives the result and must not be its own
  // pattern. The condition is passed as an argument, so a percent sign typed in it is shown as it
  // stands. A question without %s is shown unformatted.
  if (text.Find("%s") >= 0) text.Format(LoadResString(id).GetString(), condition.GetString());
  return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The question of a scope among 0 all, 1 selected and 4 condition (2: summary rows, for
// transfers only); 0 for a scope it has none for.
UINT ScopeQuestion(int scope, UINT all, UINT selected, UINT summary, UINT condition) {
  // Callers treat 0 as "stop without asking", so passing 0 for a scope also bars that scope. With
  // the transfer ids, scope 4 gives 34037 + 3 = 34040; in OnConditionDelete scope 2 gives 0 and
  // the command ends.
  switch (scope) {
    case kScopeAllRows: return all;
    case kScopeListedRows: return selected;
    case kScopeSummaryRows: return summary;
    case kScopeConditionRows: return condition;
    default: return 0;
  }
}

}  // namespace

// Returns FALSE for a missing table, a closed dialog, a wrong value field, a cancelled run and a
// failed build alike; only the wrong field and the failed build show a message here.
BOOL CGridView::OnPivotTable() {
  CODatabase* db = GetDatabase();
  COTableDef* table = m_pGrid != nullptr ? m_pGrid->GetTableDef() : nullptr;
  if (db == nullptr || table == nullptr) return FALSE;
  CPivotTableDlg dlg(this);
  dlg.m_pTable = table;
  if (dlg.DoModal() != IDOK) return FALSE;
  if (table->GetFieldType(dlg.m_valueField) != kPivotValueType) {
    AfxMessageBox(IDS_PIVOT_NOT_NUMBER);
    return FALSE;
  }
  // Declared outside the block so that the result outlives the wait cursor and the progress
  // display, which both end before a message box or AddNewTable runs.
  std::unique_ptr<COTableDef> pivot;
  {
    CWaitCursor wait;
    CLongOperation operation(this, LoadResString(IDS_PIVOT_RUNNING));
    pivot = BuildPivotTable(table, dlg.m_rowField, dlg.m_columnField, dlg.m_valueField, operation.Progress());
    // A cancelled run makes nothing and says nothing.
    if (operation.WasCancelled()) return FALSE;
  }
  if (pivot == nullptr) {
    AfxMessageBox(IDS_PIVOT_FAILED);
    return FALSE;
  }
  return AddNewTable(std::move(pivot));
}

// The common body of union, intersection, difference and product. Dialog must offer m_pDatabase,
// m_table1, m_table2 and m_resultName; Engine takes both tables and the progress and returns an
// owned table or null. Refuse is either nullptr or a callable that returns TRUE to stop, in which
// case it has to tell the user itself, since this function then returns FALSE silently.
template <class Dialog, class Engine, class Refuse>
BOOL CGridView::RunTwoTableOperation(UINT refusal, UINT defaultName, Engine engine, Refuse refuse) {
  CODatabase* db = GetDatabase();
  if (db == nullptr) return FALSE;
  Dialog dlg(this);
  dlg.m_pDatabase = db;
  if (dlg.DoModal() != IDOK) return FALSE;
  if (dlg.m_table1.IsEmpty() || dlg.m_table2.IsEmpty()) return FALSE;
  COTableDef* first = db->FindTable(dlg.m_table1);
  COTableDef* second = db->FindTable(dlg.m_table2);
  if (first == nullptr || second == nullptr) return FALSE;
  // The result copies data out of both tables, so the right to view is needed on each; one message
  // serves for either.
  if (!first->CanView(CString()) || !second->CanView(CString())) {
    AfxMessageBox(refusal);
    return FALSE;
  }
  CString name = dlg.m_resultName;
  if (name.IsEmpty()) {
    name.Format(LoadResString(defaultName).GetString(), dlg.m_table1.GetString(), dlg.m_table2.GetString());
  }
  // Decided at compile time: a nullptr cannot be called, so without if constexpr the operations
  // that pass no refusal would not compile.
  if constexpr (!std::is_same_v<Refuse, std::nullptr_t>) {
    if (refuse(first, second)) return FALSE;
  }
  std::unique_ptr<COTableDef> result;
  {
    CWaitCursor wait;
    CLongOperation operation(this, LoadResString(IDS_SET_OPERATION_RUNNING));
    result = engine(first, second, operation.Progress());
    // Tested before the null check and before the naming, so whatever a cancelled engine returned
    // is dropped here.
    if (operation.WasCancelled()) return FALSE;
  }
  if (result == nullptr) return FALSE;
  result->SetTableName(name);
  return AddNewTable(std::move(result));
}

BOOL CGridView::OnUnion() {
  return RunTwoTableOperation<CUnionDlg>(
      IDS_NO_UNION_RIGHT, IDS_UNION_NAME,
      [](COTableDef* a, COTableDef* b, const OpsProgress& progress) { return UnionTables(a, b, progress); });
}

BOOL CGridView::OnIntersection() {
  return RunTwoTableOperation<CIntersectDlg>(IDS_NO_INTERSECT_RIGHT, IDS_INTERSECT_NAME,
                                             [](COTableDef* a, COTableDef* b, const OpsProgress& progress) {
                                               return IntersectTables(a, b, progress);
                                             });
}

BOOL CGridView::OnDifference() {
  return RunTwoTableOperation<CDifferenceDlg>(IDS_NO_DIFFERENCE_RIGHT, IDS_DIFFERENCE_NAME,
                                              [](COTableDef* a, COTableDef* b, const OpsProgress& progress) {
                                                return SubtractTables(a, b, progress);
                                              });
}

BOOL CGridView::OnCartesianProduct() {
  return RunTwoTableOperation<CCartesianDlg>(
      IDS_NO_CARTESIAN_RIGHT, IDS_CARTESIAN_NAME,
      [](COTableDef* a, COTableDef* b, const OpsProgress& progress) {
        return CartesianTables(a, b, progress);
      },
      [](COTableDef* a, COTableDef* b) -> BOOL {
        // A product past what memory holds is refused before it is built, saying why.
        if (!IsCartesianTooLarge(a, b)) return FALSE;
        CString rows;
        // The cast comes before the multiplication so that the product is computed in 64 bits:
        // 100000 rows by 100000 rows is 10000000000, which does not fit in 32 bits.
        rows.Format("%lld", static_cast<long long>(a->GetRowCount(TRUE)) * b->GetRowCount(TRUE));
        CString text;
        text.Format(LoadResString(IDS_CARTESIAN_TOO_LARGE).GetString(), rows.GetString());
        AfxMessageBox(text);
        return TRUE;
      });
}

BOOL CGridView::OnProjection() {
  if (GetDatabase() == nullptr) return FALSE;
  // Projection asks for the right to design the table, where the two-table operations ask only for
  // the right to view.
  COTableDef* table = TableWithRight(&COTableDef::CanDesign, IDS_NO_PROJECTION_RIGHT);
  if (table == nullptr) return FALSE;
  CProjectionDlg dlg(this);
  for (int i = 0; i < table->GetFieldCount(); ++i) {
    // Fields the user may not read are left out of the dialog, so they cannot reach the new table
    // either.
    if (!table->CanUserReadField(table->GetFieldName(i))) continue;
    dlg.m_columns.push_back(table->GetFieldName(i));
    // m_flags runs parallel to m_columns, and 1 means chosen, so every offered field starts out
    // chosen. Both vectors must grow together.
    dlg.m_flags.push_back(1);
  }
  dlg.m_name.Format(LoadResString(IDS_PROJECTION_NAME).GetString(), table->GetName().GetString());
  if (dlg.DoModal() != IDOK) return FALSE;
  CStringArray fields;
  // Both sizes bound the loop, so a column without a flag counts as not chosen instead of being
  // read past the end.
  for (size_t i = 0; i < dlg.m_columns.size() && i < dlg.m_flags.size(); ++i) {
    if (dlg.m_flags[i] != 0) fields.push_back(dlg.m_columns[i]);
  }
  if (fields.empty()) return FALSE;
  std::unique_ptr<COTableDef> result;
  {
    CWaitCursor wait;
    CLongOperation operation(this, LoadResString(IDS_SET_OPERATION_RUNNING));
    result = ProjectTable(table, &fields, operation.Progress());
    if (operation.WasCancelled()) return FALSE;
    // A projection holds each combination of values once.
    if (result != nullptr) result->DeleteDuplicateRows();
  }
  if (result == nullptr) return FALSE;
  result->SetTableName(dlg.m_name);
  return AddNewTable(std::move(result));
}

// Works only on two tables that are already related, because the key field is read out of their
// relation. Unrelated tables end the command without a message.
BOOL CGridView::OnCascade() {
  CODatabase* db = GetDatabase();
  if (db == nullptr) return FALSE;
  CTableArithmeticDlg dlg(this);
  dlg.m_pDatabase = db;
  if (dlg.DoModal() != IDOK) return FALSE;
  COTableDef* first = db->FindTable(dlg.m_table1);
  COTableDef* second = db->FindTable(dlg.m_table2);
  if (first == nullptr || second == nullptr) return FALSE;
  if (!first->CanView(CString()) || !second->CanView(CString())) {
    AfxMessageBox(IDS_NO_CASCADE_RIGHT);
    return FALSE;
  }
  CStringArray relations;
  if (!db->AreTablesRelated(dlg.m_table1, dlg.m_table2, &relations, FALSE) || relations.empty()) return FALSE;
  // The key is the field of the first relation's first end, whichever table that names.
  const CString& relation = relations[0];
  // Only the text before the bar is used, and within it the part after the at sign. For
  // "Orders@No|Items@OrderNo" bar is 9, end is "Orders@No", at is 6 and key becomes "No". A
  // relation lacking either sign ends the command.
  const int bar = relation.Find('|');
  if (bar < 0) return FALSE;
  const CString end = relation.Left(bar);
  const int at = end.Find('@');
  if (at < 0) return FALSE;
  const CString key = end.Mid(at + 1);
  std::unique_ptr<COTableDef> result;
  {
    CWaitCursor wait;
    CLongOperation operation(this, LoadResString(IDS_CASCADE_RUNNING));
    result = BuildCascadeTable(first, second, &dlg.m_fields, key, dlg.m_operation, operation.Progress());
    if (operation.WasCancelled()) return FALSE;
  }
  if (result == nullptr) return FALSE;
  result->SetTableName(dlg.m_newTableName);
  return AddNewTable(std::move(result));
}

// Works in stages: copy the chosen rows into a temporary table, append that to the target, work
// out which rows arrived, and then, if the user agrees, delete those from the source. Returning at
// any point before the deletion leaves the source rows in place, so the worst outcome of an early
// return is a row present in both tables.
void CGridView::OnTransferData() {
  CODatabase* db = GetDatabase();
  if (db == nullptr || m_pGrid == nullptr) return;
  COTableDef* source = TableWithRight(&COTableDef::CanModify, IDS_NO_TRANSFER_RIGHT);
  if (source == nullptr) return;
  CTransferDataDlg dlg(this);
  dlg.m_pDatabase = db;
  dlg.m_pSource = source;
  if (dlg.DoModal() != IDOK) return;
  // A table he may not open is no target to him, even named past the dialog's list.
  COTableDef* target = db->FindTableToRead(dlg.m_targetName);
  if (target == nullptr) {
    AfxMessageBox(IDS_NO_TARGET);
    return;
  }
  // The target needs its own check, since TableWithRight above covered only the source.
  if (!target->CanModify(CString())) {
    AfxMessageBox(IDS_NO_TRANSFER_RIGHT);
    return;
  }
  const int scope = dlg.m_scope;
  if (!ScopeConditionUsable(source, scope, dlg.m_condition)) return;
  const UINT question = ScopeQuestion(scope, IDS_TRANSFER_ALL, IDS_TRANSFER_ALL + 1, IDS_TRANSFER_ALL + 2,
                                      IDS_TRANSFER_ALL + 3);
  if (question == 0 || !Confirm(question, dlg.m_condition)) return;
  std::vector<UINT> rows;
  if (scope == kScopeListedRows && !GetSelectedRecords(rows)) return;
  // The dialog may still hold a condition while another scope is chosen; only the condition scope
  // passes it on.
  const CString condition = scope == kScopeConditionRows ? dlg.m_condition : CString();
  std::unique_ptr<COTableDef> moved;
  std::vector<int> extracted;  // the source row of each row moved
  {
    CWaitCursor wait;
    // The k-th entry of extracted belongs to row k of moved. The later matching of source and
    // target rows rests on this shared numbering.
    moved = ExtractTableRows(source, scope, dlg.m_includeHidden, condition,
                             scope == kScopeListedRows ? &rows : nullptr, &dlg.m_fields, &extracted);
  }
  if (moved == nullptr) return;
  SetModified(TRUE);
  // Taken before the append, so that a differing count afterwards tells AnnounceTableChange that
  // the target's fields changed too.
  const size_t targetFields = target->m_fields.size();
  int appended = 0;
  std::vector<int> written;  // the target row holding each row moved, read back
  {
    CWaitCursor wait;
    appended = AppendTableRows(target, moved.get(), TRUE, &written);
  }
  // Refused and told (-1): nothing was written.
  if (appended <= 0) {
    if (appended == 0) AfxMessageBox(IDS_TRANSFER_FAILED);
    return;
  }
  AnnounceTableChange(target, target->m_fields.size() != targetFields);
  // Only the rows the target holds as they were moved may leave the source: a row the
  // target did not take, or holds otherwise once read back, stays where it was.
  std::vector<std::pair<int, int>> kept;  // row moved, source row
  // Pairs the two lists by row moved. With extracted {4, 7, 9} and written {20, -1, 21}, kept
  // becomes (0, 4) and (2, 9), and source row 7 is never offered for deletion.
  for (std::size_t k = 0; k < written.size() && k < extracted.size(); ++k) {
    if (written[k] >= 0 && extracted[k] >= 0) kept.emplace_back(static_cast<int>(k), extracted[k]);
  }
  if (kept.empty() && !extracted.empty() && scope != kScopeSummaryRows) {
    AfxMessageBox(IDS_TRANSFER_FAILED);
    return;
  }
  if (AfxMessageBox(IDS_TRANSFER_DONE, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // Asked separately because the transfer itself needed only the right to modify the source;
  // without the right to delete, the appended rows remain in the target.
  if (!source->CanDeleteRows(CString())) {
    AfxMessageBox(IDS_NO_DELETE_ROW_RIGHT);
    return;
  }
  // Summary rows are computed, not stored: there is nothing to delete.
  if (scope == kScopeSummaryRows) return;
  const UINT deletion = ScopeQuestion(scope, IDS_DELETE_TRANSFERRED_ALL, IDS_DELETE_TRANSFERRED_ALL + 1, 0,
                                      IDS_DELETE_TRANSFERRED_ALL + 2);
  if (deletion == 0 || !Confirm(deletion, dlg.m_condition)) return;
  // The rows moved, each still holding what it gave (the questions ran an event loop).
  const CStringArray names = TableFieldNames(moved.get());
  CDWordArray deleted;
  for (const auto& [row, from] : kept) {
    // The bounds test must come first, since the source may have become shorter than the
    // remembered number. A row whose values no longer match is skipped, not deleted.
    if (from < source->GetRowCount(FALSE) && RowHoldsValuesOf(source, from, moved.get(), row, names))
      deleted.push_back(static_cast<DWORD>(from));
  }
  moved.reset();
  // Extraction need not have listed the rows in ascending order. Going from the end matters: with
  // rows 4 and 9, removing 4 first would turn 9 into 8.
  std::sort(deleted.begin(), deleted.end());
  ClearUndo();
  if (!deleted.empty()) {
    CWaitCursor wait;
    // From the last: each number is still the row's own when its turn comes.
    source->DeleteRows(&deleted);
  }
  m_pGrid->RefreshGrid();
  AnnounceTableChange(source, FALSE);
}

BOOL CGridView::ScopeConditionUsable(COTableDef* table, int scope, const CString& condition) {
  // For the other scopes the condition is not looked at, so leftover text in the dialog cannot
  // block them.
  return scope != kScopeConditionRows || CheckFilterCondition(table, condition);
}

// Deletes the chosen scope from the shown table. The target of the deletion is fixed by
// TableWithRight before the dialog opens, and the refresh, the modified mark and the announcement
// follow only when DeleteRowsByScope reports success.
void CGridView::OnConditionDelete() {
  COTableDef* table = TableWithRight(&COTableDef::CanDeleteRows, IDS_NO_DELETE_ROW_RIGHT);
  if (table == nullptr) return;
  CConditionDeleteDlg dlg(this);
  dlg.m_pTable = table;
  dlg.m_pDatabase = table->GetDatabase();
  if (dlg.DoModal() != IDOK) return;
  const int scope = dlg.m_scope;
  // A condition no row can be tested with would delete nothing, and say nothing.
  if (!ScopeConditionUsable(table, scope, dlg.m_condition)) return;
  const UINT question = ScopeQuestion(scope, IDS_DELETE_ALL, IDS_DELETE_SELECTED, 0, IDS_DELETE_CONDITION);
  if (question == 0 || !Confirm(question, dlg.m_condition)) return;
  std::vector<UINT> rows;
  ClearUndo();
  if (scope == kScopeListedRows && !GetSelectedRecords(rows)) return;
  {
    // Judging the condition on a large table takes seconds: shown, and stoppable while
    // nothing is deleted yet.
    CWaitCursor wait;
    CLongOperation operation(this, LoadResString(IDS_CONDITION_DELETE_RUNNING));
    // The condition and the row list are passed only for their own scope, otherwise as an empty
    // string and null. A false result, as from a stopped run, leaves the command before the
    // document is marked as modified.
    if (!DeleteRowsByScope(table, scope, dlg.m_includeHidden,
                           scope == kScopeConditionRows ? dlg.m_condition : CString(),
                           scope == kScopeListedRows ? &rows : nullptr, operation.Progress()))
      return;
  }
  m_pGrid->RefreshGrid();
  SetModified(TRUE);
  AnnounceTableChange(table, FALSE);
}
