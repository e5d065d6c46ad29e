#pragma once
// The dialogs the table grid's own commands open, behind one interface: the table view
// installs the real dialogs, tests install scripted answers. Every method answers false
// for Cancel (the command then changes nothing). Without an installed interface every
// dialog counts as cancelled.

#include "platform/base/cstring.h"

class COTableDef;

class ITableGridDialogs {
 public:
  virtual ~ITableGridDialogs() = default;
  // The number of rows to add or insert ("行数:"); `databaseBacked` tells the dialog
  // whether the document keeps its tables in a database.
  virtual bool AskRowCount(bool databaseBacked, int& count) = 0;
  // The name of the first field of a table that has none.
  virtual bool AskFieldName(CString& name) = 0;
  // A condition formula for `table` (the formula builder) with `prompt`.
  virtual bool BuildCondition(COTableDef* table, const CString& prompt, CString& formula) = 0;
  // The fuzzy filter: the text and the mode (0 contains, 1 does not contain).
  virtual bool AskFuzzyFilter(CString& text, int& mode) = 0;
  // Up to three sort keys (an empty name ends the list) and their directions.
  virtual bool AskSortKeys(COTableDef* table, CString keys[3], BOOL ascending[3]) = 0;
  // The view to show (the view management dialog), starting from `current`.
  virtual bool ChooseView(COTableDef* table, const CString& current, CString& chosen) = 0;
};
