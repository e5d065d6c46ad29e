// The formula engine as the data model reaches it (model/formula_hook.h): installed when
// the library is loaded, so every program and test that links the formula library
// computes formula cells and conditions.

#include "formula/db_expression.h"
#include "formula/field_rename_text.h"
#include "formula/formula_batch.h"
#include "formula/number_program.h"
#include "model/formula_hook.h"
#include "model/table_def.h"

namespace {

// One expression for all the rows: the first row parses (through the cache of parsed
// formulas, showing what a parse shows) and evaluates as Evaluate does; the others
// evaluate the same tree, or fail at once when the formula did not parse, as every
// further parse of the same text would.
class CCompiledFormula : public IRowFormula {
 public:
  CCompiledFormula(COTableDef* table, const CString& column, const CString& formula)
      : m_expr(table, 0), m_formula(formula) {
    m_expr.m_pDatabase = table ? table->GetDatabase() : nullptr;
    m_expr.m_strColumn = column;
  }

  BOOL Evaluate(int row, FormulaValue& out) override {
    m_expr.m_nRow = row;
    if (!m_parsed) return First(out);
    if (!m_usable) return FALSE;
    m_expr.m_nStatus = kStatusOk;
    out = m_expr.Calculate(m_expr.GetRoot());
    return m_expr.m_nStatus == kStatusOk ? TRUE : FALSE;
  }

  BOOL Holds(int row) override {
    m_expr.m_nRow = row;
    if (!m_parsed) {
      FormulaValue value;
      return First(value) && value.m_dNumber == 1;
    }
    if (!m_usable) return FALSE;
    m_expr.m_nStatus = kStatusOk;
    const double number = m_expr.CalculateNumber(m_expr.GetRoot());
    return m_expr.m_nStatus == kStatusOk && number == 1;
  }

 private:
  BOOL First(FormulaValue& out) {
    m_parsed = true;
    const int evaluated = m_expr.Evaluate(m_formula, out);
    m_usable = m_expr.m_strError.IsEmpty() && m_expr.GetRoot() != nullptr;
    return evaluated;
  }

  CDBExpression m_expr;
  CString m_formula;
  bool m_parsed = false;
  bool m_usable = false;
};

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
  std::unique_ptr<IRowFormula> Compile(COTableDef* table, const CString& column,
                                       const CString& formula) override {
    return std::make_unique<CCompiledFormula>(table, column, formula);
  }
  unsigned OperationId() override { return FormulaBatchId(); }
  unsigned FaultCount() override { return CDBExpression::FaultCount(); }
  CString HiddenNameIn(COTableDef* table, const CString& formula) override {
    return FindUnreadableName(table, formula);
  }
  CString ComputedNameIn(COTableDef* table, const CString& formula) override {
    return FindComputedName(table, formula);
  }
  bool ReadsOnlyItsRow(COTableDef* table, const CString& formula, CStringArray* columns) override {
    return RowLocalColumns(table, formula, columns);
  }
  CString RenameFields(const CString& formula, const COTableDef* formulaTable,
                       const FieldRenames& renames) override {
    return RenameFieldsInFormulaText(formula, formulaTable, renames);
  }
};

[[maybe_unused]] const bool g_installed = [] {
  static CModelFormulaEngine engine;
  SetFormulaEngine(&engine);
  SetNumberFormulaCompiler(&formula_internal::CompileNumberProgram);
  return true;
}();

}  // namespace
