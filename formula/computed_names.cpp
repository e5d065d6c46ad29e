// Names a stored formula computes while it runs. A definition the table computes as
// itself (a column formula, a default value, a validation rule) reads every column of
// its table; what it reads by names written into it is checked where it is stored, but a
// name it joins, takes from a cell or picks at run time is known only then. Such a
// formula is told apart here, from its text: a built-in that takes a name (a column, a
// table, a condition or formula text) must get each of its arguments as a literal or as
// a number. Built-ins are taken to read names unless listed as taking values only, so a
// new built-in is checked unasked.

#include <set>

#include "formula/builtins.h"
#include "formula/db_expression.h"
#include "formula/formula_node.h"
#include "formula/function_table.h"
#include "formula/inline_builtins.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"

namespace {

std::set<short> Codes(std::initializer_list<const char*> names) {
  std::set<short> codes;
  for (const char* name : names) codes.insert(LookupFunctionCode(name));
  return codes;
}

// Built-ins whose arguments are values only, besides the inline number, date and text
// functions: none of them looks a name up.
bool TakesValuesOnly(short code) {
  static const std::set<short> codes = Codes(
      {"SUM",  "AVERAGE", "MAX",    "MIN",          "PRODUCT", "MOD",     "POWER", "ROUND", "DIGIT", "AGE",
       "DATE", "DAYS",    "MONTHS", "READBIRTHDAY", "TIME",    "WEEKDAY", "YEARS", "ITAX",  "NPER",  "PMT",
       "SLN",  "SYD",     "FIND",   "LEFT",         "MID",     "RIGHT",   "IF",    "AND",   "OR"});
  return formula_internal::IsInlineBuiltin(code) || codes.count(code) != 0;
}

// Built-ins whose result is a number, never a text that could name anything.
bool GivesNumber(short code) {
  static const std::set<short> codes = Codes({"ATAN",
                                              "SUM",
                                              "AVERAGE",
                                              "MAX",
                                              "MIN",
                                              "ABS",
                                              "SIN",
                                              "COS",
                                              "EXP",
                                              "SQRT",
                                              "LOG",
                                              "TAN",
                                              "CTAN",
                                              "ASIN",
                                              "ACOS",
                                              "INT",
                                              "PRODUCT",
                                              "SIGN",
                                              "POWER",
                                              "FACTOR",
                                              "MOD",
                                              "SINH",
                                              "COSH",
                                              "TANH",
                                              "FLOOR",
                                              "LN",
                                              "DEGREES",
                                              "RADIANS",
                                              "PI",
                                              "YEAR",
                                              "MONTH",
                                              "DAY",
                                              "LEN",
                                              "HOUR",
                                              "MINUTE",
                                              "SECOND",
                                              "DAYS",
                                              "YEARS",
                                              "MONTHS",
                                              "AGE",
                                              "WEEKDAY",
                                              "SLN",
                                              "SYD",
                                              "NPER",
                                              "PMT",
                                              "ITAX",
                                              "ROUND",
                                              "CEIL",
                                              "FIND",
                                              "COMPARE",
                                              "COMPARENOCASE",
                                              "AND",
                                              "OR",
                                              "NOT",
                                              "RAND",
                                              "RANDBETWEEN",
                                              "LIKE",
                                              "NULL",
                                              "ISBLANK",
                                              "DCOUNT",
                                              "DSUM",
                                              "DMAX",
                                              "DMIN",
                                              "DAVERAGE",
                                              "DPRODUCT",
                                              "DCOUNTIF",
                                              "DSUMIF",
                                              "DMAXIF",
                                              "DMINIF",
                                              "DAVERAGEIF",
                                              "DPRODUCTIF",
                                              "DFIRSTINDEXIF",
                                              "NULLCOUNT",
                                              "DSUMFOR",
                                              "DCOUNTFOR",
                                              "DAVERAGEFOR",
                                              "DMAXFOR",
                                              "DMINFOR",
                                              "DPRODUCTFOR",
                                              "DFINDROW",
                                              "DINDEXFOR",
                                              "GETRELATIONROW",
                                              "ROWVISIBLE",
                                              "ISVISIBLE",
                                              "GROUPCOUNT",
                                              "PAGESUM",
                                              "TOPAGESUM",
                                              "CURPAGEINDEX",
                                              "PAGECOUNT",
                                              "TOTALPAGECOUNT"});
  return codes.count(code) != 0;
}

bool IsCall(const FormulaNode* node) {
  return node->m_nCode >= kFirstFunctionCode && node->m_nCode <= kLastFunctionCode;
}

// Whether `node` can only be a number: a number, a row position, a column of a number
// type, what arithmetic, a comparison or logic gives (but + joining texts), a built-in
// giving a number.
bool IsNumber(const FormulaNode* node, const COTableDef* table, const CODatabase* database) {
  if (node == nullptr) return true;
  switch (node->m_nCode) {
    case kOpNumber: return true;
    case kOpText:
    case kOpRange: return false;
    case kOpList: {
      const auto& args = node->Args();
      return args.size() == 1 && IsNumber(args[0].get(), table, database);
    }
    case '+':
      return IsNumber(node->m_pLeft.get(), table, database) &&
             IsNumber(node->m_pRight.get(), table, database);
    case kOpReference:
    case kOpIdentifier: {
      switch (node->m_nameKind) {
        case FormulaName::row:
        case FormulaName::rows:
        case FormulaName::lastRow:
        case FormulaName::firstRow: return true;
        case FormulaName::column: {
          const COField* field = table ? table->FindField(node->Name()) : nullptr;
          return field != nullptr && IsNumberFieldType(field->GetType());
        }
        case FormulaName::otherTable: {
          const CString& name = node->Name();
          const int at = name.Find('@');
          const COTableDef* other = database && at > 0 ? database->FindTableToRead(name.Left(at)) : nullptr;
          const COField* field = other ? other->FindField(name.Mid(at + 1)) : nullptr;
          return field != nullptr && IsNumberFieldType(field->GetType());
        }
        default: return false;  // the user's name, a column's name, a variable
      }
    }
    default: break;
  }
  if (IsCall(node)) return GivesNumber(node->m_nCode);
  return true;  // - * / ^, comparisons, logic, absolute value bars
}

CString ComputedNameIn(const FormulaNode* node, COTableDef* table, const CODatabase* database, int depth);

// A literal text as a formula (a condition or formula text a built-in reads): the call
// in it that computes a name, if it parses.
CString ComputedNameInText(const CString& text, COTableDef* table, const CODatabase* database, int depth) {
  if (depth > 8 || text.IsEmpty()) return CString();
  CDBExpression expr(table, 0);
  expr.m_pDatabase = const_cast<CODatabase*>(database);
  if (!ParseQuietly(expr, text)) return CString();
  return ComputedNameIn(expr.GetRoot(), table, database, depth + 1);
}

CString ComputedNameIn(const FormulaNode* node, COTableDef* table, const CODatabase* database, int depth) {
  if (node == nullptr) return CString();
  if (node->m_nCode == kOpText) return ComputedNameInText(node->Name(), table, database, depth);
  if (IsCall(node) && !TakesValuesOnly(node->m_nCode)) {
    const auto* list = ListArguments(node);
    const FormulaNode* single = list == nullptr && !HasNoArgument(node) ? node->m_pLeft.get() : nullptr;
    auto fixed = [&](const FormulaNode* arg) {
      return arg == nullptr || arg->m_nCode == kOpText || arg->m_nCode == kOpRange ||
             IsNumber(arg, table, database);
    };
    bool computed = single != nullptr && !fixed(single);
    for (std::size_t i = 0; list != nullptr && i < list->size() && !computed; ++i)
      computed = !fixed((*list)[i].get());
    if (computed) return FunctionName(node->m_nCode);
  }
  for (const FormulaNode* child : {node->m_pLeft.get(), node->m_pRight.get()}) {
    CString found = ComputedNameIn(child, table, database, depth);
    if (!found.IsEmpty()) return found;
  }
  for (const auto& arg : node->Args()) {
    CString found = ComputedNameIn(arg.get(), table, database, depth);
    if (!found.IsEmpty()) return found;
  }
  return CString();
}

}  // namespace

CString FindComputedName(COTableDef* table, const CString& formula) {
  if (table == nullptr || formula.IsEmpty()) return CString();
  const CODatabase* database = table->GetDatabase();
  CDBExpression expr(table, 0);
  expr.m_pDatabase = const_cast<CODatabase*>(database);
  if (!ParseQuietly(expr, formula)) return CString();
  return ComputedNameIn(expr.GetRoot(), table, database, 0);
}
