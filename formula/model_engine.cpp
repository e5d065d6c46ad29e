// The formula engine as the data model reaches it (model/formula_hook.h): installed when
// the library is loaded, so every program and test that links the formula library
// computes formula cells and conditions.

#include "formula/db_expression.h"
#include "formula/formula_batch.h"
#include "model/formula_hook.h"
#include "model/table_def.h"

namespace {

class CModelFormulaEngine : public IFormulaEngine {
 public:
  BOOL Evaluate(COTableDef* table, int row, const CString& column, const CString& formula,
                FormulaValue& out) override {
    CDBExpression expr(table, row);
    expr.m_pDatabase = table ? table->GetDatabase() : nullptr;
    expr.m_strColumn = column;
    return expr.Evaluate(formula, out);
  }
  void BeginOperation() override { BeginFormulaBatch(); }
  void EndOperation() override { EndFormulaBatch(); }
};

[[maybe_unused]] const bool g_installed = [] {
  static CModelFormulaEngine engine;
  SetFormulaEngine(&engine);
  return true;
}();

}  // namespace
