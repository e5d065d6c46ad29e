/*
 * Runs a designed window over a table record, as a modal dialog or as a scrolled view. Both hosts
 * open a design in the same order: PrepareTable settles the record, ShowDesign builds the controls
 * on the surface, UpdateData(FALSE) loads them. Moves by command go back through UpdateData(TRUE)
 * first, and a refused save stops them. After a successful load or save the controls' state is
 * kept as a snapshot, which MayLeaveInput compares with the present state. The design is borrowed,
 * and its m_host tells which host its live controls belong to.
 */
#include "forms/runtime/wnd_run_dlg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>

#include "forms/model/auto_command.h"
#include "forms/model/run_exchange.h"
#include "forms/model/system_look.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "forms/runtime/run_controls.h"
#include "forms/runtime/run_surface.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {
constexpr UINT IDS_NO_RIGHT = 34145;
constexpr UINT IDS_NO_TABLE_FROM_DIALOG = 34212;
constexpr UINT IDS_NO_NAVIGATION_WINDOW = 34210;
constexpr UINT IDS_NO_USER_NAVIGATION_WINDOW = 34220;
constexpr UINT IDS_WINDOW_NOT_FOUND = 34338;
constexpr UINT IDS_NO_ADD_RIGHT = 34075;
constexpr UINT IDS_NO_DELETE_RIGHT = 33867;
constexpr UINT IDS_CONFIRM_DELETE = 34274;
constexpr UINT IDS_ASK_TO_SAVE = 61699;  // 是否保存对“%s”的修改？

CWndDesignData* AsDesign(CWndDesignDataBase* base) { return dynamic_cast<CWndDesignData*>(base); }

WndQueryDialog& QueryDialog() {
  static WndQueryDialog dialog;
  return dialog;
}
}  // namespace

void SetWndQueryDialog(WndQueryDialog dialog) { QueryDialog() = std::move(dialog); }

// ---- CWndHostCore --------------------------------------------------------------------

BOOL CWndHostCore::UpdateData(BOOL save) {
  if (!m_design || !RunDataExchange(*m_design, save)) return FALSE;
  NoteRecordShown();
  return TRUE;
}

namespace {
// The texts of the live controls of `design`'s objects, tab pages' objects included.
void CollectInput(CWndDesignData& design, std::vector<CString>& into) {
  for (int i = 0; i < design.GetObjectCount(); ++i) {
    CWndObj* obj = design.GetItem(i);
    if (auto* tab = DynamicDowncast<CWndTabCtrl>(obj)) {
      for (int page = 0; page < tab->GetPageCount(); ++page) {
        if (CWndDesignData* shown = tab->GetPage(page)) CollectInput(*shown, into);
      }
      continue;
    }
    const CWndRunControl* control = obj->GetControl();
    if (!control) continue;
    // One entry per live control, in object order, so two collections compare position by
    // position. A checked control without date or picture and with the text abc gives "1|0||abc";
    // %.17g keeps different doubles from giving the same text.
    into.push_back(FormatString("%d|%.17g|", control->GetCheck(), control->GetDate()) +
                   control->GetPictureName() + "|" + control->GetText());
  }
}
}  // namespace

std::vector<CString> CWndHostCore::ShownInput() const {
  std::vector<CString> input;
  if (m_design) CollectInput(*m_design, input);
  return input;
}

void CWndHostCore::NoteRecordShown() {
  m_recordShown = ShownInput();
  QPointer<CWndRunSurface> surface(m_surface);
  // The surface is the context object, so Qt drops the queued call if the surface is destroyed
  // first. The design is captured for comparison alone: a host that has moved to another design
  // meanwhile skips this late snapshot.
  QMetaObject::invokeMethod(
      m_surface,
      [this, surface, design = m_design] {
        if (surface && m_design == design) m_recordShown = ShownInput();
      },
      Qt::QueuedConnection);
}

// Compares the controls with the snapshot m_recordShown. The early exits are the cases where the
// input could not be saved: no table, a query window, a table the user may not modify, or a record
// out of range. With 5 rows, records 0 to 4 pass while -1 and 5 do not.
BOOL CWndHostCore::HasUnsavedInput() const {
  COTableDef* table = m_design ? m_design->GetTable() : nullptr;
  if (!table || m_design->m_kind == CWndDesignData::kQueryWindow) return FALSE;
  const int record = m_design->m_record;
  if (record < 0 || record >= table->GetRowCount(TRUE) || !table->CanModify(CString())) return FALSE;
  // Controls made or destroyed since (another host showed the design meanwhile) hold
  // nothing typed against this record.
  const std::vector<CString> now = ShownInput();
  if (now.empty() || now.size() != m_recordShown.size()) return FALSE;
  return now != m_recordShown ? TRUE : FALSE;
}

BOOL CWndHostCore::MayLeaveInput() {
  if (!HasUnsavedInput()) return TRUE;
  CString name = m_design->GetName();
  if (name.IsEmpty()) name = m_design->GetTable()->GetName();
  const CString text = FormatString(LoadResString(IDS_ASK_TO_SAVE).GetString(), name.GetString());
  switch (AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDNO:
      // Given up: the next road out does not ask again.
      m_recordShown = ShownInput();
      return TRUE;
    case IDYES:
      // Saved as the window's Save() saves: triggers fire, a refusal keeps the window.
      RunAutoCommand(*m_design, "Save()");
      // The outcome is read from the controls, not from the command: a refused save leaves the old
      // snapshot, so they still differ.
      return HasUnsavedInput() ? FALSE : TRUE;
    default: return FALSE;
  }
}

void CWndHostCore::DesignGoing(const CWndDesignData* design) {
  if (m_design == design) m_design = nullptr;
}

void CWndHostCore::DatabaseGoing(const CODatabase* database) {
  if (UsesDatabase(database)) ReleaseDesign();
}

bool CWndHostCore::UsesDatabase(const CODatabase* database) const {
  // Without this test a host that has no database would match a null argument, as the two pointers
  // are equal.
  if (database == nullptr) return false;
  const COTableDef* table = m_design ? m_design->GetTable() : nullptr;
  return m_database == database || (table != nullptr && table->GetDatabase() == database);
}

void CWndHostCore::ReleaseDesign() {
  if (m_design) {
    // Another host may show the design by now, with controls of its own.
    if (m_design->m_host == this) {
      // The controls go while m_host still points here; the link is cut afterwards so the design
      // keeps no pointer to a host that may be deleted.
      m_design->DestroyControls();
      m_design->m_host = nullptr;
    }
  }
  m_design = nullptr;
  m_database = nullptr;
}

void CWndHostCore::RecordMoved(const CString& move) { SyncResultGrid(move); }

int CWndHostCore::RunQueryDialog(COTableDef* table) {
  if (!QueryDialog() || !table) return -1;
  return QueryDialog()(m_surface ? m_surface->window() : nullptr, table);
}

void CWndHostCore::SyncResultGrid(const CString& move) {
  CWndDefGrid* gridObj = m_design ? m_design->FindResultGrid() : nullptr;
  auto* grid = gridObj ? dynamic_cast<CWndGridControl*>(gridObj->GetControl()) : nullptr;
  if (grid) grid->SyncFocus(move);
}

void CWndHostCore::OnRecordFocus(int record) {
  if (!m_design) return;
  COTableDef* table = m_design->GetTable();
  // Record -1 passes and stands for no record, while -2 or a number equal to the row count is
  // dropped. The record already current is dropped too, so a grid repeating it causes no reload
  // over typed input.
  if (!table || record >= table->GetRowCount(TRUE) || record == m_design->m_record || record < -1 ||
      m_design->m_editMode != CWndDesignData::kEditBrowse)
    return;
  m_design->m_record = record;
  UpdateData(FALSE);
}

void CWndHostCore::OnCommand(UINT id) {
  if (m_design) m_design->RouteCmdMsg(id);
}

// Taking m_host marks the controls as this host's, which ReleaseDesign checks later. The design's
// files folder must be assigned beforehand, since SetPicture gets it here. No record is loaded;
// callers follow with UpdateData(FALSE).
void CWndHostCore::ShowDesign(CWndDesignData* design, int inView, BOOL visible) {
  m_design = design;
  design->m_host = this;
  design->m_inView = inView;
  CWndQtFactory factory(m_surface, [this](UINT id) { OnCommand(id); });
  design->CreateControls(factory, visible);
  m_surface->resize(design->m_width, design->m_height);
  m_surface->SetPicture(design->m_picture, design->m_filesFolder, design->m_pictureMode);
}

void CWndHostCore::PrepareTable(bool firstVisible) {
  COTableDef* table = m_design->GetTable();
  int& record = m_design->m_record;
  if (!table) {
    if (record < 0) record = 0;
    return;
  }
  // The filter comes first because the tests below ask which rows it hides. If the window stood on
  // record 7 and that is now hidden, it goes to the first visible row; a visible record is kept
  // unless firstVisible is set.
  table->ApplyUserFilter();
  if (firstVisible || (record >= 0 && (table->IsRowFiltered(record) || table->IsRowBarred(record))))
    record = table->GetFirstVisibleRow();
  CODatabase* db = table->GetDatabase();
  m_design->m_triggerLock = db && db->HasTrigger(table->GetName()) ? TRUE : FALSE;
  // An empty table has no record to stand on: a save there would append rows. Nor has
  // one whose every row the row-rights formula hides.
  const int count = table->GetRowCount(TRUE);
  if (record < 0 || record >= count) record = table->GetFirstVisibleRow();
}

// Tries the named table if the database has it, otherwise the shown design's table, and then the
// whole database. An unknown table name thus falls back to the shown table, while a known table
// without such a window goes straight to the wide search. Nothing is bound here, so on nullptr the
// caller can keep its present window.
CWndDesignData* CWndHostCore::FindWindowDesign(const CString& name, const CString& tableName) const {
  CWndDesignData* found = nullptr;
  COTableDef* shown = m_design ? m_design->GetTable() : nullptr;
  if (!tableName.IsEmpty() && m_database && m_database->HasTable(tableName)) {
    if (COTableDef* table = m_database->FindTable(tableName))
      found = AsDesign(table->FindInputWindow(name, FALSE));
  } else if (shown) {
    found = AsDesign(shown->FindInputWindow(name, FALSE));
  }
  if (!found && m_database) found = AsDesign(m_database->FindAnyInputWindow(name, FALSE));
  if (!found) {
    AfxMessageBox(FormatResString(IDS_WINDOW_NOT_FOUND, name));
    return nullptr;
  }
  if (found->GetTable() && !found->GetTable()->CanView(CString())) {
    AfxMessageBox(IDS_NO_RIGHT);
    return nullptr;
  }
  return found;
}

// ---- CWndRunDlg ----------------------------------------------------------------------

CWndRunDlg::CWndRunDlg(QWidget* parent) : CDialog(kDialogId, parent) {
  m_surface = MakeQtChild<CWndRunSurface>(this);
  m_surface->m_onRecordFocus = [this](int record) { OnRecordFocus(record); };
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

// The base version is named because the override would also try to end the modal loop of a dialog
// being destroyed.
CWndRunDlg::~CWndRunDlg() { CWndHostCore::ReleaseDesign(); }

void CWndRunDlg::ReleaseDesign() {
  CWndHostCore::ReleaseDesign();
  if (isVisible()) EndDialog(IDCANCEL);
}

int CWndRunDlg::DoModal() {
  const int result = CDialog::DoModal();
  // ReleaseDesign may have cleared m_design during the loop. Otherwise the design stays bound to
  // this dialog after its controls are gone.
  if (m_design) m_design->DestroyControls();
  return result;
}

BOOL CWndRunDlg::OnInitDialog() {
  if (!m_design) return TRUE;
  m_design->m_inView = 0;
  PrepareTable(false);
  ShowDesign(m_design, 0, TRUE);
  setWindowTitle(ToQString(m_design->GetName()));
  TakeDesignSize();
  UpdateData(FALSE);
  m_picturePath = m_design->m_picture;
  return TRUE;
}

// A design 400 high under a caption of 25 gives a height of 375. The floor of 1 covers a design no
// taller than the caption.
void CWndRunDlg::TakeDesignSize() {
  // The design's size is the window's outer size; its caption is the frame's.
  resize(m_design->m_width, std::max(1, m_design->m_height - GetWndSystemLook().captionHeight));
}

void CWndRunDlg::OpenWindowByName(const CString& name) {
  if (!m_design) return;
  // Looked up before the shown design is taken down, so a name that is not found leaves the dialog
  // as it was.
  CWndDesignData* found = FindWindowDesign(name, CString());
  if (!found) return;
  m_design->DestroyControls();
  m_design->m_host = nullptr;
  m_design = found;
  PrepareTable(true);
  m_surface->SetPicture(CString(), CString(), 0);
  ShowDesign(found, 0, TRUE);
  setWindowTitle(ToQString(found->GetName()));
  TakeDesignSize();
  UpdateData(FALSE);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desk = screen->geometry();
    move(desk.center().x() - width() / 2, desk.center().y() - height() / 2);
  }
  m_picturePath = found->m_picture;
}

void CWndRunDlg::OpenTableLater() {
  QMetaObject::invokeMethod(
      this, [] { AfxMessageBox(IDS_NO_TABLE_FROM_DIALOG); }, Qt::QueuedConnection);
}

void CWndRunDlg::OnOK() { focusNextChild(); }

void CWndRunDlg::OnCancel() {
  if (!MayLeaveInput()) return;
  // The design outlives the dialog, and OnRecordFocus ignores grids outside browse mode, so an
  // edit under way must not carry over to the next showing.
  if (m_design) m_design->m_editMode = CWndDesignData::kEditBrowse;
  EndDialog(IDCANCEL);
}

void CWndRunDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    OnOK();
    return;
  }
  CDialog::keyPressEvent(event);
}

void CWndRunDlg::resizeEvent(QResizeEvent* event) {
  CDialog::resizeEvent(event);
  m_surface->setGeometry(rect());
}

// ---- CInputView ----------------------------------------------------------------------

CInputView::CInputView(QWidget* parent) : QScrollArea(parent) {
  m_surface = MakeQtChild<CWndRunSurface>();
  m_surface->m_onRecordFocus = [this](int record) { OnRecordFocus(record); };
  setWidget(m_surface);
  setWidgetResizable(false);
  // A design narrower than the view is centred; a wider one starts at the left edge.
  setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  for (UINT id :
       {ID_FIRST_ROW, ID_PREV_ROW, ID_NEXT_ROW, ID_LAST_ROW, ID_ADD_ROW, ID_DELETE_ROW, ID_RELOAD}) {
    // The mapping outlasts the design: after ReleaseDesign a command still arrives here, and
    // IsRecordCommandEnabled refuses it for want of a design.
    MapCommand(id, [this, id] { RunRecordCommand(id); });
    MapUpdate(id, [this, id](CCmdUI* ui) { ui->Enable(IsRecordCommandEnabled(id)); });
  }
}

CInputView::~CInputView() { ReleaseDesign(); }

void CInputView::ReleaseDesign() {
  CWndHostCore::ReleaseDesign();
  SetDocument(nullptr);
  // They reach the document.
  m_goBack = nullptr;
  m_openTable = nullptr;
  m_setModified = nullptr;
  m_addHistory = nullptr;
}

void CInputView::OnInitialUpdate() {
  // A design set beforehand wins. Otherwise an administrator gets the first navigation window and
  // another user the one recorded under his name; with none found, the view stays empty.
  if (!m_design && m_database) {
    if (!m_database->GetNavigationWindow(0)) {
      AfxMessageBox(IDS_NO_NAVIGATION_WINDOW);
    } else if (m_database->IsCurrentUserAdministrator()) {
      m_design = AsDesign(m_database->GetNavigationWindow(0));
    } else {
      m_design = AsDesign(m_database->FindNavigationWindow(m_database->m_currentUserNavigationWindow));
      if (!m_design) AfxMessageBox(IDS_NO_USER_NAVIGATION_WINDOW);
    }
  }
  if (!m_design) return;
  m_tableLocked = 0;
  m_design->m_inView = 1;
  if (!m_filesFolder.IsEmpty()) m_design->m_filesFolder = m_filesFolder;
  PrepareTable(false);
  // Read after PrepareTable, which works the lock out from the triggers on the design's table.
  m_tableLocked = m_design->m_triggerLock;
  ShowDesign(m_design, 1, TRUE);
  if (!m_showControls) m_surface->SetPicture(CString(), CString(), 0);
  setWindowTitle(ToQString(m_design->GetName()));
  UpdateData(FALSE);
}

BOOL CInputView::OpenInputWindow(const CString& windowName, const CString& tableName, BOOL addHistory) {
  CString entry;
  if (m_design) {
    // Built before the old design is replaced: window Order over table Orders gives
    // "Input:Order|Orders", and without a table just "Input:Order".
    entry = "Input:" + m_design->GetName();
    if (m_design->GetTable()) entry += "|" + m_design->GetTable()->GetName();
  }
  CWndDesignData* found = FindWindowDesign(windowName, tableName);
  // The lookup goes first, so a window that cannot be opened raises no question about unsaved
  // input. The history entry waits for both, so a refused switch leaves none.
  if (!found || !MayLeaveInput()) return FALSE;
  if (addHistory && !entry.IsEmpty() && m_addHistory) m_addHistory(entry);
  m_tableLocked = 0;
  if (m_design) {
    m_design->DestroyControls();
    m_design->m_host = nullptr;
  }
  m_design = found;
  if (!m_filesFolder.IsEmpty()) found->m_filesFolder = m_filesFolder;
  if (COTableDef* table = found->GetTable()) table->LoadRows();
  PrepareTable(true);
  m_tableLocked = found->m_triggerLock;
  ShowDesign(found, 1, TRUE);
  setWindowTitle(ToQString(found->GetName()));
  UpdateData(FALSE);
  return TRUE;
}

void CInputView::LayOut() {
  if (!m_design) return;
  // The controls are made visible whatever the mode (a design's hidden ones stay so),
  // and the view centres them itself: the picture and the title are what is left.
  m_showControls = 1;
  m_surface->SetPicture(m_design->m_picture, m_design->m_filesFolder, m_design->m_pictureMode);
  setWindowTitle(ToQString(m_design->GetName()));
  update();
}

void CInputView::OpenWindow(const CString& name) {
  if (name == "Back") {
    if (m_goBack) m_goBack();
    return;
  }
  CString target = name;
  if (target.IsEmpty() && m_database) {
    CWndDesignDataBase* first = m_database->GetNavigationWindow(0);
    target = m_database->IsCurrentUserAdministrator() && first ? first->GetName()
                                                               : m_database->m_currentUserNavigationWindow;
  }
  OpenInputWindow(target, CString(), TRUE);
}

void CInputView::OpenTableLater() {
  // Name and callback are read when the queued call runs, not when it is posted. ReleaseDesign may
  // have cleared m_openTable in between, hence the test inside.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!OpenTableName().IsEmpty() && m_openTable) m_openTable(OpenTableName());
      },
      Qt::QueuedConnection);
}

void CInputView::RecordSaved() {
  if (m_setModified) m_setModified();
}

BOOL CInputView::IsRecordCommandEnabled(UINT id) {
  COTableDef* table = m_design ? m_design->GetTable() : nullptr;
  if (!table) return FALSE;
  if (id == ID_RELOAD) return TRUE;
  if (m_tableLocked) return FALSE;
  const int record = m_design->m_record;
  const int count = table->GetRowCount(TRUE);
  // Rows the row-rights formula hides are passed over, as the window's own buttons do.
  switch (id) {
    case ID_FIRST_ROW:
    case ID_PREV_ROW: {
      // On record 3 with row 2 visible this gives 2 and enables both commands. An answer of -1, or
      // the current record itself, disables them.
      const int previous = table->GetPrevVisibleRow(record);
      return previous >= 0 && previous < record;
    }
    case ID_NEXT_ROW:
    case ID_LAST_ROW: return table->GetNextVisibleRow(record) > record;
    case ID_ADD_ROW: return TRUE;
    case ID_DELETE_ROW: return record >= 0 && record <= count - 1;
    default: return FALSE;
  }
}

void CInputView::RunRecordCommand(UINT id) {
  if (!IsRecordCommandEnabled(id)) return;
  COTableDef* table = m_design->GetTable();
  int& record = m_design->m_record;
  // The record is set before the load because the controls are filled from the design's current
  // record; the result grid follows last.
  auto go = [&](int to, const char* move) {
    record = to;
    UpdateData(FALSE);
    RecordMoved(move);
  };
  switch (id) {
    case ID_FIRST_ROW:
      if (UpdateData(TRUE)) go(table->GetFirstVisibleRow(), "HeadRecord");
      break;
    case ID_PREV_ROW:
      if (UpdateData(TRUE)) go(table->GetPrevVisibleRow(record), "PrevRecord");
      break;
    case ID_NEXT_ROW:
      // With no current record there is nothing to save, so the move goes ahead at once.
      if (record < 0 || UpdateData(TRUE)) go(table->GetNextVisibleRow(record), "NextRecord");
      break;
    case ID_LAST_ROW:
      if (record < 0 || UpdateData(TRUE)) go(table->GetLastVisibleRow(), "EndRecord");
      break;
    case ID_ADD_ROW:
      if (!table->CanModify(CString())) {
        AfxMessageBox(IDS_NO_ADD_RIGHT);
        break;
      }
      // The current record is saved before the table grows, so a refused save adds no row.
      if (record >= 0 && !UpdateData(TRUE)) break;
      if (!table->AppendRow(-1)) break;
      // The new row is the last: growing from 5 to 6 rows puts the window on record 5.
      m_design->StandOnAddedRow(table->GetRowCount(TRUE) - 1);
      UpdateData(FALSE);
      RecordMoved("NewRecord");
      break;
    case ID_DELETE_ROW:
      if (!table->CanDeleteRows(CString())) {
        AfxMessageBox(IDS_NO_DELETE_RIGHT);
        break;
      }
      if (AfxMessageBox(IDS_CONFIRM_DELETE, MB_YESNO) != IDYES) break;
      {
        // Copied because record is a reference that go() overwrites. Input typed in the row is not
        // saved, as it goes with the row. After deleting row 4 the search starts past 3 and finds
        // 4, the former row 5, if that is visible.
        const int deleted = record;
        table->DeleteRowRange(deleted, deleted);
        // The first row from the deleted one on that the user may see, else the last.
        go(table->GetNextVisibleRow(deleted - 1), "DeleteRecord");
      }
      break;
    case ID_RELOAD:
      if (record >= 0) table->LoadRowFromRecordset(record);
      UpdateData(FALSE);
      RecordMoved("InsertRecord");
      break;
    default: break;
  }
}

void CInputView::keyPressEvent(QKeyEvent* event) {
  // Enter is ignored in the view: it neither saves nor moves.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QScrollArea::keyPressEvent(event);
}
