#pragma once
// A member's table in his private database (member_database.h): the rows of one table of
// the document as his copy (member_copy.h) would hold them, read in place by his
// statements through a table whose rows the program gives (row_source_table.h), so that
// no copy is made. A statement reads a snapshot taken when it starts reading: his rows
// (the row-rights formula applied now), his columns, and no sub-table contents his rights
// or viewer lists refuse; the cells of columns whose cells are stored are shared with the
// table until it changes them, the others (computed, sub-tables) are worked out for him
// then. Whatever changes afterwards, the statement reads that snapshot to its end.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/data/row_source_table.h"
#include "platform/data/table_fill.h"

class CODatabase;
class COTableDef;

// What the statements of one member's private database read for: the document, and the
// user they were made for. `statement` counts his statements, so that one statement's
// snapshot serves all its readings of a table (a join's inner loop reads it once per row
// of the other) and never the next statement's.
struct CMemberSession {
  CODatabase* database = nullptr;
  CString user;
  std::uint64_t statement = 0;
  // Readings of his tables under way: what they work out (a formula reading a query table)
  // runs no statement of his meanwhile, which would change the database being read.
  int reading = 0;
};

// A column of his table: as the document's table has it in the file (name, type), and the
// field it reads; no field for a column of the document's own (row information, machine
// numbers), which reads as null.
struct CMemberColumn {
  CDbColumnSpec definition;
  CString field;
  bool lookUp = false;  // stored cells he may read: equal values are found without a scan
  bool operator==(const CMemberColumn& other) const;
};

// The columns of his table for `table` (a table of `database`, not a query): those of its
// table in the database file, in order and of their types, less the columns of fields
// hidden from him. Throws CDbException when the file's columns cannot be read.
std::vector<CMemberColumn> MemberColumns(CODatabase& database, COTableDef& table);

class CMemberRows : public CRowSource {
 public:
  CMemberRows(std::shared_ptr<CMemberSession> session, const CString& table,
              std::vector<CMemberColumn> columns);
  ~CMemberRows() override;

  // His rows of the table now; nullptr with `error` (UTF-8) when the table is gone or
  // became a query, he may not open it, a column changed under the statement, or the
  // session's user is another than the one the table was made for.
  std::shared_ptr<CRowScan> Scan(std::uint64_t used, std::string& error) override;
  bool CanLookUp(int column) const override;
  double EstimatedRows() const override;

  const std::vector<CMemberColumn>& Columns() const { return m_columns; }

 private:
  std::shared_ptr<CRowScan> MakeScan(COTableDef& table, std::uint64_t used, std::string& error);

  std::shared_ptr<CMemberSession> m_session;
  CString m_table;
  std::vector<CMemberColumn> m_columns;
  // The last snapshot, while a statement still reads it.
  std::weak_ptr<CRowScan> m_last;
  std::uint64_t m_lastStatement = 0;
  std::uint64_t m_lastGeneration = 0;
  const COTableDef* m_lastTable = nullptr;
  std::uint64_t m_lastUsed = 0;
  double m_lastRows = 0;
};
