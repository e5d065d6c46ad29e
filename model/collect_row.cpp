/*
 * Works out the statistics shown in a table's summary rows and turns them into text. GetItemText
 * finds the statement of a field and calls its FormatValue, which checks the rights of the
 * summary's author, runs one of the two Compute functions and hands the number to StatisticText.
 * Without a row list, Compute leaves all but the first and last value to the table's column
 * functions; with one, it gathers everything itself in a single pass. The row key decides a
 * keyword only when SetStatistic adds the statement; afterwards the statement keeps its own.
 */
#include "model/collect_row.h"

#include "model/computed_numbers.h"
#include "model/definitions.h"
#include "model/display_format.h"
#include "model/number_sum.h"
#include "model/number_text.h"
#include "model/read_scope.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"

IMPLEMENT_SERIAL(CCollectStatement, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CCollectRow, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

struct KeyKind {
  int key;
  const char* keyword;
  UINT label;  // string-table id
};

// The label ids do not run in key order (-4 has 33861, -5 has 33860), so a label has to be looked
// up here and cannot be computed from the key.
constexpr KeyKind kKinds[] = {
    {-2, "SUM", 33858},   {-3, "AVERAGE", 33859},    {-4, "MIN", 33861},       {-5, "MAX", 33860},
    {-6, "COUNT", 33862}, {-7, "FIRSTVALUE", 33863}, {-8, "LASTVALUE", 33864},
};

const KeyKind* FindKind(int key) {
  for (const KeyKind& kind : kKinds) {
    if (kind.key == key) return &kind;
  }
  return nullptr;
}

}  // namespace

void CCollectStatement::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_fieldName << m_keyword;
  } else {
    ar >> m_fieldName >> m_keyword;
  }
}

CCollectRow::CCollectRow(const CCollectRow* source) : m_rowKey(kFirstKey) {
  if (!source) return;
  m_rowKey = source->m_rowKey;
  m_caption = source->m_caption;
  for (const auto& item : source->m_statements) {
    // Each statement is copied into a new object because both rows own and delete theirs.
    if (item) m_statements.push_back(std::make_unique<CCollectStatement>(item->m_fieldName, item->m_keyword));
  }
}

double CCollectStatement::Compute(COTableDef* table) {
  if (!table) return 0;
  const int rows = table->GetRowCount(TRUE);
  // A column hidden from the current user has no statistic for him.
  if (rows == 0 || !MayReadColumn(table, m_fieldName)) return 0;
  m_keyword.MakeUpper();
  // Rows count from 0, so 5 rows give the range 0 to 4; the test for no rows above keeps this from
  // becoming -1.
  const int last = rows - 1;
  if (m_keyword == "SUM") return table->SumColumn(m_fieldName, 0, last, FALSE);
  if (m_keyword == "AVERAGE") return table->AverageColumn(m_fieldName, 0, last);
  if (m_keyword == "MIN") return table->MinColumn(m_fieldName, 0, last, FALSE);
  if (m_keyword == "MAX") return table->MaxColumn(m_fieldName, 0, last, FALSE);
  if (m_keyword == "COUNT") return table->CountRows(m_fieldName, 0, last, FALSE);
  if (m_keyword == "FIRSTVALUE" || m_keyword == "LASTVALUE") {
    const COField* field = table->FindField(m_fieldName);
    // Every number and date field has a first and last value, not only double ones.
    if (!field || !(IsNumberFieldType(field->GetType()) || field->GetType() == kFieldDateTime)) return 0;
    // The first and last rows of the user's: those the row-rights formula bars to him are
    // no part of the table for him.
    table->UpdateBarredRows();
    // The search starts at one end and walks inward past barred rows. With 5 rows of which 3 and 4
    // are barred, LASTVALUE goes from 4 to 2. When all are barred, the row leaves the range and
    // the result is 0.
    int row = m_keyword == "FIRSTVALUE" ? 0 : last;
    const int step = m_keyword == "FIRSTVALUE" ? 1 : -1;
    while (row >= 0 && row <= last && table->IsRowBarred(row)) row += step;
    if (row < 0 || row > last) return 0;
    FieldValue value;
    table->GetCellValue(m_fieldName, row, &value, 0);
    return value.ToDouble();
  }
  return 0;
}

CString CCollectStatement::StatisticText(const COField* field, double value) {
  if (!field) return CString();
  // Edit style 7 is tested first, so it wins over a number format set on the same field.
  if (field->GetType() == kFieldDouble && field->m_editStyle == 7) return FormatNumber(value, 2);
  if (field->GetType() == kFieldDouble && field->GetNumberFormat())
    return field->GetNumberFormat()->Format(field, value);
  // A total of many cells carries binary noise past the fifteen digits a double holds.
  return FormatSignificant(value, 15);
}

double CCollectStatement::Compute(COTableDef* table, const std::vector<int>& rows) {
  COField* field = table ? table->FindField(m_fieldName) : nullptr;
  if (!field || !MayReadColumn(table, field)) return 0;
  m_keyword.MakeUpper();
  table->UpdateBarredRows();
  const bool extreme = m_keyword == "MIN" || m_keyword == "MAX";
  const bool edge = m_keyword == "FIRSTVALUE" || m_keyword == "LASTVALUE";
  if (edge && !(IsNumberFieldType(field->GetType()) || field->GetType() == kFieldDateTime)) return 0;
  // Held across the whole loop, as ReadColumnNumbers asks, so that a column formula is parsed once
  // and not again for each listed row.
  CFormulaOperation operation;
  CNumberSum sum;
  int count = 0;
  bool any = false;
  double result = 0;
  for (const int row : rows) {
    if (row < 0 || table->IsRowBarred(row)) continue;
    // Counted before the cell is read, so an empty cell still counts: three rows with one empty
    // cell give COUNT 3, and AVERAGE divides by 3.
    ++count;
    // One row at a time, read as the column statistics read theirs (an empty cell is no
    // extreme).
    ReadColumnNumbers(
        field, row, row, true,
        [&](double x) {
          sum.Add(x);
          if (edge) {
            // First and last follow the order of the list, not the row numbers: for rows 4, 9, 2
            // FIRSTVALUE comes from row 4 and LASTVALUE from row 2.
            if (!any || m_keyword == "LASTVALUE") result = x;
          } else if (extreme && (!any || (m_keyword == "MAX" ? x >= result : x <= result))) {
            result = x;
          }
          any = true;
        },
        extreme);
  }
  if (m_keyword == "SUM") return sum.Value();
  if (m_keyword == "AVERAGE") return count == 0 ? 0 : sum.Value() / count;
  if (m_keyword == "COUNT") return count;
  if (extreme || edge) return result;
  return 0;
}

void CCollectStatement::FormatValue(CString& out, COTableDef* table, const std::vector<int>* rows) {
  // A summary row is part of its table's definition: it reads with no more than whoever
  // set the table's summary rows may.
  const CDefinitionRun run(table ? table->GetDatabase() : nullptr, Definition::kSummaryRow,
                           table ? table->GetDefinitionAuthor(COTableDef::kSummaryAuthor) : CString());
  out.Empty();
  if (!run.Allowed()) return;
  const double x = rows != nullptr ? Compute(table, *rows) : Compute(table);
  COField* field = table ? table->FindField(m_fieldName) : nullptr;
  out.Empty();
  if (!MayReadColumn(table, field)) return;
  // Only a money ledger and a number format hide a 0 of a formula column; a plain number
  // field's statistic shows it.
  const bool styled =
      field->GetType() == kFieldDouble && (field->m_editStyle == 7 || field->GetNumberFormat());
  // The test is on the exact number, not its text: 0.001 in a money ledger is not hidden, though
  // it is shown with two decimals only.
  const bool hiddenZero = styled && !field->GetFormula().IsEmpty() && table->m_hideZero && x == 0;
  if (!hiddenZero) out = StatisticText(field, x);
}

void CCollectRow::GetItemText(CString& out, COTableDef* table, const CString& fieldName,
                              const std::vector<int>* rows) const {
  out.Empty();
  for (const auto& item : m_statements) {
    // Case matters in this comparison, unlike in AddStatement and RemoveStatement.
    if (item && item->m_fieldName == fieldName) {
      item->FormatValue(out, table, rows);
      return;
    }
  }
}

void CCollectRow::Serialize(CArchive& ar) {
  SerializeObArray(ar, m_statements);
  if (ar.IsStoring()) {
    ar << m_rowKey << m_caption;
  } else {
    ar >> m_rowKey >> m_caption;
  }
}

CCollectStatement* CCollectRow::GetStatement(int index) const {
  if (index < 0 || index >= static_cast<int>(m_statements.size())) return nullptr;
  return m_statements[index].get();
}

void CCollectRow::AddStatement(std::unique_ptr<CCollectStatement> statement) {
  if (!statement) return;
  for (const auto& item : m_statements) {
    // The new statement is destroyed on this return, so changing a field's statistic takes a
    // RemoveStatement first.
    if (item->m_fieldName.CompareNoCase(statement->m_fieldName) == 0) return;
  }
  m_statements.push_back(std::move(statement));
}

void CCollectRow::SetStatistic(const CString& fieldName) {
  AddStatement(std::make_unique<CCollectStatement>(fieldName, KeywordOfKey(m_rowKey)));
}

void CCollectRow::RemoveStatement(const CString& fieldName) {
  for (auto it = m_statements.rbegin(); it != m_statements.rend(); ++it) {
    if ((*it)->m_fieldName.CompareNoCase(fieldName) == 0) {
      // The base of a reverse iterator lies one past its element, hence the step: for a match at
      // index 1, it.base() is index 2 and std::next(it).base() is index 1. The loop must end here,
      // as erasing invalidates the iterator.
      m_statements.erase(std::next(it).base());
      return;
    }
  }
}

void CCollectRow::GetKindLabel(CString& out) const {
  const KeyKind* kind = FindKind(m_rowKey);
  out = kind ? LoadResString(kind->label) : CString();
}

CString CCollectRow::KeywordOfKey(int rowKey) {
  const KeyKind* kind = FindKind(rowKey);
  // Key 0 of a default-constructed row also falls back to SUM, while GetKindLabel gives it an
  // empty label.
  return kind ? CString(kind->keyword) : CString("SUM");
}
