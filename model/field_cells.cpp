// How a field's stored texts become values: computed cells (column and cell formulas,
// with their results written back), typed values, display texts, emptiness, editability,
// comparison, uniqueness and the values of new rows.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/cell.h"
#include "model/cell_keys.h"
#include "model/cell_numbers.h"
#include "model/compute_guard.h"
#include "model/database.h"
#include "model/display_format.h"
#include "model/field.h"
#include "model/formula_hook.h"
#include "model/number_text.h"
#include "model/read_scope.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/date_time.h"
#include "platform/base/string_table.h"
#include "platform/data/db_transaction.h"

namespace {

constexpr UINT IDS_DATE_YMD = 34308;       // %d年%d月%d日
constexpr UINT IDS_DATE_MD = 34309;        // %d月%d日
constexpr UINT IDS_LOGICAL_TRUE = 34324;   // 是
constexpr UINT IDS_LOGICAL_FALSE = 34325;  // 否

bool IsTextLike(FieldType type) {
  return type == kFieldText || type == kFieldMemo || type == kFieldExternalFile || type == kFieldPicture;
}

// The types whose computed number is written back.
bool IsComputedNumberType(FieldType type) {
  switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 16:
    case 19:
    case 21:
    case 22:
    case 23: return true;
    default: return false;
  }
}

// A value of `type` carrying `number` in each numeric member.
FieldValue NumberValue(FieldType type, double number, bool logicalAsFlag) {
  FieldValue value;
  value.m_type = type;
  value.m_double = number;
  value.m_float = static_cast<float>(number);
  value.m_dateSerial = number;
  const int whole = TruncToInt(number);
  value.m_long = whole;
  value.m_integer = whole;
  value.m_logical = logicalAsFlag ? (number != 0 ? 1 : 0) : whole;
  value.m_byte = static_cast<BYTE>(whole & 0xFF);
  return value;
}

int Sign(int n) { return n > 0 ? 1 : n < 0 ? -1 : 0; }

// Ends, as it goes, the transaction a result written to its record was computed in: kept,
// unless a write of it failed (which fails the transaction).
class CommitWhenDone {
 public:
  explicit CommitWhenDone(std::unique_ptr<CDbTransaction> transaction)
      : m_transaction(std::move(transaction)) {}
  ~CommitWhenDone() {
    if (m_transaction) m_transaction->Commit();
  }
  CommitWhenDone(const CommitWhenDone&) = delete;
  CommitWhenDone& operator=(const CommitWhenDone&) = delete;

 private:
  std::unique_ptr<CDbTransaction> m_transaction;
};

}  // namespace

CString COField::GetCellFormula(int row) const {
  if (row < 0 || row >= GetValueCount() || !m_table) return CString();
  const CORowInfo* info = m_table->PeekRowInfo(row);
  return info ? info->GetAttribute(m_name) : CString();
}

BOOL COField::SetCellFormula(int row, const CString& formula) {
  if (row < 0 || row >= GetValueCount() || !m_table) return FALSE;
  if (GetCellFormula(row) == formula) return TRUE;
  if (!m_table->MayStoreFormula(TableWrite::CellFormula, this, row, formula)) return FALSE;
  if (CORowInfo* info = m_table->GetRowInfo(row)) {
    info->SetAttribute(m_name, formula);
    m_cellTexts.Touch();  // the cell reads otherwise now: what was derived from it is out of date
  }
  return TRUE;
}

BOOL COField::SetFormula(const CString& formula) {
  if (formula == m_formula) return TRUE;
  if (m_table && !m_table->MayStoreFormula(TableWrite::ColumnFormula, this, -1, formula)) return FALSE;
  m_formula = formula;
  return TRUE;
}

BOOL COField::SetValidationFormula(const CString& formula) {
  if (formula == m_validationFormula) return TRUE;
  if (m_table && !m_table->MayStoreFormula(TableWrite::ColumnFormula, this, -1, formula)) return FALSE;
  m_validationFormula = formula;
  return TRUE;
}

BOOL COField::SetDefaultData(const CString& data) {
  if (data == m_defaultData) return TRUE;
  if (m_table && !m_table->MayStoreFormula(TableWrite::DefaultData, this, -1, data)) return FALSE;
  m_defaultData = data;
  return TRUE;
}

bool COField::ReloadCell(int row) {
  if (!m_table) return true;
  m_table->LoadCellFromRecordset(m_name, row);
  return !m_table->IsRowBarred(row);
}

CString COField::GetCellText(int row, int writeThrough) {
  if (row < 0 || row >= GetValueCount()) return CString();
  if (m_formula.IsEmpty() && !HasCellFormulas(row)) {
    if (writeThrough == 1 && !ReloadCell(row)) return CString();
    return m_cellTexts[static_cast<std::size_t>(row)];
  }
  const CString cellText = GetCellFormula(row);
  const bool cellFormula = !cellText.IsEmpty();
  const CString& formula = cellFormula ? cellText : m_formula;
  if (formula.IsEmpty()) {
    if (writeThrough == 1 && !ReloadCell(row)) return CString();
    return m_cellTexts[static_cast<std::size_t>(row)];
  }
  ComputeGuard guard(this, row);
  if (!guard.Entered()) return m_cellTexts[static_cast<std::size_t>(row)];
  // A result written to its record is computed from what the file holds then.
  const CommitWhenDone fromFile(
      !cellFormula && writeThrough == 1 && m_table ? m_table->ReadRowForComputedWrite(row) : nullptr);

  FormulaValue value;
  if (!(cellFormula ? EvaluateCellFormula(row, formula, value) : EvaluateColumnFormula(row, value))) {
    value = FormulaValue(0, (m_type == 1 || m_type == 3 || m_type == 7) ? CString("0") : CString());
  }
  CString text = value.m_strText;
  if (text.IsEmpty() && !IsTextLike(m_type)) text = FormatNumber(value.m_dNumber, -1);
  if (guard.ReadsItself()) return text;

  if (IsComputedNumberType(m_type)) {
    if (cellFormula) {
      StoreCellFormulaResult(row, CString(), value.m_dNumber, true);
    } else if (m_table) {
      FieldValue result = NumberValue(m_type, value.m_dNumber, false);
      // The result of the table's own formula is stored as the table, whoever reads it.
      const CWritesAsTable asTable;
      m_table->SetFieldValue(WriteBackField(), row, &result, writeThrough != 0 ? 1 : 0);
    }
  } else if (IsTextLike(m_type)) {
    if (cellFormula) {
      StoreCellFormulaResult(row, text, 0, false);
    } else if (m_table) {
      FieldValue result;
      result.m_type = m_type;
      result.m_text = text;
      // The result of the table's own formula is stored as the table, whoever reads it.
      const CWritesAsTable asTable;
      m_table->SetFieldValue(WriteBackField(), row, &result, writeThrough != 0 ? 1 : 0);
    }
  } else if (m_type == kFieldSubTable && !cellFormula && m_table && !m_lockAfterInput) {
    if (auto* subTable = DynamicDowncast<COTableDef>(value.m_pObject)) {
      FieldValue result;
      result.m_type = m_type;
      result.m_subTable = subTable->Clone().release();  // the cell takes it
      const CWritesAsTable asTable;
      if (result.m_subTable) m_table->SetCellValue(m_name, row, &result, writeThrough);
    }
  }
  return text;
}

void COField::StoreCellFormulaResult(int row, const CString& text, double number, bool isNumber) {
  const std::uint64_t before = m_cellTexts.Stamp();
  if (isNumber) {
    SetCellNumberText(row, number);
  } else {
    SetCellText(row, text);
  }
  m_computedSteps += m_cellTexts.Stamp() - before;
}

double COField::GetCellNumber(int row, int writeThrough) {
  if (row < 0 || row >= GetValueCount()) return 0;
  if (m_formula.IsEmpty() && !HasCellFormulas(row)) {
    if (writeThrough == 1 && !ReloadCell(row)) return 0;
    return StoredNumber(row);
  }
  const CString cellText = HasCellFormulas(row) ? GetCellFormula(row) : CString();
  const bool cellFormula = !cellText.IsEmpty();
  const CString& formula = cellFormula ? cellText : m_formula;
  if (formula.IsEmpty()) {
    if (writeThrough == 1 && !ReloadCell(row)) return 0;
    return StoredNumber(row);
  }
  ComputeGuard guard(this, row);
  if (!guard.Entered()) return StoredNumber(row);
  // A result written to its record is computed from what the file holds then.
  const CommitWhenDone fromFile(
      !cellFormula && writeThrough == 1 && m_table ? m_table->ReadRowForComputedWrite(row) : nullptr);

  FormulaValue value;
  const BOOL evaluated =
      cellFormula ? EvaluateCellFormula(row, formula, value) : EvaluateColumnFormula(row, value);
  double number = evaluated ? value.m_dNumber : 0;
  if (m_type == kFieldLogical) number = number != 0 ? 1 : 0;
  if (guard.ReadsItself()) return number;
  // A sub-table field writes nothing here: a value without its table would replace the
  // computed sub-table by an empty cell. GetCellText writes it.
  if (IsComputedNumberType(m_type)) {
    if (cellFormula) {
      StoreCellFormulaResult(row, CString(), number, true);
    } else if (m_table) {
      FieldValue result = NumberValue(m_type, number, true);
      // The result of the table's own formula is stored as the table, whoever reads it.
      const CWritesAsTable asTable;
      m_table->SetFieldValue(WriteBackField(), row, &result, writeThrough != 0 ? 1 : 0);
    }
  }
  return number;
}

bool COField::IsComputedOnRead(int row) const {
  if (m_table && m_table->m_pauseCalculation) return true;
  CCellTexts::Buffer buffer;
  return m_cellTexts.View(static_cast<std::size_t>(row), buffer).substr(0, 2) == "$=";
}

CString COField::GetStoredText(int row) {
  if (row < 0 || row >= GetValueCount()) return CString();
  if (IsComputedOnRead(row)) return GetCellText(row, 0);
  return m_cellTexts[static_cast<std::size_t>(row)];
}

double COField::GetStoredNumber(int row) {
  if (row < 0 || row >= GetValueCount()) return 0;
  if (IsComputedOnRead(row)) return GetCellNumber(row, 0);
  return StoredNumber(row);
}

double COField::StoredNumber(int row) const {
  double number = 0;
  m_cellTexts.Number(static_cast<std::size_t>(row), &number);
  return number;
}

BOOL COField::EvaluateCellFormula(int row, const CString& formula, FormulaValue& out) {
  // A cell's own formula is the user's: it reads as he may, also when a column formula
  // of the table reads the cell.
  CReadAsUser user;
  return EvaluateFormula(m_table, row, m_name, formula, out);
}

BOOL COField::EvaluateColumnFormula(int row, FormulaValue& out) {
  // The cells the table stores: the column formula reads every column of its table.
  CReadAsTable scope(m_table, TableRead::kColumnFormula);
  IFormulaEngine* engine = GetFormulaEngine();
  const unsigned operation = engine ? engine->OperationId() : 0;
  if (operation == 0) return EvaluateFormula(m_table, row, m_name, m_formula, out);
  CODatabase* database = m_table ? m_table->GetDatabase() : nullptr;
  if (!m_compiled || m_compiled->operation != operation || m_compiled->text != m_formula ||
      m_compiled->column != m_name || m_compiled->table != m_table || m_compiled->database != database) {
    m_compiled.reset();
    auto compiled = std::make_unique<CompiledFormula>();
    compiled->formula = engine->Compile(m_table, m_name, m_formula);
    compiled->operation = operation;
    compiled->text = m_formula;
    compiled->column = m_name;
    compiled->table = m_table;
    compiled->database = database;
    m_compiled = std::move(compiled);
  }
  return m_compiled->formula->Evaluate(row, out);
}

COField* COField::WriteBackField() {
  if (!m_table) return nullptr;
  // Within an operation the table's fields stay as they are; the field found for the
  // name is looked up again when their number changes.
  if (m_compiled && m_compiled->operation != 0 && m_compiled->operation == FormulaOperationId() &&
      m_compiled->table == m_table) {
    if (!m_compiled->target || m_compiled->fieldCount != m_table->m_fields.size()) {
      m_compiled->target = m_table->FindField(m_name);
      m_compiled->fieldCount = m_table->m_fields.size();
    }
    return m_compiled->target;
  }
  return m_table->FindField(m_name);
}

bool COField::GetPlainNumber(int row, double* out) const {
  if (row < 0 || row >= GetValueCount() || !m_formula.IsEmpty() || HasCellFormulas(row)) return false;
  *out = StoredNumber(row);
  return true;
}

double COField::RoundAsShown(double number) const {
  if (!m_numberFormat) return number;
  double shown = 0;
  TextToValue(FormatNumber(number, m_numberFormat->GetDecimals()), &shown);
  return shown;
}

bool COField::HasCellFormulas(int row) const {
  const CORowInfo* info = m_table ? m_table->PeekRowInfo(row) : nullptr;
  return info && info->HasCellFormulas();
}

CString COField::FormatCellText(int row, int writeThrough) {
  if (m_table && m_table->GetFieldRight(m_name) == kRightStarHide) return "***";
  CString text;
  if (m_type == kFieldDouble && m_editStyle == 7) {
    double x = GetCellNumber(row, writeThrough);
    if (!(!m_formula.IsEmpty() && m_table && m_table->m_hideZero && x == 0)) text = FormatNumber(x, 2);
  } else if (m_type == kFieldDouble && m_numberFormat) {
    const double x = GetCellNumber(row, writeThrough);
    // A format shows a number; an empty cell has none and stays empty (never "0.00").
    if (!IsCellEmpty(row) || HasCellFormulas(row)) text = m_numberFormat->Format(this, x);
  } else if (m_type == kFieldLogical) {
    double x = GetCellNumber(row, writeThrough);
    text = LogicalText(x != 0);
  } else if (m_type == kFieldDateTime) {
    double x = GetCellNumber(row, writeThrough);
    if (x != 0) FormatDateInStyle(x, m_dateStyle, text);
  } else {
    text = GetCellText(row, writeThrough);
  }
  if (m_type == kFieldDouble && !m_formula.IsEmpty() && m_table && m_table->m_hideZero &&
      (text == "0" || text == "0.0" || text == "0.00" || text == "0.000")) {
    text.Empty();
  }
  return text;
}

CString COField::LogicalText(bool value) const {
  // A logical field without its own pair of texts (one made in the table design has
  // none) shows 是 or 否: an empty text would print nothing in reports, name every
  // column of a cross-tab alike, and leave copies of it blank.
  if (m_valueList.size() >= 2) return m_valueList[value ? 0 : 1];
  return LoadResString(value ? IDS_LOGICAL_TRUE : IDS_LOGICAL_FALSE);
}

bool COField::FormatDateInStyle(double serial, short dateStyle, CString& text) {
  COleDateTime date(serial);
  switch (dateStyle) {
    case 0: text = date.IsValid() ? date.Format("%Y-%m-%d") : CString(); return true;
    case 9: text = date.IsValid() ? date.Format("%H:%M:%S") : CString(); return true;
    case 4:
      text.Empty();
      if (date.IsValid())
        text.Format(LoadResString(IDS_DATE_YMD).GetString(), date.GetYear(), date.GetMonth(), date.GetDay());
      return true;
    case 100:
      text.Empty();
      if (date.IsValid()) text.Format(LoadResString(IDS_DATE_MD).GetString(), date.GetMonth(), date.GetDay());
      return true;
    default: return false;
  }
}

double COField::GetRoundedNumber(int row) {
  double x = GetCellNumber(row, 0);
  if (m_type == kFieldDouble && m_numberFormat) return m_numberFormat->Round(x);
  return x;
}

int COField::GetCellValue(int row, FieldValue* out, int writeThrough) {
  out->Reset();
  if (row < 0 || row >= GetValueCount()) return 0;
  out->m_type = m_type;
  switch (m_type) {
    case kFieldLogical:
    case kFieldInteger: {
      double number = GetCellNumber(row, writeThrough);
      out->m_integer = TruncToInt(number);
      out->m_logical = number != 0 ? 1 : 0;
      break;
    }
    case kFieldByte:
      out->m_byte = static_cast<BYTE>(TruncToInt(GetCellNumber(row, writeThrough)) & 0xFF);
      break;
    case kFieldLong: out->m_long = TruncToInt(GetCellNumber(row, writeThrough)); break;
    case kFieldDouble: out->m_double = GetCellNumber(row, writeThrough); break;
    case kFieldFloat: out->m_float = static_cast<float>(GetCellNumber(row, writeThrough)); break;
    case kFieldDateTime: out->m_dateSerial = GetCellNumber(row, writeThrough); break;
    case kFieldText:
    case kFieldMemo:
    case kFieldExternalFile:
    case kFieldPicture:
    case kFieldInternalFile: out->m_text = GetCellText(row, writeThrough); break;
    case kFieldBinary: out->m_binaryHandle = 0; break;
    case kFieldSubTable:
      // The cell's own table; an empty cell holds none, and reading it makes none.
      out->m_subTable = PeekSubTable(row) != nullptr ? GetSubTable(row, writeThrough) : nullptr;
      break;
    default: break;
  }
  out->m_null =
      (m_cellTexts.IsEmpty(static_cast<std::size_t>(row)) && m_formula.IsEmpty() && !out->m_subTable) ? 1 : 0;
  return 1;
}

BOOL COField::IsHidden() const {
  if (m_hidden) return TRUE;
  return (m_table && m_table->GetFieldRight(m_name) == kRightStarHide) ? TRUE : FALSE;
}

BOOL COField::IsCellEmpty(int row) const {
  if (row < 0 || row >= GetValueCount()) return TRUE;
  if (!m_formula.IsEmpty() || m_type == kFieldSubTable) return FALSE;
  return m_cellTexts.IsEmpty(static_cast<std::size_t>(row)) ? TRUE : FALSE;
}

BOOL COField::IsCellEditable(int row) {
  if (row < 0 || row >= GetValueCount()) return FALSE;
  if (m_table && m_table->IsRowBarred(row)) return FALSE;
  if (m_flags & kLockedColumnFlag) return FALSE;
  if (IsHidden()) return FALSE;
  if (m_table && m_table->GetFieldRight(m_name) == kRightReadOnly) return FALSE;
  if (!m_formula.IsEmpty()) return FALSE;
  if (m_lockAfterInput && !IsCellEmpty(row)) return FALSE;
  if (!m_table) return TRUE;
  return m_table->CanModify(CString());
}

int COField::GetCustomSortIndex(const CString& text) const {
  for (std::size_t i = 0; i < m_customSortOrder.size(); ++i) {
    if (m_customSortOrder[i] == text) return static_cast<int>(i);
  }
  return 999;
}

int COField::CompareCells(int a, int b, unsigned dateUnit) {
  switch (m_type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 16:
    case 18:
    case 19:
    case 20:
    case 21: {
      double x = GetCellNumber(a, 0), y = GetCellNumber(b, 0);
      return x > y ? 1 : x == y ? 0 : -1;
    }
    case kFieldText:
    case kFieldMemo:
    case kFieldExternalFile:
    case kFieldPicture:
    case kFieldInternalFile: {
      CString s = GetCellText(a, 0), t = GetCellText(b, 0);
      if (!m_customSortOrder.empty()) {
        // A text earlier in the list counts as the greater one; unlisted texts are the
        // smallest of all.
        int i = GetCustomSortIndex(s), j = GetCustomSortIndex(t);
        return i < j ? 1 : i > j ? -1 : 0;
      }
      return Sign(s.CompareNoCase(t));
    }
    case kFieldDateTime: {
      double x = GetCellNumber(a, 0), y = GetCellNumber(b, 0);
      COleDateTime dx(x), dy(y);
      if (dateUnit <= 4 && dx.IsValid() && dy.IsValid()) {
        auto compare = [](long p, long q) { return p > q ? 1 : p == q ? 0 : -1; };
        switch (dateUnit) {
          case 0:
            return compare(DaysFromCivil(dx.GetYear(), dx.GetMonth(), dx.GetDay()),
                           DaysFromCivil(dy.GetYear(), dy.GetMonth(), dy.GetDay()));
          case 1: {
            // Same week as x (Sunday first), x keeping its time of day; never "greater".
            double weekStart = x - (dx.GetDayOfWeek() - 1);
            return (y >= weekStart && y <= weekStart + 6) ? 0 : -1;
          }
          case 2: return compare(dx.GetYear() * 12L + dx.GetMonth(), dy.GetYear() * 12L + dy.GetMonth());
          case 3:
            return compare(dx.GetYear() * 4L + MonthToQuarter(dx.GetMonth()),
                           dy.GetYear() * 4L + MonthToQuarter(dy.GetMonth()));
          default: return compare(dx.GetYear(), dy.GetYear());
        }
      }
      return x > y ? 1 : x == y ? 0 : -1;
    }
    default: return 0;
  }
}

BOOL COField::HasUniqueValues() {
  if (ReadsStoredCells()) {
    // Each row's stored cell hashed once; nothing computes, so rows are read as stored.
    const CRowKeys keys({this}, CellRule::value);
    CRowSet seen(keys, m_cellTexts.size());
    bool unique = true;
    ForEachHashedRow(keys, GetValueCount(), seen, [&](int row, std::uint64_t hash) {
      if (!unique) return;
      if (seen.Find(keys, row, hash) >= 0) unique = false;
      seen.Add(row, hash);
    });
    return unique ? TRUE : FALSE;
  }
  // Equal values hash alike (see EqualityKey), so one pass finds any equal pair.
  CFormulaOperation operation;
  std::unordered_set<std::string> seen;
  std::string key;
  const int rows = GetValueCount();
  for (int row = 0; row < rows; ++row) {
    FieldValue value;
    GetCellValue(row, &value, 0);
    if (EqualityKey(value, key) && !seen.insert(key).second) return FALSE;
  }
  return TRUE;
}

BOOL COField::GetNewRowValue(int row, FormulaValue* out) {
  if (row < 0 || !out) return FALSE;
  CODatabase* database = m_table ? m_table->GetDatabase() : nullptr;
  if (database && !m_table->m_masterTable.IsEmpty() && m_table->m_masterRow >= 0) {
    COTableDef* master = database->FindTable(m_table->m_masterTable);
    if (master && m_table->m_masterRow < master->GetRowCount(TRUE)) {
      CString masterField =
          database->GetRelatedField(m_table->GetTableName(), m_name, master->GetTableName());
      if (!masterField.IsEmpty() && master->FindField(masterField)) {
        FieldValue value;
        master->GetCellValue(masterField, m_table->m_masterRow, &value, 0);
        *out = FormulaValue(value.ToDouble(), value.ToText());
        return TRUE;
      }
    }
  }
  if (m_defaultData.IsEmpty()) return FALSE;
  CReadAsTable scope(m_table, TableRead::kDefaultValue);
  return EvaluateFormula(m_table, row, m_name, m_defaultData, *out);
}

bool COField::ValidationHolds(int row) {
  if (m_validationFormula.IsEmpty()) return true;
  CReadAsTable scope(m_table, TableRead::kValidation);
  FormulaValue result;
  return EvaluateFormula(m_table, row, m_name, m_validationFormula, result) && result.IsNumber() &&
         result.m_dNumber == 1;
}

void COField::SetRowCount(int count, BOOL writeThrough) {
  if (count <= GetValueCount()) return;
  // Growing one row at a time (appending rows) must not reallocate every time.
  if (static_cast<std::size_t>(count) > m_cellTexts.capacity()) {
    m_cellTexts.reserve(std::max(static_cast<std::size_t>(count), m_cellTexts.capacity() * 2));
  }
  const bool detail =
      m_table && m_table->GetDatabase() && !m_table->m_masterTable.IsEmpty() && m_table->m_masterRow >= 0;
  if (m_defaultData.IsEmpty() && !detail && m_type != kFieldSubTable) {
    m_cellTexts.resize(static_cast<std::size_t>(count));  // plain empty rows
    return;
  }
  std::unique_ptr<CFormulaOperation> operation;
  if (!m_defaultData.IsEmpty() && count - GetValueCount() > 1)
    operation = std::make_unique<CFormulaOperation>();
  while (GetValueCount() < count) {
    const int row = GetValueCount();
    AppendCell(CString());
    if (m_defaultData.IsEmpty() && !detail) continue;
    if (m_type == kFieldSubTable) {
      auto holder =
          std::make_unique<CInTableDefObj>(m_subTableTemplate ? m_subTableTemplate->Clone() : nullptr);
      SetCellTextAndValue(row, CString(), std::move(holder));
      continue;
    }
    FillNewRowValue(row, writeThrough);
  }
}

bool COField::MakesCodes() const {
  CString formula = m_defaultData;
  formula.MakeUpper();
  return formula.Find("AUTOCODE") >= 0;
}

void COField::FillNewRowValue(int row, BOOL writeThrough) {
  FormulaValue value;
  if (GetNewRowValue(row, &value)) StoreNewRowValue(row, value, writeThrough);
}

void COField::StoreNewRowValue(int row, const FormulaValue& value, BOOL writeThrough) {
  FieldValue record;  // what goes into the database record when writing through
  record.m_type = m_type;
  CString text;
  if (IsTextLike(m_type)) {
    text = value.m_strText;
    record.m_text = text;
    record.m_null = text.IsEmpty() ? 1 : 0;
  } else if (m_type == kFieldDouble || m_type == kFieldFloat || m_type == kFieldDateTime) {
    text = FormatNumber(value.m_dNumber, -1);
    record = NumberValue(m_type, value.m_dNumber, true);
  } else if (m_type == kFieldLong || m_type == kFieldLogical || m_type == kFieldInteger ||
             m_type == kFieldByte) {
    int whole = TruncToInt(value.m_dNumber);
    if (m_type == kFieldByte) whole &= 0xFF;
    text = FormatNumber(whole, -1);
    // The record gets the number before it was made whole.
    record = NumberValue(m_type, value.m_dNumber, true);
  } else {
    return;
  }
  SetCellText(row, text);
  // A record that did not take it keeps what the file holds (the write read it again).
  if (writeThrough && m_table) m_table->WriteCellToRecord(m_name, row, record);
}

const CConditionFormat* COField::GetAppliedConditionFormat(int row) const {
  if (row < 0 || !m_table) return nullptr;
  const CConditionFormat* applied = nullptr;
  for (const auto& format : m_conditionFormats) {
    if (!format || !format->m_font || format->m_condition.IsEmpty()) continue;
    FormulaValue value;
    if (EvaluateFormula(m_table, row, m_name, format->m_condition, value) && value.m_dNumber == 1)
      applied = format.get();
  }
  return applied;
}
