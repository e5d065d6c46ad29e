#pragma once
// CDBExpression: one formula with its context (a table, a row, the column the formula
// belongs to). Callers construct it on the stack, set the members they need, call
// CheckFormula or Evaluate with the formula text, read the result and destroy it.
//
//   CDBExpression expr(table, row);
//   expr.m_pDatabase = table->GetDatabase();
//   FormulaValue v;
//   if (expr.Evaluate("[Price]*[Count]", v)) ... else expr.m_strError / expr.m_nStatus
//
// A parse that succeeded is remembered by its text, so evaluating the same formula row
// after row parses it once; see formula_batch.h for operations over many rows.

#include <memory>

#include "formula/formula_node.h"
#include "formula/formula_value.h"
#include "platform/base/cstring.h"
#include "platform/base/object.h"

class CODatabase;
class COField;
class COTableDef;

// Column sums a caller computes once for many evaluations: a report printout answers
// PAGESUM and TOPAGESUM of every page from sums it prepared for the whole job.
class IColumnSums {
 public:
  virtual ~IColumnSums() = default;
  // Exactly what table->SumColumn(column, first, last, includeFiltered) gives.
  virtual double SumColumn(COTableDef* table, const CString& column, int first, int last,
                           BOOL includeFiltered) = 0;
};

// Evaluation status (m_nStatus).
constexpr int kStatusOk = 0;
constexpr int kStatusDivideByZero = 1;
constexpr int kStatusUnknownReference = 3;
constexpr int kStatusOutsideDomain = 4;
constexpr int kStatusNoOperation = 10;

// Error texts of the formula engine (string-table ids).
constexpr UINT IDS_FORMULA_ERROR = 59394;          // 公式有误！
constexpr UINT IDS_FORMULA_NO_PAREN = 59396;       // a missing ")"
constexpr UINT IDS_FORMULA_NO_BAR = 59397;         // a missing closing "|"
constexpr UINT IDS_FORMULA_NO_BRACKET = 59398;     // a missing "]" or quotation mark
constexpr UINT IDS_FORMULA_RANGE_IN_NAME = 59399;  // ":" inside [...]
constexpr UINT IDS_FORMULA_SYNTAX_AT = 59400;      // 语法错误: %d
constexpr UINT IDS_FORMULA_BAD_DATE = 33939;       // a date literal that is no date
constexpr UINT IDS_FORMULA_SELF_REFERENCE = 34127;

// Checks `condition` as a filter of `table` before it filters the rows: a condition that
// does not parse shows its parse error, one naming a column the table lacks, or one the
// current user's rights hide from him, shows 59394 with that column ("[name]" on a line
// of its own), and FALSE is returned; the caller then leaves the rows as they are. TRUE
// for a condition every row can be tested with.
BOOL CheckFilterCondition(COTableDef* table, const CString& condition);

// The first column of `table` that `formula` names (as [name] or a bare name, not inside
// a text or another table's reference) and the current user's rights hide from him;
// empty when none, and for a formula that does not parse (nothing is shown).
CString FindHiddenColumn(COTableDef* table, const CString& formula);

// FindHiddenColumn, and also what reads a hidden column of another table or sub-table:
// "table@column", and a text naming a column hidden from the user (a condition or a
// field name a built-in reads as the table would). For a formula the user stores into a
// definition, which is later computed as the table. Empty when none, for the
// administrator, and for a formula that does not parse (nothing is shown).
CString FindUnreadableName(COTableDef* table, const CString& formula);

// The name of the first built-in of `formula` (or of a formula text inside it) that takes
// a name (a column, a table, a condition) and is handed an argument that is neither a
// literal nor a number: a name joined, taken from a cell or picked while it runs. Every
// built-in not known to take values only counts as taking names. Empty when none, and
// for a formula that does not parse (computed_names.cpp).
CString FindComputedName(COTableDef* table, const CString& formula);

// Whether `formula`, judged on a row of `table`, reads nothing but that row's own stored
// cells (the columns it reads in `columns`, when given), the user's name, literals and
// built-ins that compute from their arguments and the day alone; false for a formula
// that does not parse (row_local.cpp).
bool RowLocalColumns(COTableDef* table, const CString& formula, CStringArray* columns);

class CDBExpression;
// Parses `text` into `expr` without showing anything (through the cache of parsed
// formulas); true when the whole text parsed, and GetRoot() then holds its tree.
bool ParseQuietly(CDBExpression& expr, const CString& text);

class CDBExpression : public CObject {
  DECLARE_SERIAL(CDBExpression)
 public:
  static constexpr UINT kSchema = 2000;
  // Deeper formulas are refused as faulty: they only come from damaged or hostile
  // documents, and evaluating them would exhaust the stack.
  static constexpr int kMaxNesting = 256;
  static constexpr int kMaxTreeDepth = 4000;

  // No table, row 0 (dynamic creation).
  CDBExpression();
  // A formula on `table` (not owned; may be null) and `row`.
  CDBExpression(COTableDef* table, int row);
  ~CDBExpression() override;
  CDBExpression(const CDBExpression&) = delete;
  CDBExpression& operator=(const CDBExpression&) = delete;

  // Stores the formula text; loading reads it and parses it, ready to evaluate.
  void Serialize(CArchive& ar) override;

  // The check formula editors run before storing a formula. Refuses a formula naming
  // its own column when m_bCheckSelfReference is set (message 34127, also kept as the
  // error text; returns 0); otherwise parses it and shows the parse error, if any, in a
  // message box. Returns -1 when a tree was built (a call missing its argument still
  // shows 59394), else the position where parsing stopped.
  int CheckFormula(const CString& formula);

  // Parses and evaluates `formula` for m_nRow. Returns 1 when it evaluated without
  // failure. On 0: m_strError holds the parse error (result untouched) or m_nStatus the
  // evaluation failure (result assigned all the same).
  int Evaluate(const CString& formula, FormulaValue& result);

  // Parses m_strFormula into m_pRoot. -1 when a tree was built, else the stop position;
  // 0 at once for an empty formula. Sets m_strError only while it is empty.
  int Parse();

  // The value of one node (for built-in functions evaluating their arguments). A null
  // node gives the number 0.
  FormulaValue Calculate(const FormulaNode* node);
  // Calculate(node).m_dNumber, with the same effects, without building the values of
  // the operands that count only by their numbers.
  double CalculateNumber(const FormulaNode* node);
  // The value of an identifier or bracket reference.
  FormulaValue ResolveName(const FormulaNode* node);
  FormulaValue CalculateReference(const FormulaNode* node) { return ResolveName(node); }

  // The code of a built-in function name (any case), or 1999.
  static short LookupFunction(const CString& name);

  // How many faulty formulas this thread has met so far: each parse of a text that
  // failed and each reference to a column its context table does not have (not one its
  // rights hide). Only differences mean anything (IFormulaEngine::FaultCount).
  static unsigned FaultCount();

  // The table a name stands for from this formula's point of view (table_lookup.cpp): the
  // sub-table held in the formula row's cell when the context table has a sub-table
  // field of exactly that name (final, also when the cell holds none); else the table of
  // exactly that name in m_pDatabase; else in the context table's database, its rows
  // read first when a database-backed table never read them. Not owned; nullptr when
  // none, and for an empty name.
  COTableDef* FindTableByName(const CString& name);

  // The root of the last tree built, or null.
  const FormulaNode* GetRoot() const { return m_pRoot.get(); }

  CODatabase* m_pDatabase = nullptr;  // searched by [table@column]; not owned
  COTableDef* m_pTableDef = nullptr;  // the context table; not owned
  CString m_strColumn;                // the column whose formula this is
  int m_nRow = 0;                     // data rows from 0; -2..-99 summary, -100.. group
  CString m_strError;                 // text of the last parse error
  int m_nStatus = kStatusOk;          // status of the last evaluation
  int m_nPageFirstRow = 0;            // rows of the page being printed
  int m_nPageLastRow = 0;
  int m_nTotalFirst = 0;  // the pair read by TOTALPAGECOUNT
  int m_nTotalLast = 0;
  BOOL m_bCheckSelfReference = FALSE;
  BOOL m_bIncludeFiltered = TRUE;        // aggregates also count rows filtered out
  IColumnSums* m_pColumnSums = nullptr;  // page sums of a printout, when it has them; not owned
  CString m_strFormula;                  // the text being parsed, followed by two zero bytes
  int m_nPos = 0;                        // the parser's position in m_strFormula

 private:
  using NodePtr = std::unique_ptr<FormulaNode>;
  friend CString FindHiddenColumn(COTableDef* table, const CString& formula);
  friend bool ParseQuietly(CDBExpression& expr, const CString& text);

  // Stores the text with its end guard.
  void SetFormula(const CString& formula);
  // Counts one faulty formula (FaultCount).
  static void NoteFault();
  // Parse of `text` (just stored with SetFormula) through the cache of parsed formulas.
  int ParseShared(const CString& text);
  void SetError(UINT id);

  // The levels of the grammar, loosest first; each returns the subtree or null.
  NodePtr ParseLogical();
  NodePtr ParseAdditive();
  NodePtr ParseMultiplicative();
  NodePtr ParsePower();
  NodePtr ParseComparison();
  NodePtr ParseNot();
  NodePtr ParsePrimary();
  NodePtr ParseAtom();
  NodePtr ParseBracket();
  NodePtr ParseTextLiteral();
  NodePtr ParseDateLiteral();
  // A left-associative level: operands of `next` joined by the single-character
  // `operators`; a missing operand after an operator sets 59394.
  NodePtr ParseBinaryLevel(NodePtr (CDBExpression::*next)(), const char* operators);
  void SkipBlanks();
  // True (and 59394) once the parser's recursion is deeper than kMaxNesting.
  bool TooDeep();
  char Peek(int offset = 0) const;
  // Makes an operator node; null (and the error text) when the tree grows too deep.
  NodePtr MakeNode(short code, NodePtr left, NodePtr right);
  NodePtr MakeNameNode(short code, const CString& name);

  // "+", "==" and "<>", which look at their operands' kinds and texts.
  FormulaValue CalculateOperator(const FormulaNode* node);
  // Any other operator: a number made from its operands' numbers alone.
  double CalculateNumberOperator(const FormulaNode* node);
  FormulaValue ResolveOtherTable(const CString& name);
  FormulaValue ResolveColumn(const FormulaNode* node);
  double ResolveColumnNumber(const FormulaNode* node);
  // The column of the context table a column reference names, as FindField finds it,
  // remembered for the next rows; nullptr when there is none.
  COField* ColumnOf(const FormulaNode* node);
  FormulaValue CalculateFunction(const FormulaNode* node);

  // A column reference once looked up: valid while the table still holds that field at
  // that position under that name and has as many fields. A column the current user's
  // rights hide is kept with its mark: it is read only inside a scope reading as the
  // table (model/read_scope.h), asked at each read.
  struct ResolvedColumn {
    const FormulaNode* node = nullptr;
    const COTableDef* table = nullptr;
    COField* field = nullptr;
    std::size_t index = 0;
    std::size_t fieldCount = 0;
    bool hidden = false;
  };
  static constexpr int kResolvedColumns = 8;  // formulas naming more columns look the rest up each time

  std::shared_ptr<const FormulaNode> m_pRoot;
  ResolvedColumn m_resolved[kResolvedColumns];
  int m_nResolved = 0;
  int m_nNesting = 0;           // parser recursion depth
  bool m_bDateLiteral = false;  // the tree holds a date literal (its value may follow the clock)
};
