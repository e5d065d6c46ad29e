// What a button does with its auto-command at run time, and how it enables itself.

#include "forms/model/auto_command.h"
#include "forms/model/auto_command_names.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "model/database.h"
#include "model/design_links.h"
#include "model/field_value.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "model/trigger.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {

constexpr UINT IDS_NOT_FOUND = 33930;
constexpr UINT IDS_NO_DELETE_RIGHT = 33867;
constexpr UINT IDS_NO_ADD_RIGHT = 34075;
constexpr UINT IDS_NO_SAVE_RIGHT = 34076;
constexpr UINT IDS_NO_REPORT = 34077;
constexpr UINT IDS_QUERY_WINDOW_ONLY = 34213;
constexpr UINT IDS_CONFIRM_DELETE = 34274;
constexpr UINT IDS_TRIGGERS_REFUSE = 34327;
constexpr UINT IDS_REPORTS_NOT_AVAILABLE = 40801;

// A table without a database counts as having no triggers. The table must not be null.
BOOL HasTriggers(COTableDef* table) {
  CODatabase* db = table->GetDatabase();
  return db && db->HasTrigger(table->GetName()) ? TRUE : FALSE;
}

// The keywords whose long form saves the record before it runs.
bool SavesFirst(const CString& keyword) {
  return keyword == "HEADRECORD" || keyword == "PREVRECORD" || keyword == "NEXTRECORD" ||
         keyword == "ENDRECORD" || keyword == "NEWRECORD";
}

// Runs one table command. The starting record and whether the table has triggers are fixed at
// construction, so an object serves a single Run. The keyword must already be upper-cased and
// canonical, because Run compares it exactly.
class CCommandRun {
 public:
  CCommandRun(CWndDesignData& design, COTableDef* table, CWndRunHost* host, const CString& keyword)
      : m_design(design), m_table(table), m_host(host), m_keyword(keyword),
        m_hasTriggers(HasTriggers(table)), m_r0(design.m_record) {}

  BOOL Run();

 private:
  // Without a host a reload counts as done but a save as refused, so commands that depend on a
  // save stop there.
  BOOL Reload() { return m_host ? m_host->UpdateData(FALSE) : TRUE; }
  BOOL Save() { return m_host ? m_host->UpdateData(TRUE) : FALSE; }
  void Moved(const char* move) {
    if (m_host) m_host->RecordMoved(move);
  }
  // The save a navigation command makes first; FALSE when it was refused. A table with
  // triggers is changed only by SAVE, so the save is skipped with a message there.
  BOOL SaveBefore() {
    if (m_r0 < 0) return TRUE;
    if (m_hasTriggers) {
      AfxMessageBox(FormatResString(IDS_TRIGGERS_REFUSE, m_keyword));
      return TRUE;
    }
    return Save();
  }
  int RowCount() { return m_table->GetRowCount(TRUE); }
  void GoBackOrClose() {
    if (!m_host) return;
    if (m_design.m_inView)
      m_host->OpenWindow("Back");
    else
      m_host->CloseWindow();
  }
  BOOL NewRecord();
  BOOL DeleteRecord();
  BOOL SaveRecord();
  void FireInsertTriggers(CODatabase* db);
  void FireChangeTriggers(CODatabase* db, const std::vector<FieldValue>& old);
  BOOL ConditionalQuery();
  BOOL EditCancel();

  CWndDesignData& m_design;
  COTableDef* m_table;
  CWndRunHost* m_host;
  const CString m_keyword;
  const BOOL m_hasTriggers;
  const int m_r0;
};

// Returns TRUE also for a command that was recognised but refused or had nothing to do; an unknown
// keyword gives FALSE. The long navigation names save first and the short ones do not: NEXTRECORD
// saves, NEXT moves at once. In a move the record changes before Reload, so that the controls are
// loaded for the new row, and the host is told last.
BOOL CCommandRun::Run() {
  const CString& k = m_keyword;
  int& record = m_design.m_record;
  if (k == "HEADRECORD" || k == "FIRST") {
    if (SavesFirst(k) && !SaveBefore()) return TRUE;
    record = m_table->GetFirstVisibleRow();
    Reload();
    Moved("HeadRecord");
  } else if (k == "PREVRECORD" || k == "PREV") {
    // Covers both the first row and no record at all, and comes before the save so that a command
    // with nowhere to go saves nothing.
    if (m_r0 <= 0) return TRUE;
    if (SavesFirst(k) && !SaveBefore()) return TRUE;
    record = m_table->GetPrevVisibleRow(record);
    Reload();
    Moved("PrevRecord");
  } else if (k == "NEXTRECORD" || k == "NEXT") {
    // With 5 rows, record 4 stops here. With no record (-1) the move starts from before the first
    // row, but an empty table stops even that, since -1 >= 0 - 1.
    if (m_r0 >= RowCount() - 1) return TRUE;
    if (SavesFirst(k) && !SaveBefore()) return TRUE;
    record = m_table->GetNextVisibleRow(record);
    Reload();
    Moved("NextRecord");
  } else if (k == "ENDRECORD" || k == "LAST") {
    if (SavesFirst(k) && !SaveBefore()) return TRUE;
    record = m_table->GetLastVisibleRow();
    Reload();
    Moved("EndRecord");
  } else if (k == "NEWRECORD" || k == "NEW") {
    return NewRecord();
  } else if (k == "DELETERECORD" || k == "DELETE") {
    return DeleteRecord();
  } else if (k == "OK") {
    // Without the right to change the table there is nothing to save, so the window closes
    // directly instead of going through GoBackOrClose.
    if (!m_table->CanModify(CString())) {
      if (m_host) m_host->CloseWindow();
      return TRUE;
    }
    if (!SaveBefore()) return TRUE;
    m_design.m_editMode = CWndDesignData::kEditBrowse;
    GoBackOrClose();
  } else if (k == "CANCEL" || k == "CLOSE") {
    m_design.m_editMode = CWndDesignData::kEditBrowse;
    GoBackOrClose();
  } else if (k == "SAVE") {
    return SaveRecord();
  } else if (k == "QUERY") {
    // -1 means that no row was chosen; it and a barred row leave the record as it was.
    const int chosen = m_host ? m_host->RunQueryDialog(m_table) : -1;
    if (chosen != -1 && !m_table->IsRowBarred(chosen)) {
      record = chosen;
      Reload();
    }
  } else if (k == "CONQUERY") {
    return ConditionalQuery();
  } else if (k == "CONEMPTY") {
    // The clearing mode lasts only for this reload: it is set before and taken back right after,
    // so later reloads run in browse mode.
    record = -1;
    m_design.m_editMode = CWndDesignData::kEditClearingConditions;
    Reload();
    m_design.m_editMode = CWndDesignData::kEditBrowse;
  } else if (k == "OUTPUTQUERY") {
    if (m_design.m_kind == CWndDesignData::kQueryWindow) return FALSE;
    AfxMessageBox(IDS_QUERY_WINDOW_ONLY);
  } else if (k == "EDITCANCEL") {
    return EditCancel();
  } else if (k == "EDIT") {
    m_design.m_editMode = CWndDesignData::kEditEditing;
    m_design.m_triggerLock = 0;
    Reload();
  } else {
    return FALSE;
  }
  return TRUE;
}

BOOL CCommandRun::NewRecord() {
  if (!m_table->CanModify(CString())) {
    AfxMessageBox(IDS_NO_ADD_RIGHT);
    return TRUE;
  }
  if (SavesFirst(m_keyword) && !SaveBefore()) return TRUE;
  // The count before the append is also the new row's index: with 5 rows the new one is row 5. If
  // the count is not 6 afterwards, nothing was added and the window stays on its record.
  const int count = RowCount();
  m_table->AppendRow(-1);
  if (RowCount() != count + 1) return TRUE;
  // Here only a table with triggers gets the new-record mode, in which SAVE fires the insert
  // triggers and EDITCANCEL deletes the row again.
  m_design.m_editMode = m_hasTriggers ? CWndDesignData::kEditNewRecord : CWndDesignData::kEditBrowse;
  m_design.StandOnAddedRow(count);
  m_design.m_triggerLock = 0;
  Reload();
  Moved("NewRecord");
  return TRUE;
}

BOOL CCommandRun::DeleteRecord() {
  if (!m_table->CanDeleteRows(CString())) {
    AfxMessageBox(IDS_NO_DELETE_RIGHT);
    return TRUE;
  }
  if (AfxMessageBox(IDS_CONFIRM_DELETE, MB_YESNO) != IDYES) return TRUE;
  int& record = m_design.m_record;
  if (record < 0 || record >= RowCount()) return TRUE;
  const int deleted = record;
  m_table->DeleteRowRange(deleted, deleted);
  // Prefers the previous visible row. When there is none, the search starts at deleted - 1 so that
  // it includes the deleted index, where the following row now stands: after deleting row 0 it
  // starts from -1 and can find the new row 0.
  record = m_table->GetPrevVisibleRow(deleted);
  if (record == -1) record = m_table->GetNextVisibleRow(deleted - 1);
  // Deleting the last row leaves no row to stand on; a record past the end would make
  // the next save grow the table again.
  if (record >= RowCount()) record = m_table->GetLastVisibleRow();
  Reload();
  Moved("DeleteRecord");
  return TRUE;
}

BOOL CCommandRun::SaveRecord() {
  if (!m_table->CanModify(CString())) {
    AfxMessageBox(IDS_NO_SAVE_RIGHT);
    return TRUE;
  }
  const int record = m_design.m_record;
  if (record < 0 || record >= RowCount()) return TRUE;
  CODatabase* db = m_table->GetDatabase();
  const int mode = m_design.m_editMode;
  if (mode == CWndDesignData::kEditNewRecord && db) {
    // A refused save leaves the mode alone and fires nothing, so the user can correct the input
    // and save again.
    if (!Save()) return TRUE;
    m_design.m_editMode = CWndDesignData::kEditBrowse;
    FireInsertTriggers(db);
  } else if (mode == CWndDesignData::kEditEditing && db) {
    std::vector<FieldValue> old;
    // The old values must be read before the save overwrites them in the table; the change
    // triggers need both.
    m_table->GetRowValues(record, &old, 0);
    if (!Save()) return TRUE;
    m_design.m_editMode = CWndDesignData::kEditBrowse;
    FireChangeTriggers(db, old);
  } else {
    if (!Save()) return TRUE;
    m_design.m_editMode = CWndDesignData::kEditBrowse;
  }
  // A table with triggers is locked again after the save, and the reload follows the triggers so
  // that the controls are loaded from the table as they left it.
  m_design.m_triggerLock = m_hasTriggers;
  Reload();
  if (m_host) m_host->RecordSaved();
  return TRUE;
}

void CCommandRun::FireInsertTriggers(CODatabase* db) {
  const int record = m_design.m_record;
  CStringArray fields;
  db->GetTriggerFields(kTriggerOnInsert, m_table->GetName(), fields);
  for (const CString& field : fields) {
    if (field.IsEmpty() || m_table->GetFieldIndex(field) < 0) continue;
    COTrigger* trigger = db->FindTrigger(kTriggerOnInsert, m_table->GetName(), field);
    if (!trigger) continue;
    FieldValue value;
    m_table->GetCellValue(field, record, &value, 0);
    const int related = trigger->FindPassiveRow(m_table, record);
    trigger->FireOnInsert(db, record, related, value);
  }
}

void CCommandRun::FireChangeTriggers(CODatabase* db, const std::vector<FieldValue>& old) {
  const int record = m_design.m_record;
  CStringArray fields;
  db->GetTriggerFields(kTriggerOnChange, m_table->GetName(), fields);
  for (const CString& field : fields) {
    const int index = m_table->GetFieldIndex(field);
    // The field index also addresses old, so old must hold the values in field order.
    if (field.IsEmpty() || index < 0 || index >= static_cast<int>(old.size())) continue;
    COTrigger* trigger = db->FindTrigger(kTriggerOnChange, m_table->GetName(), field);
    if (!trigger) continue;
    FieldValue value;
    m_table->GetCellValue(field, record, &value, 0);
    const int related = trigger->FindPassiveRow(m_table, record);
    // Called even when the old and new values are equal; no comparison is made here.
    trigger->FireOnChange(db, record, related, old[index], value);
  }
}

// Uses the window's result grid when there is one, otherwise looks for a single matching row to
// make the record. An empty condition counts as not found on both ways.
BOOL CCommandRun::ConditionalQuery() {
  const CString condition = m_design.BuildQueryCondition();
  CWndDefGrid* gridObj = m_design.FindResultGrid();
  auto* grid = gridObj ? dynamic_cast<CWndGridControl*>(gridObj->GetControl()) : nullptr;
  if (grid) {
    // The grid is detached from its table first, so an empty condition does not leave the last
    // result standing.
    grid->SetTableDef(nullptr, CString());
    if (condition.IsEmpty()) {
      AfxMessageBox(IDS_NOT_FOUND);
      return TRUE;
    }
    grid->SetRowCondition(condition);
    grid->SetTableDef(m_table, gridObj->m_viewName);
    m_table->ApplyUserFilter();
    if (grid->GetRowRecordIndexes().empty()) AfxMessageBox(IDS_NOT_FOUND);
    return TRUE;
  }
  const COField* first = m_table->GetField(0);
  const int found = condition.IsEmpty() || !first
                        ? -1
                        : m_table->FindRowByText(first->GetName(), condition, 14, 0, FALSE);
  if (found < 0) {
    m_design.m_record = -1;
    AfxMessageBox(IDS_NOT_FOUND);
    return TRUE;
  }
  // In a query window a hit only means no message; the record stays.
  if (m_design.m_kind == CWndDesignData::kQueryWindow) return TRUE;
  m_design.m_record = found;
  Reload();
  return TRUE;
}

BOOL CCommandRun::EditCancel() {
  if (m_design.m_editMode == CWndDesignData::kEditNewRecord) {
    // NewRecord appended the row at the end, so it is the last one: with 6 rows, row 5 goes.
    m_table->DeleteRow(RowCount() - 1, TRUE);
    m_design.m_record = m_table->GetLastVisibleRow();
    m_design.m_editMode = CWndDesignData::kEditBrowse;
    m_design.m_triggerLock = m_hasTriggers;
    Reload();
    if (CWndDefGrid* gridObj = m_design.FindResultGrid()) {
      if (auto* grid = dynamic_cast<CWndGridControl*>(gridObj->GetControl()))
        grid->SetTableDef(m_table, gridObj->m_viewName);
    }
    Moved("EndRecord");
  } else if (m_design.m_editMode == CWndDesignData::kEditEditing) {
    m_design.m_editMode = CWndDesignData::kEditBrowse;
    m_design.m_triggerLock = m_hasTriggers;
    Reload();
  }
  return TRUE;
}

// PRINTCURINDEXREPORT and PRINTQUERY: the report of that name, through the hooks the
// reports side installs.
BOOL PrintCommand(CWndDesignData& design, COTableDef* table, const CString& keyword, const CString& args) {
  const CString name = GetListItem(args, 1);
  CReporterDataBase* report = table->FindReport(name);
  if (!report) {
    AfxMessageBox(FormatResString(IDS_NO_REPORT, name));
    return keyword == "PRINTQUERY" ? TRUE : FALSE;
  }
  const CWndReportHooks& hooks = WndReportHooks();
  if (keyword == "PRINTCURINDEXREPORT") {
    if (hooks.printRecord)
      hooks.printRecord(table, report, design.m_record, design.m_filesFolder);
    else
      AfxMessageBox(IDS_REPORTS_NOT_AVAILABLE);
    return TRUE;
  }
  std::vector<int> rows;
  int focus = 0;
  if (CWndDefGrid* gridObj = design.FindResultGrid()) {
    if (auto* grid = dynamic_cast<CWndGridControl*>(gridObj->GetControl())) {
      rows = grid->GetRowRecordIndexes();
      if (grid->GetFocusRecord() >= 0) focus = grid->GetFocusRecord();
    }
  }
  if (hooks.previewRows)
    hooks.previewRows(table, report, design.m_filesFolder, rows, focus);
  else
    AfxMessageBox(IDS_REPORTS_NOT_AVAILABLE);
  return TRUE;
}

}  // namespace

BOOL CWndButton::ExecuteCommand() {
  CWndDesignData* design = GetOwner();
  return design ? RunAutoCommand(*design, m_command) : FALSE;
}

BOOL RunAutoCommand(CWndDesignData& window, const CString& command) {
  CString name;
  CString args;
  // An empty command parses with TRUE, so the name is tested as well to make it fail.
  if (!ParseAutoCommand(command, name, args) || name.IsEmpty()) return FALSE;
  name = CanonicalAutoCommandName(name);
  CWndDesignData* design = &window;
  CWndRunHost* host = design->m_host;
  // This command and OPENTABLE need only the host, so they come before the table is asked for and
  // work in an unbound window.
  if (name == "GOTOWND") {
    if (host) host->OpenWindow(GetListItem(args, 1));
    return TRUE;
  }
  if (name == "OPENTABLE") {
    // The name must be stored first, since the host call takes no argument.
    OpenTableName() = GetListItem(args, 1);
    if (host) host->OpenTableLater();
    return TRUE;
  }
  COTableDef* table = design->GetTable();
  if (!table) return FALSE;
  if (name == "PRINTCURINDEXREPORT" || name == "PRINTQUERY") return PrintCommand(*design, table, name, args);
  return CCommandRun(*design, table, host, name).Run();
}

void CWndButton::ExchangeData(CWndDataExchange& dx, UINT /*id*/, COTableDef* table) {
  CWndRunControl* control = GetControl();
  if (dx.m_bSaveAndValidate || !control) return;
  CWndDesignData* design = GetOwner();
  if (!design) return;
  CString name;
  CString args;
  // A malformed command was reported when the window was made; reloads stay quiet.
  {
    // The sink takes the parser's messages while scope lives, so a bad command shows no box on
    // each reload.
    CRecordingUiSink quiet;
    CScopedUiSink scope(&quiet);
    if (!ParseAutoCommand(m_command, name, args)) return;
  }
  if (name.IsEmpty()) return;
  name = CanonicalAutoCommandName(name);
  const int record = design->m_record;
  BOOL enabled = TRUE;
  if (record <= 0 && (name == "HEADRECORD" || name == "FIRST" || name == "PREVRECORD" || name == "PREV"))
    enabled = FALSE;
  if (record > 0 && table && record >= table->GetRowCount(TRUE) - 1 &&
      (name == "NEXTRECORD" || name == "NEXT" || name == "ENDRECORD" || name == "LAST"))
    enabled = FALSE;
  const int mode = design->m_editMode;
  if (name == "EDITCANCEL" && mode == CWndDesignData::kEditBrowse) enabled = FALSE;
  if (name == "SAVE" && mode == CWndDesignData::kEditBrowse && table && HasTriggers(table)) enabled = FALSE;
  if (name == "EDIT" && mode == CWndDesignData::kEditBrowse) enabled = TRUE;
  // Comes last because it overrides every rule above: while a record is being added or edited,
  // only SAVE and EDITCANCEL stay on.
  if (mode == CWndDesignData::kEditNewRecord || mode == CWndDesignData::kEditEditing)
    enabled = name == "SAVE" || name == "EDITCANCEL" ? TRUE : FALSE;
  control->Enable(enabled);
}
