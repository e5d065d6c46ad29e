/*
 * Evaluates a label's formula for one row and picks the row on which a designer previews it. The
 * author's right is checked before the table is touched, and both functions refresh the barred
 * rows before they ask about one.
 */
#include "forms/model/label_formula.h"

#include "formula/db_expression.h"
#include "model/definitions.h"
#include "model/number_text.h"
#include "model/table_def.h"

CString EvaluateLabelFormula(COTableDef* table, int row, const CString& formula, const CString& author) {
  // A label only shows: it writes nothing, and reads no more than its author may.
  const CDefinitionRun run(table ? table->GetDatabase() : nullptr, Definition::kLabel, author);
  // run lives until the function returns, so its scope spans the evaluation below and not only
  // this test.
  if (!run.Allowed()) return "####";
  if (table) {
    table->UpdateBarredRows();
    if (table->IsRowBarred(row)) return CString();
  }
  CDBExpression expression(table, row);
  expression.m_pDatabase = table ? table->GetDatabase() : nullptr;
  FormulaValue value;
  if (!expression.Evaluate(formula, value)) return "####";
  if (value.m_nKind == kFormulaKindText) return value.m_strText;
  if (value.m_nKind == kFormulaKindNumber) return FormatNumber(value.m_dNumber, -1);
  return "####";
}

int LabelPreviewRow(COTableDef* table) {
  if (!table || table->GetRowCount(TRUE) == 0) return -1;
  table->UpdateBarredRows();
  return table->IsRowBarred(0) ? table->GetFirstVisibleRow() : 0;
}
