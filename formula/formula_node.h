#pragma once
// FormulaNode: one node of a parsed formula. A node owns its operands, its name and its
// argument list. Trees are immutable once parsed, so one tree can serve many
// evaluations (and many expressions) at once.

#include <memory>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"

// Operation codes besides the operator characters ('+', '-', '*', '/', '^', '<', '>',
// '!', '|' for absolute value bars, '@' for numbers, '"' for texts) and the built-in
// function codes 2000 to 2149.
constexpr short kOpEqual = 1000;         // == or =
constexpr short kOpGreaterEqual = 1001;  // >= or =>
constexpr short kOpLessEqual = 1002;     // <= or =<
constexpr short kOpReference = 1003;     // [name]
constexpr short kOpList = 1004;          // (a, b, ...)
constexpr short kOpRange = 1005;         // [a]:[b], name "a|b"
constexpr short kOpEmptyParens = 1006;   // ()
constexpr short kOpAnd = 1007;           // && or AND
constexpr short kOpOr = 1008;            // || or OR
constexpr short kOpNotEqual = 1009;      // <> or !=
constexpr short kOpIdentifier = 1999;    // a name that is no built-in function
constexpr short kOpNumber = '@';
constexpr short kOpText = '"';
constexpr short kOpNot = '!';
constexpr short kOpAbs = '|';

// What a reference or identifier names, decided once when it is parsed.
enum class FormulaName : unsigned char {
  column,      // a column of the context table
  row,         // ROW
  userName,    // USERNAME
  rows,        // ROWS
  lastRow,     // LASTROW
  firstRow,    // FIRSTROW
  columnName,  // COLNAME
  variable,    // {name}
  otherTable,  // table@column
};

struct FormulaNode {
  FormulaNode() = default;
  FormulaNode(const FormulaNode&) = delete;
  FormulaNode& operator=(const FormulaNode&) = delete;

  // The argument list of a list node, or an empty list.
  const COwnedArray<FormulaNode>& Args() const;
  // The name of a text, reference, range or identifier node; empty for other nodes.
  const CString& Name() const;

  std::unique_ptr<FormulaNode> m_pLeft;   // left operand; the argument of a call; the
                                          // operand of absolute value bars
  std::unique_ptr<FormulaNode> m_pRight;  // right operand; the operand of '!'
  short m_nCode = 0;
  double m_dNumber = 0;
  std::unique_ptr<CString> m_pName;
  std::unique_ptr<COwnedArray<FormulaNode>> m_pArgs;
  // Parse-time facts kept for the evaluator.
  FormulaName m_nameKind = FormulaName::column;
  int m_nDepth = 1;  // levels of the subtree below and including this node
};
