#include "model/related_rows.h"

#include <set>
#include <string>
#include <utility>

#include "model/database.h"
#include "model/formula_hook.h"
#include "model/read_scope.h"
#include "model/table_def.h"
#include "platform/base/date_time.h"

namespace {

// The clause comparing field `related` of the related table with the cell of `field`
// at `row`; empty when it cannot be written.
CString MatchClause(COField* field, int row, const CString& related) {
  const CString name = FormulaFieldReference(related);
  if (name.IsEmpty()) return CString();
  CString clause;
  if (IsTextFieldType(field->GetType())) {
    // The value goes in as a literal, so a quotation mark in it stays part of the value.
    clause = name + "==" + FormulaTextLiteral(field->GetCellText(row, 0));
  } else if (field->GetType() == kFieldDateTime) {
    COleDateTime date(field->GetCellNumber(row, 0));
    if (field->m_dateStyle == 9) {
      clause.Format("(Hour(%s) == %d) And (Minute(%s) == %d)", name.GetString(), date.GetHour(),
                    name.GetString(), date.GetMinute());
    } else {
      clause.Format("(Year(%s) == %d) And (Month(%s) == %d) And (Day(%s) == %d)", name.GetString(),
                    date.GetYear(), name.GetString(), date.GetMonth(), name.GetString(), date.GetDay());
    }
  } else {
    clause = name + " == " + FormulaNumberLiteral(field->GetCellNumber(row, 0));
  }
  return clause;
}

// TRUE when a relation has both ends in table `name` ("name@field|name@field").
bool RelatesToItself(const CODatabase& database, const CString& name) {
  const CString end = name + "@";
  for (const CString& relation : database.m_relations) {
    const int bar = relation.Find('|');
    if (bar < 0) continue;
    if (relation.Left(bar).Find(end) == 0 && relation.Mid(bar + 1).Find(end) == 0) return true;
  }
  return false;
}

}  // namespace

std::vector<COTableDef*> RelationJumpTables(const CODatabase* database, const COTableDef* table,
                                            std::size_t limit) {
  std::vector<COTableDef*> out;
  if (!database || !table) return out;
  const CString name = table->GetName();
  // A table he may not open is no place to jump to: to him it is not there.
  for (COTableDef* other : database->TablesToRead()) {
    if (out.size() >= limit) break;
    const bool related = other == table ? RelatesToItself(*database, name)
                                        : database->AreTablesRelated(name, other->GetName(), nullptr, FALSE);
    if (related) out.push_back(other);
  }
  return out;
}

CString BuildMatchExpression(CODatabase* database, const CString& table, int row, const CString& related) {
  if (!database || table.IsEmpty() || related.IsEmpty() || row < 0) return CString();
  if (!database->AreTablesRelated(table, related, nullptr, FALSE)) return CString();
  COTableDef* source = database->FindTable(table);
  if (!source || !database->FindTable(related)) return CString();
  // For the session a barred row is no row of the table: the rows it relates would tell
  // its link values.
  source->UpdateBarredRows();
  if (source->IsRowBarred(row)) return CString("0");
  CStringArray fields, relatedFields;
  database->GetRelationFields(table, related, fields, relatedFields);
  CString text;
  for (std::size_t i = 0; i < fields.size() && i < relatedFields.size(); ++i) {
    COField* field = source->FindField(fields[i]);
    if (!field) continue;
    const CString clause = MatchClause(field, row, relatedFields[i]);
    // A pair that cannot be written leaves no condition at all: matching on the other
    // pairs alone would take in rows that are not related.
    if (clause.IsEmpty()) return CString();
    text = text.IsEmpty() ? clause : "(" + text + ") And " + clause;
  }
  return text;
}

bool MayFollowRelation(CODatabase* database, const CString& table, const CString& related) {
  if (!database) return false;
  const COTableDef* source = database->FindTable(table);
  const COTableDef* target = database->FindTable(related);
  CStringArray fields, relatedFields;
  database->GetRelationFields(table, related, fields, relatedFields);
  const auto readable = [](const COTableDef* t, const CStringArray& names) {
    for (const CString& name : names) {
      const COField* field = t ? t->FindField(name) : nullptr;
      if (field && !MayReadColumn(t, field)) return false;
    }
    return true;
  };
  return readable(source, fields) && readable(target, relatedFields);
}

void FilterTableByValue(CODatabase* database, const CString& table, int row, const CString& related,
                        BOOL includeFiltered) {
  const CString condition = BuildMatchExpression(database, table, row, related);
  if (condition.IsEmpty()) return;
  if (COTableDef* target = database->FindTable(related))
    target->FilterRowsByCondition(MayFollowRelation(database, table, related) ? condition : CString("0"),
                                  includeFiltered);
}

namespace {

// Cascades running on this thread.
thread_local int g_cascades = 0;

// Depth first over the rows a cascade from (table, row) would delete, as it finds them;
// `seen` ends a cycle of relations.
bool FindRefusedDetail(CODatabase* database, const CString& table, int row,
                       std::set<std::pair<std::string, int>>& seen, CString& refused) {
  if (!seen.emplace(table.str(), row).second) return false;
  CStringArray details;
  database->GetRelatedTables(table, details, TRUE);
  for (const CString& detail : details) {
    const CString condition = BuildMatchExpression(database, table, row, detail);
    COTableDef* target = condition.IsEmpty() ? nullptr : database->FindTable(detail);
    if (!target) continue;
    CReadAsTable scope(target, TableRead::kCascade);
    CRowFormula test(target, CString(), condition);
    const int rows = target->GetRowCount(TRUE);
    target->UpdateBarredRows();
    for (int r = 0; r < rows; ++r) {
      if (!test.Holds(r)) continue;
      // A detail row barred to the user is as far beyond his reach as one of a table he
      // may not delete rows of: its master row stays.
      if (!target->CanDeleteRows(CString()) || target->IsRowBarred(r)) {
        refused = target->GetName();
        return true;
      }
      if (FindRefusedDetail(database, detail, r, seen, refused)) return true;
    }
  }
  return false;
}

}  // namespace

CString FindRefusedCascade(CODatabase* database, const CString& table, int row) {
  if (!database || database->m_relations.empty() || g_cascades > 0) return CString();
  std::set<std::pair<std::string, int>> seen;
  CString refused;
  CFormulaOperation operation;  // each condition is parsed once
  FindRefusedDetail(database, table, row, seen, refused);
  return refused;
}

void CascadeDeleteRelatedRows(CODatabase* database, const CString& table, int row) {
  if (!database || database->m_relations.empty()) return;
  ++g_cascades;
  struct Leave {
    ~Leave() { --g_cascades; }
  } leave;
  // Only relations whose cascade flag is set, with this table as their master.
  CStringArray details;
  database->GetRelatedTables(table, details, TRUE);
  for (const CString& detail : details) {
    const CString condition = BuildMatchExpression(database, table, row, detail);
    if (condition.IsEmpty()) continue;
    if (COTableDef* target = database->FindTable(detail)) {
      // The relation's cascade is the database's own rule: it finds the detail rows by
      // their link columns whoever the user (the deletion still passes his barred rows).
      CReadAsTable scope(target, TableRead::kCascade);
      target->DeleteRowsWhere(condition, TRUE);
    }
  }
}
