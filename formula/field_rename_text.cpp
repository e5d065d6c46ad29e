#include "formula/field_rename_text.h"

#include <algorithm>
#include <map>
#include <vector>

#include "formula/function_table.h"
#include "model/database.h"
#include "model/field.h"
#include "model/field_rename.h"
#include "model/formula_hook.h"
#include "model/table_def.h"
#include "platform/base/codepage.h"

namespace {

bool IsDigitByte(char c) { return c >= '0' && c <= '9'; }
bool IsLetterByte(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// One piece of the formula as the parser reads it.
struct Token {
  enum Kind { text, date, bracket, range, identifier, number, punct } kind;
  int start;
  int end;         // one past the last byte
  CString name;    // a text's value, a bracket's or identifier's name, a range's first name
  CString second{};  // a range's second name
  char ch = 0;     // punctuation
};

// Reads `s` into tokens as the parser would; false when it cannot (an unterminated text,
// date or name), and the formula is then left alone.
bool Tokenize(const std::string& s, std::vector<Token>& out) {
  const int n = static_cast<int>(s.size());
  auto step = [&s, n](int i) {
    return (cp936::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < n) ? 2 : 1;
  };
  // The name inside brackets from `i` (just after "["); the position of its "]", or -1.
  auto bracketEnd = [&](int i) {
    while (i < n && s[i] != ']') i += step(i);
    return i < n ? i : -1;
  };
  for (int i = 0; i < n;) {
    const char c = s[i];
    if (c == ' ' || c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '"') {
      std::string value;
      int j = i + 1;
      for (;;) {
        if (j >= n) return false;
        if (s[j] == '"') break;
        if (s[j] == '\\' && j + 1 < n && s[j + 1] == '"') {
          value += '"';
          j += 2;
          continue;
        }
        const int w = step(j);
        value.append(s, static_cast<std::size_t>(j), static_cast<std::size_t>(w));
        j += w;
      }
      out.push_back({Token::text, i, j + 1, CString(std::move(value))});
      i = j + 1;
      continue;
    }
    if (c == '&' && i + 1 < n && s[i + 1] == '&') {
      // The operator, before a date: [a]&&"x" is a text after "&&".
      out.push_back({Token::punct, i, i + 2, CString(), CString(), c});
      i += 2;
      continue;
    }
    if (c == '&' && i + 1 < n && s[i + 1] == '"') {
      int j = i + 2;
      while (j < n && s[j] != '"') j += step(j);
      if (j >= n) return false;
      out.push_back({Token::date, i, j + 1, CString()});
      i = j + 1;
      continue;
    }
    if (c == '[') {
      const int close = bracketEnd(i + 1);
      if (close < 0) return false;
      Token token{Token::bracket, i, close + 1, CString(s.substr(i + 1, close - i - 1))};
      if (close + 2 < n && s[close + 1] == ':' && s[close + 2] == '[') {
        const int second = bracketEnd(close + 3);
        if (second < 0) return false;
        token.kind = Token::range;
        token.second = CString(s.substr(close + 3, second - close - 3));
        token.end = second + 1;
      }
      out.push_back(token);
      i = token.end;
      continue;
    }
    if (IsDigitByte(c)) {
      int j = i;
      while (j < n && (IsDigitByte(s[j]) || s[j] == '.')) ++j;
      if (j < n && s[j] == '%') ++j;
      out.push_back({Token::number, i, j, CString()});
      i = j;
      continue;
    }
    if (IsLetterByte(c)) {
      int j = i;
      while (j < n && (IsLetterByte(s[j]) || IsDigitByte(s[j]) || s[j] == ':')) ++j;
      out.push_back({Token::identifier, i, j, CString(s.substr(i, j - i))});
      i = j;
      continue;
    }
    const int w = step(i);
    out.push_back({Token::punct, i, i + w, CString(), CString(), c});
    i += w;
  }
  return true;
}

// Names the parser gives a meaning of their own; never a field.
bool IsSpecialName(const CString& name) {
  CString upper = name;
  upper.MakeUpper();
  for (const char* special : {"ROW", "USERNAME", "ROWS", "LASTROW", "FIRSTROW", "COLNAME"}) {
    if (upper == special) return true;
  }
  return name.GetLength() >= 2 && name[0] == '{';
}

// AND and OR read as operators where an operator may stand.
bool IsWordOperator(const CString& name) {
  CString upper = name;
  upper.MakeUpper();
  return upper == "AND" || upper == "OR";
}

// How a name is written so that the parser reads exactly it as a field of the formula's
// own table: bare when it reads bare, else in brackets; empty when it cannot be written.
CString ColumnReference(const CString& name, bool bare) {
  if (bare && !name.IsEmpty() && IsLetterByte(name[0]) && LookupFunctionCode(name) == kNotAFunction &&
      !IsSpecialName(name)) {
    bool plain = true;
    for (int i = 0; i < name.GetLength() && plain; ++i) plain = IsLetterByte(name[i]) || IsDigitByte(name[i]);
    if (plain && !IsWordOperator(name)) return name;
  }
  return FormulaFieldReference(name);
}

// What a literal argument stands for.
enum class Role {
  field,         // a field of the table
  condition,     // a formula on the table
  subField,      // a field of the sub-tables of the holder argument's field
  subCondition,  // a formula on the sub-tables of the holder argument's field
  pageField,     // a field of the formula's own table, bare or in brackets
};
struct ArgRole {
  int arg;
  Role role;
  int tableArg = -1;   // the argument naming the table; -1 (or missing): the formula's own
  int holderArg = -1;  // sub-table roles: the argument naming the sub-table field
  int step = 0;        // not 0: the role repeats every `step` arguments
};

const std::map<short, std::vector<ArgRole>>& Roles() {
  static const std::map<short, std::vector<ArgRole>> roles = [] {
    std::map<short, std::vector<ArgRole>> r;
    auto add = [&r](std::initializer_list<const char*> names, std::vector<ArgRole> list) {
      for (const char* name : names) r[LookupFunctionCode(name)] = list;
    };
    add({"DSUM", "DMAX", "DMIN", "DAVERAGE", "DPRODUCT", "NULLCOUNT", "GROUPCOUNT", "DSUBCOUNT"},
        {{0, Role::field, 1}});
    add({"DCOUNTIF", "DFIRSTINDEXIF"}, {{0, Role::condition, 1}});
    add({"DSUMIF", "DMAXIF", "DMINIF", "DAVERAGEIF", "DPRODUCTIF"},
        {{0, Role::field, 2}, {1, Role::condition, 2}});
    add({"CELL"}, {{1, Role::field, 2}});
    add({"PAGESUM", "TOPAGESUM"}, {{0, Role::pageField}});
    add({"CELLINTABLE", "SUBCELL"}, {{2, Role::field}, {1, Role::subField, -1, 2}});
    add({"DSUMFOR", "DAVERAGEFOR", "DMAXFOR", "DMINFOR", "DPRODUCTFOR"},
        {{0, Role::field, 6}, {1, Role::field, 6}});
    add({"DCOUNTFOR"}, {{0, Role::field, 5}});
    add({"DFINDTEXT"}, {{0, Role::field, 4}, {3, Role::field, 4}});
    add({"DFINDROW"}, {{0, Role::field, 3}});
    add({"DLISTFOR"}, {{0, Role::field, 4}, {1, Role::field, 4}});
    add({"DSUMFOR2", "DMAXFOR2", "DMINFOR2", "DPRODUCTFOR2", "DAVERAGEFOR2"},
        {{1, Role::field, 0}, {2, Role::field, 0, -1, 3}});
    add({"DCOUNTFOR2", "DINDEXFOR"}, {{1, Role::field, 0, -1, 3}});
    add({"DSUBSUM", "DSUBMAX", "DSUBMIN", "DSUBPRODUCT", "DSUBAVERAGE"},
        {{1, Role::field, 2}, {0, Role::subField, 2, 1}});
    add({"FINDINSUBTABLE"}, {{0, Role::field}, {2, Role::subCondition, -1, 0}});
    add({"DCROSSFILL"}, {{2, Role::field, 1}, {3, Role::field, 1}, {4, Role::field, 1}});
    add({"DFILTERFILL"}, {{1, Role::condition, 0}});
    add({"SHOWROW", "HIDEROW", "LOCKROW", "UNLOCKROW"}, {{0, Role::condition}});
    return r;
  }();
  return roles;
}

class CFormulaRenamer {
 public:
  CFormulaRenamer(const CString& formula, const COTableDef* table, const FieldRenames& renames)
      : m_formula(formula), m_table(table), m_renames(renames) {}

  CString Run() {
    if (!Tokenize(m_formula.str(), m_tokens)) return m_formula;
    Walk();
    if (m_edits.empty()) return m_formula;
    std::sort(m_edits.begin(), m_edits.end(), [](const Edit& a, const Edit& b) { return a.start > b.start; });
    std::string text = m_formula.str();
    for (const Edit& edit : m_edits) {
      text.replace(static_cast<std::size_t>(edit.start), static_cast<std::size_t>(edit.end - edit.start),
                   edit.text.str());
    }
    return CString(std::move(text));
  }

 private:
  struct Edit {
    int start;
    int end;
    CString text;
  };
  // A call being read: its function and the tokens of each argument.
  struct Frame {
    short code;  // 0 for parentheses that are no call
    std::vector<std::vector<int>> args;
  };
  // The table an argument stands for: known or not, and renamed or not.
  struct TableOfArg {
    bool known = false;
    const COTableDef* table = nullptr;  // when known: the table (the renamed one for its sub-tables)
  };

  bool OwnRenamed() const { return m_renames.Renames(m_table); }
  void Replace(const Token& token, const CString& text) { m_edits.push_back({token.start, token.end, text}); }

  void Walk() {
    std::vector<Frame> frames;
    auto note = [&frames](int index) {
      if (!frames.empty() && frames.back().code != 0) frames.back().args.back().push_back(index);
    };
    bool callNext = false;
    short pending = 0;
    for (int i = 0; i < static_cast<int>(m_tokens.size()); ++i) {
      const Token& token = m_tokens[i];
      if (token.kind == Token::punct && token.ch == '(') {
        note(i);
        frames.push_back({callNext ? pending : static_cast<short>(0), {{}}});
        callNext = false;
        continue;
      }
      if (token.kind == Token::punct && token.ch == ')') {
        if (frames.empty()) return;  // the parser refuses it: leave the text alone
        Frame frame = std::move(frames.back());
        frames.pop_back();
        if (frame.code != 0) Call(frame.code, frame.args);
        note(i);
        continue;
      }
      if (token.kind == Token::punct && token.ch == ',' && !frames.empty() && frames.back().code != 0) {
        frames.back().args.emplace_back();
        continue;
      }
      note(i);
      if (token.kind == Token::text && callNext) {
        // A call written without parentheses: the text is its one argument.
        Call(pending, {{i}});
      }
      callNext = false;
      if (token.kind == Token::identifier) {
        const short code = LookupFunctionCode(token.name);
        if (code != kNotAFunction) {
          callNext = true;
          pending = code;
          continue;
        }
        if (OwnRenamed() && !IsSpecialName(token.name) && !IsWordOperator(token.name)) {
          if (const CString* renamed = m_renames.NewNameOf(token.name)) {
            const CString written = ColumnReference(*renamed, true);
            if (!written.IsEmpty()) Replace(token, written);
          }
        }
        continue;
      }
      if (token.kind == Token::bracket) Bracket(token);
      if (token.kind == Token::range && OwnRenamed()) {
        const CString* first = m_renames.NewNameOf(token.name);
        const CString* second = m_renames.NewNameOf(token.second);
        if (first != nullptr || second != nullptr) {
          const CString a = ColumnReference(first ? *first : token.name, false);
          const CString b = ColumnReference(second ? *second : token.second, false);
          if (!a.IsEmpty() && !b.IsEmpty()) Replace(token, a + ":" + b);
        }
      }
    }
  }

  void Bracket(const Token& token) {
    const CString& name = token.name;
    if (IsSpecialName(name)) return;
    const int at = name.Find('@');
    if (at >= 0) {
      const CString table = name.Left(at);
      CString field = name.Mid(at + 1);
      if (m_renames.database == nullptr || !m_renames.Renames(m_renames.database->FindTable(table))) return;
      if (const CString* renamed = m_renames.NewNameOf(field)) {
        if (renamed->Find(']') < 0) Replace(token, "[" + table + "@" + *renamed + "]");
      }
      return;
    }
    if (!OwnRenamed()) return;
    if (const CString* renamed = m_renames.NewNameOf(name)) {
      const CString written = ColumnReference(*renamed, false);
      if (!written.IsEmpty()) Replace(token, written);
    }
  }

  // The argument's one text literal, or null.
  const Token* Literal(const std::vector<std::vector<int>>& args, int index) const {
    if (index < 0 || index >= static_cast<int>(args.size()) || args[index].size() != 1) return nullptr;
    const Token& token = m_tokens[args[index].front()];
    return token.kind == Token::text ? &token : nullptr;
  }

  // The table argument `index` names (the formula's own when it is not given): a table of
  // the database, or the sub-tables of a sub-table field of the formula's own table.
  TableOfArg TableOf(const std::vector<std::vector<int>>& args, int index) const {
    TableOfArg out;
    if (index < 0 || index >= static_cast<int>(args.size())) {
      out.known = m_table != nullptr;
      out.table = m_table;
      return out;
    }
    const Token* literal = Literal(args, index);
    if (literal == nullptr) return out;
    out.known = true;
    if (m_table != nullptr) {
      const COField* field = m_table->FindField(literal->name);
      if (field != nullptr && field->GetType() == kFieldSubTable) {
        out.table = m_renames.RenamesSubTablesOf(m_table, literal->name) ? m_renames.table : nullptr;
        out.known = out.table != nullptr;
        return out;
      }
    }
    out.table = m_renames.database != nullptr ? m_renames.database->FindTableExact(literal->name) : nullptr;
    return out;
  }

  // The sub-tables of the field that argument `holder` names in table `table`: the
  // renamed table when they are.
  const COTableDef* SubTablesOf(const TableOfArg& table, const std::vector<std::vector<int>>& args,
                                int holder) const {
    const Token* literal = Literal(args, holder);
    if (!table.known || literal == nullptr) return nullptr;
    return m_renames.RenamesSubTablesOf(table.table, literal->name) ? m_renames.table : nullptr;
  }

  void FieldLiteral(const Token& token, const COTableDef* table) {
    if (!m_renames.Renames(table)) return;
    if (const CString* renamed = m_renames.NewNameOf(token.name))
      Replace(token, FormulaTextLiteral(*renamed));
  }

  void ConditionLiteral(const Token& token, const COTableDef* table) {
    CString renamed = CFormulaRenamer(token.name, table, m_renames).Run();
    if (renamed != token.name) Replace(token, FormulaTextLiteral(renamed));
  }

  void Call(short code, const std::vector<std::vector<int>>& args) {
    const int count = static_cast<int>(args.size());
    if (LookupFunctionCode("DSELECTFILL") == code) {
      SelectFill(args);
      return;
    }
    const auto found = Roles().find(code);
    if (found == Roles().end()) return;
    for (const ArgRole& role : found->second) {
      for (int arg = role.arg; arg < count; arg += role.step) {
        if (const Token* literal = Literal(args, arg)) Argument(role, *literal, args);
        if (role.step == 0) break;
      }
    }
  }

  void Argument(const ArgRole& role, const Token& literal, const std::vector<std::vector<int>>& args) {
    const TableOfArg table = TableOf(args, role.tableArg);
    switch (role.role) {
      case Role::field:
        if (table.known) FieldLiteral(literal, table.table);
        break;
      case Role::condition: ConditionLiteral(literal, table.known ? table.table : nullptr); break;
      case Role::subField:
        if (const COTableDef* sub = SubTablesOf(table, args, role.holderArg)) FieldLiteral(literal, sub);
        break;
      case Role::subCondition: ConditionLiteral(literal, SubTablesOf(table, args, role.holderArg)); break;
      case Role::pageField: {
        if (!OwnRenamed()) break;
        CString name = literal.name;
        const bool bracketed = name.GetLength() >= 2 && name[0] == '[' && name[name.GetLength() - 1] == ']';
        if (bracketed) name = name.Mid(1, name.GetLength() - 2);
        if (const CString* renamed = m_renames.NewNameOf(name))
          Replace(literal, FormulaTextLiteral(bracketed ? "[" + *renamed + "]" : *renamed));
        break;
      }
    }
  }

  // DSELECTFILL(source, sourceField, ownField, ...[, condition or append flag]): with an
  // even count the last argument is a condition on the source.
  void SelectFill(const std::vector<std::vector<int>>& args) {
    const int count = static_cast<int>(args.size());
    if (count < 3) return;
    const TableOfArg source = TableOf(args, 0);
    for (int i = 1; i + 1 < count; i += 2) {
      if (const Token* from = Literal(args, i); from != nullptr && source.known)
        FieldLiteral(*from, source.table);
      if (const Token* to = Literal(args, i + 1)) FieldLiteral(*to, m_table);
    }
    if (count % 2 == 0) {
      if (const Token* condition = Literal(args, count - 1))
        ConditionLiteral(*condition, source.known ? source.table : nullptr);
    }
  }

  const CString& m_formula;
  const COTableDef* m_table;
  const FieldRenames& m_renames;
  std::vector<Token> m_tokens;
  std::vector<Edit> m_edits;
};

}  // namespace

CString RenameFieldsInFormulaText(const CString& formula, const COTableDef* formulaTable,
                                  const FieldRenames& renames) {
  if (formula.IsEmpty() || renames.names.empty()) return formula;
  return CFormulaRenamer(formula, formulaTable, renames).Run();
}
