#include "formula/db_expression.h"

#include "formula/function_table.h"
#include "formula/parse_cache.h"
#include "model/table_def.h"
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

CString FindHiddenColumn(COTableDef* table, const CString& formula) {
  if (table == nullptr || formula.IsEmpty()) return CString();
  CDBExpression expr(table, 0);
  expr.SetFormula(formula);
  if (expr.ParseShared(formula) != -1 || !expr.m_strError.IsEmpty()) return CString();
  return MissingColumnIn(expr.GetRoot(), table, true);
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
