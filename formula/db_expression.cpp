#include "formula/db_expression.h"

#include <vector>

#include "formula/function_table.h"
#include "formula/parse_cache.h"
#include "model/database.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/archive.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

IMPLEMENT_SERIAL(CDBExpression, CObject, VERSIONABLE_SCHEMA | CDBExpression::kSchema)

CDBExpression::CDBExpression() = default;

CDBExpression::CDBExpression(COTableDef* table, int row) : m_pTableDef(table), m_nRow(row) {}

CDBExpression::~CDBExpression() = default;

void CDBExpression::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strFormula;
  } else {
    ar >> m_strFormula;
    m_pRoot.reset();
    m_nPos = 0;
    Parse();
  }
}

short CDBExpression::LookupFunction(const CString& name) { return LookupFunctionCode(name); }

namespace {
thread_local unsigned t_faults = 0;
}  // namespace

unsigned CDBExpression::FaultCount() { return t_faults; }

void CDBExpression::NoteFault() { ++t_faults; }

void CDBExpression::SetFormula(const CString& formula) {
  m_strFormula = formula;
  m_strFormula += '\0';
  m_strFormula += '\0';
}

void CDBExpression::SetError(UINT id) {
  if (m_strError.IsEmpty()) m_strError = LoadResString(id);
}

int CDBExpression::ParseShared(const CString& text) {
  if (!text.IsEmpty() && text.view().find('\0') == std::string_view::npos) {
    if (auto tree = formula_internal::FindParsedTree(text)) {
      m_pRoot = std::move(tree);
      m_nPos = text.GetLength();
      return -1;
    }
  }
  int result = Parse();
  if (result == -1 && m_strError.IsEmpty() && m_pRoot && text.view().find('\0') == std::string_view::npos) {
    formula_internal::KeepParsedTree(text, m_pRoot, m_bDateLiteral);
  } else if (!text.IsEmpty() && (result != -1 || !m_strError.IsEmpty())) {
    NoteFault();
  }
  return result;
}

int CDBExpression::CheckFormula(const CString& formula) {
  SetFormula(formula);
  CString columnForm = "[" + m_strColumn + "]";
  CString tableForm;
  if (m_pTableDef) tableForm = "[" + m_pTableDef->GetTableName() + "@" + m_strColumn + "]";
  if (m_bCheckSelfReference &&
      (formula.Find(columnForm) >= 0 || (!tableForm.IsEmpty() && formula.Find(tableForm) >= 0))) {
    // Kept as the check's error text, so that a caller that adds its own message only
    // when the check said nothing (the builder's Apply) does not say it twice.
    m_strError.Format(LoadResString(IDS_FORMULA_SELF_REFERENCE).GetString(), columnForm.GetString(),
                      tableForm.GetString());
    AfxMessageBox(m_strError, MB_OK);
    return 0;
  }
  m_strError.Empty();
  int result = ParseShared(formula);
  if (!m_strError.IsEmpty()) AfxMessageBox(m_strError, MB_OK);
  return result;
}

namespace {

// The first column of the context table the tree names that `table` lacks, or (with
// `hiddenOnly`) that the current user's rights hide; empty when none. Names inside texts
// are no references, and other tables' columns are not looked at.
CString MissingColumnIn(const FormulaNode* node, const COTableDef* table, bool hiddenOnly) {
  if (node == nullptr) return CString();
  if ((node->m_nCode == kOpReference || node->m_nCode == kOpIdentifier) &&
      node->m_nameKind == FormulaName::column) {
    const bool exists = table->FindField(node->Name()) != nullptr;
    if ((!hiddenOnly && !exists) || (exists && !table->CanUserReadField(node->Name()))) return node->Name();
  }
  for (const FormulaNode* child : {node->m_pLeft.get(), node->m_pRight.get()}) {
    CString missing = MissingColumnIn(child, table, hiddenOnly);
    if (!missing.IsEmpty()) return missing;
  }
  for (const auto& arg : node->Args()) {
    CString missing = MissingColumnIn(arg.get(), table, hiddenOnly);
    if (!missing.IsEmpty()) return missing;
  }
  return CString();
}

}  // namespace

BOOL CheckFilterCondition(COTableDef* table, const CString& condition) {
  if (table == nullptr || condition.IsEmpty()) return TRUE;
  CDBExpression expr(table, 0);
  expr.m_pDatabase = table->GetDatabase();
  const int stop = expr.CheckFormula(condition);
  if (stop != -1) {
    // A parse that stopped without a text of its own says where.
    if (expr.m_strError.IsEmpty()) AfxMessageBox(FormatString(LoadResString(IDS_FORMULA_SYNTAX_AT).GetString(), stop), MB_OK);
    return FALSE;
  }
  const CString missing = MissingColumnIn(expr.GetRoot(), table, false);
  if (missing.IsEmpty()) return TRUE;
  AfxMessageBox(LoadResString(IDS_FORMULA_ERROR) + "\n[" + missing + "]", MB_OK);
  return FALSE;
}

bool ParseQuietly(CDBExpression& expr, const CString& text) {
  expr.SetFormula(text);
  return expr.ParseShared(text) == -1 && expr.m_strError.IsEmpty();
}

CString FindHiddenColumn(COTableDef* table, const CString& formula) {
  if (table == nullptr || formula.IsEmpty()) return CString();
  CDBExpression expr(table, 0);
  if (!ParseQuietly(expr, formula)) return CString();
  return MissingColumnIn(expr.GetRoot(), table, true);
}

namespace {

// The names of the columns the current user's rights hide from him, in any table and
// sub-table (the part after "@" of every "StarHide" key of his column rights).
std::vector<CString> HiddenColumnNames(const CODatabase* database) {
  std::vector<CString> names;
  const CUser* user = database ? database->FindUser(database->m_currentUser) : nullptr;
  if (!user) return names;
  user->m_columnRights.ForEach([&names](const CString& key, const CString& right) {
    const int at = key.Find('@');
    if (right == kRightStarHide && at >= 0 && at + 1 < key.GetLength()) names.push_back(key.Mid(at + 1));
  });
  return names;
}

bool IsHiddenName(const CString& name, const std::vector<CString>& hidden) {
  for (const CString& h : hidden) {
    if (h == name) return true;
  }
  return false;
}

// The first name of a column hidden from the user that the tree reads: a column of the
// context table, "table@column" of another, or one a text names (a field name handed to
// a built-in, or a condition the built-in evaluates on a table of its choosing, which
// reads it as that table would); empty when none. Inside a text (`nested`) a column is
// compared with the hidden names of every table, as which table reads it is not known.
CString UnreadableNameIn(const FormulaNode* node, COTableDef* table, const CODatabase* database,
                         const std::vector<CString>& hidden, bool nested, int depth);

// A text as a formula: the hidden column it names, if it parses as one.
CString UnreadableNameInText(const CString& text, COTableDef* table, const CODatabase* database,
                             const std::vector<CString>& hidden, int depth) {
  CString bare = text;
  bare.Trim();
  if (bare.GetLength() > 2 && bare[0] == '[' && bare[bare.GetLength() - 1] == ']')
    bare = bare.Mid(1, bare.GetLength() - 2);
  if (IsHiddenName(bare, hidden)) return bare;
  if (depth > 8 || text.IsEmpty()) return CString();
  CDBExpression expr(table, 0);
  expr.m_pDatabase = const_cast<CODatabase*>(database);
  if (!ParseQuietly(expr, text)) return CString();
  return UnreadableNameIn(expr.GetRoot(), table, database, hidden, true, depth + 1);
}

CString UnreadableNameIn(const FormulaNode* node, COTableDef* table, const CODatabase* database,
                         const std::vector<CString>& hidden, bool nested, int depth) {
  if (node == nullptr) return CString();
  const bool named = node->m_nCode == kOpReference || node->m_nCode == kOpIdentifier;
  auto columnHidden = [&](const CString& name) {
    if (nested && IsHiddenName(name, hidden)) return true;
    return table->FindField(name) != nullptr && !table->CanUserReadField(name);
  };
  if (named && node->m_nameKind == FormulaName::column) {
    if (columnHidden(node->Name())) return node->Name();
  } else if (named && node->m_nameKind == FormulaName::otherTable && database != nullptr) {
    const CString& name = node->Name();
    const int at = name.Find('@');
    COTableDef* other = database->FindTable(name.Left(at));
    const CString column = name.Mid(at + 1);
    if (other != nullptr && other->FindField(column) != nullptr && !other->CanUserReadField(column)) return column;
    if (nested && IsHiddenName(column, hidden)) return column;
  } else if (node->m_nCode == kOpRange) {
    const CString& name = node->Name();
    const int bar = name.Find('|');
    for (const CString& end : {name.Left(bar), name.Mid(bar + 1)}) {
      if (columnHidden(end)) return end;
    }
  } else if (node->m_nCode == kOpText) {
    CString found = UnreadableNameInText(node->Name(), table, database, hidden, depth);
    if (!found.IsEmpty()) return found;
  }
  for (const FormulaNode* child : {node->m_pLeft.get(), node->m_pRight.get()}) {
    CString found = UnreadableNameIn(child, table, database, hidden, nested, depth);
    if (!found.IsEmpty()) return found;
  }
  for (const auto& arg : node->Args()) {
    CString found = UnreadableNameIn(arg.get(), table, database, hidden, nested, depth);
    if (!found.IsEmpty()) return found;
  }
  return CString();
}

}  // namespace

CString FindUnreadableName(COTableDef* table, const CString& formula) {
  if (table == nullptr || formula.IsEmpty()) return CString();
  const CODatabase* database = table->GetDatabase();
  if (database == nullptr || database->IsCurrentUserAdministrator()) return CString();
  CDBExpression expr(table, 0);
  expr.m_pDatabase = const_cast<CODatabase*>(database);
  if (!ParseQuietly(expr, formula)) return CString();
  return UnreadableNameIn(expr.GetRoot(), table, database, HiddenColumnNames(database), false, 0);
}

int CDBExpression::Evaluate(const CString& formula, FormulaValue& result) {
  SetFormula(formula);
  m_strError.Empty();
  int position = ParseShared(formula);
  if (!m_strError.IsEmpty()) return 0;
  if (position >= 0) {
    m_strError.Format(LoadResString(IDS_FORMULA_SYNTAX_AT).GetString(), position);
    return 0;
  }
  m_nStatus = kStatusOk;
  result = Calculate(m_pRoot.get());
  return m_nStatus == kStatusOk ? 1 : 0;
}
