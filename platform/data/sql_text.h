#pragma once
// SQL texts the layer builds or must understand. Every table and column name this layer
// writes into a statement goes through QuoteIdentifier; values never go into statement
// texts (they are bound as parameters).

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvdb {

// The name between `open` and `close`, every `close` inside doubled: the one way this
// layer writes identifiers ("a""b" for a"b, [a]]b] for a]b).
std::string QuoteIdentifier(std::string_view name, char open = '"', char close = '"');

// Whether two names are equal ignoring ASCII case.
bool EqualsNoCase(std::string_view a, std::string_view b);

struct SqlToken {
  enum Kind { word, identifier, string, number, symbol };
  Kind kind;
  std::string text;       // a word as written, an identifier or string unquoted
  std::size_t begin = 0;  // byte span in the statement
  std::size_t end = 0;
};

// Words, quoted identifiers ("..", [..], `..`), string literals, numbers and symbols,
// comments (-- and /* */) dropped. Unterminated quotes run to the end of the text.
std::vector<SqlToken> TokenizeSql(std::string_view sql);

// The first name in `sql` (a word or a quoted identifier, as the engine reads names) that
// begins with one of `prefixes`, ignoring ASCII case; empty when none. Strings and
// comments are no names.
std::string FindNameStartingWith(std::string_view sql, std::initializer_list<std::string_view> prefixes);

// The shape "SELECT * FROM <table> [WHERE ...] [ORDER BY ...]" (also with LIMIT and the
// like): one table whose records the rows are, so they can be addressed by key.
struct SingleTableSelect {
  std::string table;          // unquoted
  bool hasOrderBy = false;    // a top-level ORDER BY
  bool orderByLast = false;   // nothing follows the ORDER BY list but an optional ";"
  std::size_t end = 0;        // byte offset where the statement ends (before a final ";")
  std::size_t selectEnd = 0;  // byte offset just after the SELECT keyword
  std::size_t limitBegin = std::string_view::npos;  // a top-level LIMIT/OFFSET/FETCH
};
std::optional<SingleTableSelect> ParseSingleTableSelect(std::string_view sql);

// TRUE for one statement that starts with SELECT or WITH and holds no word that changes
// data, schema or session (INSERT, UPDATE, DELETE, INTO, CREATE, EXEC, PRAGMA ...), outside
// quoted names and strings. A lexical test for engines that cannot tell it themselves.
bool LooksLikeSingleReadOnlyQuery(std::string_view sql);

}  // namespace tvdb
