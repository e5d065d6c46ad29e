#include "model/related_index.h"

#include <cstdlib>

#include "model/computed_numbers.h"
#include "model/database.h"
#include "model/field.h"
#include "model/formula_hook.h"
#include "model/link_index.h"
#include "model/related_rows.h"
#include "model/table_def.h"

namespace {

// The key by which the clause of a joined pair compares the related field (see
// MatchClause) and the hash its rows hold when they match row `row` of `field`; false
// for a pair that is not looked up so.
bool PairKey(COField& field, int row, LinkKey* key, std::uint64_t* hash) {
  const FieldType type = field.GetType();
  if (IsTextFieldType(type)) {
    *key = LinkKey::text;
    *hash = CLinkIndex::TextHash(field.GetCellText(row, 0).view());
    return true;
  }
  if (type == kFieldDateTime) {
    *key = field.m_dateStyle == 9 ? LinkKey::time : LinkKey::day;
    *hash = CLinkIndex::DateHash(*key, field.GetCellNumber(row, 0));
    return true;
  }
  if (!IsNumberFieldType(type)) return false;
  // The number the clause's literal reads back as (a number too small for it is 0).
  const CString literal = FormulaNumberLiteral(field.GetCellNumber(row, 0));
  const bool negative = literal.Left(2) == "(-";
  const double number = std::strtod(literal.GetString() + (negative ? 2 : 0), nullptr);
  *key = LinkKey::number;
  return CLinkIndex::NumberHash(negative ? -number : number, hash);
}

}  // namespace

BOOL CRelatedRowsIndex::FindRelatedRows(CODatabase* database, const CString& table, int row,
                                        const CString& related, std::vector<int>& out) {
  out.clear();
  const CString condition = BuildMatchExpression(database, table, row, related);
  if (condition.IsEmpty()) return FALSE;
  if (!MayFollowRelation(database, table, related)) return TRUE;  // none for this user
  COTableDef* source = database->FindTable(table);
  COTableDef* target = database->FindTable(related);
  if (!source || !target) return FALSE;
  CStringArray fields, relatedFields;
  database->GetRelationFields(table, related, fields, relatedFields);
  const int rows = target->GetRowCount(TRUE);
  // The first pair whose related field has an index by the pair's key.
  for (std::size_t i = 0; i < fields.size() && i < relatedFields.size(); ++i) {
    COField* field = source->FindField(fields[i]);
    COField* other = target->FindField(relatedFields[i]);
    LinkKey key = LinkKey::text;
    std::uint64_t hash = 0;
    if (!field || !other || !PairKey(*field, row, &key, &hash)) continue;
    bool built = false;
    const CLinkIndex* index = CLinkIndex::Of(*other, key, rows, &built);
    if (!index) continue;
    if (built) ++m_builds;
    std::vector<int> candidates;
    index->ForEachRow(hash, [&candidates](int r) {
      candidates.push_back(r);
      return true;
    });
    if (candidates.empty()) return TRUE;
    // The other pairs of the relation (and this pair itself) decide, as the filter's.
    CConditionRows test(target, condition, candidates.front(), candidates.back(), false);
    for (const int r : candidates) {
      if (test.Holds(r)) out.push_back(r);
    }
    return TRUE;
  }
  return FALSE;
}
