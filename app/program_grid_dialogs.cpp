#include "app/program_grid_dialogs.h"

#include <utility>

#include "model/dibmap.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "tabletools/browse_picture_dlg.h"
#include "tabletools/dialog_util.h"
#include "tabletools/field_name_dlg.h"
#include "tabletools/fuzzy_filter_dlg.h"
#include "tabletools/grid_dialog_runs.h"
#include "tabletools/input_wnd_list_dlg.h"
#include "tabletools/row_count_dlg.h"
#include "tabletools/sort_dlg.h"
#include "tabletools/table_design_dlg.h"
#include "tabletools/text_edit_dlg.h"
#include "tabletools/view_manage_dlg.h"
#include "users/table_rights_dlg.h"

bool CProgramGridDialogs::EditCellFormula(QWidget* parent, COTableDef* table, const CString& field,
                                          const CString& prompt, CString& formula) {
  return RunFormulaBuilder(parent, table, nullptr, prompt, formula, field) != FALSE;
}

bool CProgramGridDialogs::BrowsePicture(QWidget* parent, std::unique_ptr<CDibmap>& picture) {
  CBrowsePictureDlg dlg(parent);
  dlg.m_picture = std::move(picture);
  const bool ok = dlg.DoModal() == IDOK;
  // On Cancel the caller's picture comes back as it was.
  picture = std::move(dlg.m_picture);
  return ok;
}

bool CProgramGridDialogs::DesignTable(QWidget* parent, COTableDef* table, const CString& caption,
                                      COTableDef* owner, const CString& subTableField) {
  CTableDesignDlg dlg(parent);
  dlg.m_pTableDef = table;
  dlg.m_strCaption = caption;
  dlg.m_pOwnerTable = owner;
  dlg.m_strSubTableField = subTableField;
  return dlg.DoModal() == IDOK;
}

bool CProgramGridDialogs::EditText(QWidget* parent, CString& text) {
  CTextEditDlg dlg(parent);
  dlg.m_text = text;
  if (dlg.DoModal() != IDOK) return false;
  text = dlg.m_text;
  return true;
}

bool CProgramGridDialogs::ChooseInputWindow(QWidget* parent, COTableDef* table, CString& name) {
  CInputWndListDlg dlg(parent);
  dlg.m_pTableDef = table;
  if (dlg.DoModal() != IDOK) return false;
  name = dlg.m_name;
  return true;
}

bool CProgramGridDialogs::EditTableRights(QWidget* parent, COTableDef* table) {
  return ::EditTableRights(table, parent) != FALSE;
}

bool CProgramGridDialogs::AskRowCount(QWidget* parent, bool databaseBacked, int& count) {
  (void)databaseBacked;  // the dialog has one limit for every document
  CRowCountDlg dlg(parent);
  if (dlg.DoModal() != IDOK) return false;
  count = dlg.m_count;
  return true;
}

bool CProgramGridDialogs::AskFieldName(QWidget* parent, CString& name) {
  CFieldNameDlg dlg(parent);
  dlg.m_name = name;
  if (dlg.DoModal() != IDOK) return false;
  name = dlg.m_name;
  return true;
}

bool CProgramGridDialogs::AskFuzzyFilter(QWidget* parent, CString& text, int& mode) {
  CFuzzyFilterDlg dlg(parent);
  dlg.m_text = text;
  if (dlg.DoModal() != IDOK) return false;
  text = dlg.m_text;
  mode = dlg.m_mode;
  return true;
}

bool CProgramGridDialogs::AskSortKeys(QWidget* parent, COTableDef* table, CString keys[3], BOOL ascending[3]) {
  CSortDlg dlg(parent);
  dlg.m_pTable = table;
  if (dlg.DoModal() != IDOK) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    keys[i] = dlg.m_fields[i];
    ascending[i] = dlg.m_ascending[i] != 0 ? TRUE : FALSE;
  }
  return true;
}

bool CProgramGridDialogs::ChooseView(QWidget* parent, COTableDef* table, const CString& current, CString& chosen) {
  CViewManageDlg dlg(parent);
  dlg.m_pTable = table;
  dlg.m_selectedView = current;
  if (dlg.DoModal() != IDOK) return false;
  chosen = dlg.m_selectedView;
  return true;
}

void CProgramGridDialogs::ShowStatistics(QWidget* parent, COTableDef* table, UINT command) {
  RunStatisticsDialog(parent, table, command);
}
