/*
 * Runs modal dialogs on behalf of a table view: a dialog is built on the stack, its public members
 * are preset, and results are copied out once DoModal returns. The functions share no state and
 * work on the table passed in. Where a dialog edits settings, it works on copies, so cancelling
 * leaves the caller's values as they were.
 */
#include "tabletools/grid_dialog_runs.h"

#include "grid/table_def_ctrl.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "tabletools/group_stat_dlg.h"
#include "tabletools/one_dim_stat_dlg.h"
#include "tabletools/query_dlg.h"
#include "tabletools/record_wnd_dlg.h"
#include "tabletools/table_candidate_dlg.h"
#include "tabletools/two_dim_stat_dlg.h"
#include "tabletools/universal_stat_dlg.h"

namespace {

constexpr UINT kOneDimCommand = 33176, kTwoDimCommand = 33177, kUniversalCommand = 33178;

}  // namespace

BOOL RunQueryDialog(QWidget* parent, COTableDef* table, int* pickedRecord) {
  CQueryDlg dlg(parent);
  dlg.m_pTable = table;
  dlg.m_bShowPickButton = pickedRecord != nullptr ? TRUE : FALSE;
  // Both conditions are needed: a dialog ended by OK with a negative record index counts as no
  // pick, so the caller gets FALSE and -1.
  const bool picked = dlg.DoModal() == IDOK && dlg.m_nPickedRecord >= 0;
  if (pickedRecord != nullptr) *pickedRecord = picked ? dlg.m_nPickedRecord : -1;
  return picked ? TRUE : FALSE;
}

BOOL RunRecordWindow(QWidget* parent, COTableDefCtrl* owner, COTableDef* table, int start) {
  if (table == nullptr) return FALSE;
  // Taken before the dialog opens and compared only after EndRowsAddedBy, so a row that call
  // removes again is not counted: 10 rows, one added and dropped, is 10 again and gives FALSE.
  const int before = table->GetRowCount(TRUE);
  CRecordWndDlg dlg(parent);
  dlg.m_pTable = table;
  dlg.m_pOwnerGrid = owner;
  if (owner != nullptr) {
    dlg.m_strFilesFolder = owner->GetFilesFolder();
    dlg.m_strDocumentPath = owner->GetDocumentPath();
  }
  dlg.m_nRecord = start < 1 ? 1 : start;
  dlg.DoModal();
  // A record it added that his row-rights formula bars as he closes it is not kept.
  table->EndRowsAddedBy(&dlg);
  return table->GetRowCount(TRUE) != before ? TRUE : FALSE;
}

BOOL DefineRecordWindow(QWidget* parent, COTableDef* table) {
  if (table == nullptr) return FALSE;
  CCustomRecordWndDlg dlg(parent);
  for (const auto& field : table->m_fields) {
    // A column hidden from the user is in no record window of his, and not offered.
    if (!table->CanUserReadField(field->GetName())) continue;
    dlg.m_names.push_back(field->GetName());
    // Any non-zero flag becomes 1, and a skipped column adds to neither list, so names and flags
    // stay parallel.
    dlg.m_flags.push_back(field->m_showInRecordGrid != 0 ? 1 : 0);
  }
  if (dlg.DoModal() != IDOK) return FALSE;
  // By name: a field renamed or deleted meanwhile keeps its flag, and no flag lands on
  // the field that moved into its place.
  for (std::size_t i = 0; i < dlg.m_names.size() && i < dlg.m_flags.size(); ++i) {
    // A name no longer in the table finds no field and is passed over.
    if (COField* field = table->FindField(dlg.m_names[i]))
      field->m_showInRecordGrid = dlg.m_flags[i] != 0 ? 1 : 0;
  }
  return TRUE;
}

BOOL EditGroupStatChoice(QWidget* parent, COTableDef* table, GroupStatChoice& choice) {
  CGroupStatDlg dlg(parent);
  dlg.m_pTable = table;
  dlg.m_groupFields = choice.groupFields;
  dlg.m_dateUnits = choice.dateUnits;
  dlg.m_statFields = choice.statFields;
  dlg.m_statKeywords = choice.statKeywords;
  dlg.m_nSortMode = choice.sortMode;
  // An empty caption leaves the default the dialog loaded in its constructor. After OK that text
  // is read back, so a caption that went in empty can return filled.
  if (!choice.subtotalCaption.IsEmpty()) dlg.m_strSubtotalCaption = choice.subtotalCaption;
  if (!choice.totalCaption.IsEmpty()) dlg.m_strTotalCaption = choice.totalCaption;
  if (dlg.DoModal() != IDOK) return FALSE;
  choice.groupFields = dlg.m_groupFields;
  choice.dateUnits = dlg.m_dateUnits;
  choice.statFields = dlg.m_statFields;
  choice.statKeywords = dlg.m_statKeywords;
  choice.sortMode = dlg.m_nSortMode;
  choice.subtotalCaption = dlg.m_strSubtotalCaption;
  choice.totalCaption = dlg.m_strTotalCaption;
  return TRUE;
}

BOOL ChooseGroupDisplay(QWidget* parent, COTableDef* table, int levels[3]) {
  CGroupDisplayDlg dlg(parent);
  dlg.m_pTable = table;
  // The levels are copied in and out one by one, because the dialog must not write to the caller's
  // array before OK.
  for (int i = 0; i < 3; ++i) dlg.m_nLevel[i] = levels[i];
  if (dlg.DoModal() != IDOK) return FALSE;
  for (int i = 0; i < 3; ++i) levels[i] = dlg.m_nLevel[i];
  return TRUE;
}

void RunStatisticsDialog(QWidget* parent, COTableDef* table, UINT command) {
  if (table == nullptr) return;
  switch (command) {
    case kOneDimCommand: {
      COneDimStatDlg dlg(parent);
      dlg.m_pTable = table;
      dlg.DoModal();
      break;
    }
    case kTwoDimCommand: {
      CTwoDimStatDlg dlg(parent);
      dlg.m_pTable = table;
      dlg.DoModal();
      break;
    }
    case kUniversalCommand: {
      CUniversalStatDlg dlg(parent);
      dlg.m_pTable = table;
      dlg.DoModal();
      break;
    }
    default: break;
  }
}

BOOL PickTableCandidate(QWidget* parent, COTableDef* table, const CString& viewName, int* record,
                        CString* field) {
  CTableCandidateDlg dlg(parent);
  dlg.m_pTable = table;
  dlg.m_strViewName = viewName;
  if (dlg.DoModal() != IDOK) return FALSE;
  // Either output may be null when the caller does not want it. On cancel both stay untouched,
  // unlike the record of RunQueryDialog, which is then set to -1.
  if (record != nullptr) *record = dlg.m_nRecord;
  if (field != nullptr) *field = dlg.m_strFieldName;
  return TRUE;
}
