#pragma once
// A member's table in his private database (member_database.h): the rows of one table of
// the document as his copy (member_copy.h) would hold them, read in place by his
// statements through a table whose rows the program gives (row_source_table.h), so that
// no copy is made. A statement reads a snapshot taken when it starts reading: his rows
// (the row-rights formula applied now), his columns, and no sub-table contents his rights
// or viewer lists refuse; the cells of columns whose cells are stored (every cell a cell
// formula does not compute) are shared with the table until it changes them, with what
// the file holds beyond them, the others (computed columns, sub-tables) are worked out for
// him then. Whatever changes afterwards, the statement reads that snapshot to its end
// (the engine keeps one snapshot per table for a statement's run).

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
// user they were made for. The document is null once it went, or once the session is
// over (the private database made for another user): a statement still read then finds
// no table.
struct CMemberSession {
  CODatabase* database = nullptr;
  CString user;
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

  // His rows of the table now; nullptr with `error` (UTF-8) when the document or the
  // table is gone or became a query, he may not open it, a column changed under the
  // statement, or the session's user is another than the one the table was made for.
  std::shared_ptr<CRowScan> Scan(std::uint64_t used, std::string& error) override;
  bool CanLookUp(int column) const override;
  double EstimatedRows() const override;

  const std::vector<CMemberColumn>& Columns() const { return m_columns; }

 private:
  std::shared_ptr<CRowScan> MakeScan(COTableDef& table, std::uint64_t used, std::string& error);

  std::shared_ptr<CMemberSession> m_session;
  CString m_table;
  std::vector<CMemberColumn> m_columns;
  double m_lastRows = 0;  // of the last snapshot
};
