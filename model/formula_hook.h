#pragma once
// The formula engine as the data model sees it. The engine (formula/) sits above the
// model and installs itself here when its library is loaded; a program or test without
// it has no engine, and every evaluation fails.
//
// Operations of the model that evaluate formulas over many rows open a
// CFormulaOperation, so the engine parses each formula once and shows each of its
// messages once for the whole operation.

#include <memory>

#include "model/formula_value.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"

class COTableDef;
struct FieldRenames;

// One formula made ready for many rows of one table: evaluating it on a row gives
// exactly what IFormulaEngine::Evaluate gives for that row, with the formula parsed and
// its columns looked up once. Made for one operation over rows; the table must outlive it.
class IRowFormula {
 public:
  virtual ~IRowFormula() = default;
  // As IFormulaEngine::Evaluate on `row`.
  virtual BOOL Evaluate(int row, FormulaValue& out) = 0;
  // TRUE when the formula evaluates on `row` without failure to the number 1 exactly.
  virtual BOOL Holds(int row) = 0;
};

class IFormulaEngine {
 public:
  virtual ~IFormulaEngine() = default;
  // Evaluates `formula` for `row` of `table` as the formula of column `column`, the
  // table's database resolving references to other tables. TRUE when it evaluated
  // without failure; `out` holds the value also when the evaluation failed, and is
  // untouched when the formula does not parse.
  virtual BOOL Evaluate(COTableDef* table, int row, const CString& column, const CString& formula,
                        FormulaValue& out) = 0;
  virtual void BeginOperation() = 0;
  virtual void EndOperation() = 0;
  // `formula` as the formula of column `column` of `table`, ready for its rows. This
  // default evaluates row by row through Evaluate.
  virtual std::unique_ptr<IRowFormula> Compile(COTableDef* table, const CString& column,
                                               const CString& formula);
  // A number naming the open outermost operation, different for each; 0 while none is
  // open. A compiled formula kept between calls serves only within its operation.
  virtual unsigned OperationId() { return 0; }
  // How many faulty formulas this thread has met so far: each parse that failed and each
  // reference to a column its table does not have. Only differences mean anything.
  virtual unsigned FaultCount() { return 0; }
  // `formula` with the references to the renamed fields rewritten (model/field_rename.h,
  // RenameFieldsInFormula). This default changes nothing.
  virtual CString RenameFields(const CString& formula, const COTableDef* /*formulaTable*/,
                               const FieldRenames& /*renames*/) {
    return formula;
  }
  // The first column hidden from the current user that `formula`, stored as a
  // definition of `table`, would read (its own columns, another table's, or a column
  // named inside a text); empty when none. This default finds none.
  virtual CString HiddenNameIn(COTableDef* /*table*/, const CString& /*formula*/) { return CString(); }
  // The built-in of `formula` that takes a name computed while it runs (a name joined,
  // taken from a cell, picked by a condition) rather than written into the formula;
  // empty when none. This default, knowing no built-in, finds none.
  virtual CString ComputedNameIn(COTableDef* /*table*/, const CString& /*formula*/) { return CString(); }
  // Whether `formula`, judged on a row of `table`, reads nothing but that row's own
  // stored cells (their columns in `columns`, when given), the user's name, literals and
  // built-ins that compute from their arguments and the day alone: its verdict on a row
  // then changes only with those cells, the user and the day. This default, knowing no
  // built-in, says no.
  virtual bool ReadsOnlyItsRow(COTableDef* /*table*/, const CString& /*formula*/, CStringArray* /*columns*/) {
    return false;
  }
};

// Installs the engine (not owned); null removes it.
void SetFormulaEngine(IFormulaEngine* engine);
IFormulaEngine* GetFormulaEngine();

// Evaluates through the installed engine; FALSE (out untouched) without one.
BOOL EvaluateFormula(COTableDef* table, int row, const CString& column, const CString& formula,
                     FormulaValue& out);

// The installed engine's HiddenNameIn; empty without an engine.
CString FindHiddenNameInFormula(COTableDef* table, const CString& formula);
// The installed engine's ComputedNameIn; empty without an engine.
CString FindComputedNameInFormula(COTableDef* table, const CString& formula);
// The installed engine's ReadsOnlyItsRow; false without an engine.
bool FormulaReadsOnlyItsRow(COTableDef* table, const CString& formula, CStringArray* columns);

// TRUE when `condition` evaluates on the row without failure to the number 1 exactly.
BOOL IsConditionTrue(COTableDef* table, int row, const CString& condition);

// The installed engine's OperationId(); 0 without an engine.
unsigned FormulaOperationId();

// The installed engine's FaultCount(); 0 without an engine.
unsigned FormulaFaultCount();

// Formula text that stands for a value, for conditions built from cell values and user
// input ([F]==<literal>): whatever the value holds, the text reads back as exactly that
// value and never as more formula.
//
// A text literal: the text between quotation marks, each quotation mark written as \"
// (the grammar's one escape). A text whose last character is a backslash cannot end a
// literal, so it is written with a blank after it that TRIMRIGHT takes off again. A
// text ending in half a two-byte character has no literal: it gives "(1/0)", whose
// failure makes every condition holding it fail.
CString FormulaTextLiteral(const CString& text);
// A number literal that reads back as exactly `number`: six decimals (as "%f" writes
// them) when they are enough, else as many as it takes; a negative number in
// parentheses, so that its sign cannot take in what follows it. "0" for NaN and
// infinities, which have no literal. With `exact` false always six decimals, so that a
// computed value meets the stored texts it rounds to (1/3 gives 0.333333).
CString FormulaNumberLiteral(double number, bool exact = true);
// "[name]", the reference to the column `name`; empty when no reference reads back as
// that name (an empty name, or one holding "]" or ":" as characters of its own, or
// ending in half a two-byte character), so that a caller builds no condition at all.
CString FormulaFieldReference(const CString& name);

// Marks an operation over many rows while it exists. Nests.
class CFormulaOperation {
 public:
  CFormulaOperation();
  ~CFormulaOperation();
  CFormulaOperation(const CFormulaOperation&) = delete;
  CFormulaOperation& operator=(const CFormulaOperation&) = delete;

 private:
  IFormulaEngine* m_engine;
};

// A formula or condition tested on many rows of one table, inside one operation (it
// holds one for its lifetime): the same answers as EvaluateFormula and IsConditionTrue
// give row by row, at the cost of one parse. Without an engine every row fails.
class CRowFormula {
 public:
  CRowFormula(COTableDef* table, const CString& column, const CString& formula);
  CRowFormula(const CRowFormula&) = delete;
  CRowFormula& operator=(const CRowFormula&) = delete;

  BOOL Evaluate(int row, FormulaValue& out) { return m_compiled ? m_compiled->Evaluate(row, out) : FALSE; }
  BOOL Holds(int row) { return m_compiled ? m_compiled->Holds(row) : FALSE; }

 private:
  CFormulaOperation m_operation;
  std::unique_ptr<IRowFormula> m_compiled;
};
