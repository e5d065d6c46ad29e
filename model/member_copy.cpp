#include "model/member_copy.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "model/cell.h"
#include "model/database.h"
#include "model/definitions.h"
#include "model/field.h"
#include "model/formula_hook.h"
#include "model/row_info.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/archive.h"

namespace {

// The fields of `table` hidden from the current user, by index.
std::vector<int> HiddenFields(COTableDef* table) {
  std::vector<int> hidden;
  for (int i = 0; i < table->GetFieldCount(); ++i) {
    const COField* field = table->GetField(i);
    if (field && !table->CanUserReadField(field)) hidden.push_back(i);
  }
  return hidden;
}

// Whether the sub-table template `table` holds rows, itself or in the templates of its
// sub-table columns: a template is made from the first sub-table a column was given, with
// its rows, and a row without a sub-table reads as a copy of it.
bool TemplateHoldsRows(const COTableDef& table, int depth) {
  if (depth > CArchive::kMaxDepth) return false;
  if (const_cast<COTableDef&>(table).GetRowCount(FALSE) > 0) return true;
  for (const auto& field : table.m_fields) {
    if (field && field->m_subTableTemplate && TemplateHoldsRows(*field->m_subTableTemplate, depth + 1))
      return true;
  }
  return false;
}

// The design of the template `table` without a row, level by level down.
std::unique_ptr<COTableDef> BareTemplate(const COTableDef& table, int depth) {
  auto bare = std::make_unique<COTableDef>(table.GetName());
  bare->CopyDefinitionFrom(&table);
  for (const auto& field : bare->m_fields) {
    if (field && field->m_subTableTemplate)
      field->m_subTableTemplate =
          depth < CArchive::kMaxDepth ? BareTemplate(*field->m_subTableTemplate, depth + 1) : nullptr;
  }
  return bare;
}

// A sub-table column of `copy` that carries no contents: each cell empty, as a row
// without a sub-table, and its template (the design it keeps) without rows.
void EmptySubTableCells(COField& field) {
  for (std::size_t row = 0; row < field.m_subTableCells.size(); ++row) {
    field.m_subTableCells[row] = std::make_unique<COCell>();
    field.SetCellText(static_cast<int>(row), CString());
  }
  if (field.m_subTableTemplate) field.m_subTableTemplate = BareTemplate(*field.m_subTableTemplate, 0);
}

// Whether the current user of `database` may see into the sub-table column `field` of
// `table`, a sub-table below the top level: his right on it does not hide it and its
// content-viewer lists let him.
bool MaySeeNestedContent(const CODatabase& database, const COTableDef& table, const COField& field) {
  if (ColumnRightOfUsers(database, table.GetName() + "@" + field.GetName()) == kRightStarHide) return false;
  return MayUsersViewContent(database, field);
}

// Whether the sub-table column `field` holds something: a cell a table or another value,
// or its template rows. A column that carries no contents holds nothing.
bool HoldsContents(const COField& field) {
  for (const auto& cell : field.m_subTableCells) {
    if (cell && cell->GetValue() != nullptr) return true;
  }
  return field.m_subTableTemplate && TemplateHoldsRows(*field.m_subTableTemplate, 0);
}

// Calls `refused` with each sub-table column of `table` (a sub-table, at `depth` below
// the top) whose contents are not the current user's, and goes down through the others.
// Stops, answering true, when `refused` answers true.
template <typename Refused>
bool WalkNestedContents(COTableDef& table, const CODatabase& database, int depth, const Refused& refused) {
  if (depth > CArchive::kMaxDepth) return false;
  for (const auto& field : table.m_fields) {
    if (!field || field->GetType() != kFieldSubTable) continue;
    if (!MaySeeNestedContent(database, table, *field)) {
      if (HoldsContents(*field) && refused(*field)) return true;
      continue;
    }
    for (int row = 0; row < static_cast<int>(field->m_subTableCells.size()); ++row) {
      COTableDef* sub = field->PeekSubTable(row);
      if (sub != nullptr && WalkNestedContents(*sub, database, depth + 1, refused)) return true;
    }
    // What a row without a sub-table would read.
    if (field->m_subTableTemplate &&
        WalkNestedContents(*field->m_subTableTemplate, database, depth + 1, refused))
      return true;
  }
  return false;
}

// Whether the current user may open `table`: a table when it lets him view it; a
// sub-table (in no database of its own) when he may see into the cell holding it, level
// by level up, and may open the table at the top.
bool Opens(COTableDef* table) {
  COTableDef* top = table;
  for (int depth = 0;
       top->m_owner == nullptr && top->m_parentTable != nullptr && depth < CArchive::kMaxDepth * 4; ++depth)
    top = top->m_parentTable;
  return table->MayViewContents() && top->CanView(CString());
}

// The rows of `table` the current user may not see: those its row-rights formula bars to
// him, and every row of a table he may not open.
std::vector<char> RowsNotHis(COTableDef* table) {
  std::vector<char> marks = table->BarredRowMarks();
  if (!Opens(table)) {
    marks.assign(static_cast<std::size_t>(table->GetRowCount(FALSE)), 1);
  }
  return marks;
}

// The copy of `table` without the barred rows and the `hidden` fields (see CloneForUser).
// Where a field is hidden, or with `computed`, the formula columns of the copy hold the
// values `table` computes for the current user now (a stored formula cell is only the
// last result, of whoever computed it, and may have read what he may not see); they
// keep their formulas unless a field is hidden, since a formula might read it. With
// `forSave` the copy is one to store (CloneRowsForSave: the query text and the refresh
// formulas too) and its cell formulas are treated as its column formulas are; where a
// field is hidden, the hidden fields' cell formulas go with them, the refresh formulas
// that name a hidden column go, and so does the query text, which might select it.
std::unique_ptr<COTableDef> WithoutBarredAndHidden(COTableDef* table, const std::vector<int>& hidden,
                                                   bool computed, bool forSave) {
  const std::vector<char> barred = RowsNotHis(table);
  std::unique_ptr<COTableDef> copy = forSave ? table->CloneRowsForSave(barred) : table->CloneRows(barred);
  if (!copy) return nullptr;
  if (hidden.empty() && !computed) return copy;
  std::vector<int> kept;
  for (int row = 0; row < static_cast<int>(barred.size()); ++row) {
    if (!barred[static_cast<std::size_t>(row)]) kept.push_back(row);
  }
  const int rows = std::min(static_cast<int>(kept.size()), copy->GetRowCount(FALSE));
  // The value `table` computes for the user now into the copy's cell of row `at`.
  auto store = [&](const CString& name, int at) {
    FieldValue value;
    if (!table->GetCellValue(name, kept[static_cast<std::size_t>(at)], &value, 0)) return;
    copy->ClearCell(name, at, 0);  // a locked-after-input cell takes it too
    copy->SetCellValueCopy(name, at, value, 0);
  };
  for (int i = 0; i < copy->GetFieldCount(); ++i) {
    COField* field = copy->GetField(i);
    if (!field || field->GetFormula().IsEmpty()) continue;
    const CString name = field->GetName();
    const CString formula = field->GetFormula();
    field->SetFormula(CString());
    for (int at = 0; at < rows; ++at) store(name, at);
    if (hidden.empty()) field->SetFormula(formula);
  }
  std::vector<CString> hiddenNames;
  for (int index : hidden) hiddenNames.push_back(table->GetFieldName(index));
  if (forSave) {
    for (int at = 0; at < rows; ++at) {
      CORowInfo* info = copy->GetRowInfo(at);
      if (!info || !info->HasCellFormulas()) continue;
      for (const CString& name : hiddenNames) info->SetAttribute(name, CString());
      std::vector<std::pair<CString, CString>> formulas;
      info->GetCellFormulas().ForEach(
          [&formulas](const CString& name, const CString& formula) { formulas.emplace_back(name, formula); });
      for (const auto& [name, formula] : formulas) {
        const CString author = info->GetFormulaAuthor(name);
        info->SetAttribute(name, CString());
        store(name, at);
        if (!hiddenNames.empty()) continue;
        info->SetAttribute(name, formula);
        info->SetFormulaAuthor(name, author);
      }
    }
    if (!hiddenNames.empty()) {
      copy->m_queryText.Empty();
      for (const auto& field : copy->m_fields) {
        if (!field) continue;
        CStringArray kept;
        for (const CString& formula : field->m_refreshFormulas) {
          if (FindHiddenNameInFormula(table, formula).IsEmpty()) kept.push_back(formula);
        }
        field->m_refreshFormulas = kept;
      }
    }
  }
  for (auto it = hidden.rbegin(); it != hidden.rend(); ++it)
    copy->m_fields.erase(copy->m_fields.begin() + *it);
  return copy;
}

// The copy of `table` for the current user: WithoutBarredAndHidden, whose formula columns
// may have stored sub-tables, then without the sub-table contents he may not see.
std::unique_ptr<COTableDef> Restricted(COTableDef* table, const std::vector<int>& hidden, bool computed,
                                       bool forSave) {
  std::unique_ptr<COTableDef> copy = WithoutBarredAndHidden(table, hidden, computed, forSave);
  if (copy) EmptyRefusedContents(*copy, *table);
  return copy;
}

}  // namespace

void EmptyRefusedContents(COTableDef& copy, const COTableDef& source) {
  const CODatabase* database = source.GetDatabase();
  for (const auto& field : copy.m_fields) {
    if (!field || field->GetType() != kFieldSubTable) continue;
    const COField* own = source.FindField(field->GetName());
    if (own == nullptr || !source.MayViewFieldContent(own)) {
      EmptySubTableCells(*field);
      continue;
    }
    if (database == nullptr) continue;
    const auto empty = [](COField& refused) {
      EmptySubTableCells(refused);
      return false;
    };
    for (int row = 0; row < static_cast<int>(field->m_subTableCells.size()); ++row) {
      if (COTableDef* sub = field->PeekSubTable(row)) WalkNestedContents(*sub, *database, 1, empty);
    }
    if (field->m_subTableTemplate) WalkNestedContents(*field->m_subTableTemplate, *database, 1, empty);
  }
}

bool HoldsRefusedContents(const COTableDef& table) {
  const CODatabase* database = table.GetDatabase();
  for (const auto& field : table.m_fields) {
    if (!field || field->GetType() != kFieldSubTable) continue;
    if (!table.MayViewFieldContent(field.get())) {
      if (HoldsContents(*field)) return true;
      continue;
    }
    if (database == nullptr) continue;
    const auto found = [](COField&) { return true; };
    for (int row = 0; row < static_cast<int>(field->m_subTableCells.size()); ++row) {
      COTableDef* sub = field->PeekSubTable(row);
      if (sub != nullptr && WalkNestedContents(*sub, *database, 1, found)) return true;
    }
    if (field->m_subTableTemplate && WalkNestedContents(*field->m_subTableTemplate, *database, 1, found))
      return true;
  }
  return false;
}

std::unique_ptr<COTableDef> CloneForUser(COTableDef* table) {
  if (!table) return nullptr;
  table->GetRowCount(TRUE);  // a database-backed table reads its rows on first use
  CFormulaOperation operation;
  table->UpdateBarredRows();
  return Restricted(table, HiddenFields(table), true, true);
}

CUserTableView::CUserTableView(COTableDef* table) : m_table(table) { Open(nullptr); }

CUserTableView::CUserTableView(COTableDef* table, const CStringArray& reads) : m_table(table) {
  Open(&reads);
}

void CUserTableView::Open(const CStringArray* reads) {
  COTableDef* table = m_table;
  if (!table) return;
  table->GetRowCount(TRUE);
  CFormulaOperation operation;
  table->UpdateBarredRows();
  m_closed = table->IsClosedToUser();
  const std::vector<int> hidden = HiddenFields(table);
  const bool refused = HoldsRefusedContents(*table);
  const bool opens = Opens(table);
  if (opens && !table->HasBarredRows() && hidden.empty() && !refused) return;
  // Any doubt (a field missing, hidden or computed) takes the copy, which is always sound.
  // A sub-table column computes its cells, so refused contents never stay in place.
  const bool inPlace = reads && std::all_of(reads->begin(), reads->end(), [table](const CString& name) {
                         const COField* field = table->FindField(name);
                         return field && table->CanUserReadField(field) && field->ReadsStoredCells();
                       });
  if (!inPlace) {
    Restrict(table, hidden);
    return;
  }
  const std::vector<char> barred = RowsNotHis(table);
  const auto rows =
      static_cast<int>(std::min(barred.size(), static_cast<std::size_t>(table->GetRowCount(FALSE))));
  m_rows.reserve(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    if (!barred[static_cast<std::size_t>(row)]) m_rows.push_back(row);
  }
  m_inPlace = true;
}

void CUserTableView::Restrict(COTableDef* table, const std::vector<int>& hidden) {
  m_copy = Restricted(table, hidden, false, false);
  if (!m_copy) {
    // Out of memory: better no rows than the barred ones.
    m_copy = std::make_unique<COTableDef>();
    m_copy->CopyDefinitionFrom(table);
  }
  // Its rows are the ones read here: the copy must never load the table's records, nor
  // apply the row-rights formula again.
  m_copy->m_rowsLoaded = 1;
  m_copy->m_userFilter.Empty();
  m_copy->SetDatabase(table->GetDatabase());
  m_table = m_copy.get();
}

CUserTableView::~CUserTableView() = default;
