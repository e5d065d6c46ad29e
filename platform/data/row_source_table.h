#pragma once
// A table of a private database whose rows the program hands the engine as a statement
// reads them, instead of rows stored in it (an SQLite virtual table): a member's view of a
// document's table, read in place, so that his statement costs what a statement over a
// stored copy would without the copy being made.
//
// Each reading of the table (each scan, and each look-up of a join's inner loop) asks its
// source for a CRowScan: a snapshot the source takes of the rows as they stand then. The
// engine holds the snapshot while it reads, so whatever the program changes, or deletes,
// between two steps of a statement, the statement reads what the snapshot holds, never
// freed memory; the source decides afresh at every scan whether the rows may be read at
// all. Only the program's own statements make such a table (CREATE VIRTUAL TABLE is a
// write, which no user's statement may run); a table of that kind named in some other
// database's schema finds no source and cannot be read.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/data/db_connection.h"
#include "platform/data/table_fill.h"
#include "platform/data/variant.h"

// Where a scan puts the value of one cell. The text is UTF-8.
class CCellOut {
 public:
  virtual void Null() = 0;
  virtual void Integer(LONGLONG value) = 0;
  virtual void Real(double value) = 0;
  virtual void Text(std::string_view utf8) = 0;
  // As a record set stores `value` into a column of the cell's type (CDbTableFill::Set).
  virtual void Variant(const CVariant& value) = 0;

 protected:
  ~CCellOut() = default;
};

// The value a statement compares a column with, for a look-up.
struct CLookupValue {
  enum Kind { integer, real, text, other };
  Kind kind = other;
  LONGLONG integer_ = 0;
  double real_ = 0;
  // UTF-8, valid during the call: the text, or the number as the engine writes it where
  // it compares it as a text.
  std::string_view text_;
};

class CRowScan {
 public:
  virtual ~CRowScan() = default;
  // The rows of the snapshot.
  virtual std::size_t Count() const = 0;
  // Puts the value of `column` in row `row` (below Count()) into `out`. Never throws.
  virtual void Cell(std::size_t row, int column, CCellOut& out) = 0;
  // Puts into `rows` (ascending) the rows whose `column` may hold a value equal to `value`
  // as the engine compares them, among them every row whose does, and answers true; false
  // when the column cannot be looked up so, or not for a value of that kind: then every
  // row is read, and the engine's own test keeps the equal ones. Never throws but
  // std::bad_alloc.
  virtual bool Matches(int column, const CLookupValue& value, std::vector<std::uint32_t>& rows) = 0;
};

class CRowSource {
 public:
  virtual ~CRowSource() = default;
  // A snapshot of the rows as they stand now, with the values at least of the columns
  // `used` marks (bit i for column i; bit 63 for every column from 63 on). nullptr, with
  // `error` the reason (UTF-8), when they may not or cannot be read now: the statement
  // reading them fails with it.
  virtual std::shared_ptr<CRowScan> Scan(std::uint64_t used, std::string& error) = 0;
  // Whether `column` can be looked up by an equal value (CRowScan::Matches), so that a
  // join or a comparison with one value need not read every row.
  virtual bool CanLookUp(int column) const = 0;
  // About how many rows a scan gives, for the engine's plan.
  virtual double EstimatedRows() const = 0;
};

// Makes `name` a table of the private database `connection` holds (CDbConnection::
// OpenPrivate), with `columns` (named and typed as a table CDbTableFill makes), whose rows
// `source` gives whenever a statement reads it. The table keeps `source` while it exists.
// Throws CDbException; on a connection to anything but a private database in memory it
// refuses (kResultFail).
void CreateRowSourceTable(CDbConnection& connection, const CString& name,
                          const std::vector<CDbColumnSpec>& columns, std::shared_ptr<CRowSource> source);

// Makes the tables above possible on the private databases opened from now on. Call
// before CDbConnection::OpenPrivate; once is enough, more do nothing.
void EnableRowSourceTables();
