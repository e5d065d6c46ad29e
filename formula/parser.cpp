// The recursive-descent parser: one function per precedence level, loosest first, each
// two-operand level a left-associative loop. Comparisons bind tightest of all binary
// operators ([a]+1>5 is [a]+(1>5)) and a leading minus negates everything after it
// (-2+3 is -5); stored formulas rely on both, so they stay.

#include <algorithm>
#include <charconv>
#include <cstring>

#include "formula/db_expression.h"
#include "formula/formula_batch.h"
#include "formula/function_table.h"
#include "model/text_utils.h"
#include "platform/base/codepage.h"

namespace {

// Plain ASCII range tests: a byte above 127, negative where char is signed, is neither a digit nor
// a letter.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Counts the recursion of the parser so a hostile formula cannot exhaust the stack.
class NestingGuard {
 public:
  // Counts up before TooDeep tests the depth and down again on each way out, early returns
  // included.
  explicit NestingGuard(int& nesting) : m_nesting(nesting) { ++m_nesting; }
  ~NestingGuard() { --m_nesting; }
  // A copy would count down a second time for a single count up.
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int& m_nesting;
};

// True when the last character of `text` (stepping over double-byte characters) is the
// single byte `ch`.
bool EndsWithChar(const CString& text, char ch) {
  std::string_view s = text.view();
  std::size_t pos = 0, last = std::string_view::npos;
  while (pos < s.size()) {
    last = pos;
    // Steps by whole characters because the second byte of a double-byte character can equal '}';
    // a test of the final byte alone would take such a name for a variable.
    pos += cp936::CharLength(s, pos);
  }
  return last != std::string_view::npos && last + 1 == s.size() && s[last] == ch;
}

// The fixed names win in any letter case, bracketed or not: [Row] and row both give
// FormulaName::row, ahead of a column so named. What matches nothing counts as a column, without a
// look at whether the table has one.
FormulaName ClassifyName(const CString& name) {
  CString upper = name;
  upper.MakeUpper();
  if (upper == "ROW") return FormulaName::row;
  if (upper == "USERNAME") return FormulaName::userName;
  if (upper == "ROWS") return FormulaName::rows;
  if (upper == "LASTROW") return FormulaName::lastRow;
  if (upper == "FIRSTROW") return FormulaName::firstRow;
  if (upper == "COLNAME") return FormulaName::columnName;
  if (name.GetLength() >= 2 && name[0] == '{' && EndsWithChar(name, '}')) return FormulaName::variable;
  if (name.Find('@') >= 0) return FormulaName::otherTable;
  return FormulaName::column;
}

}  // namespace

bool CDBExpression::TooDeep() {
  // The current call is already counted, so a count equal to kMaxNesting still passes.
  if (m_nNesting <= kMaxNesting) return false;
  SetError(IDS_FORMULA_ERROR);
  return true;
}

// Gives 0 outside the text, so look-ahead needs no length test and 0 serves as the end mark.
char CDBExpression::Peek(int offset) const {
  int i = m_nPos + offset;
  if (i < 0 || i >= m_strFormula.GetLength()) return 0;
  return m_strFormula.str()[static_cast<std::size_t>(i)];
}

// Takes one run of spaces, then of line feeds, then of carriage returns. A \r\n pair needs two
// calls: the first stops behind \r, the second takes \n.
void CDBExpression::SkipBlanks() {
  while (Peek() == ' ') ++m_nPos;
  while (Peek() == '\n') ++m_nPos;
  while (Peek() == '\r') ++m_nPos;
}

// Owns both subtrees (either may be null) from the call on, so a refusal frees them. The depth
// limit is needed beside NestingGuard: 1+1+1+1 loops in ParseBinaryLevel without deeper recursion,
// yet each + makes the tree one level deeper.
CDBExpression::NodePtr CDBExpression::MakeNode(short code, NodePtr left, NodePtr right) {
  int depth = 1 + std::max(left ? left->m_nDepth : 0, right ? right->m_nDepth : 0);
  if (depth > kMaxTreeDepth) {
    SetError(IDS_FORMULA_ERROR);
    return nullptr;
  }
  auto node = std::make_unique<FormulaNode>();
  node->m_nCode = code;
  node->m_pLeft = std::move(left);
  node->m_pRight = std::move(right);
  node->m_nDepth = depth;
  return node;
}

// The name also carries literal text and a range's two joined names; only references and
// identifiers are classified.
CDBExpression::NodePtr CDBExpression::MakeNameNode(short code, const CString& name) {
  auto node = std::make_unique<FormulaNode>();
  node->m_nCode = code;
  node->m_pName = std::make_unique<CString>(name);
  if (code == kOpReference || code == kOpIdentifier) node->m_nameKind = ClassifyName(name);
  return node;
}

// Returns -1 on success, otherwise the position where reading stopped, 0 for an empty formula.
// m_pRoot is set only on success. A failure need not set an error text: `1>` returns 2 without
// one, while `1+` gets IDS_FORMULA_ERROR from ParseBinaryLevel.
int CDBExpression::Parse() {
  m_pRoot.reset();
  m_bDateLiteral = false;
  if (m_strFormula.IsEmpty()) return 0;
  m_nPos = 0;
  m_nNesting = 0;
  NodePtr root = ParseLogical();
  // Text that no level takes is refused here: `1 2` parses the 1 and leaves the 2.
  if (root && Peek() != 0) {
    SetError(IDS_FORMULA_ERROR);
    root.reset();
  }
  if (!root) return m_nPos;
  m_pRoot = std::shared_ptr<const FormulaNode>(std::move(root));
  return -1;
}

// AND and OR share one level and group from left to right: 1 OR 0 AND 0 is (1 OR 0) AND 0, which
// is 0.
CDBExpression::NodePtr CDBExpression::ParseLogical() {
  SkipBlanks();
  NodePtr left = ParseAdditive();
  if (!left) return nullptr;
  SkipBlanks();
  for (;;) {
    short code;
    if (Peek() == '&' && Peek(1) == '&') {
      m_nPos += 2;
      code = kOpAnd;
    } else if (Upper(Peek()) == 'A' && Upper(Peek(1)) == 'N' && Upper(Peek(2)) == 'D') {
      // The word needs no blanks around it: 1AND2 is 1, AND, 2. It is looked for only after a
      // finished operand, so a name beginning with AND is still read as a name.
      m_nPos += 3;
      code = kOpAnd;
    } else if (Peek() == '|' && Peek(1) == '|') {
      m_nPos += 2;
      code = kOpOr;
    } else if (Upper(Peek()) == 'O' && Upper(Peek(1)) == 'R') {
      m_nPos += 2;
      code = kOpOr;
    } else {
      // A single bar also ends the loop and stays unread, so that ParsePrimary can close an
      // absolute value with it.
      break;
    }
    NodePtr right = ParseAdditive();
    if (!right) return nullptr;
    left = MakeNode(code, std::move(left), std::move(right));
    if (!left) return nullptr;
  }
  return left;
}

// Each result becomes the left side of the next operator: 7-2-1 is (7-2)-1 = 4, and 2^3^2 is
// (2^3)^2 = 64.
CDBExpression::NodePtr CDBExpression::ParseBinaryLevel(NodePtr (CDBExpression::*next)(),
                                                       const char* operators) {
  SkipBlanks();
  NodePtr left = (this->*next)();
  if (!left) return nullptr;
  SkipBlanks();
  // strchr also finds the closing 0 of `operators`, so without the first test the end of the
  // formula would count as an operator.
  while (Peek() != 0 && std::strchr(operators, Peek())) {
    short code = Peek();
    ++m_nPos;
    NodePtr right = (this->*next)();
    if (!right) {
      SetError(IDS_FORMULA_ERROR);
      return nullptr;
    }
    left = MakeNode(code, std::move(left), std::move(right));
    if (!left) return nullptr;
  }
  return left;
}

CDBExpression::NodePtr CDBExpression::ParseAdditive() {
  return ParseBinaryLevel(&CDBExpression::ParseMultiplicative, "+-");
}

CDBExpression::NodePtr CDBExpression::ParseMultiplicative() {
  return ParseBinaryLevel(&CDBExpression::ParsePower, "*/");
}

CDBExpression::NodePtr CDBExpression::ParsePower() {
  return ParseBinaryLevel(&CDBExpression::ParseComparison, "^");
}

// Two-character operators are tried first, otherwise >= would be read as > with a stray = behind
// it. Chains group to the left on results of 1 or 0: 3>2>1 becomes 1>1, which is 0.
CDBExpression::NodePtr CDBExpression::ParseComparison() {
  static constexpr struct {
    char first, second;
    short code;
  } kTwoCharacterOperators[] = {
      {'=', '=', kOpEqual},        {'=', '>', kOpGreaterEqual}, {'=', '<', kOpLessEqual},
      {'>', '=', kOpGreaterEqual}, {'<', '=', kOpLessEqual},    {'<', '>', kOpNotEqual},
      {'!', '=', kOpNotEqual},
  };
  SkipBlanks();
  NodePtr left = ParseNot();
  if (!left) return nullptr;
  SkipBlanks();
  for (bool first = true;; first = false) {
    short code = 0;
    for (const auto& op : kTwoCharacterOperators) {
      if (Peek() == op.first && Peek(1) == op.second) {
        code = op.code;
        m_nPos += 2;
        break;
      }
    }
    if (code == 0) {
      // A single "=" compares only after the first operand: 1 = 1 = 1 is refused.
      char c = Peek();
      if (c == '<' || c == '>') {
        code = c;
      } else if (first && c == '=') {
        code = kOpEqual;
      } else {
        break;
      }
      ++m_nPos;
    }
    NodePtr right = ParseNot();
    if (!right) return nullptr;
    left = MakeNode(code, std::move(left), std::move(right));
    if (!left) return nullptr;
    SkipBlanks();
  }
  return left;
}

// Binds tighter than the comparisons, so !1=0 is (!1)=0. It may repeat, one recursion for each:
// !!5 is !(!5), which gives 1.
CDBExpression::NodePtr CDBExpression::ParseNot() {
  NestingGuard guard(m_nNesting);
  if (TooDeep()) return nullptr;
  SkipBlanks();
  SkipBlanks();
  NodePtr node;
  if (Peek() == '!') {
    ++m_nPos;
    NodePtr operand = ParseNot();
    if (!operand) {
      SetError(IDS_FORMULA_ERROR);
      return nullptr;
    }
    // The operand goes on the right, where CNumberProgram looks for it; kOpAbs has its operand on
    // the left.
    node = MakeNode(kOpNot, nullptr, std::move(operand));
  } else {
    node = ParsePrimary();
  }
  if (!node) return nullptr;
  SkipBlanks();
  return node;
}

// Each nested parenthesis passes through ParseNot and this method, so it adds two to the nesting
// count, not one.
CDBExpression::NodePtr CDBExpression::ParsePrimary() {
  NestingGuard guard(m_nNesting);
  if (TooDeep()) return nullptr;
  SkipBlanks();
  SkipBlanks();
  switch (Peek()) {
    case '-': {
      // Negates everything that follows, at the loosest level.
      ++m_nPos;
      // Takes a following sum even inside a product: 2*-1+3 reads 1+3 first and gives 2*-4 = -8.
      NodePtr operand = ParseLogical();
      if (!operand) {
        SetError(IDS_FORMULA_ERROR);
        return nullptr;
      }
      auto minusOne = std::make_unique<FormulaNode>();
      minusOne->m_nCode = kOpNumber;
      minusOne->m_dNumber = -1;
      return MakeNode('*', std::move(minusOne), std::move(operand));
    }
    case '(': {
      ++m_nPos;
      SkipBlanks();
      if (Peek() == ')') {
        ++m_nPos;
        auto node = std::make_unique<FormulaNode>();
        // Empty parentheses get a node of their own, so PI() has an argument; a null would have
        // the formula refused.
        node->m_nCode = kOpEmptyParens;
        return node;
      }
      NodePtr first = ParseLogical();
      if (!first) return nullptr;
      NodePtr result;
      if (Peek() == ',') {
        result = std::make_unique<FormulaNode>();
        result->m_nCode = kOpList;
        result->m_pArgs = std::make_unique<COwnedArray<FormulaNode>>();
        // MakeNode does not build the list, so its depth is gathered by hand; otherwise the nodes
        // above would count it as shallow and the tree limit would miss it.
        int depth = first->m_nDepth;
        result->m_pArgs->push_back(std::move(first));
        while (Peek() == ',') {
          ++m_nPos;
          NodePtr element = ParseLogical();
          if (!element) {
            SetError(IDS_FORMULA_ERROR);
            return nullptr;
          }
          depth = std::max(depth, element->m_nDepth);
          result->m_pArgs->push_back(std::move(element));
        }
        result->m_nDepth = depth + 1;
      } else {
        // A single element gets no list node: (5) is the same tree as 5.
        result = std::move(first);
      }
      SkipBlanks();
      if (Peek() != ')') {
        SetError(IDS_FORMULA_NO_PAREN);
        return nullptr;
      }
      ++m_nPos;
      return result;
    }
    case '|': {
      ++m_nPos;
      NodePtr operand = ParseLogical();
      if (!operand) return nullptr;
      if (Peek() != '|') {
        SetError(IDS_FORMULA_NO_BAR);
        return nullptr;
      }
      ++m_nPos;
      return MakeNode(kOpAbs, std::move(operand), nullptr);
    }
    case '[': return ParseBracket();
    case '"': return ParseTextLiteral();
    case '&':
      if (Peek(1) == '"') return ParseDateLiteral();
      return ParseAtom();
    default: return ParseAtom();
  }
}

CDBExpression::NodePtr CDBExpression::ParseBracket() {
  // Moves over double-byte characters whole, since the second byte can equal ']'. A lead byte with
  // nothing after it counts as one, so the position never passes the end.
  auto scanName = [this]() {
    while (Peek() != 0 && Peek() != ']') {
      m_nPos += (cp936::IsLeadByte(static_cast<unsigned char>(Peek())) && Peek(1) != 0) ? 2 : 1;
    }
  };
  ++m_nPos;
  int start = m_nPos;
  scanName();
  if (Peek() != ']' || m_nPos == start) {
    SetError(IDS_FORMULA_NO_BRACKET);
    return nullptr;
  }
  CString name = m_strFormula.Mid(start, m_nPos - start);
  ++m_nPos;
  if (Peek() == ':') {
    ++m_nPos;
    if (Peek() != '[') {
      SetError(IDS_FORMULA_NO_BRACKET);
      return nullptr;
    }
    ++m_nPos;
    int second = m_nPos;
    scanName();
    if (Peek() != ']') {
      SetError(IDS_FORMULA_NO_BRACKET);
      return nullptr;
    }
    if (m_nPos == second) {
      SetError(IDS_FORMULA_ERROR);
      return nullptr;
    }
    CString secondName = m_strFormula.Mid(second, m_nPos - second);
    ++m_nPos;
    // [a]:[b] becomes one node holding the text a|b. The colon must touch both brackets, as no
    // blanks are skipped around it.
    return MakeNameNode(kOpRange, name + "|" + secondName);
  }
  if (name.Find(':') >= 0) {
    SetError(IDS_FORMULA_RANGE_IN_NAME);
    return nullptr;
  }
  return MakeNameNode(kOpReference, name);
}

CDBExpression::NodePtr CDBExpression::ParseTextLiteral() {
  ++m_nPos;
  std::string text;
  for (;;) {
    char c = Peek();
    if (c == 0) {
      SetError(IDS_FORMULA_NO_BRACKET);
      return nullptr;
    }
    if (c == '"') {
      ++m_nPos;
      break;
    }
    // Only \" is an escape; before anything else the backslash stays in the text.
    if (c == '\\' && Peek(1) == '"') {
      text += '"';
      m_nPos += 2;
      continue;
    }
    text += c;
    ++m_nPos;
    // The second byte is copied unexamined: it can equal a backslash, which before the closing
    // quote would be taken for an escape.
    if (cp936::IsLeadByte(static_cast<unsigned char>(c)) && Peek() != 0) {
      text += Peek();
      ++m_nPos;
    }
  }
  return MakeNameNode(kOpText, CString(std::move(text)));
}

CDBExpression::NodePtr CDBExpression::ParseDateLiteral() {
  m_nPos += 2;
  int start = m_nPos;
  while (Peek() != 0 && Peek() != '"') {
    m_nPos += (cp936::IsLeadByte(static_cast<unsigned char>(Peek())) && Peek(1) != 0) ? 2 : 1;
  }
  if (Peek() != '"') {
    SetError(IDS_FORMULA_NO_BRACKET);
    return nullptr;
  }
  CString text = m_strFormula.Mid(start, m_nPos - start);
  ++m_nPos;
  double serial = 0;
  if (!ParseDateTimeText(text, &serial)) {
    // Shown at once, as the user's formula is being read. A literal that ends the formula
    // fails without a text of its own (the stop position tells); text after it is left
    // over, which is "公式有误！", not a position inside it.
    ShowFormulaMessage(IDS_FORMULA_BAD_DATE);
    const int end = m_nPos;
    SkipBlanks();
    if (Peek() != 0) SetError(IDS_FORMULA_ERROR);
    m_nPos = end;
    return nullptr;
  }
  // The node below is an ordinary number, so nothing in the tree tells that the formula held a
  // date; the flag does.
  m_bDateLiteral = true;
  auto node = std::make_unique<FormulaNode>();
  node->m_nCode = kOpNumber;
  node->m_dNumber = serial;
  return node;
}

CDBExpression::NodePtr CDBExpression::ParseAtom() {
  SkipBlanks();
  char c = Peek();
  // A number must begin with a digit, so .5 is no operand, and exponents are not read: 1e5 stops
  // after the 1.
  if (IsDigit(c)) {
    int start = m_nPos;
    while (IsDigit(Peek()) || Peek() == '.') ++m_nPos;
    const char* begin = m_strFormula.GetString() + start;
    double value = 0;
    // Like the standard text-to-double conversion: the longest valid prefix (1.2.3 is 1.2).
    std::from_chars(begin, m_strFormula.GetString() + m_nPos, value);
    if (Peek() == '%') {
      ++m_nPos;
      // The percent sign must touch the number: 15% is 0.15.
      value *= 0.01;
    }
    auto node = std::make_unique<FormulaNode>();
    node->m_nCode = kOpNumber;
    node->m_dNumber = value;
    return node;
  }
  if (IsLetter(c)) {
    int start = m_nPos;
    while (IsLetter(Peek()) || IsDigit(Peek()) || Peek() == ':') ++m_nPos;
    CString name = m_strFormula.Mid(start, m_nPos - start);
    short code = LookupFunction(name);
    SkipBlanks();
    if (code == kNotAFunction) return MakeNameNode(kOpIdentifier, name);
    // SIN(30), SIN 30 and PI() are all calls; a missing argument still makes the call,
    // but the formula is refused.
    NodePtr argument = ParsePrimary();
    if (!argument) SetError(IDS_FORMULA_ERROR);
    // Only a primary is read as argument, so SIN 30+1 is (SIN 30)+1; several arguments in
    // parentheses arrive as one kOpList node on the left.
    return MakeNode(code, std::move(argument), nullptr);
  }
  // Sets no error text itself; that is left to the callers.
  return nullptr;
}
