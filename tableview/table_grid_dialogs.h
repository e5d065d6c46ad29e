#pragma once
// CTableGridDialogs: the real dialogs behind the table grid's own commands (the row
// count, the first field's name, the condition builder, the fuzzy filter, the sort keys
// and the view management), opened over `parent`.

#include "grid/table_grid_dialogs.h"

class QWidget;

class CTableGridDialogs : public ITableGridDialogs {
 public:
  // `parent` (not owned) must outlive this object.
  explicit CTableGridDialogs(QWidget* parent) : m_parent(parent) {}

  bool AskRowCount(bool databaseBacked, int& count) override;
  bool AskFieldName(CString& name) override;
  bool BuildCondition(COTableDef* table, const CString& prompt, CString& formula) override;
  bool AskFuzzyFilter(CString& text, int& mode) override;
  bool AskSortKeys(COTableDef* table, CString keys[3], BOOL ascending[3]) override;
  bool ChooseView(COTableDef* table, const CString& current, CString& chosen) override;

 private:
  QWidget* m_parent;
};
