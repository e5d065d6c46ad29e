/*
 * Splits SQL text into tokens and answers lexical questions about a statement without parsing its
 * grammar. Each question runs TokenizeSql afresh over the whole text and decides by the kind of
 * each token, so a keyword inside a quoted name, a literal or a comment does not count as one.
 * QuoteIdentifier works the other way, writing names that ReadQuoted turns back into the same
 * text. The functions share no state and can be called in any order. Offsets handed out are byte
 * positions in the text passed in and fit no other text.
 */
#include "platform/data/sql_text.h"

#include <algorithm>
#include <cctype>

#include "platform/data/read_guard.h"

namespace tvdb {
namespace {

// Bytes from 0x80 up count as word characters, so a UTF-8 name with letters beyond ASCII stays one
// token.
bool IsWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The kind is tested first: a column quoted as "order" is an identifier and never passes for the
// keyword.
bool IsWord(const SqlToken& t, const char* upper) {
  return t.kind == SqlToken::word && EqualsNoCase(t.text, upper);
}

// Reads a quoted run starting at `i` (the opening character); `close` doubled stands for
// itself. Returns the unquoted text and moves `i` past the closing character.
std::string ReadQuoted(std::string_view s, std::size_t& i, char close) {
  std::string out;
  ++i;
  while (i < s.size()) {
    // For 'it''s' the first inner quote is followed by another, so one is kept and both are
    // skipped; the last one stands alone and ends the run, giving it's.
    if (s[i] == close) {
      if (i + 1 < s.size() && s[i + 1] == close) {
        out += close;
        i += 2;
        continue;
      }
      ++i;
      return out;
    }
    out += s[i++];
  }
  return out;
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::string QuoteIdentifier(std::string_view name, char open, char close) {
  std::string out;
  out.reserve(name.size() + 2);
  out += open;
  for (char c : name) {
    out += c;
    if (c == close) out += close;
  }
  out += close;
  return out;
}

std::vector<SqlToken> TokenizeSql(std::string_view s) {
  std::vector<SqlToken> tokens;
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      std::size_t close = s.find("*/", i + 2);
      i = close == std::string_view::npos ? s.size() : close + 2;
      continue;
    }
    SqlToken t;
    t.begin = i;
    if (c == '\'') {
      t.kind = SqlToken::string;
      t.text = ReadQuoted(s, i, '\'');
    } else if (c == '"' || c == '`' || c == '[') {
      t.kind = SqlToken::identifier;
      t.text = ReadQuoted(s, i, c == '[' ? ']' : static_cast<char>(c));
    } else if (std::isdigit(c)) {
      // Digits are word characters too, so this branch must come before the word branch. It takes
      // 1.5e3 whole, but splits 1e-5 into 1e, - and 5.
      t.kind = SqlToken::number;
      while (i < s.size() && (IsWordChar(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
      t.text = std::string(s.substr(t.begin, i - t.begin));
    } else if (IsWordChar(c)) {
      t.kind = SqlToken::word;
      while (i < s.size() && IsWordChar(static_cast<unsigned char>(s[i]))) ++i;
      t.text = std::string(s.substr(t.begin, i - t.begin));
    } else {
      // Symbols are one byte each: <= gives two tokens. Callers compare only single characters
      // such as ; or a parenthesis.
      t.kind = SqlToken::symbol;
      t.text = std::string(1, static_cast<char>(c));
      ++i;
    }
    // The span includes the quotes that text has lost, so its length can differ from that of text.
    t.end = i;
    tokens.push_back(std::move(t));
  }
  return tokens;
}

std::string FindNameStartingWith(std::string_view sql, std::initializer_list<std::string_view> prefixes) {
  for (const SqlToken& t : TokenizeSql(sql)) {
    if (t.kind != SqlToken::word && t.kind != SqlToken::identifier) continue;
    for (std::string_view prefix : prefixes) {
      // The size test comes first because EqualsNoCase needs equal lengths: a name shorter than
      // the prefix cannot match.
      if (t.text.size() >= prefix.size() &&
          EqualsNoCase(std::string_view(t.text).substr(0, prefix.size()), prefix))
        return t.text;
    }
  }
  return std::string();
}

}  // namespace tvdb

bool JoinsByColumnNames(const CString& sql) {
  // Tokens own their text, so the loop does not depend on the converted string staying alive.
  for (const tvdb::SqlToken& t : tvdb::TokenizeSql(sql.ToUtf8())) {
    if (t.kind == tvdb::SqlToken::word &&
        (tvdb::EqualsNoCase(t.text, "NATURAL") || tvdb::EqualsNoCase(t.text, "USING")))
      return true;
  }
  return false;
}

namespace tvdb {

std::optional<SingleTableSelect> ParseSingleTableSelect(std::string_view sql) {
  std::vector<SqlToken> t = TokenizeSql(sql);
  // Dropping one final semicolon here makes any other a sign of a further statement, and keeps it
  // outside out.end.
  if (!t.empty() && t.back().kind == SqlToken::symbol && t.back().text == ";") t.pop_back();
  if (t.size() < 4 || !IsWord(t[0], "SELECT") || t[1].kind != SqlToken::symbol || t[1].text != "*" ||
      !IsWord(t[2], "FROM")) {
    return std::nullopt;
  }
  if (t[3].kind != SqlToken::word && t[3].kind != SqlToken::identifier) return std::nullopt;
  SingleTableSelect out;
  out.table = t[3].text;
  out.end = t.back().end;
  out.selectEnd = t[0].end;
  if (t.size() > 4 && !IsWord(t[4], "WHERE") && !IsWord(t[4], "ORDER") && !IsWord(t[4], "LIMIT")) {
    return std::nullopt;  // an alias, a join, a second table, a schema name ...
  }
  // Entries must be in upper case, as they are compared exactly with the upper-cased word.
  static const char* const kOtherShapes[] = {"UNION", "INTERSECT", "EXCEPT", "GROUP", "HAVING",
                                             "JOIN",  "WINDOW",    "INTO",   "FOR",   "DISTINCT"};
  int depth = 0;
  for (std::size_t k = 4; k < t.size(); ++k) {
    const SqlToken& tok = t[k];
    if (tok.kind == SqlToken::symbol) {
      if (tok.text == "(") ++depth;
      if (tok.text == ")") --depth;
      if (tok.text == ";") return std::nullopt;  // a second statement
      continue;
    }
    // Words in parentheses belong to a subquery or an expression: WHERE id IN (SELECT ... UNION
    // ...) still passes, while a UNION at depth 0 is refused.
    if (depth != 0 || tok.kind != SqlToken::word) continue;
    std::string w = Upper(tok.text);
    for (const char* other : kOtherShapes) {
      if (w == other) return std::nullopt;
    }
    if (w == "ORDER" && k + 1 < t.size() && IsWord(t[k + 1], "BY")) {
      out.hasOrderBy = true;
      out.orderByLast = out.limitBegin == std::string_view::npos;
    } else if (w == "LIMIT" || w == "OFFSET" || w == "FETCH") {
      out.orderByLast = false;
      // Only the first such word sets the offset. In SELECT * FROM t ORDER BY a LIMIT 5, selectEnd
      // is 6, limitBegin 27 and end 34, and orderByLast goes back to false.
      if (out.limitBegin == std::string_view::npos) out.limitBegin = tok.begin;
    }
  }
  return out;
}

bool LooksLikeSingleReadOnlyQuery(std::string_view sql) {
  std::vector<SqlToken> t = TokenizeSql(sql);
  if (!t.empty() && t.back().kind == SqlToken::symbol && t.back().text == ";") t.pop_back();
  if (t.empty() || !(IsWord(t[0], "SELECT") || IsWord(t[0], "WITH"))) return false;
  static const char* const kChanging[] = {
      "INSERT",  "UPDATE",   "DELETE",   "MERGE",     "UPSERT",        "REPLACE", "DROP",   "CREATE",
      "ALTER",   "TRUNCATE", "GRANT",    "REVOKE",    "EXEC",          "EXECUTE", "CALL",   "INTO",
      "ATTACH",  "DETACH",   "PRAGMA",   "VACUUM",    "COPY",          "LOCK",    "SET",    "DECLARE",
      "BEGIN",   "COMMIT",   "ROLLBACK", "SAVEPOINT", "RELEASE",       "LOAD",    "NOTIFY", "LISTEN",
      "REINDEX", "ANALYZE",  "CLUSTER",  "REFRESH",   "LOAD_EXTENSION"};
  // Depth is not tracked here, so a DELETE inside a WITH clause is found as well. An unquoted name
  // equal to a listed word also makes the answer false, even a call of REPLACE().
  for (const SqlToken& tok : t) {
    if (tok.kind == SqlToken::symbol && tok.text == ";") return false;
    if (tok.kind != SqlToken::word) continue;
    std::string w = Upper(tok.text);
    if (std::any_of(std::begin(kChanging), std::end(kChanging), [&](const char* k) { return w == k; }))
      return false;
  }
  return true;
}

}  // namespace tvdb
