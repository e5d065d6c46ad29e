#pragma once
// Database-backed documents for the tests: a document on a fresh test database of each
// backend, reopened the way the document opens one (stored definitions, then tables made
// from columns, then every row loaded), a sample table with a cell of every kind the
// model keeps in a database, and a comparison of two tables cell by cell.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/database.h"
#include "model/table_def.h"
#include "platform/data/tests/test_support.h"

// "订单" (order) and "数量" (quantity), code page 936.
#define TV_ORDERS_CN "\xB6\xA9\xB5\xA5"
#define TV_QUANTITY_CN "\xCA\xFD\xC1\xBF"

// A table name with a quotation mark, a blank and Chinese characters.
extern const char kOddTableName[];

class DbDocTest : public ::testing::TestWithParam<TestDatabase::Kind> {
 protected:
  void SetUp() override;
  CString Text() const { return m_db->Text(); }
  // A document whose database is the test database, with "Admin" logged in.
  std::unique_ptr<CODatabase> NewDocument() const;
  std::unique_ptr<TestDatabase> m_db;
};

// The backends every database test runs on.
#define TV_DB_BACKENDS ::testing::Values(TestDatabase::sqlite, TestDatabase::postgres)
std::string BackendName(const ::testing::TestParamInfo<TestDatabase::Kind>& info);

// The document in the database `text` reaches, as it opens again: a new database object
// holding the stored definitions and, for other user tables, definitions made from their
// columns; then every table's rows loaded. `currentUser` is logged in.
std::unique_ptr<CODatabase> ReopenDocument(const CString& text, const CString& currentUser = "Admin");
// The same before any row is read: each table reads its rows on first use, as in the
// program.
std::unique_ptr<CODatabase> OpenDocumentUnread(const CString& text, const CString& currentUser = "Admin");
// ReopenDocument as the session of `user` in a document whose users are "Admin", its
// administrator, and the member "Li".
std::unique_ptr<CODatabase> ReopenSession(const CString& text, const char* user);

// A table named `name` with three rows: fields of types 10, 3 (named with Chinese and a
// blank), 7, 1, 23, 12, 4, 21, 2 and 27, empty cells among them, a sub-table in two
// rows, and row information away from its defaults.
std::unique_ptr<COTableDef> SampleTable(const CString& name);

// Expects equal fields (names and types), rows, stored cell texts, sub-tables (by their
// names and cells) and row information (height, filter mark, cell formulas).
void ExpectSameRows(COTableDef& expected, COTableDef& actual);

// What `sql` gives as a statement the current user of `doc` wrote (OpenUserQuery): the
// values of its first column, row by row ("null" for a null), each followed by ";", then
// each message it gave: "told 40115" or "told 40372" (with ": " and the reason after it
// when one follows), "told 40371", "told 34271 <table>", else "told other: <text>"; each
// followed by ";". In UTF-8, as the tests write their texts.
std::string RunUserQuery(CODatabase& doc, const CString& sql);

// The stored text of a cell, "<no field>" or "<no row>" when there is none.
CString CellOf(COTableDef& table, const CString& field, int row);
// The row whose cell of `field` holds `text`; -1 when none.
int RowWith(COTableDef& table, const CString& field, const CString& text);
