#pragma once
// CDbTableFill: a table made anew and filled row by row through one prepared insert, all
// its rows in one transaction, the quick way to put many rows into a database the
// program makes for itself (a private database, CDbConnection::OpenPrivate). Values are
// stored as a record set stores them into a column of that type (dates as text on
// SQLite, booleans as 0 and 1).

#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/data/ado_types.h"
#include "platform/data/db_connection.h"
#include "platform/data/variant.h"

namespace tvdb {
class Statement;
}  // namespace tvdb

// A column as this layer types it.
struct CDbColumnSpec {
  CString name;
  int adoType = adEmpty;
  LONG size = 0;  // characters or bytes; 0 when unbounded or fixed by the type
};

// The columns of the table `table` on the open `connection`, in order. Passes
// (kResultNoTable when there is no such table).
std::vector<CDbColumnSpec> ListTableColumns(CDbConnection& connection, const CString& table);

class CDbTableFill {
 public:
  // Makes the table `table` on the open `connection` with `columns`, each nullable, and
  // prepares the insert of its rows; a transaction runs until Finish. Passes: a table of
  // that name already there is refused by the engine.
  CDbTableFill(CDbConnection& connection, const CString& table, const std::vector<CDbColumnSpec>& columns);
  // Rolls back what Finish did not commit: the table is gone again.
  ~CDbTableFill();
  CDbTableFill(const CDbTableFill&) = delete;
  CDbTableFill& operator=(const CDbTableFill&) = delete;

  // The value of column `index` in the row being built; a column not set is null. Passes:
  // kResultTypeMismatch for a value the column cannot take.
  void Set(int index, const CVariant& value);
  // The same for values a record set stores as they are, the caller knowing the column's
  // type: a text (UTF-8) into a text column, a number into a column of reals, a whole
  // number into a column of integers or of logicals (0 and 1). Passes.
  void SetText(int index, std::string_view utf8);
  void SetNumber(int index, double number);
  void SetInteger(int index, LONGLONG number);
  // Inserts the row built and starts the next. Passes.
  void AddRow();
  // Commits the table and its rows. Passes; after a failure the table is gone.
  void Finish();

 private:
  CDbConnection& m_connection;
  std::vector<CDbColumnSpec> m_columns;
  std::unique_ptr<tvdb::Statement> m_insert;
  std::vector<bool> m_set;                        // set for the row being built
  std::vector<bool> m_bound;                      // holding a value from an earlier row
  std::unique_ptr<CDbTransaction> m_transaction;  // until Finish
};
