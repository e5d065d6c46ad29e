#include "grid/database_grid_ctrl.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <optional>

#include "grid/data_cell.h"
#include "grid/grid_dialogs.h"
#include "grid/grid_ids.h"
#include "grid/grid_menus.h"
#include "model/database.h"
#include "model/desktop_services.h"
#include "model/field.h"
#include "model/related_rows.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/data_strings.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/file_into_folder.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/shared_ids.h"
#include "platform/ui/win_app.h"

namespace {

constexpr UINT IDS_SAVE_FIRST = 34298;        // "请先保存文件！"
constexpr UINT IDS_NO_MODIFY = 34355;         // "你无权修改数据！"
constexpr UINT IDS_NO_FILE_RIGHT = 34299;     // "你无权插入外部文件。"
constexpr UINT IDS_ALL_FILES = 34300;         // "所有文件(*.*)|*.*||"
constexpr UINT IDS_MENU_PICTURE = 33970;  // "插入图片..."
constexpr UINT IDS_MENU_FILE = 33971;     // "插入文件..."
constexpr UINT IDS_MENU_OPEN = 33972;     // "打开文件..."
constexpr UINT IDS_MENU_MAIL = 33973;     // "发送邮件..."
constexpr UINT IDS_MENU_WEB = 33974;      // "打开网页..."
constexpr UINT IDS_MENU_MEMO = 33975;     // "备注编辑框..."
constexpr UINT IDS_MENU_JUMPS = 33976;    // "关联跳转"

bool Contains(const CString& text, const char* part) { return text.Find(part) >= 0; }

// Whether a path names an existing regular file (never a device or a FIFO).
bool RegularFileExists(const CString& path) {
  const QFileInfo info(ToQString(path));
  return info.exists() && info.isFile();
}

}  // namespace

CODatabaseGridCtrl::CODatabaseGridCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent)
    : CGridCtrl(rows, cols, fixedRows, fixedCols, parent) {
  m_UndoManager.SetOwnerGrid(this);
  SetDefaultCellType(RUNTIME_CLASS(CDataCell));
  MapCommand(ID_EDIT_UNDO, [this] { Undo(); });
  MapCommand(ID_EDIT_REDO, [this] { Redo(); });
  MapUpdate(ID_EDIT_UNDO, [this](CCmdUI* ui) { ui->Enable(m_UndoManager.CanUndo()); });
  MapUpdate(ID_EDIT_REDO, [this](CCmdUI* ui) { ui->Enable(m_UndoManager.CanRedo()); });
  MapCommand(ID_FILL_GRID_DATA, [this] { RefreshGrid(); });
  MapCommand(ID_EDIT_MEMO, [this] { EditMemo(); });
  MapUpdate(ID_EDIT_MEMO, [](CCmdUI*) {});  // stays enabled
  MapCommand(ID_OPEN_CELL_LINK, [this] { OpenCellLink(); });
  // The cell menu's relation jumps are the view's: the grid passes them up, once (a
  // parent that routes the command back to the grid finds the forwarding under way).
  MapCommandRange(ID_RELATION_JUMP_FIRST, ID_RELATION_JUMP_LAST, [this](UINT id) {
    if (m_bForwardingJump) return;
    m_bForwardingJump = TRUE;
    SendCommandToParent(id);
    m_bForwardingJump = FALSE;
  });
  MapCommand(ID_INSERT_FILE, [this] {
    if (const COField* field = GetFocusField(); field && field->GetType() == kFieldInternalFile) {
      RunInternalFileCommand(ID_INSERT_FILE);
      return;
    }
    COTableDef* table = GetTableDef();
    if (!table || !table->GetDatabase()) return;
    if (!table->CanModify(CurrentUser())) {
      AfxMessageBox(IDS_NO_FILE_RIGHT);
      return;
    }
    if (GetFocusRecordIndex() < 0) return;
    if (const COField* field = GetFocusField(); field && field->GetType() == kFieldExternalFile)
      InsertExternalFile(LoadResString(IDS_ALL_FILES));
  });
  MapUpdate(ID_INSERT_FILE, [this](CCmdUI* ui) {
    const COField* field = GetFocusField();
    ui->Enable(GetTableDef() && IsValidRange(GetSelectedCellRange()) && field &&
               (field->GetType() == kFieldExternalFile || field->GetType() == kFieldInternalFile));
  });
  for (UINT id : {ID_EDIT_FILE, ID_FILE_GET_LATEST, ID_FILE_CHECK_OUT, ID_FILE_CHECK_IN,
                  ID_FILE_UNDO_CHECK_OUT, ID_FILE_HISTORY, ID_FILE_DELETE, ID_FILE_RENAME})
    MapCommand(id, [this, id] { RunInternalFileCommand(id); });
  MapCommand(ID_INSERT_PICTURE, [this] { InsertExternalFile(LoadResString(IDS_PICTURE_FILTER)); });
  MapUpdate(ID_INSERT_PICTURE, [this](CCmdUI* ui) {
    const COField* field = GetFocusField();
    ui->Enable(GetTableDef() && IsValidRange(GetSelectedCellRange()) && field && field->GetType() == kFieldPicture);
  });
  MapCommand(ID_TABLE_RIGHTS, [this] {
    EditTableRights(GetTableDef());
    NotifyDocumentModified();
  });
  // Every grid follows its table where all windows pass: whichever window changed it.
  AddIdleUpdate(this, [this] { FollowTable(); });
}

CODatabaseGridCtrl::~CODatabaseGridCtrl() = default;

// ---- Binding ---------------------------------------------------------------------------

COTableDef* CODatabaseGridCtrl::FindBoundTableDef() const {
  CODatabase* database = m_pTableDef ? m_pTableDef->GetDatabase() : nullptr;
  return database ? database->FindTable(m_strTableName) : nullptr;
}

void CODatabaseGridCtrl::SetTableDef(COTableDef* table, short refreshMode, const CString& viewName) {
  (void)refreshMode, (void)viewName;
  // A sub-table the user may not see binds as none, whichever window asked.
  if (table && !table->MayViewContents()) table = nullptr;
  ForgetLetGo();
  m_bCalcPaused = FALSE;
  setFocus(Qt::OtherFocusReason);
  if (table == m_pTableDef) return;
  // The preview shows the table the grid showed.
  DropPreview();
  m_UndoManager.ClearUndo();
  m_UndoManager.ClearRedo();
  InvalidateValueIndexes();
  m_pTableDef = table;
  if (table) {
    m_bCalcPaused = table->m_pauseCalculation;
    m_strTableName = table->GetTableName();
  }
  RefreshGrid();
  NoteTableShown();
  SetFocusCell(CCellID(1, 1));
  SetSelectedRange(1, 1, 1, 1);
  if (table && table->GetDatabase()) SetEditable(table->CanModify(CurrentUser()));
}

void CODatabaseGridCtrl::LetGoOfTable() {
  DropPreview();
  m_blockRows.reset();  // judged while the table is still whole
  m_pTableDef = nullptr;
  m_UndoManager.ClearUndo();
  m_UndoManager.ClearRedo();
  InvalidateValueIndexes();
  RefreshGrid();
  viewport()->update();
}

void CODatabaseGridCtrl::TableGoing(COTableDef* table) {
  if (!HoldsTable(table)) return;
  LetGoOfTable();
  m_bLetGo = TRUE;
}

void CODatabaseGridCtrl::TableRefilled(COTableDef* table) {
  if (!HoldsTable(table)) return;
  // Edits recorded before were made on the rows the table held then.
  m_UndoManager.ClearUndo();
  m_UndoManager.ClearRedo();
  InvalidateValueIndexes();
  RefreshGrid();
  NoteTableShown();
}

// ---- Following the table ---------------------------------------------------------------

std::uint64_t TableRowsStamp(COTableDef* table) {
  if (table == nullptr) return 0;
  // Each store's stamps run in a range of their own and only grow: a change of any field
  // moves the sum; a field replaced by another brings another range. A column formula's
  // field is left out, as the results cell formulas store: drawing computes and stores
  // them, which would make every paint a change.
  std::uint64_t stamp = static_cast<std::uint64_t>(table->GetRowCount(FALSE)) * 0x9E3779B97F4A7C15ull;
  const int fields = table->GetFieldCount();
  stamp ^= static_cast<std::uint64_t>(fields) << 48;
  for (int f = 0; f < fields; ++f) {
    const COField* field = table->GetField(f);
    if (field->GetFormula().IsEmpty()) stamp += field->EnteredStamp();
  }
  return stamp;
}

void CODatabaseGridCtrl::NoteTableShown() {
  COTableDef* table = GetTableDef();
  m_shownStamp = TableRowsStamp(table);
  m_shownRows = table != nullptr ? table->GetRowCount(FALSE) : 0;
}

bool CODatabaseGridCtrl::TableChangedSinceShown() const {
  return TableRowsStamp(GetTableDef()) != m_shownStamp;
}

BOOL CODatabaseGridCtrl::FollowTable() {
  COTableDef* table = GetTableDef();
  if (table == nullptr || !TableChangedSinceShown()) return FALSE;
  // A cell's handler on the stack keeps using its cell; an open in-place edit its text.
  if (CellsHeld()) return FALSE;
  const CCellID focus = GetFocusCell();
  if (IsValid(focus) && IsCellEditing(focus.row, focus.col)) return FALSE;
  const bool rowsChanged = table->GetRowCount(FALSE) != m_shownRows;
  if (rowsChanged) {
    // A saved edit names its record by index: after rows came or went it may name another.
    m_UndoManager.ClearUndo();
    m_UndoManager.ClearRedo();
  }
  ShowTableChange(rowsChanged);
  NoteTableShown();
  return TRUE;
}

void CODatabaseGridCtrl::ShowTableChange(bool /*rowsChanged*/) { RefreshGrid(); }

CString CODatabaseGridCtrl::CurrentUser() const {
  CODatabase* database = m_pTableDef ? m_pTableDef->GetDatabase() : nullptr;
  return database ? database->m_currentUser : CString();
}

// ---- Fields and records ----------------------------------------------------------------

COField* CODatabaseGridCtrl::GetCellField(int row, int col) const {
  const auto* cell = DynamicDowncast<CDataCell>(IsValid(row, col) ? GetCell(row, col) : nullptr);
  return cell ? cell->GetField() : nullptr;
}

CString CODatabaseGridCtrl::GetCellFieldName(int row, int col) const {
  const auto* cell = DynamicDowncast<CDataCell>(IsValid(row, col) ? GetCell(row, col) : nullptr);
  return cell ? cell->GetFieldName() : CString();
}

COField* CODatabaseGridCtrl::GetFocusField() const {
  return IsValid(m_idCurrentCell) ? GetCellField(m_idCurrentCell.row, m_idCurrentCell.col) : nullptr;
}

int CODatabaseGridCtrl::GetFocusRecordIndex() const {
  if (!IsValid(m_idCurrentCell)) return -1;
  const CGridCellBase* cell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col);
  return cell ? cell->GetRecordIndex() : -1;
}

void CODatabaseGridCtrl::GetRowRecordIndexes(std::vector<int>& out) const {
  if (!m_pTableDef) return;
  const auto rows = static_cast<unsigned>(m_pTableDef->GetRowCount(FALSE));
  for (int row = m_nFixedRows; row < m_nRows; ++row) {
    const int index = GetRowRecordIndex(row);
    if (static_cast<unsigned>(index) < rows) out.push_back(index);
  }
}

void CODatabaseGridCtrl::SetFilesFolder(const CString& path) { m_strFilesFolder = path; }

void CODatabaseGridCtrl::NotifyDocumentModified() {
  if (CCmdTarget* main = AfxGetMainWnd()) main->PostCommand(ID_SET_MODIFIED);
}

void CODatabaseGridCtrl::EditTableRights(COTableDef* table) {
  if (!table || !table->GetDatabase()) return;
  if (!table->CanDesign(CurrentUser())) {
    AfxMessageBox(IDS_NO_RIGHT);
    return;
  }
  if (GridDialogs().EditTableRights(this, table)) table->SaveTableDef();
}

// ---- Writing cells and the value index -------------------------------------------------

namespace {

// A value that moves with every change entered into the field's cells, whoever makes it:
// this grid, another window, a command or a record read again (the results cell formulas
// store as they are drawn do not move it). An index kept at one value is out of date at
// any other.
std::uint64_t CellsStamp(const COField* field) { return field->EnteredStamp(); }

// The key of a cell's value for the uniqueness test: the text of text fields (compared
// byte for byte), the exact number of numeric fields (an empty cell counts as 0).
std::string KeyOf(COField* field, int record) {
  if (IsTextFieldType(field->GetType())) return field->GetCellText(record, 0).str();
  double number = field->GetCellNumber(record, 0);
  if (number == 0) number = 0;  // -0 and 0 are equal
  return std::string(reinterpret_cast<const char*>(&number), sizeof number);
}

std::string KeyOf(const FieldValue& value) {
  if (IsTextFieldType(value.m_type)) return value.m_text.str();
  double number = value.ToDouble();
  if (number == 0) number = 0;
  return std::string(reinterpret_cast<const char*>(&number), sizeof number);
}

}  // namespace

FieldValue FieldValueOfText(FieldType type, const CString& text) {
  FieldValue value;
  value.m_type = type;
  value.m_text = text;
  value.m_null = text.IsEmpty();
  return value;
}

FieldValue FieldValueOfNumber(FieldType type, double number) {
  FieldValue value;
  value.m_type = type;
  const double whole = std::trunc(number);
  switch (type) {
    case kFieldLogical: value.m_logical = whole != 0 ? 1 : 0; break;
    case kFieldByte: value.m_byte = static_cast<BYTE>(whole); break;
    case kFieldInteger: value.m_integer = static_cast<int>(whole); break;
    case kFieldLong: value.m_long = static_cast<LONG>(whole); break;
    case kFieldFloat: value.m_float = static_cast<float>(number); break;
    case kFieldDateTime: value.m_dateSerial = number; break;
    default: value.m_double = number; break;
  }
  return value;
}

CODatabaseGridCtrl::ValueIndex& CODatabaseGridCtrl::IndexOf(COField* field) {
  COTableDef* table = GetTableDef();
  ValueIndex& index = m_valueIndexes[field];
  const int rows = table ? table->GetRowCount(FALSE) : 0;
  const std::uint64_t stamp = CellsStamp(field);
  if (index.stamp != stamp || index.rows != rows || (index.counts.empty() && rows > 0)) {
    index.counts.clear();
    index.counts.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) ++index.counts[KeyOf(field, row)];
    index.stamp = stamp;
    index.rows = rows;
  }
  return index;
}

bool CODatabaseGridCtrl::IsDuplicateValue(COField* field, int record, const FieldValue& value) {
  if (!field || !GetTableDef()) return false;
  ValueIndex& index = IndexOf(field);
  const std::string key = KeyOf(value);
  auto it = index.counts.find(key);
  if (it == index.counts.end()) return false;
  const int own = record >= 0 && record < index.rows && KeyOf(field, record) == key ? 1 : 0;
  return it->second - own > 0;
}

template <class Write>
void CODatabaseGridCtrl::TrackedWrite(COField* field, int record, Write write) {
  COTableDef* table = GetTableDef();
  if (!table || !field) return;
  auto found = m_valueIndexes.find(field);
  const bool tracked = found != m_valueIndexes.end() && found->second.stamp == CellsStamp(field) &&
                       found->second.rows == table->GetRowCount(FALSE) && record >= 0 && record < found->second.rows;
  const std::string before = tracked ? KeyOf(field, record) : std::string();
  write(table);
  // The other fields' indexes keep their stamps: this write changed none of their cells.
  if (!tracked || table->GetRowCount(FALSE) != found->second.rows) return;
  ValueIndex& index = found->second;
  if (--index.counts[before] == 0) index.counts.erase(before);
  ++index.counts[KeyOf(field, record)];
  index.stamp = CellsStamp(field);
}

void CODatabaseGridCtrl::WriteCellText(COField* field, int record, const CString& text) {
  TrackedWrite(field, record, [&](COTableDef* table) { table->SetCellText(field->GetName(), record, text, 1); });
}

void CODatabaseGridCtrl::WriteCellValue(COField* field, int record, FieldValue value) {
  if (value.m_null) {  // as WriteSavedValue: a typed write of a null value would not reach the record
    WriteCellEmpty(field, record);
    return;
  }
  TrackedWrite(field, record, [&](COTableDef* table) { table->SetCellValue(field->GetName(), record, &value, 1); });
}

void CODatabaseGridCtrl::WriteCellEmpty(COField* field, int record) {
  TrackedWrite(field, record, [&](COTableDef* table) { table->SetCellEmpty(field->GetName(), record, 1); });
}

void CODatabaseGridCtrl::OnStoreValue(int field, int record) {
  // The record of the row itself: rows sorted in memory keep their own records.
  COTableDef* table = m_pTableDef;
  if (!table || !table->IsDatabaseBacked()) return;
  if (field < 0 || field >= table->GetFieldCount() || record < 0 || record >= table->GetRowCount(TRUE))
    return;
  const CString name = table->GetFieldName(field);
  FieldValue value;
  table->GetCellValue(name, record, &value, 0);
  const FieldType type = table->GetFieldTypeAt(field);
  if (type == kFieldByte || type == kFieldBinary || type == kFieldInternalFile) return;
  // A write the file refused is told by the table, which reads the cell again: the grid
  // shows what the file holds.
  if (!table->WriteCellToRecord(name, record, value)) viewport()->update();
}

void CODatabaseGridCtrl::OnGridMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GRID_STOREVALUE) {
    OnStoreValue(static_cast<int>(wParam), static_cast<int>(lParam));
    return;
  }
  CGridCtrl::OnGridMessage(message, wParam, lParam);
}

void CODatabaseGridCtrl::WriteBackSaved(const CSavedBlock& cells) {
  COTableDef* table = GetTableDef();
  if (!table) return;
  COField* field = nullptr;
  CString fieldName;
  cells.ForEach([&](const CString& name, int record, const FieldValue& value) {
    if (field == nullptr || name != fieldName) {
      fieldName = name;
      field = table->FindField(name);
    }
    if (!field) return;  // the field went: the table takes nothing
    TrackedWrite(field, record, [&](COTableDef* t) { WriteSavedValue(t, name, record, value); });
  });
}

// ---- The edit road ---------------------------------------------------------------------

CSavedBlock CODatabaseGridCtrl::SnapshotCell(int row, int col) {
  CSavedCells cells;
  SnapshotCell(row, col, cells);
  return cells.Take();
}

void CODatabaseGridCtrl::SnapshotCell(int row, int col, CSavedCells& into) {
  SnapshotCell(DynamicDowncast<CDataCell>(GetCell(row, col)), row, col, into);
}

void CODatabaseGridCtrl::SnapshotCell(const CDataCell* cell, int row, int col, CSavedCells& into) {
  COTableDef* table = GetTableDef();
  if (!table || !cell || !cell->GetField()) return;
  // A cell the user may not write (a read-only column, a barred row) keeps its value
  // through the edit: saving it would make the undo write it back, which is refused.
  auto save = [&](const CDataCell* c, int record) {
    if (!c || !c->GetField() || record < 0) return;
    if (!table->WouldAllowWrite(TableWrite::SetCellValue, c->GetField(), record)) return;
    into.Save(table, c->GetFieldName(), record);
  };
  // A merged block changes together: every field cell of it is saved.
  int masterRow = row, masterCol = col;
  const CGridCellBase* source = GetMergeSource(row, col);
  if (source && source->m_Covered) {
    masterRow = source->m_MasterRow;
    masterCol = source->m_MasterCol;
  }
  const CGridCellBase* master = GetMergeSource(masterRow, masterCol);
  if (source && source->IsMerged() && master) {
    for (int r = masterRow; r <= masterRow + master->m_ExtraRows; ++r) {
      for (int c = masterCol; c <= masterCol + master->m_ExtraCols; ++c) {
        const auto* blockCell = DynamicDowncast<CDataCell>(GetCell(r, c));
        save(blockCell, blockCell ? blockCell->GetRecordIndex() : -1);
      }
    }
  } else {
    save(cell, cell->GetRecordIndex());
  }
}

void CODatabaseGridCtrl::OnEditCell(int row, int col, CPoint point, UINT ch) {
  m_editedRecord = EditedRecord{};
  const auto* data = DynamicDowncast<CDataCell>(GetCell(row, col));
  if (COTableDef* table = GetTableDef(); table && data && data->GetRecordIndex() >= 0) {
    const int tableRow = data->GetRecordIndex();
    m_editedRecord = EditedRecord{table, col, tableRow, table->GetRecordOfRow(tableRow)};
  }
  CGridCtrl::OnEditCell(row, col, point, ch);
}

int CODatabaseGridCtrl::RowOfEditedRecord(int row, int col) {
  const EditedRecord opened = std::exchange(m_editedRecord, EditedRecord{});
  COTableDef* table = GetTableDef();
  // An edit this grid did not see open (a new row, a summary row) keeps its row.
  if (!table || opened.table != table || opened.col != col || opened.tableRow < 0) return row;
  const bool gone =
      opened.tableRow >= table->GetRowCount(TRUE) || table->GetRecordOfRow(opened.tableRow) != opened.record;
  if (!gone && !table->IsRowBarred(opened.tableRow)) {
    auto shows = [&](int r) {
      const auto* data = DynamicDowncast<CDataCell>(GetCell(r, col));
      return data != nullptr && data->GetRecordIndex() == opened.tableRow;
    };
    if (shows(row)) return row;
    for (int r = GetFixedRowCount(); r < GetRowCount(); ++r) {
      if (shows(r)) return r;
    }
  }
  AfxMessageBox(gone ? IDS_DATA_ROW_GONE : IDS_NO_MODIFY, MB_ICONEXCLAMATION);
  return -1;
}

void CODatabaseGridCtrl::OnEndEditCell(int row, int col, const CString& text) {
  CGridCellBase* cell = GetCell(row, col);
  if (!cell) return;
  const CString old = cell->GetText();
  // Compared with the cell the box sits on now: a text unchanged writes nothing anywhere.
  const int edited = text != old ? RowOfEditedRecord(row, col) : row;
  m_editedRecord = EditedRecord{};
  if (edited < 0) {
    Refresh();
  } else if (text != old) {
    CGridCellBase* target = GetCell(edited, col);
    if (const auto* data = DynamicDowncast<CDataCell>(target); data && data->GetField()) {
      // The values the edit can change are saved before the cell validates and writes;
      // a refused edit still leaves its action, whose undo changes nothing.
      if (data->GetRecordIndex() >= 0) {
        const CGridCellBase* source = GetMergeSource(edited, col);
        if (source && source->m_Covered && !GetCell(source->m_MasterRow, source->m_MasterCol)) return;
      }
      m_UndoManager.Record(2, data->GetRecordIndex() >= 0 ? SnapshotCell(edited, col) : CSavedBlock());
    }
    ApplyEditedText(edited, col, text, target != nullptr ? target->GetText() : old);
    PostCommand(ID_RECALC_GRID);
  }
  if ((cell = GetCell(row, col)) != nullptr) cell->OnEndEdit();
}

void CODatabaseGridCtrl::ClearCells(int minRow, int minCol, int maxRow, int maxCol) {
  CSavedCells saved;
  saved.Reserve(static_cast<std::size_t>(std::max(0, maxRow - minRow + 1)));
  for (int row = minRow; row <= maxRow; ++row) {
    if (GetRowHeight(row) <= 0 || GetRowRecordIndex(row) < 0) continue;
    for (int col = minCol; col <= maxCol; ++col) {
      if (GetColumnWidth(col) <= 0) continue;
      const auto* cell = DynamicDowncast<CDataCell>(GetCell(row, col));
      if (!cell || !cell->GetField()) continue;
      SnapshotCell(cell, row, col, saved);
      const CCellID master = GetMergeMaster(row, col);
      SetCellTextAsEdited(master.row, master.col, CString());
    }
  }
  m_UndoManager.Record(2, saved.Take());
  Refresh();
  SendCommand(ID_RECALC_GRID);
}

BOOL CODatabaseGridCtrl::PasteTextToGrid(CCellID target, const QMimeData* data) {
  if (!IsValid(target) || !IsCellEditable(target) || !data || !data->hasText()) return FALSE;
  CSavedCells saved;
  COTableDef* table = GetTableDef();
  const std::string text = FromQString(data->text()).str();
  const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
  saved.Reserve(static_cast<std::size_t>(std::min<std::ptrdiff_t>(lines, GetRowCount())));
  // Only what fits: rows that show no record of the table take nothing.
  PasteTextCells(target, text, [&](int row, int col, const CString& field) {
    const auto* cell = DynamicDowncast<CDataCell>(GetCell(row, col));
    if (table && cell && cell->GetField() && cell->GetRecordIndex() >= 0 &&
        cell->GetRecordIndex() < table->GetRowCount(FALSE)) {
      // A merged block takes the text in every field cell: each is saved once.
      SnapshotCell(cell, row, col, saved);
      SetCellTextAsEdited(row, col, field);
    } else if (!cell || !cell->GetField()) {
      SetCellTextAsEdited(row, col, field);
    }
  });
  m_UndoManager.Record(2, saved.Take());
  Refresh();
  SendCommand(ID_RECALC_GRID);
  return TRUE;
}

void CODatabaseGridCtrl::OnBlockEdit(bool begin) {
  if (begin) {
    m_blockRows = std::make_unique<CEditingRows>(GetTableDef());
    return;
  }
  if (!m_blockRows) return;
  const bool kept = m_blockRows->Keep();
  m_blockRows.reset();
  // The cells show what was pasted: the table holds what it held.
  if (!kept) PostCommand(ID_FILL_GRID_DATA);
}

void CODatabaseGridCtrl::Undo() {
  setFocus(Qt::OtherFocusReason);
  m_UndoManager.Undo();
}

void CODatabaseGridCtrl::Redo() {
  setFocus(Qt::OtherFocusReason);
  m_UndoManager.Redo();
}

// ---- Cell commands ---------------------------------------------------------------------

void CODatabaseGridCtrl::EditMemo() {
  COTableDef* table = GetTableDef();
  if (!table || !IsValid(m_idCurrentCell)) return;
  COField* field = GetFocusField();
  const int record = GetFocusRecordIndex();
  if (!field || field->GetType() != kFieldMemo || record < 0) return;
  FieldValue value;
  field->GetCellValue(record, &value, 0);
  CString text = value.m_text;
  if (!GridDialogs().EditText(this, text) || !IsEditable()) return;
  value.m_text = text;
  value.m_type = kFieldMemo;
  value.m_null = 0;
  table->SetCellValue(field->GetName(), record, &value, 1);
  SetItemText(m_idCurrentCell.row, m_idCurrentCell.col, text);
  RedrawCell(m_idCurrentCell);
}

void CODatabaseGridCtrl::OpenCellLink() {
  COTableDef* table = GetTableDef();
  if (!table || !IsValid(m_idCurrentCell)) return;
  const CGridCellBase* cell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col);
  if (!cell) return;
  CString text;
  table->GetCellText(table->GetFieldName(cell->GetFieldIndex()), cell->GetRecordIndex(), &text, 0);
  if (text.IsEmpty()) return;
  if (text.Find('@') < 0) {
    if (!RegularFileExists(text) && !m_strFilesFolder.IsEmpty()) {
      const CString inFolder = m_strFilesFolder + "/" + text;
      if (QFileInfo::exists(ToQString(inFolder))) text = inFolder;
    }
  } else {
    // Mail to the addresses of the focus column over the selected rows.
    const CCellRange sel = GetSelectedCellRange();
    CString to;
    for (int row = sel.GetMinRow(); IsValidRange(sel) && row <= sel.GetMaxRow(); ++row) {
      if (!to.IsEmpty()) to += ";";
      to += GetItemText(row, m_idCurrentCell.col);
    }
    to.Remove(' ');
    to.Remove('\t');
    text = "mailto:" + to;
  }
  OpenWithShell(text);
}

void CODatabaseGridCtrl::InsertExternalFile(const CString& filterText) {
  COTableDef* table = GetTableDef();
  if (!table) return;
  if (m_strFilesFolder.IsEmpty()) {
    AfxMessageBox(IDS_SAVE_FIRST);
    return;
  }
  if (table->GetDatabase() && !table->CanModify(CurrentUser())) {
    AfxMessageBox(IDS_NO_FILE_RIGHT);
    return;
  }
  const COField* field = GetFocusField();
  const int record = GetFocusRecordIndex();
  if (!field || (field->GetType() != kFieldExternalFile && field->GetType() != kFieldPicture) || record < 0) return;
  FileDialogRequest request;
  request.open = true;
  request.fileMustExist = true;
  request.filter = filterText.IsEmpty() ? LoadResString(IDS_ALL_FILES) : filterText;
  const CString source = AskFileName(request, this);
  if (source.IsEmpty()) return;
  // Another record's file of that name, or a window's picture, stays unless the user
  // gives it up.
  const CString stored = PlaceFileInFolder(
      source, m_strFilesFolder,
      [this](const CString& from, const CString& shown) {
        bool move = false;
        return GridDialogs().CopyOrMoveFile(this, from, shown, move) == IDOK ? std::optional<bool>(move)
                                                                             : std::nullopt;
      },
      CopyQuestionMark());
  table->SetCellText(field->GetName(), record, stored, 1);
  SetItemText(m_idCurrentCell.row, m_idCurrentCell.col, stored);
  const CGridCellBase* cell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col);
  PostGridMessage(WM_GRID_CELLCHANGED, static_cast<WPARAM>(cell ? cell->GetFieldIndex() : -1), record);
  NotifyDocumentModified();
}

// ---- Cell menu -------------------------------------------------------------------------

std::unique_ptr<QMenu> CODatabaseGridCtrl::BuildCellMenu() {
  COTableDef* table = GetTableDef();
  if (!table || m_nCellMenuId == 0) return nullptr;
  const COField* field = GetFocusField();
  const CString text = IsValid(m_idCurrentCell) ? GetItemText(m_idCurrentCell.row, m_idCurrentCell.col) : CString();
  if (field && field->GetType() == kFieldInternalFile) {
    const MenuData* menu = FindGridMenu(415);
    return std::unique_ptr<QMenu>(BuildPopupMenu(menu && !menu->empty() ? menu->front().items : MenuData(), this, nullptr));
  }
  // The owner's route first, so that the commands a table view keeps for itself (hiding
  // rows) are reached from here as from its menus.
  CCmdTarget* target = this;
  if (IGridOwner* owner = GetOwner()) {
    if (CCmdTarget* route = owner->GetCommandRoute()) target = route;
  }
  const MenuData* menu = FindGridMenu(m_nCellMenuId);
  MenuData items = menu && !menu->empty() ? menu->front().items : MenuData();
  if (field) {
    const FieldType type = field->GetType();
    if (type == kFieldMemo) {
      items.push_back(MenuItemData::Separator());
      items.push_back(MenuItemData::Command(ID_EDIT_MEMO, LoadResString(IDS_MENU_MEMO)));
    } else if ((type == kFieldExternalFile || type == kFieldPicture) && !text.IsEmpty()) {
      UINT caption = IDS_MENU_OPEN;
      if (Contains(text, "@")) {
        caption = IDS_MENU_MAIL;
      } else if (Contains(text, "http") || Contains(text, "www.") || Contains(text, ".htm")) {
        caption = IDS_MENU_WEB;
      }
      items.push_back(MenuItemData::Separator());
      items.push_back(MenuItemData::Command(ID_OPEN_CELL_LINK, LoadResString(caption)));
    } else if (type == kFieldPicture) {
      items.push_back(MenuItemData::Separator());
      items.push_back(MenuItemData::Command(ID_INSERT_PICTURE, LoadResString(IDS_MENU_PICTURE)));
    } else if (type == kFieldExternalFile) {
      items.push_back(MenuItemData::Separator());
      items.push_back(MenuItemData::Command(ID_INSERT_FILE, LoadResString(IDS_MENU_FILE)));
    }
  }
  CODatabase* database = table->GetDatabase();
  if (database && m_bRelationJumps) {
    MenuData jumps;
    UINT id = ID_RELATION_JUMP_FIRST;
    for (COTableDef* other : RelationJumpTables(database, table, 10)) {
      jumps.push_back(MenuItemData::Command(id, other->GetTableName()));
      id = id == ID_RELATION_JUMP_LAST - 2 ? ID_RELATION_JUMP_LAST : id + 1;  // 33105 is not used
    }
    if (!jumps.empty()) items.push_back(MenuItemData::Popup(LoadResString(IDS_MENU_JUMPS), std::move(jumps)));
  }
  return std::unique_ptr<QMenu>(BuildPopupMenu(items, target, nullptr));
}

void CODatabaseGridCtrl::ShowCellMenu(CPoint point) {
  std::unique_ptr<QMenu> menu = BuildCellMenu();
  if (menu) RunMenu(*menu, viewport()->mapToGlobal(QPoint(point.x, point.y)));
}

void CODatabaseGridCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) {
    CGridCtrl::mousePressEvent(event);
    return;
  }
  m_bRMouseButtonDown = TRUE;
  setFocus(Qt::MouseFocusReason);
  const CPoint point(static_cast<LONG>(event->position().x()), static_cast<LONG>(event->position().y()));
  const CCellID cell = GetCellFromPt(point, TRUE);
  if (IsValid(cell) && !GetSelectedCellRange().InRange(cell)) {
    m_SelectionStartCell = cell;
    SetSelectedRange(cell.row, cell.col, cell.row, cell.col);
    SetFocusCell(cell);
  }
  ShowCellMenu(point);
  event->accept();
}

void CODatabaseGridCtrl::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() == QContextMenuEvent::Mouse) return;  // the right button shows it
  CRect rect;
  if (IsValid(m_idCurrentCell) && IsCellVisible(m_idCurrentCell) && GetCellRect(m_idCurrentCell, &rect))
    ShowCellMenu(CPoint(rect.left, rect.bottom));
}

BOOL CODatabaseGridCtrl::ShowWatchedTableInputWindow() {
  COTableDef* table = m_pTableDef;
  if (!table) return FALSE;
  if (!table->FindInputWindow(table->GetDefaultInputWnd(), FALSE)) {
    CString name;
    if (GridDialogs().ChooseInputWindow(this, table, name)) table->SetDefaultInputWnd(name);
  }
  const CString name = table->GetDefaultInputWnd();
  if (name.IsEmpty() || !table->FindInputWindow(name, FALSE)) return FALSE;
  return ShowInputWindowByName(name);
}
