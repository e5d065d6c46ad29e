// Number and logic styles of the focus column, its width, lock and rights; the input
// window on the focus record; the fill formula, the query text and the dialogs of other
// tools the grid's menu opens.
#include <algorithm>

#include "formula/db_expression.h"
#include "grid/grid_cell_base.h"
#include "grid/grid_dialogs.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/display_format.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {
constexpr UINT IDS_NO_RIGHT_LOGIC_STYLE = 33989;      // 你无权设置逻辑样式。
constexpr UINT IDS_LOGIC_COLUMNS_ONLY = 33990;        // 该命令只对逻辑列有效…
constexpr UINT IDS_NO_RIGHT_THOUSANDS_STYLE = 33991;  // 你无权设置千位分隔样式。
constexpr UINT IDS_NO_RIGHT_CURRENCY_STYLE = 33992;   // 你无权设置货币样式。
constexpr UINT IDS_NO_RIGHT_PERCENT_STYLE = 33993;    // 你无权设置百分比样式。
constexpr UINT IDS_NO_RIGHT_FEWER_DECIMALS = 33994;   // 你无权减少小数位数。
constexpr UINT IDS_NO_RIGHT_MORE_DECIMALS = 33995;    // 你无权增加小数位数。
constexpr UINT IDS_ENTER_FORMULA = 34183;             // 请输入公式:
constexpr UINT IDS_BAD_FORMULA = 59394;               // 公式有误！
constexpr UINT IDS_ADMIN_RIGHTS_ONLY = 34257;         // 只有管理员才可以进行权限设置。
constexpr UINT IDS_NETWORK_EDITION_ONLY = 34190;      // 此功能在网络版下才能使用。
constexpr UINT IDS_ASK_QUERY_TABLE = 34191;  // 将数据表改为查询表将丢失原来数据，是否继续？
// Stands in wherever a field keeps no width of its own (m_columnWidth below 1), both as the value
// the width dialog starts from and as the width the column is then given.
constexpr int kDefaultColumnWidth = 88;
}  // namespace

// The design right is tested before the focus, so a user without it gets the message even when no
// column has the focus. The other null results are silent, and callers just return FALSE on them.
COField* COTableDefCtrl::StyleColumnField(UINT noRightMessage) {
  if (!m_pTableDef) return nullptr;
  if (!m_pTableDef->CanDesign(CString())) {
    AfxMessageBox(noRightMessage);
    return nullptr;
  }
  const CCellID focus = GetFocusCell();
  if (!IsValid(0, focus.col)) return nullptr;
  return m_pTableDef->FindField(GetCellFieldName(0, focus.col));
}

// Needs a bound table, which the callers have proved by getting a field from StyleColumnField.
void COTableDefCtrl::AfterStyleChange(bool saveDefinition) {
  RefreshGrid();
  NotifyDocumentModified();
  if (saveDefinition) m_pTableDef->SaveTableDef();
}

// Works on number columns of type kFieldDouble only; other types return FALSE without a message. A
// format of another kind is replaced by a new one, not converted, so decimals set on it earlier
// are lost: a percent column switched to currency starts again from the arguments below.
BOOL COTableDefCtrl::ToggleNumberStyle(UINT noRightMessage, short typeCode) {
  COField* field = StyleColumnField(noRightMessage);
  if (!field || field->GetType() != kFieldDouble) return FALSE;
  const CCell_Attrib* current = field->GetNumberFormat();
  // Only the kind of format is compared, so choosing the same style again removes it even after
  // its decimals were changed.
  if (current && current->m_typeCode == typeCode) {
    field->SetNumberFormat(nullptr);
  } else if (typeCode == kAttribAmount) {
    field->SetNumberFormat(std::make_unique<CAttrib_Amount>(1, 2, 0));
  } else if (typeCode == kAttribMoney) {
    field->SetNumberFormat(std::make_unique<CAttrib_Money>(1, 2, 0));
  } else {
    field->SetNumberFormat(std::make_unique<CAttrib_Percent>());
  }
  AfterStyleChange(true);
  return TRUE;
}

BOOL COTableDefCtrl::ToggleThousandsStyle() {
  return ToggleNumberStyle(IDS_NO_RIGHT_THOUSANDS_STYLE, kAttribAmount);
}
BOOL COTableDefCtrl::ToggleCurrencyStyle() {
  return ToggleNumberStyle(IDS_NO_RIGHT_CURRENCY_STYLE, kAttribMoney);
}
BOOL COTableDefCtrl::TogglePercentStyle() {
  return ToggleNumberStyle(IDS_NO_RIGHT_PERCENT_STYLE, kAttribPercent);
}

BOOL COTableDefCtrl::StepDecimals(bool more) {
  COField* field = StyleColumnField(more ? IDS_NO_RIGHT_MORE_DECIMALS : IDS_NO_RIGHT_FEWER_DECIMALS);
  if (!field || field->GetType() != kFieldDouble) return FALSE;
  if (CCell_Attrib* format = field->GetNumberFormat()) {
    // -1 shows a value with the decimals it has: below 0 decimals, and before 1.
    const int decimals = format->GetDecimals();
    if (more) {
      // Stepping up goes -1, 1, 2, 3: from -1 it skips 0, because -1 + 1 would give 0 decimals. A
      // column that stands at 0 still goes to 1.
      format->SetDecimals(decimals == -1 ? 1 : decimals + 1);
    } else {
      // Stepping down goes 2, 1, 0, -1 and then stays at -1, which is the floor.
      format->SetDecimals(decimals - 1 < 0 ? -1 : decimals - 1);
    }
  } else {
    // A column without a format has no decimals to step from, so the first step in either
    // direction creates one.
    field->SetNumberFormat(std::make_unique<CAttrib_Amount>(0, more ? 1 : 2, 6));
  }
  AfterStyleChange(true);
  return TRUE;
}

BOOL COTableDefCtrl::DecreaseDecimals() { return StepDecimals(false); }
BOOL COTableDefCtrl::IncreaseDecimals() { return StepDecimals(true); }

BOOL COTableDefCtrl::SetLogicStyle() {
  COField* field = StyleColumnField(IDS_NO_RIGHT_LOGIC_STYLE);
  if (!field) return FALSE;
  if (field->GetType() != kFieldLogical) {
    AfxMessageBox(IDS_LOGIC_COLUMNS_ONLY);
    return FALSE;
  }
  const CStringArray& list = field->m_valueList;
  // The dialog edits the value list as one text: the entries "Yes" and "No" become "Yes/No".
  // Entries after the second are not offered, and accepting the dialog drops them.
  CString text = list.empty() ? CString() : list.size() == 1 ? list[0] : list[0] + "/" + list[1];
  if (!GridDialogs().EditLogicStyle(this, text)) return FALSE;
  // Cleared only once the dialog was accepted, so cancelling keeps the old list. An accepted empty
  // text leaves the list empty.
  field->m_valueList.clear();
  if (!text.IsEmpty()) {
    // The first slash splits the text, so "a/b/c" gives "a" and "b/c". Without a slash the whole
    // text is the first entry and an empty one is passed as the second.
    const int slash = text.Find('/');
    field->AddListItem(slash < 0 ? text : text.Left(slash));
    field->AddListItem(slash < 0 ? CString() : text.Mid(slash + 1));
  }
  RefreshGrid();
  return TRUE;
}

void COTableDefCtrl::OnColumnWidth() {
  setFocus();
  COField* field = GetFocusField();
  if (!m_pTableDef || !field) return;
  int width = field->m_columnWidth < 1 ? kDefaultColumnWidth : field->m_columnWidth;
  if (!GridDialogs().AskColumnWidth(this, width)) return;
  // Zero and negative answers are all stored as -1, meaning no width of its own.
  field->m_columnWidth = width > 0 ? width : -1;
  m_pTableDef->SaveTableDef();
  const int col = GetFocusCell().col;
  // The answer is tested here, not the stored width, because 0 is stored as -1 too. An answer of
  // 120 gives 120 pixels, 0 gives the default 88, and only -1 measures the cells.
  if (width == -1) {
    // "最佳列宽": the column takes the width of its cells (which the field keeps).
    AutoSizeTableColumn(col);
  } else {
    // The data cells measure to the field's width.
    CODatabaseGridCtrl::SetColumnWidth(col,
                                       field->m_columnWidth < 1 ? kDefaultColumnWidth : field->m_columnWidth);
  }
  viewport()->update();
  NotifyDocumentModified();
  // Saved again because the save above ran before AutoSizeTableColumn put the measured width into
  // the field.
  m_pTableDef->SaveTableDef();
}

BOOL COTableDefCtrl::IsFocusColumnLocked() const {
  const COField* field = m_pTableDef && GetFocusCell().col > 0 ? GetFocusField() : nullptr;
  return field && (field->GetFlags() & COField::kLockedColumnFlag) ? TRUE : FALSE;
}

void COTableDefCtrl::OnLockColumn() {
  setFocus();
  COField* field = GetFocusField();
  if (!m_pTableDef || !field) return;
  const bool locked = (field->GetFlags() & COField::kLockedColumnFlag) != 0;
  field->SetFlags(locked ? field->GetFlags() & ~COField::kLockedColumnFlag
                         : field->GetFlags() | COField::kLockedColumnFlag);
  const int col = GetFocusCell().col;
  // `locked` is the state before the flip, so a column just locked gets image 0 and one just
  // unlocked gets -1. Changing the stored heading cell directly spares a rebuild of the grid.
  if (CGridCellBase* heading = StoredCell(0, col)) heading->SetImage(locked ? -1 : 0);
  m_pTableDef->SaveTableDef();
  viewport()->update();
  NotifyDocumentModified();
}

// TRUE means the window was run, not that the user changed anything; the grid is refreshed either
// way. A negative focus record is passed on as record 0.
BOOL COTableDefCtrl::RunInputWindow(CWndDesignDataBase* design) {
  if (!design || !m_pTableDef) return FALSE;
  const int record = GetFocusRecordIndex();
  GridDialogs().RunInputWindow(this, m_pTableDef->GetDatabase(), m_pTableDef, design,
                               record < 0 ? 0 : record);
  RefreshGrid();
  return TRUE;
}

BOOL COTableDefCtrl::ShowInputWindow(int index) {
  if (!m_pTableDef || index < 0) return FALSE;
  CODatabase* database = m_pTableDef->GetDatabase();
  // One index runs over both lists. With 2 database windows, 0 and 1 are theirs and 2 is the
  // table's window 0. Without a database the count is 0, so the null pointer is not used.
  const int shared = database ? static_cast<int>(database->m_navigationWindows.size()) : 0;
  return ShowInputWindowDesign(index < shared ? database->GetNavigationWindow(index)
                                              : m_pTableDef->GetInputWindow(index - shared, FALSE));
}

// ShowInputWindow comes through here too and so obeys the off flag without testing it itself.
BOOL COTableDefCtrl::ShowInputWindowDesign(CWndDesignDataBase* design) {
  if (m_bInputWindowsOff) return FALSE;
  return RunInputWindow(design);
}

BOOL COTableDefCtrl::ShowInputWindowByName(const CString& name) {
  if (m_bInputWindowsOff || !m_pTableDef) return FALSE;
  for (auto& window : m_pTableDef->m_inputWindows) {
    if (!window || window->GetName() != name) continue;
    // The window is tied to the bound table before it runs.
    window->SetTable(m_pTableDef);
    return RunInputWindow(window.get());
  }
  return FALSE;
}

void COTableDefCtrl::OnShowInputWindow() {
  // Index 0 here is the table's own first window, whereas ShowInputWindow(0) prefers a database
  // window if there is one.
  if (!m_pTableDef || !m_pTableDef->GetInputWindow(0, FALSE)) return;
  RunInputWindow(m_pTableDef->GetInputWindow(0, FALSE));
  NotifyDocumentModified();
}

BOOL COTableDefCtrl::OnColumnRights() {
  CODatabase* database = m_pTableDef ? m_pTableDef->GetDatabase() : nullptr;
  if (!database) return FALSE;
  // A database without users has no rights to guard, so anyone may open the dialog there.
  if (!database->m_users.empty() && !m_pTableDef->CanDesign(CString())) {
    AfxMessageBox(IDS_ADMIN_RIGHTS_ONLY);
    return FALSE;
  }
  setFocus();
  const COField* field = GetFocusField();
  if (!field) return FALSE;
  // The rights dialog is given the column as table name, "@" and field name, such as
  // "Orders@Price".
  const bool changed =
      GridDialogs().EditColumnRights(this, database, m_pTableDef->GetName() + "@" + field->GetName());
  if (changed) NotifyDocumentModified();
  RefreshGrid();
  return changed ? TRUE : FALSE;
}

void COTableDefCtrl::OnFillFormula() {
  // The table bound by name, never one a fill formula put in its place.
  COTableDef* table = GetSourceTable();
  if (!table) return;
  // The dialog edits a copy, so a cancelled or rejected formula leaves the table as it was.
  CString formula = table->m_fillFormula;
  if (!GridDialogs().EditCellFormula(this, table, CString(), LoadResString(IDS_ENTER_FORMULA), formula))
    return;
  formula.Trim();
  // A formula of blanks only is empty after the trim; it skips the check and is set as no formula.
  if (!formula.IsEmpty()) {
    CDBExpression check(table, 0);
    // CheckFormula returns -1 for a good formula; any other result rejects it.
    if (check.CheckFormula(formula) != -1) {
      AfxMessageBox(IDS_BAD_FORMULA);
      return;
    }
  }
  // The fill writes the table's every row: the gate judges him by all of them.
  if (!table->SetFillFormula(formula)) return;
  RefreshGrid();
  table->SaveTableDef();
}

void COTableDefCtrl::OnQueryText() {
  COTableDef* table = GetSourceTable();
  if (!table) return;
  CODatabase* database = table->GetDatabase();
  if (!database || database->m_connectionString.IsEmpty()) {
    AfxMessageBox(IDS_NETWORK_EDITION_ONLY);
    return;
  }
  // The query's rows and columns replace the table's whole: a change of its design over
  // every row and column, before anything is asked.
  if (!table->MayWrite(TableWrite::CopyFrom)) return;
  // The warning about losing data comes only when the table has no query text yet; editing an
  // existing query does not ask again.
  if (table->m_queryText.IsEmpty() && AfxMessageBox(IDS_ASK_QUERY_TABLE, MB_YESNO) != IDYES) return;
  CString text = table->m_queryText;
  if (!GridDialogs().EditQueryText(this, database, text)) return;
  if (!table->SetQueryText(text)) return;
  table->SaveTableDef();
  RefreshGrid();
}
