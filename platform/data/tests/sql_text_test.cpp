/*
 * Checks helpers that work on SQL text alone, so no database is opened: quoting a name,
 * recognising a select of everything from one table, and telling a lone reading statement from the
 * rest.
 */
#include "platform/data/sql_text.h"

#include <gtest/gtest.h>

namespace tvdb {
namespace {

// The closing character is doubled inside the quotes, so x]y in brackets becomes [x]]y]; an empty
// name still gets its pair of quotes.
TEST(SqlText, IdentifiersAreQuotedWithTheCloseDoubled) {
  EXPECT_EQ(QuoteIdentifier("a\"b c"), "\"a\"\"b c\"");
  EXPECT_EQ(QuoteIdentifier("x]y", '[', ']'), "[x]]y]");
  EXPECT_EQ(QuoteIdentifier(""), "\"\"");
}

// Words inside strings, comments and parentheses must not count: a UNION within IN (...) leaves
// the select single, one at the top level does not. The table name comes back unquoted.
TEST(SqlText, SingleTableSelectsAreRecognised) {
  struct Case {
    const char* sql;
    const char* table;  // nullptr: not a single-table select
    bool orderBy;
    // True when at most a semicolon follows the ORDER BY list; `ORDER BY a LIMIT 3` is ordered but
    // gives false.
    bool orderByLast;
  } cases[] = {
      {"SELECT * FROM t", "t", false, false},
      {"select * from \"a \"\"b\" where x = 'FROM y' order by c desc;", "a \"b", true, true},
      {"SELECT * FROM [x]]y] ORDER BY a LIMIT 3", "x]y", true, false},
      {"SELECT * FROM t WHERE a IN (SELECT b FROM u UNION SELECT c FROM v)", "t", false, false},
      {"SELECT * FROM t -- ORDER BY x", "t", false, false},
      {"SELECT a FROM t", nullptr, false, false},
      {"SELECT * FROM t, u", nullptr, false, false},
      {"SELECT * FROM t JOIN u ON t.a = u.a", nullptr, false, false},
      {"SELECT * FROM t AS x", nullptr, false, false},
      {"SELECT * FROM t UNION SELECT * FROM u", nullptr, false, false},
      {"SELECT * FROM t GROUP BY a", nullptr, false, false},
      {"SELECT * FROM t; DELETE FROM t", nullptr, false, false},
      {"SELECT * FROM s.t", nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    std::optional<SingleTableSelect> s = ParseSingleTableSelect(c.sql);
    ASSERT_EQ(s.has_value(), c.table != nullptr);
    if (!s) continue;
    EXPECT_EQ(s->table, c.table);
    EXPECT_EQ(s->hasOrderBy, c.orderBy);
    EXPECT_EQ(s->orderByLast, c.orderByLast);
  }
}

// Beginning with SELECT or WITH is not enough: INTO, FOR UPDATE and a DELETE inside a WITH each
// make the answer false.
TEST(SqlText, OnlyOneReadingStatementCountsAsReadOnly) {
  struct Case {
    const char* sql;
    bool readOnly;
  } cases[] = {
      {"SELECT * FROM t", true},
      {"  with x as (select 1) select * from x;", true},
      {"SELECT \"delete\", 'drop table t' FROM t", true},
      {"SELECT * FROM t; DROP TABLE t", false},
      {"SELECT * INTO u FROM t", false},
      {"SELECT * FROM t FOR UPDATE", false},
      {"WITH d AS (DELETE FROM t RETURNING *) SELECT * FROM d", false},
      {"DELETE FROM t", false},
      {"UPDATE t SET a = 1", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LooksLikeSingleReadOnlyQuery(c.sql), c.readOnly) << c.sql;
}

}  // namespace
}  // namespace tvdb
