#include "model/formula_hook.h"

namespace {
IFormulaEngine* g_engine = nullptr;
}  // namespace

void SetFormulaEngine(IFormulaEngine* engine) { g_engine = engine; }

IFormulaEngine* GetFormulaEngine() { return g_engine; }

BOOL EvaluateFormula(COTableDef* table, int row, const CString& column, const CString& formula,
                     FormulaValue& out) {
  return g_engine ? g_engine->Evaluate(table, row, column, formula, out) : FALSE;
}

BOOL IsConditionTrue(COTableDef* table, int row, const CString& condition) {
  FormulaValue value;
  return EvaluateFormula(table, row, CString(), condition, value) && value.m_dNumber == 1;
}

CFormulaOperation::CFormulaOperation() : m_engine(g_engine) {
  if (m_engine) m_engine->BeginOperation();
}

CFormulaOperation::~CFormulaOperation() {
  if (m_engine) m_engine->EndOperation();
}
