#pragma once
// A change of a database-backed table's structure (columns and the stored definition
// together) made by one program while others may change the same table: it is made on
// the definition as the file holds it, or not at all.
//
// Inside the caller's transaction, Take moves the definition's version counter on from
// the one this program read (definition_versions.h), which holds it against other
// programs until the transaction ends, holds the table against their writes, and reads
// the rows again from the file. A counter another program moved refuses the change: the
// user is told and the table is listed to be read again (CODatabase::NoteStale). Unless
// the change was kept (Kept, after the commit), the counter this program knows goes back
// to what it was.

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CODatabase;
class COTableDef;

class CDefinitionChange {
 public:
  // `table` belongs to a database-backed document.
  explicit CDefinitionChange(COTableDef& table);
  ~CDefinitionChange();
  CDefinitionChange(const CDefinitionChange&) = delete;
  CDefinitionChange& operator=(const CDefinitionChange&) = delete;

  // False, changing nothing and the user told, when another program changed the
  // definition since this program read it, or the file cannot be held now. `reread`:
  // the rows are read again from the file once the table is held.
  bool Take(bool reread = true);
  void Kept() { m_kept = true; }

 private:
  CODatabase& m_database;
  COTableDef& m_table;
  CString m_column;
  LONGLONG m_expected = 0;
  bool m_taken = false;
  bool m_kept = false;
};
