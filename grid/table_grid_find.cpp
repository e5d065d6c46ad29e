// The table grid's find-and-replace window and its export of the bound table into the
// files other programs read.

#include <QFileInfo>
#include <QMouseEvent>
#include <algorithm>
#include <memory>
#include <utility>

#include "grid/grid_cell_base.h"
#include "grid/grid_dialogs.h"
#include "grid/long_operation.h"
#include "grid/table_def_ctrl.h"
#include "model/member_copy.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"
#include "tabletools/ops/table_export.h"

namespace {

constexpr UINT IDS_EXPORT_FILTER = 34245;
constexpr UINT IDS_EXPORT_DONE = 34255;    // 导出成功！
constexpr UINT IDS_EXPORT_FAILED = 34147;  // 导出失败！
constexpr UINT IDS_EXPORTING = 40570;      // 正在导出......
constexpr UINT IDS_EXPORT_NO_DATABASE = 40586;  // “其它文件...”不能导出为数据库文件（.mdb）。...
constexpr UINT IDS_REPLACE_WORKBOOK = 61791;  // 文件“%s”已存在，是否替换？

// What the grid shows: the heading row's field names and the shown rows' texts,
// the row-heading column left out; summary and group rows as they are laid out.
class CGridRows : public IExportRows {
 public:
  explicit CGridRows(COTableDefCtrl& grid) : m_grid(grid) {}
  int GetColumnCount() override { return std::max(0, m_grid.GetColumnCount() - 1); }
  CString GetHeading(int column) override {
    const CGridCellBase* cell = m_grid.GetCell(0, column + 1);
    COTableDef* table = m_grid.GetTableDef();
    const COField* field = cell && table ? table->GetField(cell->GetFieldIndex()) : nullptr;
    return field ? field->GetName() : m_grid.GetItemText(0, column + 1);
  }
  int GetRowCount() override { return std::max(0, m_grid.GetRowCount() - m_grid.GetFixedRowCount()); }
  CString GetCellText(int row, int column) override {
    return m_grid.GetItemText(row + m_grid.GetFixedRowCount(), column + 1);
  }

 private:
  COTableDefCtrl& m_grid;
};

// The lower-case last part of a path from its last dot ("" without one).
CString ExtensionOf(const CString& path) {
  const int dot = path.ReverseFind('.');
  const int slash = path.ReverseFind('/');
  if (dot < 0 || dot < slash) return CString();
  CString extension = path.Mid(dot);
  extension.MakeLower();
  return extension;
}

}  // namespace

// ---- Find and replace ------------------------------------------------------------------

namespace {
COTableDefCtrl::CellClickObserver& ClickObserver() {
  static COTableDefCtrl::CellClickObserver observer;
  return observer;
}
}  // namespace

void COTableDefCtrl::SetCellClickObserver(CellClickObserver observer) {
  ClickObserver() = std::move(observer);
}

void COTableDefCtrl::NotifyCellClicked() {
  const CCellID focus = GetFocusCell();
  if (ClickObserver() && IsValid(focus)) ClickObserver()(this, focus.row, focus.col);
}

void COTableDefCtrl::mouseReleaseEvent(QMouseEvent* event) {
  const bool left = event->button() == Qt::LeftButton;
  CODatabaseGridCtrl::mouseReleaseEvent(event);
  if (left) NotifyCellClicked();
}

void COTableDefCtrl::OnFindReplace() {
  if (!m_pTableDef) return;
  const CCellID focus = GetFocusCell();
  const CString field = focus.col >= 1 ? GetItemText(0, focus.col) : CString();
  GridDialogs().ShowFindReplace(this, field);
}

void COTableDefCtrl::SetFindWindow(QWidget* window) {
  if (m_pFindWindow && m_pFindWindow != window) delete m_pFindWindow.data();
  m_pFindWindow = window;
  if (window && window->parentWidget() != this) window->setParent(this, window->windowFlags());
}

BOOL COTableDefCtrl::GetFocusRecord(int* record) const {
  const CCellID focus = GetFocusCell();
  if (focus.row < GetFixedRowCount() || focus.row >= GetRowCount()) return FALSE;
  *record = m_layout.RecordOfRow(focus.row);
  if (*record < 0) *record = -1;
  return TRUE;
}

void COTableDefCtrl::ShowFoundCell(int row, int col) {
  if (!IsValid(row, col)) return;
  SetFocusCellAt(row, col);
  SetSelectedRange(row, col, row, col, TRUE);
  EnsureVisible(row, col);
}

void COTableDefCtrl::OnCellReplaced(const CString& field, int record, const FieldValue& before) {
  if (!m_pTableDef) return;
  CSavedBlock saved;
  saved.Add(field, record, before);
  m_UndoManager.Record(2, std::move(saved));
  InvalidateValueIndexes();
  NotifyDocumentModified();
}

// ---- Export ---------------------------------------------------------------------------

void COTableDefCtrl::ExportToFile() {
  if (!m_pTableDef) return;
  FileDialogRequest request;
  request.open = false;
  request.filter = LoadResString(IDS_EXPORT_FILTER);
  request.initialName = m_pTableDef->GetName();
  request.overwritePrompt = true;
  const CString path = AskFileName(request, this);
  if (path.IsEmpty()) return;
  CString separator = ",";
  if (ExtensionOf(path) == ".txt") {
    if (!GridDialogs().AskSeparator(this, separator)) return;
    if (separator.IsEmpty()) separator = ",";
  }
  ExportToPath(path, separator);
}

BOOL COTableDefCtrl::ExportToPath(const CString& path, const CString& separator) {
  COTableDef* table = m_pTableDef;
  if (!table) return FALSE;
  const CString extension = ExtensionOf(path);
  if (extension == ".mdb") {
    // A database is the whole document's export, not a table's: nothing is written, and
    // the user learns where that export is.
    AfxMessageBox(IDS_EXPORT_NO_DATABASE);
    return FALSE;
  }
  // The workbook is written in the xlsx format, so it carries that name; the file dialog
  // asked about the name typed, not about the one written.
  const CString workbook = extension == ".xls" ? path + "x" : path;
  if (const QFileInfo written(ToQString(workbook)); workbook != path && written.exists()) {
    const CString name = FromQString(written.fileName());
    if (AfxMessageBox(FormatString(LoadResString(IDS_REPLACE_WORKBOOK).GetString(), name.GetString()),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
      return FALSE;
  }
  CString error;
  ExportStatus status = ExportStatus::kOk;
  bool announce = true;
  {
    // A large table takes a while: the progress window keeps the program painting and
    // its Cancel stops the writer, which then leaves no file (or the old one).
    CWaitCursor wait;
    CLongOperation operation(this, LoadResString(IDS_EXPORTING));
    // A file of the table's own rows takes them from the user's copy (his rows, his
    // columns, his contents); a text or page writes what the grid shows him.
    if (extension == ".dbf") {
      const CUserTableView mine(table);
      if (!mine.get()->ExportToDbf(path, operation.Progress(), &error))
        status = operation.WasCancelled() ? ExportStatus::kCancelled : ExportStatus::kWriteFailed;
    } else if (extension == ".xls" || extension == ".xlsx") {
      const CUserTableView mine(table);
      status = WriteWorkbook(workbook, mine.get(), &error, 0, operation.Progress());
    } else if (extension == ".txt" || extension == ".csv") {
      CGridRows rows(*this);
      status = WriteDelimitedText(path, &rows, extension == ".csv" ? CString(",") : separator,
                                  ExportEncoding::kUtf8, &error, operation.Progress());
      announce = extension == ".txt";
    } else {
      CGridRows rows(*this);
      status =
          WriteHtmlPage(path, table->GetName(), &rows, ExportEncoding::kUtf8, &error, operation.Progress());
    }
  }
  // The user stopped it and knows: nothing more to say.
  if (status == ExportStatus::kCancelled) return FALSE;
  if (status != ExportStatus::kOk) {
    // The reason the system gave, never a half-written file: the writers leave none.
    CString message = LoadResString(IDS_EXPORT_FAILED);
    if (!error.IsEmpty()) message += "\n" + error;
    AfxMessageBox(message);
    return FALSE;
  }
  if (announce) AfxMessageBox(IDS_EXPORT_DONE);
  return TRUE;
}
