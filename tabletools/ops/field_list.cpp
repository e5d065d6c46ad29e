#include "tabletools/ops/field_list.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "model/database.h"
#include "model/database_columns.h"
#include "model/definition_change.h"
#include "model/field.h"
#include "model/field_rename.h"
#include "model/field_type_change.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "model/write_failures.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/column_types.h"
#include "platform/data/db_transaction.h"
#include "tabletools/ops/ops_progress.h"
#include "tabletools/ops/ops_strings.h"

namespace {

// The column type and length a field of that type and size gets.
struct ColumnShape {
  CString type;
  int length = 0;
  friend bool operator==(const ColumnShape& a, const ColumnShape& b) {
    return a.type.CompareNoCase(b.type) == 0 && a.length == b.length;
  }
};

ColumnShape ShapeOf(short fieldType, int size) {
  ColumnShape shape;
  shape.length = size;
  int scale = 0;
  GetSqlServerColumnType(fieldType, shape.type, shape.length, scale);
  return shape;
}

short EditStyleOfNewField(FieldType type) {
  if (type == kFieldLogical) return 2;
  if (type == kFieldDateTime) return 3;
  return 0;
}

short EditStyleOfExistingField(const COField& field) {
  if (field.m_type == kFieldLogical) return 2;
  if (field.m_type == kFieldDateTime) return 3;
  switch (field.m_candidateKind) {
    case 1: return 8;
    case 2:
    case 3:
    case 4: return 1;
    default: break;
  }
  return field.m_type == kFieldDouble && field.m_editStyle == 7 ? 7 : 0;
}

// The field is bound to its table first: the formulas it takes are definitions the table
// computes as itself, which the table's write gate checks against the current user
// (a formula refused there keeps the field's own, and the user is told).
void CopySettings(const FieldDesignItem& item, COField& field) {
  field.m_textSize = item.size;
  field.SetFormula(item.formula);
  COTableDef* table = field.GetTableDef();
  if (item.validation == field.m_validationFormula || table == nullptr ||
      table->MayStoreFormula(TableWrite::ColumnFormula, &field, -1, item.validation))
    field.m_validationFormula = item.validation;
  field.m_required = static_cast<short>(item.required);
  field.m_pictureDisplay = item.displayMode;
  field.SetDefaultData(item.defaultData);
  field.m_multiLine = item.multiLine;
}

// What the database did with each entry and each deleted field.
struct DatabaseOutcome {
  std::vector<char> renamed;   // per entry: the column now bears the new name
  std::vector<char> retyped;   // per entry: the column now has the new type and size
  std::vector<char> added;     // per entry: the new column exists
  std::vector<char> dropped;   // per deleted field
  std::vector<char> storeNew;  // per entry: a column that was there already gets the new cells
};

class DatabaseChange {
 public:
  DatabaseChange(CODatabase& database, COTableDef& table) : m_database(database), m_table(table) {}

  // False when the connection or the table cannot be reached: nothing changed.
  bool Open() {
    m_table.m_recordset.Close();  // it reads the old columns; reopened on next use
    if (!m_database.EnsureConnection(FALSE)) return false;
    try {
      m_catalog = std::make_unique<CADOXCatalog>(m_database.m_connection.GetActiveConnection());
      if (!m_catalog->HasTable(m_table.GetName())) return false;
      m_columns = std::make_unique<CADOXTable>(m_catalog.get(), m_table.GetName());
    } catch (const CDbException&) {
      return false;
    }
    return true;
  }

  bool HasColumn(const CString& column) {
    try {
      return m_columns->HasField(column) != FALSE;
    } catch (const CDbException&) {
      return false;
    }
  }

  // A column name ignoring case, as the engines fold them; empty when none.
  CString FindColumnNoCase(const CString& column) {
    for (LONG i = 0; i < m_columns->GetFieldCount(); ++i) {
      CString name = m_columns->GetFieldName(i);
      if (name.CompareNoCase(column) == 0) return name;
    }
    return CString();
  }

  bool Drop(const CString& column) {
    if (FindColumnNoCase(column).IsEmpty()) return true;
    return m_columns->DeleteField(FindColumnNoCase(column)) != FALSE;
  }

  bool Rename(const CString& from, const CString& to) {
    try {
      return m_columns->RenameField(to, from) != FALSE;
    } catch (const CDbException&) {
      return false;
    }
  }

  bool Alter(const CString& column, short type, int size) {
    ColumnShape shape = ShapeOf(type, size);
    return m_columns->AlterField(column, AdoTypeOfSqlServerColumnType(shape.type), shape.length) != FALSE;
  }

  bool Add(const CString& column, short type, int size) {
    ColumnShape shape = ShapeOf(type, size);
    return m_columns->AddField(column, AdoTypeOfSqlServerColumnType(shape.type), shape.length) != FALSE;
  }

  CDbConnection* Connection() { return m_database.m_connection.GetActiveConnection().get(); }

 private:
  CODatabase& m_database;
  COTableDef& m_table;
  std::unique_ptr<CADOXCatalog> m_catalog;
  std::unique_ptr<CADOXTable> m_columns;
};

// Renames the columns of `renames` (entry index, old column, new column). When one's new
// name is taken by another column (a swap, or a change of letter case only), every column
// first goes to a temporary name, so no rename meets a name still in use.
void RenameColumns(DatabaseChange& db, const std::vector<std::tuple<int, CString, CString>>& renames,
                   std::vector<char>& renamed) {
  bool viaTemporary = false;
  for (const auto& [index, from, to] : renames) {
    if (!db.FindColumnNoCase(to).IsEmpty()) viaTemporary = true;
  }
  std::vector<CString> current;
  for (const auto& [index, from, to] : renames) {
    (void)index;
    (void)to;
    current.push_back(from);
  }
  if (viaTemporary) {
    for (std::size_t i = 0; i < renames.size(); ++i) {
      CString temporary = FormatString("osysRename%d", static_cast<int>(i));
      if (db.Rename(current[i], temporary)) current[i] = temporary;
    }
  }
  for (std::size_t i = 0; i < renames.size(); ++i) {
    const auto& [index, from, to] = renames[i];
    if (db.Rename(current[i], to)) {
      renamed[index] = 1;
    } else if (current[i] != from && db.Rename(current[i], from)) {
      // Back to its old name, so the field that keeps its name still finds its column.
    }
  }
}

DatabaseOutcome ChangeColumns(DatabaseChange& db, const std::vector<FieldDesignItem>& items,
                              const std::vector<COField*>& deleted) {
  DatabaseOutcome out;
  out.renamed.assign(items.size(), 0);
  out.retyped.assign(items.size(), 0);
  out.added.assign(items.size(), 0);
  out.storeNew.assign(items.size(), 0);
  out.dropped.assign(deleted.size(), 0);

  for (std::size_t i = deleted.size(); i-- > 0;) {
    out.dropped[i] = db.Drop(ColumnNameOf(deleted[i]->GetName())) ? 1 : 0;
  }

  std::vector<std::tuple<int, CString, CString>> renames;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const FieldDesignItem& item = items[i];
    if (item.field == nullptr) continue;
    if (item.name == item.field->GetName()) {
      out.renamed[i] = 1;  // nothing to rename
      continue;
    }
    CString from = ColumnNameOf(item.field->GetName());
    CString to = ColumnNameOf(item.name);
    if (from == to || !db.HasColumn(from)) {
      out.renamed[i] = 1;  // no column to rename: the definition alone changes
      continue;
    }
    renames.emplace_back(static_cast<int>(i), from, to);
  }
  RenameColumns(db, renames, out.renamed);

  for (std::size_t i = 0; i < items.size(); ++i) {
    const FieldDesignItem& item = items[i];
    if (item.field == nullptr) continue;
    COField& field = *item.field;
    if (item.type == field.m_type && item.size == field.m_textSize) {
      out.retyped[i] = 1;  // nothing to change
      continue;
    }
    CString column = ColumnNameOf(out.renamed[i] ? item.name : field.GetName());
    // A column whose declaration stays the same needs no change (and no table rebuild).
    if (ShapeOf(item.type, item.size) == ShapeOf(field.m_type, field.m_textSize) || !db.HasColumn(column)) {
      out.retyped[i] = 1;
      continue;
    }
    out.retyped[i] = db.Alter(column, item.type, item.size) ? 1 : 0;
  }

  for (std::size_t i = 0; i < items.size(); ++i) {
    const FieldDesignItem& item = items[i];
    if (item.field != nullptr || item.name.IsEmpty()) continue;
    CString column = ColumnNameOf(item.name);
    if (db.HasColumn(column)) {
      // A column left behind by an earlier failure: it takes the new field's cells.
      out.added[i] = 1;
      out.storeNew[i] = 1;
      continue;
    }
    out.added[i] = db.Add(column, item.type, item.size) ? 1 : 0;
  }
  return out;
}

// The definition of a field before the pass, to put back when the database rolls back.
struct SavedDefinition {
  COField* field;
  CString name;
  FieldType type;
  int size;
};

}  // namespace

FieldDesignItem MakeFieldDesignItem(COField* field) {
  FieldDesignItem item;
  item.field = field;
  item.oldName = item.name = field->GetName();
  item.type = field->GetType();
  item.formula = field->GetFormula();
  item.validation = field->m_validationFormula;
  item.defaultData = field->GetDefaultData();
  item.required = field->m_required;
  item.displayMode = field->m_pictureDisplay;
  item.multiLine = field->m_multiLine;
  item.size = field->m_textSize;
  return item;
}

CString BuildColumnDeclaration(short fieldType, int size) {
  ColumnShape shape = ShapeOf(fieldType, size);
  return shape.length == 0 ? FormatString("%s null", shape.type.GetString())
                           : FormatString("%s (%d) null", shape.type.GetString(), shape.length);
}

namespace {

// The field each entry stands for, as ApplyFieldList finds it again: by old name, a field
// claimed twice claimed once.
std::vector<COField*> ResolveEntries(const COTableDef* table, const std::vector<FieldDesignItem>& items) {
  std::vector<COField*> fields;
  std::unordered_set<COField*> claimed;
  for (const FieldDesignItem& item : items) {
    COField* field = item.oldName.IsEmpty() ? nullptr : table->FindField(item.oldName);
    if (field != nullptr && !claimed.insert(field).second) field = nullptr;
    fields.push_back(field);
  }
  return fields;
}

// Whether the entry's type change reaches its (resolved) field's cells: a field the user
// may not write keeps its type, and so does one whose change the gate refuses him.
bool ConvertsCells(COTableDef* table, const FieldDesignItem& item, const COField* field) {
  return field != nullptr && item.type != field->m_type && table->CanUserWriteField(field) &&
         table->WouldAllowWrite(TableWrite::ChangeFieldType, field);
}

// The rows of the fields whose cells the entries' type changes reach.
std::uint64_t RowsConverted(COTableDef* table, const std::vector<FieldDesignItem>& items,
                            const std::vector<COField*>& fields) {
  std::uint64_t rows = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (ConvertsCells(table, items[i], fields[i]))
      rows += static_cast<std::uint64_t>(fields[i]->GetValueCount());
  }
  return rows;
}

void AddName(CStringArray* names, const COField* field) {
  if (names && FindStringInArray(*names, field->GetName()) < 0) names->push_back(field->GetName());
}

// Adds up what the entries' type changes would empty in their (resolved) fields.
int CountLost(COTableDef* table, const std::vector<FieldDesignItem>& items,
              const std::vector<COField*>& fields, CStringArray* names) {
  int count = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const COField* field = fields[i];
    if (!ConvertsCells(table, items[i], field)) continue;
    const int lost = field->CountCellsLostByTypeChange(items[i].type);
    if (lost == 0) continue;
    count += lost;
    AddName(names, field);
  }
  return count;
}

}  // namespace

int CountCellsLostByFieldList(COTableDef* table, const std::vector<FieldDesignItem>& items,
                              CStringArray* fields) {
  if (table == nullptr) return 0;
  return CountLost(table, items, ResolveEntries(table, items), fields);
}

CFieldListPlan::CFieldListPlan() = default;
CFieldListPlan::~CFieldListPlan() = default;

CFieldTypeChange* CFieldListPlan::Find(const COField* field) {
  for (auto& [owner, change] : m_changes) {
    if (owner == field) return change.get();
  }
  return nullptr;
}

int CFieldListPlan::CountLost(CStringArray* fields) const {
  int count = 0;
  for (const auto& [field, change] : m_changes) {
    if (change->lost == 0) continue;
    count += change->lost;
    AddName(fields, field);
  }
  return count;
}

void CFieldListPlan::Add(const COField* field, std::unique_ptr<CFieldTypeChange> change) {
  m_changes.emplace_back(field, std::move(change));
}

std::uint64_t CountRowsConverted(COTableDef* table, const std::vector<FieldDesignItem>& items) {
  if (table == nullptr) return 0;
  return RowsConverted(table, items, ResolveEntries(table, items));
}

bool PrepareFieldList(COTableDef* table, const std::vector<FieldDesignItem>& items, CFieldListPlan& plan,
                      const OpsProgress& progress) {
  if (table == nullptr) return true;
  const std::vector<COField*> fields = ResolveEntries(table, items);
  const std::uint64_t total = RowsConverted(table, items, fields);
  std::uint64_t before = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    COField* field = fields[i];
    if (!ConvertsCells(table, items[i], field)) continue;
    const auto rows = static_cast<std::uint64_t>(field->GetValueCount());
    auto change = std::make_unique<CFieldTypeChange>();
    if (!PrepareTypeChange(*field, items[i].type, *change, ProgressStep(progress, before, rows, total)))
      return false;
    before += rows;
    plan.Add(field, std::move(change));
  }
  return true;
}

bool ConfirmCellsLost(int count, const CStringArray& fields) {
  if (count <= 0) return true;
  CString names;
  for (const CString& name : fields) names += (names.IsEmpty() ? "" : "\xA1\xA2") + name;  // 、
  CString text;
  text.Format(LoadResString(IDS_TYPE_CHANGE_EMPTIES_CELLS).GetString(), names.GetString(), count);
  return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

CStringArray ApplyFieldList(COTableDef* table, std::vector<FieldDesignItem>& items, COTableDef* holder,
                            const CString& holderField, bool lossConfirmed, CFieldListPlan* plan,
                            const OpsProgress& progress, bool* stopped) {
  if (stopped != nullptr) *stopped = false;
  CStringArray refused;
  if (table == nullptr || items.empty() || !table->MayWrite(TableWrite::FieldList)) return refused;
  if (!lossConfirmed) {
    // Asked before anything changes; refused, the fields that would lose cells keep
    // their types.
    const std::vector<COField*> fields = ResolveEntries(table, items);
    CStringArray names;
    if (!ConfirmCellsLost(CountLost(table, items, fields, &names), names)) {
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (fields[i] != nullptr && fields[i]->CountCellsLostByTypeChange(items[i].type) > 0) {
          items[i].type = fields[i]->m_type;
          items[i].size = fields[i]->m_textSize;
        }
      }
    }
  }

  // Each entry's field, found again by its old name; a field claimed twice is claimed once.
  std::unordered_set<COField*> claimed;
  // The first change of structure the gate refuses, told once the list is applied.
  std::pair<TableWrite, COField*> refusedStructure{TableWrite::ChangeFieldType, nullptr};
  for (FieldDesignItem& item : items) {
    item.field = item.oldName.IsEmpty() ? nullptr : table->FindField(item.oldName);
    if (item.field != nullptr && !claimed.insert(item.field).second) item.field = nullptr;
    // An existing field never loses its name (and with it its cells) to an empty entry.
    if (item.field != nullptr && item.name.IsEmpty()) item.name = item.field->GetName();
    // Nor does a field the current user may only read (or not see) change its type, and
    // with it its cells, for him. A new name changes no cell (and the rename takes the
    // rights on the field along).
    if (item.field != nullptr && !table->CanUserWriteField(item.field)) {
      item.type = item.field->m_type;
      item.size = item.field->m_textSize;
    }
    // A type change reaches every row's cell: where a row is barred to him, none is made.
    if (item.field != nullptr && item.type != item.field->m_type &&
        !table->WouldAllowWrite(TableWrite::ChangeFieldType, item.field)) {
      item.type = item.field->m_type;
      item.size = item.field->m_textSize;
      if (refusedStructure.second == nullptr) refusedStructure = {TableWrite::ChangeFieldType, item.field};
    }
  }
  // New entries whose names are taken (ignoring case, as database columns are) are skipped.
  std::vector<char> skipped(items.size(), 0);
  {
    std::vector<CString> placed;
    auto taken = [&placed](const CString& name) {
      return std::any_of(placed.begin(), placed.end(),
                         [&](const CString& p) { return p.CompareNoCase(name) == 0; });
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
      const FieldDesignItem& item = items[i];
      if (item.name.IsEmpty() || (item.field == nullptr && taken(item.name))) {
        skipped[i] = 1;
        continue;
      }
      placed.push_back(item.name);
    }
  }
  // Fields no entry names go, but those the current user may not write (a hidden one is
  // never listed to him): they stay, after the others.
  std::vector<COField*> deleted;
  std::vector<COField*> unlisted;
  for (const auto& field : table->m_fields) {
    if (!field || claimed.count(field.get()) != 0) continue;
    if (!table->CanUserWriteField(field.get())) {
      unlisted.push_back(field.get());
    } else if (!table->WouldAllowWrite(TableWrite::RemoveField, field.get())) {
      // Its cells in the rows barred to him would go with it: it stays.
      unlisted.push_back(field.get());
      if (refusedStructure.second == nullptr) refusedStructure = {TableWrite::RemoveField, field.get()};
    } else {
      deleted.push_back(field.get());
    }
  }
  CODatabase* database = table->m_owner;
  const bool databaseTable = database != nullptr && !database->m_connectionString.IsEmpty();
  // In a database-backed document: the whole pass in one transaction, worked out from the
  // rows as the file holds them once the table is held.
  std::unique_ptr<CDbTransaction> transaction;
  CFieldListPlan current;
  std::unique_ptr<CDefinitionChange> definition;
  std::uint64_t converted = 0;
  if (databaseTable && database->EnsureConnection(FALSE)) {
    transaction = std::make_unique<CDbTransaction>(database->m_connection.GetActiveConnection().get());
    definition = std::make_unique<CDefinitionChange>(*table);
    if (!transaction->Started() || !definition->Take()) return refused;
    converted = CountRowsConverted(table, items);
    if (!PrepareFieldList(table, items, current, ProgressStep(progress, 0, converted, 2 * converted))) {
      if (stopped != nullptr) *stopped = true;
      return refused;  // nothing changed yet: the transaction rolls back what it read
    }
    plan = &current;
  }
  const int rows = table->GetRowCount(TRUE);

  DatabaseOutcome outcome;
  std::unique_ptr<DatabaseChange> change;
  bool databaseReached = false;
  if (databaseTable) {
    change = std::make_unique<DatabaseChange>(*database, *table);
    if (transaction && change->Open()) {
      databaseReached = true;
      std::vector<FieldDesignItem> placedItems = items;
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (skipped[i]) placedItems[i].name.Empty();
      }
      outcome = ChangeColumns(*change, placedItems, deleted);
    } else {
      // Nothing reached the database: every column change counts as refused.
      outcome.renamed.assign(items.size(), 0);
      outcome.retyped.assign(items.size(), 0);
      outcome.added.assign(items.size(), 0);
      outcome.storeNew.assign(items.size(), 0);
      outcome.dropped.assign(deleted.size(), 0);
      for (std::size_t i = 0; i < items.size(); ++i) {
        COField* f = items[i].field;
        if (f == nullptr) continue;
        outcome.renamed[i] = items[i].name == f->GetName();
        outcome.retyped[i] = items[i].type == f->m_type && items[i].size == f->m_textSize;
      }
    }
  }

  std::vector<SavedDefinition> saved;
  for (const auto& field : table->m_fields) {
    if (field) saved.push_back({field.get(), field->m_name, field->m_type, field->m_textSize});
  }

  // The new list, built aside from the table's own; fields change in place.
  std::vector<COField*> order;
  COwnedArray<COField> created;
  std::vector<COField*> retypedColumns;
  std::vector<COField*> storedColumns;
  std::vector<std::pair<COField*, CString>> renamed;  // named anew once the list is in place
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (skipped[i]) continue;
    FieldDesignItem& item = items[i];
    if (item.field == nullptr) {
      if (databaseTable && !outcome.added[i]) {
        refused.push_back(item.name);
        continue;
      }
      auto field = std::make_unique<COField>(item.name, item.type);
      field->SetTableDef(table);
      CopySettings(item, *field);
      field->SetRowCount(rows, FALSE);
      field->m_editStyle = EditStyleOfNewField(item.type);
      if (databaseTable && outcome.storeNew[i]) storedColumns.push_back(field.get());
      order.push_back(field.get());
      created.push_back(std::move(field));
      continue;
    }
    COField& field = *item.field;
    bool failed = false;
    if (databaseTable) {
      if (!outcome.renamed[i]) {
        item.name = field.GetName();
        failed = true;
      }
      if (!outcome.retyped[i]) {
        item.type = field.m_type;
        item.size = field.m_textSize;
        failed = true;
      }
    }
    if (failed) refused.push_back(field.GetName());
    const FieldType oldType = field.m_type;
    if (item.name != field.GetName()) renamed.emplace_back(&field, item.name);
    field.ChangeType(item.type, plan != nullptr ? plan->Find(&field) : nullptr);
    CopySettings(item, field);
    field.m_editStyle = EditStyleOfExistingField(field);
    if (databaseTable && oldType != field.m_type) retypedColumns.push_back(&field);
    order.push_back(&field);
  }
  for (COField* field : unlisted) order.push_back(field);
  // A field whose column could not be dropped stays, as the database keeps its column.
  std::unordered_set<COField*> kept;
  for (std::size_t i = 0; i < deleted.size(); ++i) {
    if (databaseTable && !outcome.dropped[i]) {
      refused.push_back(deleted[i]->GetName());
      order.push_back(deleted[i]);
      kept.insert(deleted[i]);
    }
  }

  // The swap: the table's list becomes `order`; deleted fields leave with the old list.
  COwnedArray<COField> old = std::move(table->m_fields);
  table->m_fields.clear();
  table->m_fields.reserve(order.size());
  for (COField* field : order) {
    auto inOld = std::find_if(old.begin(), old.end(), [field](const auto& p) { return p.get() == field; });
    if (inOld != old.end()) {
      table->m_fields.push_back(std::move(*inOld));
    } else {
      auto inNew =
          std::find_if(created.begin(), created.end(), [field](const auto& p) { return p.get() == field; });
      table->m_fields.push_back(std::move(*inNew));
    }
  }
  // Through the model's one road for renames, so that every formula and binding of the
  // document that names a renamed field follows it.
  RenameFields(table, renamed, holder, holderField);
  if (databaseReached) {
    // The converted columns are written back after the conversion's half of the progress.
    std::uint64_t storing = 0;
    for (COField* field : retypedColumns) storing += static_cast<std::uint64_t>(field->GetValueCount());
    std::uint64_t stored = 0;
    bool stop = false;
    const OpsProgress writing = ProgressStep(progress, converted, converted, 2 * converted);
    for (COField* field : retypedColumns) {
      const auto count = static_cast<std::uint64_t>(field->GetValueCount());
      const OpsProgress step = ProgressStep(writing, stored, count, storing);
      if (!table->StoreColumn(field, step, &stop) && stop) break;
      stored += count;
    }
    for (COField* field : storedColumns) {
      if (!stop) table->StoreColumn(field);
    }
    // The definition goes in with its columns; another program's is not overwritten.
    const bool kept = !stop && table->SaveTableDef() && transaction->Commit();
    if (kept) definition->Kept();
    if (!kept) {
      transaction->Rollback();
      // The database kept nothing of the pass: the fields and cells go back to what it
      // holds. Fields added in memory go; the names (with what names them) and types come
      // back; cells are read again.
      std::vector<std::pair<COField*, CString>> back;
      for (const auto& [field, name] : renamed) {
        for (const SavedDefinition& s : saved) {
          if (s.field == field) back.emplace_back(field, s.name);
        }
      }
      RenameFields(table, back, holder, holderField);
      COwnedArray<COField> restored;
      for (const SavedDefinition& s : saved) {
        auto owns = [&](const auto& p) { return p.get() == s.field; };
        auto it = std::find_if(table->m_fields.begin(), table->m_fields.end(), owns);
        std::unique_ptr<COField>* owner = it != table->m_fields.end() ? &*it : nullptr;
        if (owner == nullptr) owner = &*std::find_if(old.begin(), old.end(), owns);
        s.field->m_name = s.name;
        s.field->m_type = s.type;
        s.field->m_textSize = s.size;
        restored.push_back(std::move(*owner));
      }
      table->m_fields = std::move(restored);
      table->m_recordset.Close();
      table->LoadRows();
      refused.clear();
      // Stopped, the user knows; refused, he hears which fields did not change.
      if (stop) {
        if (stopped != nullptr) *stopped = true;
      } else {
        for (const FieldDesignItem& item : items) refused.push_back(item.name);
      }
    }
  }
  old.clear();  // the deleted fields and their cells
  if (table->m_fields.empty()) table->m_rowInfos.clear();
  // Asked again only to be told, once, with the gate's own words.
  if (refusedStructure.second != nullptr) table->MayWrite(refusedStructure.first, refusedStructure.second);
  if (!refused.empty()) {
    CString names;
    for (const CString& name : refused) names += (names.IsEmpty() ? "" : "\xA1\xA2") + name;  // 、
    CString text;
    text.Format(LoadResString(IDS_FIELD_CHANGES_REFUSED).GetString(), names.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  }
  return refused;
}
