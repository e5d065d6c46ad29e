// The write gate: every write of a table that a formula or a dialog can reach asks it
// first (the list in table_writes.h), so the current user's table rights, column rights
// and barred rows hold whichever road the write came by. Closed by default: a road that
// never asked its own question is refused here all the same.

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/cell.h"
#include "model/database.h"
#include "model/definitions.h"
#include "model/field.h"
#include "model/formula_hook.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/lifted_rights.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {

constexpr UINT IDS_NO_MODIFY = 34355;        // 你无权修改数据！
constexpr UINT IDS_NO_DELETE_ROWS = 33867;   // 你无权删除记录。
constexpr UINT IDS_NO_DESIGN = 34007;        // 你无权进行数据表设计。
constexpr UINT IDS_FORMULA_ERROR = 59394;    // 公式有误！

thread_local int g_asTable = 0;

// A wait writes as the user: the open scopes writing as the table go aside until it ends.
const LiftedRule kWritingAsTable{[]() -> std::function<void()> {
  const int open = std::exchange(g_asTable, 0);
  return [open] { g_asTable = open; };
}};

// What has been told: per formula operation, or per outermost CWriteRefusals scope.
struct Told {
  int scopes = 0;
  unsigned operation = 0;
  std::set<std::string> texts;
};
thread_local Told g_told;

void Tell(const CString& text) {
  const unsigned operation = FormulaOperationId();
  // A refusal inside work a table does for itself (a cascade) is told once it is done.
  if (g_told.scopes == 0 && operation == 0) {
    TellAfterLiftedRights(text, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (g_told.scopes == 0 && operation != g_told.operation) {
    g_told.operation = operation;
    g_told.texts.clear();
  }
  if (g_told.texts.insert(text.str()).second) TellAfterLiftedRights(text, MB_OK | MB_ICONEXCLAMATION);
}

bool HasRight(COTableDef* table, TableRight right) {
  switch (right) {
    case TableRight::modify: return table->CanModify(CString()) != FALSE;
    case TableRight::deleteRows: return table->CanDeleteRows(CString()) != FALSE;
    case TableRight::design: return table->CanDesign(CString()) != FALSE;
  }
  return false;
}

UINT RefusalOf(TableRight right) {
  switch (right) {
    case TableRight::modify: return IDS_NO_MODIFY;
    case TableRight::deleteRows: return IDS_NO_DELETE_ROWS;
    case TableRight::design: return IDS_NO_DESIGN;
  }
  return IDS_NO_MODIFY;
}

}  // namespace

void TellWriteRefusal(const CString& text) { Tell(text); }

CWritesAsTable::CWritesAsTable() : m_lifted(kWritingAsTable) { ++g_asTable; }
CWritesAsTable::~CWritesAsTable() { --g_asTable; }
bool CWritesAsTable::IsOpen() { return g_asTable > 0; }

CWriteRefusals::CWriteRefusals() {
  if (g_told.scopes++ == 0) g_told.texts.clear();
}
CWriteRefusals::~CWriteRefusals() {
  if (--g_told.scopes == 0) {
    g_told.texts.clear();
    g_told.operation = 0;
  }
}

COTableDef* COTableDef::RightsTable() { return const_cast<COTableDef*>(std::as_const(*this).RightsTable()); }

const COTableDef* COTableDef::RightsTable() const {
  const COTableDef* table = this;
  // Bounded as GetDatabase is: a chain of parents looping back ends.
  for (int depth = 0; !table->m_owner && table->m_parentTable && depth < CArchive::kMaxDepth * 4; ++depth)
    table = table->m_parentTable;
  return table;
}

bool COTableDef::FindHoldingCell(COField*& field, int& row) const {
  const COTableDef* parent = m_parentTable;
  if (!parent) return false;
  // A pending table is checked as the cell's: what is written into it becomes the cell's.
  auto holds = [this](COField* column, int r) {
    const COCell* cell = column->GetSubTableCell(r);
    return cell && cell->HoldsTable(this);
  };
  for (const auto& column : parent->m_fields) {
    if (!column || column->GetType() != kFieldSubTable) continue;
    if (m_holdingRowHint >= 0 && m_holdingRowHint < column->GetValueCount() && holds(column.get(), m_holdingRowHint)) {
      field = column.get();
      row = m_holdingRowHint;
      return true;
    }
  }
  for (const auto& column : parent->m_fields) {
    if (!column || column->GetType() != kFieldSubTable) continue;
    for (int r = 0; r < column->GetValueCount(); ++r) {
      if (!holds(column.get(), r)) continue;
      m_holdingRowHint = r;
      field = column.get();
      row = r;
      return true;
    }
  }
  return false;
}

bool COTableDef::CheckWrite(TableWrite write, const COField* field, int row, UINT* refusal) {
  if (g_asTable > 0) return true;
  CODatabase* database = GetDatabase();
  if (!database) return true;
  const TableWriteInfo& info = TableWriteOf(write);
  *refusal = RefusalOf(info.right);
  // A definition evaluated to read or to judge writes nothing, whoever stored it; and no
  // one is told, since nobody asked for the write.
  if (DefinitionReadsOnly()) {
    *refusal = 0;
    return false;
  }
  // The administrator passes, but for a name among those barred from deleting rows,
  // which CanDeleteRows asks before anything else.
  const bool administrator = database->IsCurrentUserAdministrator() != FALSE;
  if (administrator && info.right != TableRight::deleteRows) return true;
  COTableDef* top = RightsTable();
  if (!HasRight(top, info.right)) return false;
  if (administrator) return true;
  // From the sub-table up to the table of the database: at each level the column and
  // row named, then the cell holding that level.
  COTableDef* table = this;
  const COField* column = field;
  int at = row;
  const bool whole = info.reach == WriteReach::whole;
  const bool structure = info.reach == WriteReach::structure;
  for (int depth = 0; table && depth < CArchive::kMaxDepth * 4; ++depth) {
    if (column && !table->CanUserWriteField(column)) {
      *refusal = IDS_NO_MODIFY;
      return false;
    }
    // As the setters ask: a write alone never applies the formula again, so a loop of
    // writes does not apply it once per write.
    if (at >= 0) {
      if (table->IsRowBarredForWrite(at)) {
        *refusal = IDS_NO_MODIFY;
        return false;
      }
    }
    if (whole && table == this) {
      // What replaces the whole table would take the rows and columns he may not touch.
      UpdateBarredRows();
      bool every = !HasBarredRows();
      for (const auto& f : m_fields) every = every && (!f || CanUserWriteField(f.get()));
      if (!every) return false;
    }
    if (structure && table == this) {
      // The change reaches the column's cell in every row, the barred ones too: made
      // there, it would empty or drop what he may not see (and could unbar it).
      UpdateBarredRows();
      if (HasBarredRows()) return false;
    }
    if (table == top) break;
    COField* holding = nullptr;
    int holdingRow = -1;
    if (!table->FindHoldingCell(holding, holdingRow)) {
      // A sub-table no cell holds (a template or a copy) is checked by the column
      // holding it in the operation that reaches it.
      column = nullptr;
      at = -1;
    } else {
      column = holding;
      at = holdingRow;
    }
    table = table->m_parentTable;
  }
  return true;
}

bool COTableDef::WouldAllowWrite(TableWrite write, const COField* field, int row) {
  UINT refusal = 0;
  return CheckWrite(write, field, row, &refusal);
}

void COTableDef::KeepPendingTables() {
  COTableDef* table = this;
  for (int depth = 0; table && depth < CArchive::kMaxDepth * 4; ++depth) {
    if (table->m_pendingInCell) {
      COField* holding = nullptr;
      int row = -1;
      if (table->FindHoldingCell(holding, row)) {
        if (COCell* cell = holding->GetSubTableCell(row)) cell->KeepPendingTable();
      }
      table->m_pendingInCell = false;
    }
    table = table->m_parentTable;
  }
}

bool COTableDef::MayWrite(TableWrite write, const COField* field, int row) {
  UINT refusal = 0;
  if (CheckWrite(write, field, row, &refusal)) {
    // What the user writes into a sub-table shown for an empty cell makes it the cell's;
    // what a table computes as itself (CWritesAsTable) while it is shown does not.
    if (!CWritesAsTable::IsOpen()) KeepPendingTables();
    return true;
  }
  if (refusal != 0) Tell(LoadResString(refusal));
  return false;
}

bool COTableDef::MayStoreFormula(TableWrite write, const COField* field, int row, const CString& formula) {
  if (!MayWrite(write, field, row)) return false;
  if (formula.IsEmpty() || g_asTable > 0) return true;
  CODatabase* database = GetDatabase();
  if (!database || database->IsCurrentUserAdministrator()) return true;
  const CString hidden = FindHiddenNameInFormula(this, formula);
  if (!hidden.IsEmpty()) {
    Tell(LoadResString(IDS_FORMULA_ERROR) + "\n[" + hidden + "]");
    return false;
  }
  // A name the formula computes is known only when it runs, maybe as the table (whose
  // eyes a column formula, a default value or a validation rule has, and whose stored
  // results any later session shows him): while a column of the table is hidden from
  // him, he stores no such name. A cell formula always reads as its user.
  if (write == TableWrite::CellFormula || !HidesColumnFromUser()) return true;
  const CString computed = FindComputedNameInFormula(this, formula);
  if (computed.IsEmpty()) return true;
  Tell(LoadResString(IDS_FORMULA_ERROR) + "\n" + computed);
  return false;
}

bool COTableDef::HidesColumnFromUser() const {
  const CODatabase* database = GetDatabase();
  const CUser* user = database ? database->FindUser(database->m_currentUser) : nullptr;
  if (!user) return false;
  // By his few rights rather than by every column of a wide table.
  const CString prefix = m_name + "@";
  bool hides = false;
  user->m_columnRights.ForEach([&](const CString& key, const CString& right) {
    if (!hides && right == kRightStarHide && key.Left(prefix.GetLength()) == prefix)
      hides = FindField(key.Mid(prefix.GetLength())) != nullptr;
  });
  return hides;
}

std::vector<COTableDef::FollowingSubTable> COTableDef::SubTablesFollowing(COField* field, COTableDef* shown,
                                                                           const CString& column,
                                                                           bool makeMissing) {
  std::vector<FollowingSubTable> out;
  if (!field || field->GetType() != kFieldSubTable || !MayWrite(TableWrite::SubTableSiblings, field)) return out;
  if (shown && !column.IsEmpty()) {
    const COField* own = shown->FindField(column);
    if (own && !shown->MayWrite(TableWrite::SubTableSiblings, own)) return out;
  }
  const int rows = GetRowCount(TRUE);
  UpdateBarredRows();
  for (int row = 0; row < rows; ++row) {
    // A barred row's sub-table is none of the user's. Without `makeMissing` a change
    // to follow makes no sub-table.
    if (IsRowBarred(row)) continue;
    if (!makeMissing && field->PeekSubTable(row) == nullptr) continue;
    COTableDef* table = field->GetSubTable(row, FALSE);
    if (table == nullptr || table == shown) continue;
    // What follows into it is written into it: a made one is the cell's.
    if (makeMissing) {
      if (COCell* cell = field->GetSubTableCell(row)) cell->KeepPendingTable();
    }
    if (!column.IsEmpty()) {
      const COField* same = table->FindField(column);
      if (same && !table->WouldAllowWrite(TableWrite::SubTableSiblings, same)) continue;
    }
    out.push_back({table, row});
  }
  if (WouldAllowWrite(TableWrite::FieldList)) {
    if (!field->m_subTableTemplate) field->m_subTableTemplate = std::make_unique<COTableDef>(CString());
    out.push_back({field->m_subTableTemplate.get(), -1});
  }
  return out;
}

BOOL COTableDef::StoreDesignFormula(TableWrite write, CString& slot, const CString& formula) {
  if (slot == formula) return TRUE;
  if (!MayStoreFormula(write, nullptr, -1, formula)) return FALSE;
  slot = formula;
  return TRUE;
}
