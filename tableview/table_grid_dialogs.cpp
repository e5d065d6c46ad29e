/*
 * Runs one modal dialog per question over m_parent and hands the answer back through the caller's
 * references. Apart from BuildCondition, which leaves `formula` to the formula builder, the
 * methods write to those arguments only after IDOK, so a cancelled dialog returns false and leaves
 * them as they were.
 */
#include "tableview/table_grid_dialogs.h"

#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "tabletools/dialog_util.h"
#include "tabletools/field_name_dlg.h"
#include "tabletools/fuzzy_filter_dlg.h"
#include "tabletools/row_count_dlg.h"
#include "tabletools/sort_dlg.h"
#include "tabletools/view_manage_dlg.h"

bool CTableGridDialogs::AskRowCount(bool databaseBacked, int& count) {
  (void)databaseBacked;  // the dialog caps every document at the same count
  CRowCountDlg dlg(m_parent);
  if (dlg.DoModal() != IDOK) return false;
  count = dlg.m_count;
  return true;
}

bool CTableGridDialogs::AskFieldName(CString& name) {
  CFieldNameDlg dlg(m_parent);
  dlg.m_name = name;
  if (dlg.DoModal() != IDOK) return false;
  name = dlg.m_name;
  return true;
}

bool CTableGridDialogs::BuildCondition(COTableDef* table, const CString& prompt, CString& formula) {
  return RunFormulaBuilder(m_parent, table, nullptr, prompt, formula) != FALSE;
}

// Only the text is shown as a starting value; the incoming `mode` is not passed to the dialog.
bool CTableGridDialogs::AskFuzzyFilter(CString& text, int& mode) {
  CFuzzyFilterDlg dlg(m_parent);
  dlg.m_text = text;
  if (dlg.DoModal() != IDOK) return false;
  text = dlg.m_text;
  mode = dlg.m_mode;
  return true;
}

// Both arrays need room for three entries, as all three are written on IDOK.
bool CTableGridDialogs::AskSortKeys(COTableDef* table, CString keys[3], BOOL ascending[3]) {
  CSortDlg dlg(m_parent);
  dlg.m_pTable = table;
  if (dlg.DoModal() != IDOK) return false;
  for (int i = 0; i < 3; ++i) {
    keys[i] = dlg.m_fields[static_cast<std::size_t>(i)];
    ascending[i] = dlg.m_ascending[static_cast<std::size_t>(i)] != 0 ? TRUE : FALSE;
  }
  return true;
}

bool CTableGridDialogs::ChooseView(COTableDef* table, const CString& current, CString& chosen) {
  CViewManageDlg dlg(m_parent);
  dlg.m_pTable = table;
  dlg.m_selectedView = current;
  if (dlg.DoModal() != IDOK) return false;
  chosen = dlg.m_selectedView;
  return true;
}
