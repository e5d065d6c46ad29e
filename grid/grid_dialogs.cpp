/*
 * Supplies the fallback answers of the dialog interface and holds the pointer through which a
 * program replaces them. Callers go through GridDialogs(), which yields the installed object or a
 * shared base instance, so a virtual call lands in an override or in a body here. Two bodies open
 * real modal dialogs and one forwards to another method; the others refuse at once and leave their
 * reference arguments as they were.
 */
#include "grid/grid_dialogs.h"

#include "model/dibmap.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/file_copy_move_dlg.h"
#include "platform/ui/input_confirm_dlg.h"

int IGridDialogs::ConfirmInput(QWidget* parent, COTableDef*, const CString&) {
  CInputConfirmDlg dialog(parent);
  return static_cast<int>(dialog.DoModal());
}
bool IGridDialogs::EditCellFormula(QWidget*, COTableDef*, const CString&, const CString&, CString&) {
  return false;
}
bool IGridDialogs::BrowsePicture(QWidget*, std::unique_ptr<CDibmap>&) { return false; }
bool IGridDialogs::DesignTable(QWidget*, COTableDef*, const CString&, COTableDef*, const CString&) {
  return false;
}
// The default result has an empty name, so a caller must not take the name over without looking at
// the other members.
IGridDialogs::SubTableResult IGridDialogs::ShowSubTable(QWidget*, COTableDef*, COField*, COTableDef*, bool) {
  return SubTableResult();
}
bool IGridDialogs::EditText(QWidget*, CString&) { return false; }
bool IGridDialogs::ChooseInputWindow(QWidget*, COTableDef*, CString&) { return false; }
int IGridDialogs::CopyOrMoveFile(QWidget* parent, const CString& source, const CString& target, bool& move) {
  CFileCopyMoveDlg dialog(parent);
  dialog.m_source = source;
  dialog.m_target = target;
  const int result = static_cast<int>(dialog.DoModal());
  // Written on cancel as well, so the caller tests the result before it trusts `move`.
  move = dialog.m_move != 0;
  return result;
}
bool IGridDialogs::EditTableRights(QWidget*, COTableDef*) { return false; }
bool IGridDialogs::AskRowCount(QWidget*, bool, int&) { return false; }
bool IGridDialogs::AskFieldName(QWidget*, CString&) { return false; }
bool IGridDialogs::AskFuzzyFilter(QWidget*, CString&, int&) { return false; }
bool IGridDialogs::AskSortKeys(QWidget*, COTableDef*, CString[3], BOOL[3]) { return false; }
bool IGridDialogs::ChooseView(QWidget*, COTableDef*, const CString&, CString&) { return false; }
bool IGridDialogs::EditLogicStyle(QWidget*, CString&) { return false; }
bool IGridDialogs::AskColumnWidth(QWidget*, int&) { return false; }
void IGridDialogs::RunInputWindow(QWidget*, CODatabase*, COTableDef*, CWndDesignDataBase*, int) {}
void IGridDialogs::ShowStatistics(QWidget*, COTableDef*, UINT) {}
bool IGridDialogs::ShowRelatedTables(QWidget*, COTableDef*) { return false; }
bool IGridDialogs::EditColumnRights(QWidget*, CODatabase*, const CString&) { return false; }
bool IGridDialogs::EditNamedFilters(QWidget*, COTableDef*) { return false; }
bool IGridDialogs::EditQueryText(QWidget*, CODatabase*, CString&) { return false; }
void IGridDialogs::ShowFindReplace(COTableDefCtrl*, const CString&) {}
bool IGridDialogs::AskSeparator(QWidget*, CString&) { return false; }
void IGridDialogs::EditTriggers(QWidget*, CODatabase*) {}
bool IGridDialogs::EditRowRightsFormula(QWidget*, COTableDef*, CString&) { return false; }
bool IGridDialogs::AskFrozenColumns(QWidget*, int&) { return false; }
bool IGridDialogs::EditGroupStatistics(QWidget*, COTableDef*, GroupStatSettings&) { return false; }
bool IGridDialogs::EditSummaryMode(QWidget*, COTableDef*) { return false; }
bool IGridDialogs::EditFieldFormula(QWidget* parent, COTableDefCtrl*, COTableDef* table, const CString& field,
                                    bool, const CString& prompt, CString& formula) {
  // The call is virtual: an installed object that overrides just EditCellFormula serves this
  // request too, but it cannot tell a column formula from a cell formula, since the mode is
  // dropped here.
  return EditCellFormula(parent, table, field, prompt, formula);
}
void IGridDialogs::ShowQueryWindow(QWidget*, COTableDef*) {}
void IGridDialogs::ShowRecordWindow(COTableDefCtrl*, COTableDef*, int) {}
bool IGridDialogs::AskRefreshColumn(COTableDefCtrl*, COTableDef*, const CString&, const CString&,
                                    RefreshColumnAnswer&) {
  return false;
}

namespace {
// Not owned, so the installed object has to outlive its use or be taken out with null first.
IGridDialogs* g_dialogs = nullptr;
}  // namespace

IGridDialogs& GridDialogs() {
  static IGridDialogs cancelling;
  return g_dialogs ? *g_dialogs : cancelling;
}

// References handed out earlier by GridDialogs() still point to the former object.
void SetGridDialogs(IGridDialogs* dialogs) { g_dialogs = dialogs; }
