#include "model/field_rename.h"

#include <algorithm>
#include <optional>

#include "model/collect_row.h"
#include "model/condition_format.h"
#include "model/database.h"
#include "model/database_view.h"
#include "model/design_links.h"
#include "model/field.h"
#include "model/formula_hook.h"
#include "model/row_info.h"
#include "model/table_def.h"
#include "model/trigger.h"
#include "model/user.h"

namespace {

FieldRenameObserver& Observer() {
  static FieldRenameObserver observer;
  return observer;
}

// What one pass changed: the definitions to note, and the database's own information.
class CRenamePass {
 public:
  explicit CRenamePass(const FieldRenames& renames) : m_renames(renames) {}

  // Rewrites `text` (a formula on `table`); true when it changed.
  bool Formula(CString& text, const COTableDef* table) const {
    if (text.IsEmpty()) return false;
    CString renamed = RenameFieldsInFormula(text, table, m_renames);
    if (renamed == text) return false;
    text = std::move(renamed);
    return true;
  }
  // Rewrites each formula of `texts`; true when any changed.
  bool Formulas(CStringArray& texts, const COTableDef* table) const {
    bool changed = false;
    for (CString& text : texts) changed |= Formula(text, table);
    return changed;
  }
  // The new names in a list of field names of `table`.
  bool Names(CStringArray& names, const COTableDef* table) const {
    if (!m_renames.Renames(table)) return false;
    bool changed = false;
    for (CString& name : names) changed |= Name(name);
    return changed;
  }
  bool Name(CString& name) const {
    const CString* renamed = m_renames.NewNameOf(name);
    if (renamed == nullptr) return false;
    name = *renamed;
    return true;
  }
  // "table@field" (or "table.field") naming a renamed field: the field part renamed.
  bool QualifiedName(CString& text, char separator = '@') const {
    const int at = text.Find(separator);
    if (at <= 0 || m_renames.database == nullptr) return false;
    if (!m_renames.Renames(m_renames.database->FindTable(text.Left(at)))) return false;
    CString field = text.Mid(at + 1);
    if (!Name(field)) return false;
    text = text.Left(at + 1) + field;
    return true;
  }
  // The values of a name-to-formula map, each a formula on `table`, rewritten in place.
  bool MapValues(CMapStringToString& map, const COTableDef* table) const {
    bool changed = false;
    for (const auto& [key, value] : map.Entries()) {
      CString text = value;
      if (Formula(text, table)) {
        map.SetAt(key, text);
        changed = true;
      }
    }
    return changed;
  }

  void Table(COTableDef& table);
  void Database(CODatabase& database);

 private:
  void Field(COField& field, COTableDef& table, bool& changed);
  void Rows(COTableDef& table, bool& changed);
  // The formulas of a sub-table (a template or a cell's table), which hang off `holder`:
  // [table@field] look-ups and, when it is the renamed table, its own fields.
  void SubTable(COTableDef& sub, bool& changed);

  const FieldRenames& m_renames;
};

void CRenamePass::Field(COField& field, COTableDef& table, bool& changed) {
  changed |= Formula(field.m_formula, &table);
  changed |= Formula(field.m_validationFormula, &table);
  changed |= Formula(field.m_defaultData, &table);
  changed |= Formula(field.m_candidateFormula, &table);
  changed |= Formulas(field.m_refreshFormulas, &table);
  for (const auto& format : field.m_conditionFormats) {
    if (format) changed |= Formula(format->m_condition, &table);
  }
  changed |= QualifiedName(field.m_candidateSource);
  if (field.GetType() != kFieldSubTable) return;
  if (field.m_subTableTemplate) SubTable(*field.m_subTableTemplate, changed);
  // Only the sub-tables made so far: an empty cell is made from the template, renamed
  // above, and making one here would store a copy of it with every empty cell. A table a
  // window shows for an empty cell follows too, and stays no value of its cell.
  bool cells = false;
  for (int row = 0; row < static_cast<int>(field.m_subTableCells.size()); ++row) {
    if (COTableDef* sub = field.PeekSubTable(row)) {
      SubTable(*sub, cells);
    } else if (COTableDef* shown = field.ShownSubTable(row)) {
      bool pending = false;
      SubTable(*shown, pending);
    }
  }
  // The sub-tables are the column's values: a database keeps them in its records.
  if (cells && table.IsDatabaseBacked()) table.StoreColumn(&field);
  changed |= cells;
}

void CRenamePass::SubTable(COTableDef& sub, bool& changed) {
  // The renamed template has a pass of its own; a second would undo a swap of names.
  if (m_renames.Renames(&sub)) return;
  bool own = false;
  for (const auto& field : sub.m_fields) {
    if (field) Field(*field, sub, own);
  }
  Rows(sub, own);
  // A sub-table is stored in its holder's cells and definition.
  changed |= own;
}

void CRenamePass::Rows(COTableDef& table, bool& changed) {
  const bool renamed = m_renames.Renames(&table);
  // The cell formulas of a database-backed table come with its rows.
  table.GetRowCount(TRUE);
  const int rows = static_cast<int>(table.m_rowInfos.size());
  // The rows it stores go in one transaction (the command's when one runs).
  std::optional<CDbWriteUnit> writes;
  for (int row = 0; row < rows; ++row) {
    const CORowInfo* peek = table.PeekRowInfo(row);
    if (peek == nullptr || !peek->HasCellFormulas()) continue;
    struct Entry {
      CString from, to, formula;
      bool changed;
    };
    std::vector<Entry> entries;
    bool rowChanged = false;
    for (const auto& [key, formula] : peek->GetCellFormulas().Entries()) {
      Entry entry{key, key, formula, false};
      entry.changed |= renamed && Name(entry.to);
      entry.changed |= Formula(entry.formula, &table);
      rowChanged |= entry.changed;
      entries.push_back(std::move(entry));
    }
    if (!rowChanged) continue;
    CORowInfo* info = table.GetRowInfo(row);
    // Renamed keys leave first, so that two fields swapping names find their new keys
    // free; a key that keeps its name keeps its place in the map, and the row is stored
    // as it was but for what the rename changed.
    for (const Entry& entry : entries) {
      if (entry.to != entry.from) info->SetAttribute(entry.from, CString());
    }
    for (const Entry& entry : entries) {
      if (entry.changed) info->SetAttribute(entry.to, entry.formula);
    }
    if (!writes) writes.emplace(&table, 0);
    table.StoreRowInfo(row);  // a database-backed table keeps it with the record
    changed = true;
  }
  if (writes) writes->Commit();
}

void CRenamePass::Table(COTableDef& table) {
  bool changed = false;
  for (const auto& field : table.m_fields) {
    if (field) Field(*field, table, changed);
  }
  Rows(table, changed);
  changed |= Formula(table.m_userFilter, &table);
  changed |= Formula(table.m_fillFormula, &table);
  changed |= MapValues(table.m_namedConditions, &table);
  if (m_renames.Renames(&table)) {
    for (const auto& row : table.m_summaryRows) {
      if (row == nullptr) continue;
      for (const auto& statement : row->m_statements) {
        if (statement) changed |= Name(statement->m_fieldName);
      }
    }
    changed |= Names(table.m_groupFields, &table);
    changed |= Names(table.m_statFields, &table);
    changed |= Names(table.m_groupDisplayFields, &table);
    changed |= Names(table.m_mergedSubTables, &table);
    for (const auto& view : table.m_views) {
      if (view) changed |= Names(view->m_columns, &table);
    }
    // "field ASC": the sort of a database-backed table.
    if (const int blank = table.m_sortText.Find(' '); blank > 0) {
      CString field = table.m_sortText.Left(blank);
      if (Name(field)) {
        table.m_sortText = field + table.m_sortText.Mid(blank);
        changed = true;
      }
    }
  }
  for (const auto& window : table.m_inputWindows) {
    if (window) changed |= window->RenameFields(m_renames, &table) != FALSE;
  }
  for (const auto& report : table.m_reports) {
    if (report) changed |= report->RenameFields(m_renames, &table) != FALSE;
  }
  if (changed) table.NoteDefinitionChange();
}

void CRenamePass::Database(CODatabase& database) {
  bool changed = false;
  // "a@x|b@y"
  for (CString& relation : database.m_relations) {
    const int bar = relation.Find('|');
    if (bar < 0) continue;
    CString first = relation.Left(bar), second = relation.Mid(bar + 1);
    if (QualifiedName(first) | QualifiedName(second)) {
      relation = first + "|" + second;
      changed = true;
    }
  }
  for (const auto& trigger : database.m_triggers) {
    if (trigger == nullptr) continue;
    if (m_renames.Renames(database.FindTable(trigger->m_activeTable)))
      changed |= Name(trigger->m_activeField);
    COTableDef* passive = database.FindTable(trigger->m_passiveTable);
    if (m_renames.Renames(passive)) changed |= Name(trigger->m_passiveField);
    changed |= Formulas(trigger->m_alarmConditions, passive);
  }
  for (const auto& user : database.m_users) {
    if (user == nullptr) continue;
    for (const auto& [key, right] : user->m_columnRights.Entries()) {
      CString renamed = key;
      if (!QualifiedName(renamed)) continue;
      user->m_columnRights.RemoveKey(key);
      user->m_columnRights.SetAt(renamed, right);
      changed = true;
    }
  }
  for (const auto& window : database.m_navigationWindows) {
    if (window) changed |= window->RenameFields(m_renames, window->GetTable()) != FALSE;
  }
  if (changed) database.NoteDatabaseInfoChange();
}

// The sub-table field of `parent` holding `table` in one of its cells.
CString HoldingField(const COTableDef& parent, const COTableDef* table) {
  for (const auto& field : parent.m_fields) {
    if (field == nullptr || field->GetType() != kFieldSubTable) continue;
    for (int row = 0; row < static_cast<int>(field->m_subTableCells.size()); ++row) {
      if (field->ShownSubTable(row) == table) return field->GetName();
    }
  }
  return CString();
}

}  // namespace

const CString* FieldRenames::NewNameOf(const CString& name) const {
  for (const auto& [from, to] : names) {
    if (from == name) return &to;
  }
  return nullptr;
}

CString RenameFieldsInFormula(const CString& formula, const COTableDef* formulaTable,
                              const FieldRenames& renames) {
  IFormulaEngine* engine = GetFormulaEngine();
  if (engine == nullptr || formula.IsEmpty() || renames.names.empty()) return formula;
  return engine->RenameFields(formula, formulaTable, renames);
}

void RenameFields(COTableDef* table, const std::vector<std::pair<COField*, CString>>& names,
                  COTableDef* holder, const CString& holderField) {
  if (table == nullptr) return;
  FieldRenames renames;
  renames.table = table;
  renames.holder = holder;
  renames.holderField = holderField;
  // A sub-table in a cell: its holder is the table of that cell.
  if (holder == nullptr && table->m_parentTable != nullptr) {
    holder = table->m_parentTable;
    renames.holder = holder;
    renames.holderField = HoldingField(*holder, table);
  }
  renames.database = table->GetDatabase();
  if (renames.database == nullptr && renames.holder != nullptr)
    renames.database = renames.holder->GetDatabase();
  std::vector<COField*> fields;
  for (const auto& [field, to] : names) {
    const bool held = std::any_of(table->m_fields.begin(), table->m_fields.end(),
                                  [field = field](const auto& f) { return f.get() == field; });
    if (!held || to.IsEmpty() || field->GetName() == to) continue;
    fields.push_back(field);
    renames.names.emplace_back(field->GetName(), to);
  }
  if (renames.names.empty()) return;
  // Together, so that two fields may swap their names.
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i]->m_name = renames.names[i].second;

  CRenamePass pass(renames);
  // A sub-table in a cell has its own formulas only: whatever names the sub-tables of its
  // field from outside was rewritten once, with the field's template.
  if (table->m_parentTable != nullptr) {
    pass.Table(*table);
    return;
  }
  CODatabase* database = renames.database;
  auto listed = [database](const COTableDef* t) {
    return database != nullptr && std::any_of(database->m_tables.begin(), database->m_tables.end(),
                                              [t](const auto& own) { return own.get() == t; });
  };
  if (!listed(table)) pass.Table(*table);
  if (holder != nullptr && !listed(holder)) pass.Table(*holder);
  if (database != nullptr) {
    for (const auto& other : database->m_tables) {
      if (other) pass.Table(*other);
    }
    pass.Database(*database);
  }
  // A template is stored with the table holding its field.
  if (!listed(table) && holder != nullptr) holder->NoteDefinitionChange();
  if (Observer()) Observer()(renames);
}

void SetFieldRenameObserver(FieldRenameObserver observer) { Observer() = std::move(observer); }
