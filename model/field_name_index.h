#pragma once
// CFieldNameIndex: a table's fields by name, for finding and adding many. FindField and
// AddField look through every field of the table, which makes n look-ups or n new fields
// cost n² name comparisons (seconds for the 40,000 columns of a wide text file, or for a
// pivot table with a column per value); the index keeps the names in a hash table made
// once.
//
// While an index is in use, its table's fields change through it only (no field removed
// or renamed otherwise), as in the operations that build a new table or read one.

#include <string>
#include <unordered_map>

#include "model/field_value.h"
#include "platform/base/cstring.h"

class COField;
class COTableDef;

class CFieldNameIndex {
 public:
  // Notes the names of the table's fields (the index observes the table).
  explicit CFieldNameIndex(COTableDef* table);

  // As table->AddField(name, type, createColumn): the new field, or the field that
  // already has that name. nullptr for an empty name, a type outside 1 to 27 or a column
  // the database refuses.
  COField* Add(const CString& name, FieldType type, BOOL createColumn = FALSE);
  // The field with exactly that name, as table->FindField finds it; nullptr when none.
  COField* Find(const CString& name) const;

 private:
  COTableDef* m_table;
  std::unordered_map<std::string, COField*> m_fields;  // the first field of each name
};
