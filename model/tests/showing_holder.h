#pragma once
// A window showing one table, as the model's holders see it (model/table_holders.h): it
// drops its pointer when told that the table goes, reading the table first (under
// AddressSanitizer, a word that came after the table went is a use after free), and
// counts the times it was told that the table was refilled.

#include "model/table_def.h"
#include "model/table_holders.h"

class ShowingHolder : public CTableHolder {
 public:
  void TableGoing(COTableDef* table) override {
    if (table != shown) return;
    goneName = table->GetName();
    goneRows = table->GetRowCount(FALSE);
    ++going;
    shown = nullptr;
  }
  void TableRefilled(COTableDef* table) override {
    if (table == shown) ++refilled;
  }
  CHeldTable shown;
  int going = 0;
  int refilled = 0;
  CString goneName;
  int goneRows = -1;
};
