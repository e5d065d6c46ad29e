#pragma once
// Changes of structure (DDL) with each engine's spelling. Internal to platform/data.
// Tables made here on engines other than SQLite get the hidden key column osysRowID, an
// integer the engine numbers, so their records can be addressed; SQLite tables use their
// rowid. Throws CDbException.

#include <string>
#include <string_view>
#include <vector>

#include "platform/data/backend.h"

namespace tvdb {

// The hidden key column, and whether a column name is it (ignoring ASCII case, as the
// engines fold names).
constexpr char kRowIdColumn[] = "osysRowID";
bool IsRowIdColumn(std::string_view name);

struct ColumnDef {
  std::string name;
  int adoType = adLongVarWChar;
  int size = 0;
  bool nullable = true;
};

// Refuses an empty name and one longer than the engine keeps (it would cut it).
void CheckName(Backend& backend, std::string_view name);

void CreateTable(Backend& backend, std::string_view table, const std::vector<ColumnDef>& columns);
void DropTable(Backend& backend, std::string_view table);
void RenameTable(Backend& backend, std::string_view from, std::string_view to);
// A column added to a table that has rows is always nullable.
void AddColumn(Backend& backend, std::string_view table, const ColumnDef& column);
void DropColumn(Backend& backend, std::string_view table, std::string_view column);
void RenameColumn(Backend& backend, std::string_view table, std::string_view from, std::string_view to);
// Gives an existing column a new type and size; values convert as the engine converts
// them, and the change is refused when one cannot.
void AlterColumn(Backend& backend, std::string_view table, const ColumnDef& column);

}  // namespace tvdb
