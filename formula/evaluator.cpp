// Evaluation of a parsed formula: operators, names and the dispatch of built-ins.
// Operators read the numbers of their operands whatever their kind, so a text counts as
// 0 everywhere except in "+" between two texts and in "==" / "<>".

#include <cmath>

#include "formula/builtins.h"
#include "formula/cell_access.h"
#include "formula/db_expression.h"
#include "formula/formula_batch.h"
#include "formula/formula_variables.h"
#include "formula/function_table.h"
#include "formula/inline_builtins.h"
#include "formula/table_services.h"
#include "model/database.h"
#include "model/definitions.h"
#include "model/field_value.h"
#include "model/read_scope.h"
#include "model/table_def.h"

namespace {

constexpr short kFnDSelectFill = 2130;
constexpr short kFnDCrossFill = 2131;

// The operators whose value is a number made from their operands' numbers alone: all but
// "+" (which joins two texts) and "==" / "<>" (which compare texts).
bool IsNumberOperator(short code) {
  switch (code) {
    case '-':
    case '*':
    case '/':
    case '^':
    case '<':
    case '>':
    case kOpGreaterEqual:
    case kOpLessEqual:
    case kOpAnd:
    case kOpOr:
    case kOpNot:
    case kOpAbs: return true;
    default: return false;
  }
}

// Functions whose result the evaluator turns into a plain number.
bool ReturnsPlainNumber(short code) {
  switch (code) {
    case 2001:
    case 2002:
    case 2003:
    case 2004:  // SUM AVERAGE MAX MIN
    case 2016:
    case 2018:
    case 2020:  // PRODUCT POWER MOD
      return true;
    default: return false;
  }
}

}  // namespace

FormulaValue CDBExpression::Calculate(const FormulaNode* node) {
  if (!node) return FormulaValue();
  switch (node->m_nCode) {
    case 0: m_nStatus = kStatusNoOperation; return FormulaValue::Number(0);
    case kOpNumber: return FormulaValue::Number(node->m_dNumber);
    case kOpText: return FormulaValue::Text(node->Name());
    case kOpEmptyParens: return FormulaValue::Number(0);
    case kOpReference:
    case kOpIdentifier: return ResolveName(node);
    case '+':
    case kOpEqual:
    case kOpNotEqual: return CalculateOperator(node);
    default: break;
  }
  if (IsNumberOperator(node->m_nCode)) return FormulaValue::Number(CalculateNumberOperator(node));
  if (node->m_nCode >= kFirstFunctionCode && node->m_nCode <= kLastFunctionCode &&
      node->m_nCode != kFnEmptyEntry && node->m_nCode != kFnCurPageIndex) {
    return CalculateFunction(node);
  }
  // A list or range outside a call, or a name without an operation.
  ShowFormulaMessage(IDS_FORMULA_ERROR);
  return FormulaValue::Number(0);
}

// Operators read the numbers of their operands whatever their kind; only "+", "==" and
// "<>" look at kinds and texts. The others are computed from numbers alone, so their
// operands' values are never built as whole values.
double CDBExpression::CalculateNumber(const FormulaNode* node) {
  if (!node) return 0;
  switch (node->m_nCode) {
    case kOpNumber: return node->m_dNumber;
    case kOpReference:
    case kOpIdentifier:
      if (node->m_nameKind == FormulaName::column) return ResolveColumnNumber(node);
      if (node->m_nameKind == FormulaName::row) return m_nRow;
      return ResolveName(node).m_dNumber;
    default:
      if (IsNumberOperator(node->m_nCode)) return CalculateNumberOperator(node);
      return Calculate(node).m_dNumber;
  }
}

double CDBExpression::CalculateNumberOperator(const FormulaNode* node) {
  const short code = node->m_nCode;
  if (code == kOpNot) return CalculateNumber(node->m_pRight.get()) == 0 ? 1 : 0;
  if (code == kOpAbs) return std::fabs(CalculateNumber(node->m_pLeft.get()));
  if (code == '/') {
    // The divisor first: a zero divisor fails the evaluation but still yields a value.
    // Its status is set before the dividend is read, so a failure of the dividend (an
    // unknown column) is the one reported.
    const double right = CalculateNumber(node->m_pRight.get());
    if (right == 0) {
      m_nStatus = kStatusDivideByZero;
      return CalculateNumber(node->m_pLeft.get()) * -1000;
    }
    return CalculateNumber(node->m_pLeft.get()) / right;
  }
  const double a = CalculateNumber(node->m_pLeft.get());
  if (code == kOpAnd) {
    if (a == 0) return 0;
    return CalculateNumber(node->m_pRight.get()) != 0 ? 1 : 0;
  }
  if (code == kOpOr) {
    if (a != 0) return 1;
    return CalculateNumber(node->m_pRight.get()) != 0 ? 1 : 0;
  }
  const double b = CalculateNumber(node->m_pRight.get());
  switch (code) {
    case '-': return a - b;
    case '*': return a * b;
    case '^': return std::pow(a, b);
    case '<': return a < b ? 1 : 0;
    case '>': return a > b ? 1 : 0;
    case kOpGreaterEqual: return a < b ? 0 : 1;
    case kOpLessEqual: return (a < b || a == b) ? 1 : 0;
    default: return 0;
  }
}

FormulaValue CDBExpression::CalculateOperator(const FormulaNode* node) {
  const short code = node->m_nCode;
  FormulaValue left = Calculate(node->m_pLeft.get());
  FormulaValue right = Calculate(node->m_pRight.get());
  const double a = left.m_dNumber, b = right.m_dNumber;
  switch (code) {
    case '+':
      if (left.m_nKind == kFormulaKindText && right.m_nKind == kFormulaKindText) {
        return FormulaValue::Text(left.m_strText + right.m_strText);
      }
      return FormulaValue::Number(a + b);
    case kOpEqual:
    case kOpNotEqual: {
      // Two numbers compare as numbers; anything else by its text, so the number 5
      // equals an empty text (a number's text is empty).
      bool equal = (left.m_nKind == kFormulaKindNumber && right.m_nKind == kFormulaKindNumber)
                       ? a == b
                       : left.m_strText == right.m_strText;
      return FormulaValue::Number((equal == (code == kOpEqual)) ? 1 : 0);
    }
    default: return FormulaValue::Number(0);
  }
}

FormulaValue CDBExpression::ResolveName(const FormulaNode* node) {
  switch (node->m_nameKind) {
    case FormulaName::row: return FormulaValue::Number(m_nRow);
    case FormulaName::userName: {
      // The database that owns the table itself, not one reached through a parent table.
      CODatabase* owner = m_pTableDef ? m_pTableDef->m_owner : nullptr;
      // A row-rights formula judging a definition's author reads his name.
      return FormulaValue::Text(owner ? FormulaUserName(owner) : CString());
    }
    case FormulaName::rows: return FormulaValue::Number(m_pTableDef ? m_pTableDef->GetRowCount(TRUE) : 0);
    case FormulaName::lastRow:
      return FormulaValue::Number(m_pTableDef ? m_pTableDef->GetRowCount(TRUE) - 1 : -1);
    case FormulaName::firstRow: return FormulaValue::Number(0);
    case FormulaName::columnName: return FormulaValue::Text(m_strColumn);
    case FormulaName::variable: {
      const CString& name = node->Name();
      return EvaluateFormulaVariable(name.Mid(1, name.GetLength() - 2));
    }
    case FormulaName::otherTable: return ResolveOtherTable(node->Name());
    case FormulaName::column: return ResolveColumn(node);
  }
  return ResolveColumn(node);
}

FormulaValue CDBExpression::ResolveOtherTable(const CString& name) {
  if (!m_pDatabase) return FormulaValue::Number(0);
  int at = name.Find('@');
  CString tableName = name.Left(at);
  CString columnName = name.Mid(at + 1);
  COTableDef* other = m_pDatabase->FindTableToRead(tableName);
  if (!other) {
    m_nStatus = kStatusUnknownReference;
    return FormulaValue::Text(CString());
  }
  other->GetRowCount(TRUE);  // a database-backed table reads its rows on first use
  FieldValue value;
  if (CallGetRelatedCell(m_strColumn, m_nRow, m_pTableDef, other, columnName, &value) < 0) {
    m_nStatus = kStatusUnknownReference;
    return FormulaValue::Text(CString());
  }
  if (IsTextFieldType(value.m_type)) return FormulaValue::Text(value.ToText());
  if (value.m_type == kFieldSubTable) {
    FormulaValue result;
    result.m_nKind = kFormulaKindObject;
    result.m_pObject = value.m_subTable;
    return result;
  }
  return FormulaValue::Number(
      formula_internal::RoundByDisplayFormat(other->FindField(columnName), value.ToDouble()));
}

namespace {

// Names are short: compared byte by byte, without a call.
bool SameName(const CString& a, const CString& b) {
  const std::string_view x = a.view(), y = b.view();
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i] != y[i]) return false;
  }
  return true;
}

// Whether a column hidden from the user is read all the same: by the table's own
// definitions (model/read_scope.h), no further than the author of the one running may.
bool LiftsHiddenColumn(const COTableDef* table, const CString& name) {
  return ReadsAsTable(table) && table->CanAuthorReadField(name);
}

}  // namespace

COField* CDBExpression::ColumnOf(const FormulaNode* node) {
  if (!m_pTableDef) return nullptr;
  const auto& fields = m_pTableDef->m_fields;
  const CString& name = node->Name();
  ResolvedColumn* slot = nullptr;
  for (int i = 0; i < m_nResolved; ++i) {
    ResolvedColumn& c = m_resolved[i];
    if (c.node != node) continue;
    if (c.table == m_pTableDef && c.fieldCount == fields.size() && c.index < fields.size() &&
        fields[c.index].get() == c.field && SameName(c.field->m_name, name)) {
      return c.hidden && !LiftsHiddenColumn(m_pTableDef, name) ? nullptr : c.field;
    }
    slot = &c;  // the table changed: look again
    break;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    COField* field = fields[i].get();
    if (!field || field->m_name != name) continue;
    // A column hidden from the user is unknown to every formula but those of the table's
    // own definitions (model/read_scope.h): reading as him is the default.
    const bool hidden = !m_pTableDef->CanUserReadField(field);
    if (!slot && m_nResolved < kResolvedColumns) slot = &m_resolved[m_nResolved++];
    if (slot) *slot = ResolvedColumn{node, m_pTableDef, field, i, fields.size(), hidden};
    return hidden && !LiftsHiddenColumn(m_pTableDef, name) ? nullptr : field;
  }
  return nullptr;
}

FormulaValue CDBExpression::ResolveColumn(const FormulaNode* node) {
  COField* field = ColumnOf(node);
  if (!field) {
    if (m_pTableDef && !m_pTableDef->FindField(node->Name())) NoteFault();
    m_nStatus = kStatusUnknownReference;
    return FormulaValue::Text(CString());
  }
  if (IsTextFieldType(field->GetType()))
    return FormulaValue::Text(formula_internal::ReadCellText(field, m_nRow));
  return FormulaValue::Number(
      formula_internal::RoundByDisplayFormat(field, formula_internal::ReadCellNumber(field, m_nRow)));
}

double CDBExpression::ResolveColumnNumber(const FormulaNode* node) {
  COField* field = ColumnOf(node);
  if (!field || IsTextFieldType(field->GetType())) return ResolveColumn(node).m_dNumber;
  return formula_internal::RoundByDisplayFormat(field, formula_internal::ReadCellNumber(field, m_nRow));
}

FormulaValue CDBExpression::CalculateFunction(const FormulaNode* node) {
  const short code = node->m_nCode;
  FormulaValue value;
  if (formula_internal::CalculateInlineBuiltin(*this, node, value)) return value;
  BuiltinFunction function = FindBuiltin(code);
  if (!function) {
    ShowFormulaMessage(IDS_FORMULA_ERROR);
    return FormulaValue::Number(0);
  }
  value = function(*this, node);
  if (code == kFnDSelectFill || code == kFnDCrossFill) return FormulaValue::Number(0);
  if (ReturnsPlainNumber(code)) return FormulaValue::Number(value.m_dNumber);
  return value;
}
