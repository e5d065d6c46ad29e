// Formulas that judge a row by that row alone. A row-rights formula is applied to every
// row of its table whenever something is stored; when it reads nothing but the row's own
// stored cells, its verdict on a row can change only with those cells (and the user and
// the day, which the table's marks record apart), so a change elsewhere needs no new
// pass over a large table. Told apart here, from the formula's tree: every name must be a
// stored column of the table (no column formula, no sub-table) or the user's name, and
// every built-in one of those that compute from their arguments alone (the day's date
// counts as an argument, the time of day and chance do not). Anything else (a new
// built-in among them) reads more, unasked.

#include <set>

#include "formula/builtins.h"
#include "formula/db_expression.h"
#include "formula/formula_node.h"
#include "formula/function_table.h"
#include "model/field.h"
#include "model/table_def.h"

namespace {

// Built-ins computed from their arguments and the day alone.
bool ReadsArgumentsOnly(short code) {
  static const std::set<short> codes = [] {
    std::set<short> found;
    for (const char* name : {"ATAN",        "SUM",
                             "AVERAGE",     "MAX",
                             "MIN",         "ABS",
                             "SIN",         "COS",
                             "EXP",         "SQRT",
                             "LOG",         "TAN",
                             "CTAN",        "ASIN",
                             "ACOS",        "INT",
                             "PRODUCT",     "SIGN",
                             "POWER",       "FACTOR",
                             "MOD",         "SINH",
                             "COSH",        "TANH",
                             "FLOOR",       "LN",
                             "DEGREES",     "RADIANS",
                             "PI",          "YEAR",
                             "MONTH",       "DAY",
                             "CURDATE",     "CHNYEAR",
                             "CHNMONTH",    "CHNDAY",
                             "UPPER",       "LOWER",
                             "IF",          "DIGIT",
                             "CHECKMONTH",  "CHECKDAY",
                             "LEFT",        "RIGHT",
                             "LEN",         "MID",
                             "SLN",         "SYD",
                             "NPER",        "PMT",
                             "HOUR",        "MINUTE",
                             "SECOND",      "DATE",
                             "TIME",        "DAYS",
                             "YEARS",       "WEEKDAY",
                             "CHINAMONEY",  "FIND",
                             "TEXTTOVALUE", "VALUETOTEXT",
                             "TODAY",       "CONCATENATE",
                             "COMPARE",     "COMPARENOCASE",
                             "TRIM",        "REPLACEALL",
                             "TRIMLEFT",    "TRIMRIGHT",
                             "INSERT",      "AND",
                             "OR",          "NOT",
                             "NULL",        "READBIRTHDAY",
                             "AGE",         "MONTHS",
                             "ITAX",        "CEIL",
                             "CHNBIGDIGIT", "CHNSMALLDIGIT",
                             "ROUND",       "ISBLANK",
                             "LIKE",        "FIRSTSPELLFIND"}) {
      const short code = LookupFunctionCode(name);
      if (code != kNotAFunction) found.insert(code);
    }
    return found;
  }();
  return codes.count(code) != 0;
}

bool ReadsOnlyItsRow(const FormulaNode* node, const COTableDef& table, CStringArray& columns) {
  if (node == nullptr) return true;
  switch (node->m_nCode) {
    case kOpNumber:
    case kOpText:
    case kOpEmptyParens: return true;
    case kOpRange: return false;
    case kOpReference:
    case kOpIdentifier: {
      if (node->m_nameKind == FormulaName::userName) return true;
      if (node->m_nameKind != FormulaName::column) return false;
      const COField* field = table.FindField(node->Name());
      if (field == nullptr || field->GetType() == kFieldSubTable || !field->m_formula.IsEmpty()) return false;
      columns.push_back(field->GetName());
      return true;
    }
    default: break;
  }
  if (node->m_nCode >= kFirstFunctionCode && node->m_nCode <= kLastFunctionCode &&
      !ReadsArgumentsOnly(node->m_nCode))
    return false;
  if (!ReadsOnlyItsRow(node->m_pLeft.get(), table, columns) ||
      !ReadsOnlyItsRow(node->m_pRight.get(), table, columns))
    return false;
  for (const auto& arg : node->Args()) {
    if (!ReadsOnlyItsRow(arg.get(), table, columns)) return false;
  }
  return true;
}

}  // namespace

bool RowLocalColumns(COTableDef* table, const CString& formula, CStringArray* columns) {
  if (table == nullptr || formula.IsEmpty()) return false;
  CDBExpression expr(table, 0);
  expr.m_pDatabase = table->GetDatabase();
  if (!ParseQuietly(expr, formula)) return false;
  CStringArray read;
  if (!ReadsOnlyItsRow(expr.GetRoot(), *table, read)) return false;
  if (columns != nullptr) *columns = std::move(read);
  return true;
}
