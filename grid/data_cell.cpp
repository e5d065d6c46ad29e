#include "grid/data_cell.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/picture_cache.h"
#include "formula/db_expression.h"
#include "grid/cell_edit_box.h"
#include "grid/database_grid_ctrl.h"
#include "grid/grid_dialogs.h"
#include "grid/record_ctrl.h"
#include "grid/table_cells.h"
#include "model/condition_format.h"
#include "model/database.h"
#include "model/desktop_services.h"
#include "model/dibmap.h"
#include "model/field.h"
#include "model/number_text.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/dc.h"
#include "platform/ui/icon_handles.h"
#include "platform/ui/input_confirm_dlg.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/win_app.h"

IMPLEMENT_DYNCREATE(CDataCell, CGridCell)

namespace {

constexpr UINT IDS_REQUIRED = 34332;         // "[%s]为必填内容！"
constexpr UINT IDS_DUPLICATE = 33943;        // "输入的数据不能重复。"
constexpr UINT IDS_RULE_FAILED = 33944;      // "输入值不符合以下条件：\n\n%s\n\n请核对！"
constexpr UINT IDS_NOT_A_NUMBER = 33945;     // "输入值不是数值型！"
constexpr UINT IDS_NOT_LOGICAL = 33946;      // "逻辑字段，只能输入逻辑值。"
constexpr UINT IDS_LOCKED_INPUT = 33947;
constexpr UINT IDS_GROUP_ROW = 33948;
constexpr UINT IDS_SUMMARY_ROW = 33949;
constexpr UINT IDS_FORMULA_COLUMN = 33950;
constexpr UINT IDS_BITMAP = 33951;           // "位图图像"
constexpr UINT IDS_DESIGN_SUBTABLE = 33961;  // "设计格中表"
constexpr UINT IDS_CELL_LOCKED = 33962;      // "[%s]已被锁定，不能编辑。"
constexpr UINT IDS_EDIT_FORMULA = 34124;     // "当前表元设置了公式，是否编辑？"
constexpr UINT IDS_FORMULA_PROMPT = 34125;
constexpr UINT IDS_NO_MODIFY = 34355;        // "你无权修改数据！"
constexpr UINT IDS_COLUMN_N = 34278;         // "列%d"
constexpr UINT IDS_BAD_FORMULA = 59394;      // "公式有误！"
constexpr UINT IDS_NOT_A_DATE = 61765;       // a date field's text that is no date
constexpr UINT IDS_NOT_A_BYTE = 61766;       // a byte field's value outside 0..255

constexpr int kFileIconWidth = 17;
constexpr int kLongTextBytes = 36;

const CRuntimeClass* g_tablePickClass = nullptr;

CString Formatted(UINT id, const CString& argument) {
  CString text;
  text.Format(LoadResString(id).GetString(), argument.GetString());
  return text;
}

// The small icon of a file type, by the name's extension, as the desktop shows it; a
// type the desktop has no icon for shows a plain document.
QPixmap FileIcon(const CString& name) {
  static QFileIconProvider provider;
  static QHash<QString, QPixmap> icons;
  const QString suffix = QFileInfo(ToQString(name)).suffix().toLower();
  // A program's icon is its own, so programs are not shared by extension.
  const bool program = suffix == QStringLiteral("exe");
  auto it = icons.find(suffix);
  if (!program && it != icons.end()) return *it;
  QIcon icon;
  SHFILEINFO info;
  if (GetFileSmallIcon(name, &info)) {
    icon = IconOfHandle(info.hIcon);
    DestroyIconHandle(info.hIcon);
  }
  if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
  if (icon.isNull()) icon = provider.icon(QFileIconProvider::File);
  const QPixmap pixmap = icon.pixmap(16, 16);
  return program ? pixmap : *icons.insert(suffix, pixmap);
}

bool IsFileType(FieldType type) {
  return type == kFieldExternalFile || type == kFieldPicture || type == kFieldInternalFile;
}

// The count of changes of the database `table` belongs to; 0 outside one.
std::uint64_t ChangeCount(const COTableDef* table) {
  const CODatabase* database = table->GetDatabase();
  return database ? database->GetChangeGeneration() : 0;
}

}  // namespace

void SetTablePickCellClass(const CRuntimeClass* cls) { g_tablePickClass = cls; }

// ---- Binding ---------------------------------------------------------------------------

CODatabaseGridCtrl* CDataCell::GetBoundGrid() const { return dynamic_cast<CODatabaseGridCtrl*>(GetGrid()); }

COTableDef* CDataCell::GetTableDef() const {
  CODatabaseGridCtrl* grid = GetBoundGrid();
  return grid ? grid->GetTableDef() : nullptr;
}

COField* CDataCell::GetField() const {
  COTableDef* table = m_nFieldIndex >= 0 ? GetTableDef() : nullptr;
  return table && m_nFieldIndex < table->GetFieldCount() ? table->GetField(m_nFieldIndex) : nullptr;
}

CString CDataCell::GetFieldName() const {
  COTableDef* table = GetTableDef();
  return table ? table->GetFieldName(m_nFieldIndex) : CString();
}

CSize CDataCell::GetCellExtent(CDC* dc) {
  CSize size;
  const COField* field = GetField();
  CGridCtrl* grid = GetGrid();
  if (grid && field) {
    size.cx = field->m_columnWidth >= 1 ? field->m_columnWidth : kDefaultWidth;
    size.cy = grid->GetDefaultCell(FALSE, FALSE)->GetHeight();
  } else {
    size = CGridCell::GetCellExtent(dc);
    if (grid) size.cy = grid->GetDefaultCell(FALSE, FALSE)->GetHeight();
  }
  size.cx = std::min<LONG>(size.cx, kMaxExtentWidth);
  return size;
}

BOOL CDataCell::GetTextRect(CRect* rect) {
  CGridCtrl* grid = GetGrid();
  if (grid && GetImage() >= 0 && grid->GetImage(GetImage())) {
    rect->left += grid->GetImage(GetImage())->width() + static_cast<int>(GetMargin()) + 1;
  } else if (const COField* field = GetField();
             field && IsFileType(field->GetType()) && field->m_pictureDisplay != 0 && !IsFixedRow()) {
    rect->left += kFileIconWidth;
  }
  return TRUE;
}

// ---- Editing ---------------------------------------------------------------------------

BOOL CDataCell::Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) {
  if (m_bEditing) return CGridCell::Edit(row, col, rect, point, id, ch);
  CString text = GetText();
  if (COField* field = GetField(); field && m_nRecordIndex >= 0) {
    text = field->GetCellText(m_nRecordIndex, 1);
    // Reading the record afresh judged it again: one another session has made barred to
    // the user opens no box (the grid shows another record here by now).
    if (COTableDef* table = GetTableDef(); table && table->IsRowBarred(m_nRecordIndex)) {
      AfxMessageBox(IDS_NO_MODIFY, MB_ICONEXCLAMATION);
      return FALSE;
    }
    // A date is stored as its serial; the box shows it as a date the cell reads back, in
    // the field's style where that style can be read, so Enter on an unchanged box keeps
    // the value instead of refusing the serial as no date.
    if (field->GetType() == kFieldDateTime && !text.IsEmpty()) {
      const short style = field->m_dateStyle;
      const double serial = field->GetCellNumber(m_nRecordIndex, 0);
      COField::FormatDateInStyle(serial, style == 4 || style == kTimeOfDayStyle ? style : 0, text);
    }
  }
  const CString shown = m_strText;
  m_strText = text;  // the box starts from the record's current text
  const BOOL result = CGridCell::Edit(row, col, rect, point, id, ch);
  m_strText = shown;
  return result;
}

void CDataCell::ShowWhenSingle(const CString& text) const {
  CGridCtrl* grid = GetGrid();
  if (!grid) return;
  const CCellRange sel = grid->GetSelectedCellRange();
  if (grid->IsValidRange(sel) && sel.GetRowSpan() * sel.GetColSpan() > 1) return;
  AfxMessageBox(text, MB_ICONEXCLAMATION);
  grid->setFocus(Qt::OtherFocusReason);
}

BOOL CDataCell::ValidateEdit(const CString& text) {
  CODatabaseGridCtrl* grid = GetBoundGrid();
  COTableDef* table = GetTableDef();
  if (!grid || !table) return FALSE;
  COField* field = table->FindField(GetFieldName());
  if (!field) return FALSE;
  const CString name = field->GetName();
  const int record = m_nRecordIndex;

  if (field->m_lockAfterInput && CInputConfirmDlg::ShouldAsk() && GridDialogs().ConfirmInput(grid, table, name) != IDOK)
    return FALSE;

  FieldValue old;
  const FieldType type = field->GetType();
  if (IsTextFieldType(type) && type != kFieldInternalFile) {
    if (text.IsEmpty() && field->m_required) {
      ShowWhenSingle(Formatted(IDS_REQUIRED, name));
      return FALSE;
    }
    if (!text.IsEmpty() && !field->m_duplicatesAllowed && grid->IsDuplicateValue(field, record, FieldValueOfText(type, text))) {
      ShowWhenSingle(LoadResString(IDS_DUPLICATE));
      return FALSE;
    }
    table->GetCellValue(name, record, &old, 0);
    const std::uint64_t before = ChangeCount(table);
    grid->WriteCellText(field, record, text);
    if (!RunValidationRule(table, field, old, before)) return FALSE;
  } else if (IsNumberFieldType(type) || type == kFieldDateTime) {
    if (text.IsEmpty() && type != kFieldLogical) {
      if (field->m_required) {
        ShowWhenSingle(Formatted(IDS_REQUIRED, name));
        return FALSE;
      }
      grid->WriteCellEmpty(field, record);
      SpreadToBlock(table);
      FinishValidation(table, field);
      return TRUE;
    }
    double value = 0;
    if (type == kFieldDateTime) {
      // A date typed into a plain cell is stored, or refused (not silently dropped).
      if (!ParseTypedDate(text, !field->ShowsTimeOfDay(), &value)) {
        ShowWhenSingle(LoadResString(IDS_NOT_A_DATE));
        return FALSE;
      }
    } else if (!TextToValue(text, &value)) {
      if (type != kFieldLogical) {
        ShowWhenSingle(LoadResString(IDS_NOT_A_NUMBER));
        return FALSE;
      }
      value = 0;
    }
    if (type == kFieldLogical) {
      value = std::trunc(value);
      if (value != 0 && value != 1) {
        ShowWhenSingle(LoadResString(IDS_NOT_LOGICAL));
        return FALSE;
      }
    } else if (type == kFieldByte && (std::trunc(value) < 0 || std::trunc(value) > 255)) {
      ShowWhenSingle(LoadResString(IDS_NOT_A_BYTE));
      return FALSE;
    } else if ((type == kFieldInteger || type == kFieldLong) &&
               !(std::trunc(value) >= std::numeric_limits<int>::min() &&
                 std::trunc(value) <= std::numeric_limits<int>::max())) {
      // Past the 32 bits of the column the conversion would store a wrong number.
      ShowWhenSingle(LoadResString(IDS_NOT_A_NUMBER));
      return FALSE;
    }
    FieldValue typed = FieldValueOfNumber(type, value);
    if (!field->m_duplicatesAllowed && grid->IsDuplicateValue(field, record, typed)) {
      ShowWhenSingle(LoadResString(IDS_DUPLICATE));
      return FALSE;
    }
    table->GetCellValue(name, record, &old, 0);
    const std::uint64_t before = ChangeCount(table);
    grid->WriteCellValue(field, record, typed);
    CString stored;
    table->GetCellText(name, record, &stored, 0);
    SetText(stored);
    if (!RunValidationRule(table, field, old, before)) return FALSE;
  }
  // Other types (binary, sub-table, internal file) are not written from text.
  SpreadToBlock(table);
  FinishValidation(table, field);
  return TRUE;
}

BOOL CDataCell::RunValidationRule(COTableDef* table, COField* field, const FieldValue& old,
                                  std::uint64_t before) {
  const CString rule = field->m_validationFormula;
  if (field->ValidationHolds(m_nRecordIndex)) return TRUE;
  // A rule that fails always says so, also for a block, and the old value goes back.
  const CString message = field->m_spareText.IsEmpty() ? Formatted(IDS_RULE_FAILED, rule) : field->m_spareText;
  AfxMessageBox(message, MB_ICONEXCLAMATION);
  if (CGridCtrl* grid = GetGrid()) grid->setFocus(Qt::OtherFocusReason);
  FieldValue back = old;
  const std::uint64_t written = ChangeCount(table);
  if (CODatabaseGridCtrl* grid = GetBoundGrid()) grid->WriteCellValue(field, m_nRecordIndex, back);
  // The value refused is no change of the document.
  if (CODatabase* database = table->GetDatabase()) database->ForgetPutBackWrite(before, written);
  return FALSE;
}

void CDataCell::SpreadToBlock(COTableDef* table) {
  CGridCtrl* grid = GetGrid();
  if (!grid || m_nRow < 0) return;
  const CGridCellBase* source = grid->GetMergeSource(m_nRow, m_nCol);
  if (!source || !source->IsMerged()) return;
  const CCellID master = grid->GetMergeMaster(m_nRow, m_nCol);
  const CGridCellBase* masterCell = grid->GetMergeSource(master.row, master.col);
  if (!masterCell) return;
  FieldValue value;
  if (!table->GetCellValue(GetFieldName(), m_nRecordIndex, &value, 0)) return;
  // The typed value reaches every data cell of the block, each in its own field and
  // record (the cell list is read first: the writes may refill the grid).
  std::vector<std::pair<int, int>> targets;
  for (int r = master.row; r <= master.row + masterCell->m_ExtraRows; ++r) {
    for (int c = master.col; c <= master.col + masterCell->m_ExtraCols; ++c) {
      const auto* cell = DynamicDowncast<CDataCell>(grid->GetCell(r, c));
      if (cell && cell->GetField()) targets.emplace_back(cell->m_nFieldIndex, cell->m_nRecordIndex);
    }
  }
  CODatabaseGridCtrl* bound = GetBoundGrid();
  for (const auto& [fieldIndex, record] : targets) {
    COField* f = table->GetField(fieldIndex);
    if (f && bound && record >= 0 && f->GetType() == value.m_type) bound->WriteCellValue(f, record, value);
  }
}

void CDataCell::FinishValidation(COTableDef* table, COField* field) {
  CODatabaseGridCtrl* grid = GetBoundGrid();
  const auto displayText = [&]() {
    return grid && grid->IsCalcPaused() && !field->GetFormula().IsEmpty() ? CString()
                                                                          : field->FormatCellText(m_nRecordIndex, 0);
  };
  if (field->GetType() == kFieldDouble && (field->GetNumberFormat() || field->m_editStyle == 7)) SetText(displayText());
  if (auto* record = dynamic_cast<CORecordCtrl*>(grid))
    record->PostMessageToOwner(WM_GRID_CELLCHANGED, static_cast<WPARAM>(m_nFieldIndex), m_nRecordIndex);
  if (field->GetConditionFormat(0)) {
    SetFont(field->m_font.get());
    SetTextClr(field->m_textColour);
    if (!displayText().IsEmpty()) {
      for (int i = 0; const CConditionFormat* format = field->GetConditionFormat(i); ++i) {
        if (!format->m_font || format->GetCondition().IsEmpty()) continue;
        CDBExpression expression(table, m_nRecordIndex);
        expression.m_strColumn = field->GetName();
        expression.m_pDatabase = table->GetDatabase();
        FormulaValue result;
        if (expression.Evaluate(format->GetCondition(), result) == 1 && result.IsNumber() && result.m_dNumber == 1) {
          SetFont(format->m_font.get());
          SetTextClr(format->m_colour);
        }
      }
    }
  }
}

// ---- Clicks ----------------------------------------------------------------------------

void CDataCell::OnClickDown(CPoint point) {
  (void)point;
  COTableDef* table = GetTableDef();
  CODatabase* database = table ? table->GetDatabase() : nullptr;
  COField* field = GetField();
  CODatabaseGridCtrl* grid = GetBoundGrid();
  if (!database || database->m_connectionString.IsEmpty() || !field || m_nRecordIndex < 0 || !grid) return;
  // Another user may have changed the record: it is read again.
  const CString text = grid->IsCalcPaused() && !field->GetFormula().IsEmpty()
                           ? CString()
                           : field->FormatCellText(m_nRecordIndex, 1);
  if (table->IsRowBarred(m_nRecordIndex)) {
    // Judged again, the row is barred to the user now: it leaves the grid, showing nothing.
    SetText(CString());
    grid->PostCommand(ID_FILL_GRID_DATA);
    return;
  }
  if (text != GetText()) grid->SendCommand(ID_RECALC_GRID);
  SetText(text);
  grid->RedrawCell(m_nRow, m_nCol);
}

void CDataCell::OnDblClick(CPoint point) {
  (void)point;
  CODatabaseGridCtrl* grid = GetBoundGrid();
  COTableDef* table = GetTableDef();
  if (!grid || !table || !grid->IsValid(m_nRow, m_nCol)) return;
  COField* field = GetField();
  // The edit belongs to the record and field it opened on. A dialog below repaints the
  // grid, which composes its cells anew (this one among them, for other places) or
  // rebuilds them: after a dialog nothing of this cell is read again.
  const int record = m_nRecordIndex;
  const int fieldIndex = m_nFieldIndex;
  const int cellRow = m_nRow;
  const int cellCol = m_nCol;
  // Shows `text` in the cell the edit opened on, when the grid still holds it there.
  auto showText = [&](const CString& text) {
    auto* cell = dynamic_cast<CDataCell*>(grid->GetCell(cellRow, cellCol));
    if (cell != nullptr && cell->GetFieldIndex() == fieldIndex && cell->GetRecordIndex() == record)
      cell->SetText(text);
    grid->RedrawCell(cellRow, cellCol);
  };
  auto fileCommands = [&] {
    if (!field || record < 0 || (field->GetType() != kFieldExternalFile && field->GetType() != kFieldPicture)) return;
    CString text;
    table->GetCellText(field->GetName(), record, &text, 0);
    if (text.IsEmpty()) {
      grid->SendCommandToParent(field->GetType() == kFieldPicture ? ID_INSERT_PICTURE : ID_INSERT_FILE);
    } else if (field->m_pictureDisplay != 2) {
      grid->PostCommand(ID_OPEN_CELL_LINK);
    }
  };
  if (field && grid->IsCellEditable(m_nRow, m_nCol)) {
    fileCommands();
    return;
  }
  const CString user = grid->CurrentUser();
  if (!table->CanModify(user)) {
    AfxMessageBox(IDS_NO_MODIFY);
    return;
  }
  if (!field) return;
  if (const CString formula = field->GetCellFormula(record); record >= 0 && !formula.IsEmpty()) {
    if (AfxMessageBox(IDS_EDIT_FORMULA, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    CString text = formula;
    if (!GridDialogs().EditCellFormula(grid, table, field->GetName(), LoadResString(IDS_FORMULA_PROMPT), text)) return;
    text.Trim();
    if (!text.IsEmpty()) {
      CDBExpression check(table, record);
      check.m_strColumn = field->GetName();
      check.m_pDatabase = table->GetDatabase();
      if (check.CheckFormula(text) != -1) {
        AfxMessageBox(IDS_BAD_FORMULA);
        return;
      }
    }
    if (field->GetCellFormula(record) != text && field->SetCellFormula(record, text)) {
      // The formula is kept with the record as the cell-formula command keeps it: in the
      // database at once, and the document knows it changed.
      if (table->IsDatabaseBacked()) table->StoreRowInfo(record);
      grid->NotifyDocumentModified();
    }
    grid->PostCommand(ID_RECALC_GRID);
    return;
  }
  if (field->m_lockAfterInput) {
    AfxMessageBox(IDS_LOCKED_INPUT);
    return;
  }
  if (field->GetType() == kFieldInternalFile) {
    grid->PostCommand(GetText().IsEmpty() ? ID_INSERT_FILE : ID_EDIT_FILE);
    return;
  }
  if (grid->IsEditable()) {
    if (record <= -100) {
      AfxMessageBox(IDS_GROUP_ROW);
      return;
    }
    if (record <= -2) {
      AfxMessageBox(IDS_SUMMARY_ROW);
      return;
    }
    if (!field->GetFormula().IsEmpty()) {
      AfxMessageBox(Formatted(IDS_FORMULA_COLUMN, field->GetFormula()));
      return;
    }
  }
  switch (field->GetType()) {
    case kFieldBinary: {
      std::unique_ptr<CDibmap> picture;
      if (GridDialogs().BrowsePicture(grid, picture) && grid->IsEditable()) {
        FieldValue value;
        value.m_type = kFieldBinary;
        table->SetCellValue(field->GetName(), record, &value, 0);
        showText(LoadResString(IDS_BITMAP));
      }
      return;
    }
    case kFieldSubTable: {
      // Hidden from him, refused by the column's content viewers, or inside a sub-table
      // that is not his to see.
      if (!table->MayViewFieldContent(field)) {
        AfxMessageBox("\xC4\xE3\xCE\xDE\xC8\xA8\xB2\xE9\xBF\xB4\xB8\xF1\xD6\xD0\xB1\xED\xC4\xDA\xC8\xDD\xA1\xA3");  // 你无权查看格中表内容。
        return;
      }
      if (!field->m_subTableTemplate) {
        auto templ = std::make_unique<COTableDef>(CString());
        for (int i = 1; i <= 5; ++i) {
          CString name;
          name.Format(LoadResString(IDS_COLUMN_N).GetString(), i);
          templ->AddField(name, kFieldText, FALSE);
          if (COField* f = templ->FindField(name)) f->m_columnWidth = 80;
        }
        field->m_subTableTemplate = std::move(templ);
        GridDialogs().DesignTable(grid, field->m_subTableTemplate.get(), LoadResString(IDS_DESIGN_SUBTABLE), table,
                                  field->GetName());
        table->SaveTableDef();
      }
      COTableDef* sub = field->GetSubTable(record, 1);
      if (!sub) return;
      const bool canModify = table->CanModify(user) && table->GetFieldRight(field->GetName()) != "ReadOnly";
      const IGridDialogs::SubTableResult result = GridDialogs().ShowSubTable(grid, table, field, sub, canModify);
      if (result.changed) {
        table->StoreColumnByName(field->GetName());
        table->SaveTableDef();
      }
      // A name typed in the window is written into the sub-table, which then is the
      // cell's; the name a table shown for an empty cell came with writes nothing.
      if (!result.name.IsEmpty() && (result.name != sub->GetName() || field->PeekSubTable(record) == sub)) {
        sub->KeepPendingTables();
        sub->SetTableName(result.name);
        field->SetCellText(record, result.name);
        showText(result.name);
      }
      if (result.designRequested) {
        GridDialogs().DesignTable(grid, field->m_subTableTemplate.get(), LoadResString(IDS_DESIGN_SUBTABLE), table,
                                  field->GetName());
        table->SaveTableDef();
      }
      // What was typed in the window goes to the record of the cell it opened on.
      grid->OnGridMessage(WM_GRID_STOREVALUE, static_cast<WPARAM>(fieldIndex), record);
      grid->SetFocusCell(grid->GetFocusCell());
      grid->SendCommand(ID_RECALC_GRID);
      return;
    }
    default: break;
  }
  CODatabase* database = table->GetDatabase();
  if (!grid->IsInBusinessWindow() && database && database->HasTrigger(table->GetTableName())) {
    grid->ShowWatchedTableInputWindow();
  } else if ((field->GetType() == kFieldText || field->GetType() == kFieldMemo) && (GetFormat() & DT_SINGLELINE) &&
             field->GetCellText(record, 0).GetLength() > kLongTextBytes &&
             table->GetFieldRight(field->GetName()) != "StarHide") {
    CString text = field->GetCellText(record, 0);
    if (GridDialogs().EditText(grid, text) && grid->IsEditable() && table->GetFieldRight(field->GetName()) == "Modify") {
      FieldValue value;
      value.m_type = field->GetType();
      value.m_text = text;
      table->SetCellValue(field->GetName(), record, &value, 1);
      showText(text);
    }
  } else if (record >= 0 && grid->IsEditable()) {
    AfxMessageBox(Formatted(IDS_CELL_LOCKED, field->GetName()));
  }
  fileCommands();
}

// ---- Drawing ---------------------------------------------------------------------------

CString CDataCell::DisplayText(int row, int col) const {
  const CODatabaseGridCtrl* bound = GetBoundGrid();
  // A heading row numbers no record: an empty grid's lone heading would read "0".
  if (col == 0 && GetText().IsEmpty() && GetGrid() && row >= GetGrid()->GetFixedRowCount() &&
      (bound == nullptr || bound->NumbersRows())) {
    // The user's own number of the record, as the status pane, the row box and the record
    // window give it: the rows barred to him are no part of his table.
    int record = GetGrid()->GetRowRecordIndex(row);
    if (COTableDef* table = record >= 0 ? GetTableDef() : nullptr) record = table->UserRecordNumber(record);
    if (record >= 0) return IntToText(record);
  }
  return GetText();
}

bool CDataCell::DrawFile(CDC* dc, int col, CRect& rect, bool anyColumn) {
  CODatabaseGridCtrl* grid = GetBoundGrid();
  COTableDef* table = GetTableDef();
  const COField* field = GetField();
  if (!grid || !table || !field || (!anyColumn && col <= 0) || !IsFileType(field->GetType()) ||
      field->m_pictureDisplay == 0 || m_nRecordIndex < 0)
    return false;
  CString text;
  table->GetCellText(field->GetName(), m_nRecordIndex, &text, 0);
  if (text.IsEmpty()) return false;
  if (field->m_pictureDisplay == 1) {
    const QPixmap icon = FileIcon(text);
    if (!icon.isNull()) dc->GetPainter()->drawPixmap(QPoint(rect.left, rect.top), icon);
    return false;
  }
  if (field->m_pictureDisplay == 2 && field->GetType() == kFieldPicture) {
    QString path = ToQString(grid->GetFilesFolder() + "/" + text);
    if (grid->GetFilesFolder().IsEmpty() || !QFileInfo(path).isFile()) path = ToQString(text);
    // The pictures every window draws, decoded once while the file stays unchanged.
    if (const std::shared_ptr<CPictureObject> picture = LoadCachedPicture(FromQString(path))) {
      const CRect box(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
      if (picture->DrawFit(dc, box)) return true;
    }
  }
  return false;
}

bool CDataCell::DrawImageAndMarks(CDC* dc, int row, int col, CRect& rect, bool anyColumn, UINT* format) {
  const int margin = static_cast<int>(GetMargin());
  if (const QImage* image = GetGrid()->GetImage(GetImage())) {
    if (image->width() + 1 + rect.left <= rect.right + 2 * margin && image->height() + 1 + rect.top <= rect.bottom + 2 * margin)
      dc->GetPainter()->drawImage(QPoint(rect.left, rect.top), *image);
  } else if (DrawFile(dc, col, rect, anyColumn)) {
    return false;
  }
  DrawSortMarkIn(dc, row, col, rect);
  GetTextRect(&rect);
  *format = GetFormat() | DT_NOPREFIX;
  if (IsFixed() && (m_ExtraRows || m_ExtraCols)) *format |= DT_CENTER;
  return true;
}

void CDataCell::DrawContents(CDC* dc, int row, int col, CRect rect) {
  UINT format = 0;
  if (!DrawImageAndMarks(dc, row, col, rect, false, &format)) return;
  if (col == 0) format |= DT_CENTER;
  // The focus frame narrows the cell by a pixel on each side; a value that fits the cell
  // still shows when the cell is focused, its edge under the frame.
  const int frame = IsFocused() || IsDropHighlighted() ? 2 : 0;
  CString text = FitNumberText(dc, DisplayText(row, col), rect, frame);
  if (frame != 0 && text != "###" && dc->GetTextExtent(text).cx > rect.Width())
    rect.InflateRect(frame / 2, 0);
  DrawCellText(dc, text, rect, format);
}

CString CDataCell::FitNumberText(CDC* dc, const CString& text, const CRect& rect, int frame) const {
  if (IsFixed() || text.IsEmpty()) return text;
  const COField* field = GetField();
  // A date cut at the right would read as another date ("2024-01-1").
  if (field == nullptr || !(IsNumberFieldType(field->GetType()) || field->GetType() == kFieldDateTime)) return text;
  // Chinese numerals and other words in a number field are no digits to lose.
  const std::string_view chars = text.view();
  if (std::none_of(chars.begin(), chars.end(), [](char c) { return c >= '0' && c <= '9'; })) return text;
  return dc->GetTextExtent(text).cx > rect.Width() + frame ? CString("###") : text;
}

void CDataCell::DrawCellText(CDC* dc, const CString& text, CRect rect, UINT format) {
  if (!(format & DT_SINGLELINE)) {
    // Multi-line text is centred vertically.
    CRect calc = rect;
    dc->DrawText(text, &calc, format | DT_CALCRECT);
    const int spare = rect.Height() - calc.Height();
    if (spare > 0) rect.DeflateRect(0, spare / 2);
  }
  dc->DrawText(text, &rect, format);
}

BOOL CDataCell::PrintCell(CDC* dc, int row, int col, CRect rect) {
  if (m_Covered) return TRUE;  // the master prints the block
  CGridCtrl* grid = GetGrid();
  if (!grid || !dc || rect.IsRectEmpty()) return FALSE;
  int saved = 0;
  if (!BeginPrintCell(dc, rect, &saved)) return FALSE;
  const int margin = static_cast<int>(GetMargin());
  if (const QImage* image = grid->GetImage(GetImage())) {
    dc->GetPainter()->drawImage(QPoint(rect.left, rect.top), *image);
    rect.left += margin + image->width();
  } else if (const COField* field = GetField(); field && IsFileType(field->GetType()) && field->m_pictureDisplay != 0) {
    CRect fileRect = rect;
    if (DrawFile(dc, col, fileRect, true)) {
      dc->RestoreDC(saved);
      return TRUE;
    }
    if (field->m_pictureDisplay == 1) rect.left += margin + 16;
  }
  UINT format = GetFormat() | DT_NOPREFIX;
  if (IsFixed() && (m_ExtraRows || m_ExtraCols)) format |= DT_CENTER;
  if (GetTextClr() != CLR_DEFAULT) dc->SetTextColor(GetTextClr());
  DrawCellText(dc, FitNumberText(dc, DisplayText(row, col), rect), rect, format);
  dc->RestoreDC(saved);
  return TRUE;
}

// ---- Cell classes ----------------------------------------------------------------------

const CRuntimeClass* DataCellClassFor(const COField* field) {
  if (!field) return RUNTIME_CLASS(CDataCell);
  switch (field->m_editStyle) {
    case 1: return RUNTIME_CLASS(CGridCellCombo);
    case 2: return RUNTIME_CLASS(CGridCellCheck);
    case 3: return RUNTIME_CLASS(CGridCellDateTime);
    case 7: return field->GetType() == kFieldDouble ? RUNTIME_CLASS(CChinaMoneyCell) : RUNTIME_CLASS(CDataCell);
    case 8: return g_tablePickClass ? g_tablePickClass : RUNTIME_CLASS(CDataCell);
    default: return RUNTIME_CLASS(CDataCell);
  }
}
