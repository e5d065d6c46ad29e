// Numbers over a table's rows: column statistics over a row range, the same over the
// rows where a condition formula holds, empty and distinct cells, statistics over the
// sub-tables of a sub-table field, and recomputing formula cells. Each operation that
// evaluates formulas over many rows opens one formula operation, so a condition or
// column formula is parsed once, not once per row. Rows barred to the current user count
// in none of them, and a column his rights hide gives every statistic of its cells 0.

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/cell_keys.h"
#include "model/computed_numbers.h"
#include "model/formula_hook.h"
#include "model/number_sum.h"
#include "model/read_scope.h"
#include "model/table_def.h"
#include "model/user.h"

namespace {

// The types whose cells the condition statistics read as numbers.
bool IsNumberValueType(FieldType type) { return IsNumberFieldType(type) || type == kFieldDateTime; }

// The least or greatest number among the non-empty cells of rows `first` .. `last`
// (filtered-out rows only with `includeFiltered`), seeded by `*any`/`*result` so that
// several tables can share one walk; the result stays as it was when no cell counts.
void FoldExtreme(COField* column, int first, int last, BOOL includeFiltered, bool greatest, bool* any,
                 double* result) {
  CFormulaOperation operation;
  ReadColumnNumbers(
      column, first, last, includeFiltered != FALSE,
      [&](double x) {
        if (!*any || (greatest ? x >= *result : x <= *result)) *result = x;
        *any = true;
      },
      true);
}

double ExtremeOfCells(COField* column, int first, int last, BOOL includeFiltered, bool greatest) {
  bool any = false;
  double result = 0;
  FoldExtreme(column, first, last, includeFiltered, greatest, &any, &result);
  return result;
}

// The sub-table of `row` for a statistic: what it holds, made or not (an empty cell
// reads as the template it would be made from). Reading makes no sub-table: one made for
// every empty cell would be stored with the document. The statistics only read it.
COTableDef* SubTableForStatistic(const COField* field, int row) {
  return const_cast<COTableDef*>(field->SubTableToRead(row));
}

// The field a statistic reads: none for a column the current user's rights hide from him.
COField* ReadableColumn(const COTableDef* table, const CString& field) {
  COField* column = table->FindField(field);
  return MayReadColumn(table, column) ? column : nullptr;
}

// The sub-table column a statistic reads into: none for a column hidden from the current
// user, nor for one whose contents are not his to see (his right on it, its viewer lists),
// unless what reads is the table's own stored definition.
COField* ReadableSubTables(const COTableDef* table, const CString& field) {
  COField* column = ReadableColumn(table, field);
  if (column == nullptr || column->GetType() != kFieldSubTable || ReadsAsTable(table)) return column;
  return table->MayViewFieldContent(column) ? column : nullptr;
}

// Walks the rows of a sub-table field's cells that hold a sub-table, as one formula
// operation: a formula of the sub-tables is parsed, and its messages shown, once for the
// walk rather than once per row of the table.
template <class Visit>
void ForEachSubTable(COTableDef* table, const CString& subField, Visit visit) {
  COField* field = ReadableSubTables(table, subField);
  if (!field) return;
  const int rows = table->GetRowCount(TRUE);
  CFormulaOperation operation;
  table->UpdateBarredRows();
  for (int row = 0; row < rows; ++row) {
    if (table->IsRowBarred(row)) continue;
    if (COTableDef* sub = SubTableForStatistic(field, row)) visit(sub);
  }
}

// The extreme over every non-empty cell of `column` in all the sub-tables; 0 when none.
double SubTableExtreme(COTableDef* table, const CString& column, const CString& subField, bool greatest) {
  bool any = false;
  double result = 0;
  ForEachSubTable(table, subField, [&](COTableDef* sub) {
    if (COField* field = ReadableColumn(sub, column))
      FoldExtreme(field, 0, sub->GetRowCount(TRUE) - 1, TRUE, greatest, &any, &result);
  });
  return result;
}

}  // namespace

bool COTableDef::ClampRange(int& first, int& last) {
  const int rows = GetRowCount(TRUE);
  UpdateBarredRows();
  if (last < 0 || last >= rows) last = rows - 1;
  if (first < 0 || first >= rows) first = 0;
  return rows > 0 && first <= last;
}

// ---- column statistics ------------------------------------------------------------------

double COTableDef::SumColumn(const CString& field, int first, int last, BOOL includeFiltered) {
  COField* column = ReadableColumn(this, field);
  if (!column || !ClampRange(first, last)) return 0;
  CFormulaOperation operation;
  CNumberSum sum;
  ReadColumnNumbers(column, first, last, includeFiltered != FALSE,
                    [&sum](double number) { sum.Add(number); });
  return sum.Value();
}

int COTableDef::CountRows(const CString& field, int first, int last, BOOL includeFiltered) {
  if (!FindField(field) || !ClampRange(first, last)) return 0;
  int count = 0;
  for (int row = first; row <= last; ++row) {
    if (IsRowInScope(row, includeFiltered)) ++count;
  }
  return count;
}

double COTableDef::AverageColumn(const CString& field, int first, int last) {
  const double sum = SumColumn(field, first, last, FALSE);
  const int count = CountRows(field, first, last, FALSE);
  return count == 0 ? sum : sum / count;
}

double COTableDef::MinColumn(const CString& field, int first, int last, BOOL includeFiltered) {
  COField* column = ReadableColumn(this, field);
  if (!column || !ClampRange(first, last)) return 0;
  return ExtremeOfCells(column, first, last, includeFiltered, false);
}

double COTableDef::MaxColumn(const CString& field, int first, int last, BOOL includeFiltered) {
  COField* column = ReadableColumn(this, field);
  if (!column || !ClampRange(first, last)) return 0;
  return ExtremeOfCells(column, first, last, includeFiltered, true);
}

double COTableDef::ProductColumn(const CString& field, int first, int last, BOOL includeFiltered) {
  COField* column = ReadableColumn(this, field);
  if (!column || !ClampRange(first, last)) return 0;
  CFormulaOperation operation;
  bool any = false;
  double product = 0;
  ReadColumnNumbers(column, first, last, includeFiltered != FALSE, [&](double x) {
    product = any ? product * x : x;
    any = true;
  });
  return product;
}

// ---- condition statistics ------------------------------------------------------------------

int COTableDef::FindFirstRowWhere(const CString& condition, int first, int last) {
  if (condition.IsEmpty() || !ClampRange(first, last)) return -1;
  CConditionRows test(this, condition, first, last);
  for (int row = first; row <= last; ++row) {
    if (!IsRowBarred(row) && test.Holds(row)) return row;
  }
  return -1;
}

int COTableDef::CountRowsWhere(const CString& condition, int first, int last) {
  if (condition.IsEmpty() || !ClampRange(first, last)) return 0;
  CConditionRows test(this, condition, first, last);
  int count = 0;
  test.ForEachRowTested(
      first, last, TRUE, [](int) { return true; }, [&](int, bool holds) { count += holds ? 1 : 0; });
  return count;
}

namespace {

// The statistics of `field` over the rows of a range where a condition holds.
struct WhereStatistics {
  int count = 0;  // rows that passed
  CNumberSum sum;
  double product = 1;
  double max = 0;
  double min = 0;
  bool anyValue = false;  // a non-empty passing cell (for max and min)
};

}  // namespace

// One walk for the five condition statistics; `skipEmpty` leaves empty cells out before
// the condition is tested, as max and min do, and only then are max and min kept.
static WhereStatistics CollectWhere(COTableDef* table, const CString& condition, const CString& field,
                                    int first, int last, bool skipEmpty) {
  WhereStatistics s;
  COField* column = table->FindField(field);
  if (!MayReadColumn(table, column)) return s;
  // Numbers of other types (texts, pictures, sub-tables) count as 0.
  const bool numbers = IsNumberValueType(column->GetType());
  // Reading a plain column computes nothing, so the condition may run ahead of it.
  CConditionRows test(table, condition, first, last, column->m_formula.IsEmpty());
  // While the condition runs in blocks nothing writes cells between the rows and no row
  // of the range has a cell formula: a plain column's cell is read as GetCellNumber
  // reads it, without the call.
  const bool plain = column->m_formula.IsEmpty();
  test.ForEachRowWhere(
      first, last, TRUE, [&](int row) { return !(skipEmpty && column->IsCellEmpty(row)); },
      [&](int row) {
        double x = 0;
        if (numbers && plain && test.RunsInBlocks()) {
          if (row < column->GetValueCount()) column->m_cellTexts.Number(static_cast<std::size_t>(row), &x);
        } else if (numbers) {
          x = column->GetCellNumber(row, 0);
        }
        s.sum.Add(x);
        s.product = s.count == 0 ? x : s.product * x;
        if (skipEmpty) {
          if (!s.anyValue || x >= s.max) s.max = x;
          if (!s.anyValue || x <= s.min) s.min = x;
        }
        s.anyValue = true;
        ++s.count;
      });
  return s;
}

double COTableDef::SumWhere(const CString& condition, const CString& field, int first, int last) {
  if (condition.IsEmpty() || !ClampRange(first, last)) return 0;
  return CollectWhere(this, condition, field, first, last, false).sum.Value();
}

double COTableDef::AverageWhere(const CString& condition, const CString& field, int first, int last) {
  if (condition.IsEmpty() || !ClampRange(first, last)) return 0;
  const WhereStatistics s = CollectWhere(this, condition, field, first, last, false);
  return s.count == 0 ? 0 : s.sum.Value() / s.count;
}

double COTableDef::MaxWhere(const CString& condition, const CString& field, int first, int last) {
  if (condition.IsEmpty() || !ClampRange(first, last)) return 0;
  return CollectWhere(this, condition, field, first, last, true).max;
}

double COTableDef::MinWhere(const CString& condition, const CString& field, int first, int last) {
  if (condition.IsEmpty() || !ClampRange(first, last)) return 0;
  return CollectWhere(this, condition, field, first, last, true).min;
}

double COTableDef::ProductWhere(const CString& condition, const CString& field, int first, int last) {
  if (condition.IsEmpty() || !ClampRange(first, last)) return 0;
  return CollectWhere(this, condition, field, first, last, false).product;
}

// ---- empty and distinct cells -------------------------------------------------------------------

int COTableDef::CountEmptyCells(const CString& field) {
  COField* column = ReadableColumn(this, field);
  if (!column) return 0;
  const int rows = GetRowCount(TRUE);
  UpdateBarredRows();
  int count = 0;
  for (int row = 0; row < rows; ++row) {
    if (!IsRowBarred(row) && column->IsCellEmpty(row)) ++count;
  }
  return count;
}

int COTableDef::CountDistinctValues(const CString& field) {
  COField* column = ReadableColumn(this, field);
  if (!column) return 0;
  const int rows = GetRowCount(TRUE);
  UpdateBarredRows();
  if (column->ReadsStoredCells() && rows <= column->GetValueCount() && rows > 0 &&
      GetFieldRight(column->GetName()) != kRightStarHide) {
    // A cell shows what its stored text alone makes it show, so rows of equal stored
    // texts show alike: the stored cells are hashed, and one row of each distinct text
    // is formatted, or none where the column shows its texts as stored.
    const CRowKeys keys({column}, CellRule::text);
    CRowSet seen(keys, static_cast<std::size_t>(rows));
    std::vector<int> firsts;
    ForEachHashedRow(keys, rows, seen, [&](int row, std::uint64_t hash) {
      if (IsRowBarred(row) || seen.Find(keys, row, hash) >= 0) return;
      seen.Add(row, hash);
      firsts.push_back(row);
    });
    const FieldType type = column->GetType();
    const bool asStored = type != kFieldLogical && type != kFieldDateTime &&
                          !(type == kFieldDouble && (column->m_editStyle == 7 || column->GetNumberFormat()));
    if (asStored) {
      return static_cast<int>(std::count_if(firsts.begin(), firsts.end(), [&](int row) {
        return !column->m_cellTexts.IsEmpty(static_cast<std::size_t>(row));
      }));
    }
    std::unordered_set<std::string> texts;
    for (int row : firsts) {
      CString text = column->FormatCellText(row, 0);
      if (!text.IsEmpty()) texts.insert(std::move(text.str()));
    }
    return static_cast<int>(texts.size());
  }
  CFormulaOperation operation;
  std::unordered_set<std::string> texts;
  texts.reserve(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    if (IsRowBarred(row)) continue;
    CString text = column->FormatCellText(row, 0);
    if (!text.IsEmpty()) texts.insert(std::move(text.str()));
  }
  return static_cast<int>(texts.size());
}

// ---- sub-tables ------------------------------------------------------------------------------------

double COTableDef::SubTableSum(const CString& column, const CString& subField) {
  CNumberSum sum;
  ForEachSubTable(this, subField, [&](COTableDef* sub) { sum.Add(sub->SumColumn(column, 0, -1, TRUE)); });
  return sum.Value();
}

int COTableDef::SubTableRowCount(const CString& subField) {
  int count = 0;
  ForEachSubTable(this, subField, [&](COTableDef* sub) { count += sub->GetRowCount(TRUE); });
  return count;
}

double COTableDef::SubTableAverage(const CString& column, const CString& subField) {
  const int count = SubTableRowCount(subField);
  return count == 0 ? 0 : SubTableSum(column, subField) / count;
}

double COTableDef::SubTableMax(const CString& column, const CString& subField) {
  // The greatest of all the sub-tables' cells: starting from 0 would answer 0 for
  // sub-tables that hold only negative numbers.
  return SubTableExtreme(this, column, subField, true);
}

double COTableDef::SubTableMin(const CString& column, const CString& subField) {
  return SubTableExtreme(this, column, subField, false);
}

double COTableDef::SubTableProduct(const CString& column, const CString& subField) {
  if (!ReadableColumn(this, subField)) return 0;
  double product = 1;
  ForEachSubTable(this, subField,
                  [&](COTableDef* sub) { product *= sub->ProductColumn(column, 0, -1, TRUE); });
  return product;
}

int COTableDef::FindRowInSubTable(const CString& subField, int row, const CString& condition) {
  COField* field = ReadableSubTables(this, subField);
  if (!field || field->GetType() != kFieldSubTable) return -1;
  UpdateBarredRows();
  COTableDef* sub = IsRowBarred(row) ? nullptr : SubTableForStatistic(field, row);
  return sub ? sub->FindFirstRowWhere(condition, 0, -1) : -1;
}

// ---- formula cells ---------------------------------------------------------------------------------

void COTableDef::RecalcRow(int row) {
  if (row < 0 || row >= GetRowCount(TRUE)) return;
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    COField* field = m_fields[i].get();
    if (field && !field->GetFormula().IsEmpty()) field->FormatCellText(row, 1);
  }
}

void COTableDef::ClearAllFormulas() {
  if (!MayWrite(TableWrite::ClearAllFormulas)) return;
  for (auto& field : m_fields) {
    if (field) field->SetFormula(CString());
  }
}

void COTableDef::EvaluateHiddenRowFormulas() {
  const int rows = GetRowCount(TRUE);
  CFormulaOperation operation;
  for (int row = 0; row < rows; ++row) {
    if (!IsRowFiltered(row) || IsRowBarred(row)) continue;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
      COField* field = m_fields[i].get();
      if (field && (!field->GetFormula().IsEmpty() || !field->GetCellFormula(row).IsEmpty()))
        field->FormatCellText(row, 0);
    }
  }
}
