// The designer's commands that the report canvas carries out on its report and its
// selection. Every command that changes the report sets the modified flag.

#include <QScrollBar>
#include <algorithm>

#include "controls/preview_buttons.h"
#include "model/table_def.h"
#include "platform/base/exceptions.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/print_preview.h"
#include "platform/ui/qt_text.h"
#include "reports/model/orp_file.h"
#include "reports/model/report_arrange.h"
#include "reports/model/report_line.h"
#include "reports/model/report_rect.h"
#include "reports/model/report_rgn.h"
#include "reports/model/reporter_data.h"
#include "reports/model/table_frame.h"
#include "reports/ui/report_ctrl.h"
#include "reports/ui/report_dialogs.h"
#include "reports/ui/report_properties.h"
#include "reports/ui/report_settings.h"
#include "reports/ui/report_ui_ids.h"

namespace {

// A box without border, centred both ways.
CReportRect* AddCaption(CReportRgn* band, const CRect& rect, const CString& text) {
  // The rectangle is in the band's own coordinates. The band takes ownership of the box; the
  // returned pointer only lets the caller go on setting it up, as the title's font in AutoReport.
  auto box = std::make_unique<CReportRect>(rect);
  box->m_penStyle = kPenNull;
  box->m_position = 4;
  box->m_text = text;
  return static_cast<CReportRect*>(band->AddObject(std::move(box)));
}

void AddLine(CReportRgn* band, int x1, int y1, int x2, int y2) {
  band->AddObject(std::make_unique<CReportLine>(x1, y1, x2, y2));
}

// The content bottom is measured from the top of the band, so it is added to that top. At 0 the
// band keeps its height. Bands below are not moved here: the caller must run LayoutBands
// afterwards.
void FitHeight(CReportRgn* band) {
  const int bottom = band->GetContentBottom();
  if (bottom != 0) band->SetBottom(band->GetTop() + bottom);
}

// What went wrong with the report file at `path`, in the user's words: the file's
// trouble (missing, no access, in use, disk full), or, reading, a file that holds no
// report.
void ShowFileError(const CException& e, const CString& path, bool reading) {
  // The file exception is tested first because only it knows the real trouble. Any other exception
  // means, when reading, that the content is no report; when writing, it is wrapped as a general
  // file error so that FileErrorText can word it with the path.
  CString text;
  if (const auto* file = dynamic_cast<const CFileException*>(&e)) {
    text = FileErrorText(*file, path);
  } else if (reading) {
    text = FormatString(LoadResString(IDS_NOT_A_REPORT_FILE).GetString(), path.GetString());
  } else {
    text = FileErrorText(CFileException(CFileException::genericException, 0, path), path);
  }
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// Ties each command id to its action and, where the state varies, to an updater that enables or
// checks its button. The lambdas run long after this method has returned, so they capture the
// helpers and loop values by copy; only this is held as a pointer.
void CReporterCtrl::MapCommands() {
  // Builds an updater that needs at least this many selected objects. The selection is counted
  // each time the updater runs, not when it is mapped.
  auto selected = [this](size_t atLeast) {
    return [this, atLeast](CCmdUI* ui) { ui->Enable(m_selection.size() >= atLeast); };
  };
  // Called by an action after it has altered the report. Actions that can fail or do nothing call
  // it only on success, so the modified flag is not set for nothing.
  auto changed = [this] {
    m_modified = true;
    viewport()->update();
  };
  // Commands mapped straight to a method, here and below, do not use changed: the method itself
  // decides whether the report was modified.
  MapCommand(ID_REPORT_PREVIEW, [this] { ShowPreview(); });
  MapCommand(ID_REPORT_PRINT, [this] { PrintReport(nullptr, TRUE); });
  MapCommand(ID_EDIT_CUT_OBJECTS, [this] { CutSelection(); });
  MapUpdate(ID_EDIT_CUT_OBJECTS, selected(1));
  MapCommand(ID_EDIT_COPY_OBJECTS, [this] { CopySelection(); });
  MapUpdate(ID_EDIT_COPY_OBJECTS, selected(1));
  MapCommand(ID_EDIT_PASTE_OBJECTS, [this] { PasteObjects(); });
  MapUpdate(ID_EDIT_PASTE_OBJECTS, [](CCmdUI* ui) { ui->Enable(ClipboardHasObjects()); });

  const std::pair<UINT, ReportEdge> edges[] = {{ID_ALIGN_LEFT, ReportEdge::left},
                                               {ID_ALIGN_RIGHT, ReportEdge::right},
                                               {ID_ALIGN_TOP, ReportEdge::top},
                                               {ID_ALIGN_BOTTOM, ReportEdge::bottom}};
  for (const auto& [id, edge] : edges) {
    // The edge is copied under its own name because a structured binding cannot be captured
    // directly in C++17. The same form recurs in the loops below.
    MapCommand(id, [this, changed, edge = edge] {
      AlignEdges(*this, m_selection, edge);
      changed();
    });
    // Aligning needs a second object to align with.
    MapUpdate(id, selected(2));
  }
  MapCommand(ID_CENTER_ON_PAGE, [this, changed] {
    if (!GetReportData()) return;
    CenterOnPage(*this, m_selection, *GetReportData());
    changed();
  });
  MapUpdate(ID_CENTER_ON_PAGE, selected(1));
  // The two flags say whether the width and the height are made equal.
  const std::pair<UINT, std::pair<bool, bool>> sizes[] = {
      {ID_SAME_WIDTH, {true, false}}, {ID_SAME_HEIGHT, {false, true}}, {ID_SAME_SIZE, {true, true}}};
  for (const auto& [id, what] : sizes) {
    MapCommand(id, [this, changed, what = what] {
      MakeSameSize(*this, m_selection, what.first, what.second);
      changed();
    });
    MapUpdate(id, selected(2));
  }
  for (const auto& [id, horizontal] : {std::pair{ID_SPACE_ACROSS, true}, std::pair{ID_SPACE_DOWN, false}}) {
    MapCommand(id, [this, changed, horizontal = horizontal] {
      SpaceEvenly(*this, m_selection, horizontal);
      changed();
    });
    // Two objects have a single gap between them, so there is nothing to even out below three.
    MapUpdate(id, selected(3));
  }
  const std::pair<UINT, ReportOrder> orders[] = {{ID_BRING_TO_FRONT, ReportOrder::toTop},
                                                 {ID_SEND_TO_BACK, ReportOrder::toBottom},
                                                 {ID_BRING_FORWARD, ReportOrder::forward},
                                                 {ID_SEND_BACKWARD, ReportOrder::backward}};
  for (const auto& [id, order] : orders) {
    MapCommand(id, [this, changed, order = order] {
      // The order is changed for a single object only. ChangeOrder returns false when nothing
      // moved, and the report then stays unmodified.
      if (m_selection.size() == 1 && ChangeOrder(*this, m_selection.front(), order)) changed();
    });
    MapUpdate(id, [this, order = order](CCmdUI* ui) {
      ui->Enable(m_selection.size() == 1 && CanChangeOrder(m_selection.front(), order));
    });
  }
  MapCommand(ID_LOCK_OBJECTS, [this, changed] {
    ToggleLock(m_selection);
    changed();
  });
  MapUpdate(ID_LOCK_OBJECTS, [this](CCmdUI* ui) {
    ui->Enable(!m_selection.empty());
    // With several objects the mark shows the lock of the first one only. The empty test must come
    // first, since front() on an empty selection is undefined.
    ui->SetCheck(!m_selection.empty() && m_selection.front()->IsLocked() ? 1 : 0);
  });
  MapCommand(ID_OBJECT_PROPERTIES, [this] { EditProperties(); });
  MapCommand(ID_REPORT_SETTINGS, [this] { EditReportSettings(); });
  MapCommand(ID_INSERT_TABLE, [this] { InsertTable(); });
  // The three commands only choose the shape for the tool; the report is not touched yet, so no
  // modified flag is set.
  MapCommand(ID_INSERT_DATA, [] { SetToolShape(25); });
  MapCommand(ID_INSERT_LINE, [] { SetToolShape(1); });
  MapCommand(ID_INSERT_RECT, [] { SetToolShape(2); });
  // Forgets the closed window; otherwise ShowPreview would try to activate it instead of opening a
  // new one.
  MapCommand(ID_PREVIEW_CLOSED, [this] { m_preview = nullptr; });

  // The lines of the selected table: outer lines, or the current cell's right and bottom
  // borders while its cells are edited.
  const std::pair<UINT, int> sides[] = {
      {ID_TABLE_LINE_LEFT, 0}, {ID_TABLE_LINE_TOP, 1}, {ID_TABLE_LINE_RIGHT, 2}, {ID_TABLE_LINE_BOTTOM, 3}};
  for (const auto& [id, side] : sides) {
    MapCommand(id, [this, changed, side = side] {
      CTableFrame* table = GetSelectedTable();
      if (!table) return;
      if (table->IsEditing()) {
        CTableCell* cell = table->GetCurrentCell();
        // While cells are edited only the right (2) and bottom (3) lines can be switched, because
        // a cell carries no style here for its left and top.
        if (!cell || side < 2) return;
        // A reference, so the toggle writes straight into the cell. Any style other than none
        // becomes none, and none becomes a solid line.
        int& style = side == 2 ? cell->m_rightStyle : cell->m_bottomStyle;
        style = style == kPenNull ? kPenSolid : kPenNull;
      } else {
        // The outer borders are set all four at once, so the present ones are copied, the one for
        // this side is flipped and the whole set is handed back. The array order must match the
        // side numbers 0 to 3.
        int borders[] = {table->m_borderLeft, table->m_borderTop, table->m_borderRight,
                         table->m_borderBottom};
        borders[side] = !borders[side];
        table->SetOuterBorders(*this, borders[0], borders[1], borders[2], borders[3]);
      }
      changed();
    });
    MapUpdate(id, [this, side = side](CCmdUI* ui) {
      const CTableFrame* table = GetSelectedTable();
      // Left and top are greyed while cells are edited, in step with the early return of the
      // command.
      ui->Enable(table && (side >= 2 || !table->IsEditing()));
      const int borders[] = {table ? table->m_borderLeft : 0, table ? table->m_borderTop : 0,
                             table ? table->m_borderRight : 0, table ? table->m_borderBottom : 0};
      // The mark shows outer borders only, so it stays off while cells are edited.
      ui->SetCheck(table && !table->IsEditing() && borders[side] ? 1 : 0);
    });
  }

  // The table tool bar.
  auto oneCell = [this](CCmdUI* ui) {
    // Shared by the commands that work on exactly one cell: pen and eraser, splitting, and
    // inserting or deleting rows and columns.
    const CTableFrame* table = GetSelectedTable();
    ui->Enable(table && table->GetCurrentCell() && table->GetSelection().size() == 1);
  };
  for (const auto& [id, mode] :
       {std::pair{ID_TABLE_PEN, CTableFrame::kPenDraw}, std::pair{ID_TABLE_ERASER, CTableFrame::kPenErase}}) {
    // Pen and eraser share one mode, so choosing one switches the other off, and choosing the
    // active one again returns to no pen. Only the tool changes, not the report.
    MapCommand(id, [this, mode = mode] {
      if (CTableFrame* table = GetSelectedTable())
        table->m_penMode = table->m_penMode == mode ? CTableFrame::kPenNone : mode;
    });
    MapUpdate(id, [this, oneCell, mode = mode](CCmdUI* ui) {
      oneCell(ui);
      const CTableFrame* table = GetSelectedTable();
      ui->SetCheck(table && table->m_penMode == mode ? 1 : 0);
    });
  }
  MapCommand(ID_MERGE_CELLS, [this, changed] {
    CTableFrame* table = GetSelectedTable();
    // A merge that is refused returns false and leaves the modified flag alone.
    if (table && table->MergeSelectedCells(*this)) changed();
  });
  MapUpdate(ID_MERGE_CELLS, [this](CCmdUI* ui) {
    const CTableFrame* table = GetSelectedTable();
    ui->Enable(table && table->GetCurrentCell() && table->GetSelection().size() > 1);
  });
  MapCommand(ID_SPLIT_CELL, [this] { SplitCurrentCell(); });
  MapUpdate(ID_SPLIT_CELL, oneCell);
  // The six operations have the same signature, so one loop can map them all through member
  // pointers.
  const std::pair<UINT, void (CTableFrame::*)(CReportCanvas&)> structure[] = {
      {ID_INSERT_ROW_BEFORE, &CTableFrame::InsertRowBeforeCurrent},
      {ID_INSERT_ROW_AFTER, &CTableFrame::InsertRowAfterCurrent},
      {ID_DELETE_ROW, &CTableFrame::DeleteCurrentRow},
      {ID_INSERT_COLUMN_BEFORE, &CTableFrame::InsertColumnBeforeCurrent},
      {ID_INSERT_COLUMN_AFTER, &CTableFrame::InsertColumnAfterCurrent},
      {ID_DELETE_COLUMN, &CTableFrame::DeleteCurrentColumn}};
  for (const auto& [id, operation] : structure) {
    MapCommand(id, [this, changed, operation = operation] {
      CTableFrame* table = GetSelectedTable();
      // The command checks again for itself and does not rely on its button having been greyed.
      if (!table || !table->GetCurrentCell()) return;
      (table->*operation)(*this);
      changed();
    });
  }
  for (UINT id : {ID_INSERT_ROW_BEFORE, ID_INSERT_ROW_AFTER, ID_INSERT_COLUMN_BEFORE, ID_INSERT_COLUMN_AFTER})
    MapUpdate(id, oneCell);
  // The last row cannot be deleted. The general rule runs first and this one may then only switch
  // the button off, so the order of the two matters.
  MapUpdate(ID_DELETE_ROW, [this, oneCell](CCmdUI* ui) {
    oneCell(ui);
    if (const CTableFrame* table = GetSelectedTable(); table && table->GetRowCount() <= 1) ui->Enable(FALSE);
  });
  // The same rule for the last column.
  MapUpdate(ID_DELETE_COLUMN, [this, oneCell](CCmdUI* ui) {
    oneCell(ui);
    if (const CTableFrame* table = GetSelectedTable(); table && table->GetColumnCount() <= 1)
      ui->Enable(FALSE);
  });
  MapCommand(ID_EQUAL_ROW_HEIGHTS, [this] { EqualTableSizes(true); });
  MapCommand(ID_EQUAL_COLUMN_WIDTHS, [this] { EqualTableSizes(false); });
  for (UINT id : {ID_EQUAL_ROW_HEIGHTS, ID_EQUAL_COLUMN_WIDTHS})
    MapUpdate(id, [this](CCmdUI* ui) { ui->Enable(GetSelectedTable() != nullptr); });
  MapCommand(ID_TABLE_FORM_PRINT, [this, changed] {
    CTableFrame* table = GetSelectedTable();
    if (!table) return;
    // Toggles between printing without lines and printing always. A table in some other print mode
    // goes to printing without lines first.
    table->SetPrintMode(table->GetPrintMode() == CReportObj::kPrintWithoutLines
                            ? CReportObj::kPrintAlways
                            : CReportObj::kPrintWithoutLines);
    changed();
  });
  MapUpdate(ID_TABLE_FORM_PRINT, [this](CCmdUI* ui) {
    const CTableFrame* table = GetSelectedTable();
    ui->Enable(table != nullptr);
    ui->SetCheck(table && table->GetPrintMode() == CReportObj::kPrintWithoutLines ? 1 : 0);
  });
}

// ---- files -------------------------------------------------------------------------------

BOOL CReporterCtrl::ExportReport(const CString& path) {
  // Exporting leaves the modified flag as it was, whether or not the file could be written.
  if (!GetReportData()) return FALSE;
  try {
    WriteReportFile(path, *GetReportData());
  } catch (const CException& e) {
    ShowFileError(e, path, false);
    return FALSE;
  }
  return TRUE;
}

BOOL CReporterCtrl::ImportReport(const CString& path) {
  if (!GetReportData()) return FALSE;
  // The file is read into a separate report first, so one that cannot be read leaves the present
  // report and its selection untouched.
  std::unique_ptr<CReporterData> read;
  try {
    read = ReadReportFile(path);
  } catch (const CException& e) {
    ShowFileError(e, path, true);
    return FALSE;
  }
  // Must come before the contents are replaced, so that the selection cannot go on pointing at
  // objects of the old report.
  ClearSelection();
  // The report object itself stays and only takes over the contents, so pointers to it remain
  // valid. It is then set again for the control to start afresh with it.
  GetReportData()->CopyFrom(*read);
  SetReportData(GetReportData());
  m_modified = true;
  return TRUE;
}

// ---- the automatic report ----------------------------------------------------------------

void CReporterCtrl::AutoReport() {
  CReporterData* report = GetReportData();
  COTableDef* table = GetTableDef();
  if (!report || !table) return;
  CAutoReportDlg dialog(window());
  // Fields the user may not read are not offered in the dialog.
  for (int i = 0; i < table->GetFieldCount(); ++i) {
    if (table->CanUserReadField(table->GetFieldName(i)))
      dialog.m_fieldNames.push_back(table->GetFieldName(i));
  }
  // The bands are rebuilt only once the fields are chosen: Cancel leaves them as they were.
  if (dialog.DoModal() != IDOK) return;
  // The bands take their objects with them, so the selection has to be emptied before they are
  // removed.
  ClearSelection();
  for (int type = 0; type < kBandTypeCount; ++type) report->RemoveBand(type);
  report->CreateDefaultBands();
  // The bands need their places and sizes now, because the title below is centred by the header's
  // width and height.
  report->LayoutBands();
  m_modified = true;

  if (CReportRgn* header = report->FindBand(kBandReportHeader)) {
    // The title box is 360 x 80 units around the middle of the band. In a header 1900 wide, c is
    // 950 and the box runs from 770 to 1130.
    const int c = (header->GetRight() - header->GetLeft()) / 2, m = header->GetHeight() / 2;
    CReportRect* title = AddCaption(header, CRect(c - 180, m - 40, c + 180, m + 40), table->GetTableName());
    title->m_weight = 700;
    title->m_size = 13;
  }
  // With a grid: the checked fields at the grid's column widths, framed by lines; without
  // one: every field of the table in fixed steps.
  auto layOut = [&](CReportRgn* band, bool captions) {
    if (!band) return;
    if (m_columnWidth) {
      // If no field was chosen, lastLine stays at 270 and the lines across have no length.
      int x = 270, lastLine = 270;
      // Captions and values differ only in their vertical places; the columns come out the same in
      // both bands because both calls walk the fields with the same widths.
      const int top = captions ? 30 : 3, bottom = captions ? 95 : 68;
      const int lineTop = captions ? 28 : 2, lineBottom = captions ? 97 : 69;
      for (const CString& field : dialog.m_fieldNames) {
        // A negative width from the grid is replaced by 80 before it is converted to report units.
        const int shown = m_columnWidth(field);
        const int w = ToUnits(shown >= 0 ? shown : 80);
        AddCaption(band, CRect(x, top, x + w, bottom), captions ? field : "[" + field + "]");
        x += w + 6;
        AddLine(band, x - 4, lineTop, x - 4, lineBottom);
        lastLine = x - 4;
      }
      // The loop draws only the line to the right of each column, so the left edge of the frame is
      // added here.
      AddLine(band, 270, lineTop, 270, lineBottom);
      if (captions) {
        AddLine(band, 270, 28, lastLine, 28);
        AddLine(band, 270, 95, lastLine, 95);
      } else {
        // A record draws only its bottom line; the line above it comes from the record before or
        // from the captions, so no line is doubled.
        AddLine(band, 270, 69, lastLine, 69);
      }
    } else {
      // Here x is the right edge of a box 160 wide, and steps of 170 leave gaps of 10: the first
      // box runs from 190 to 350, the second from 360 to 520.
      int x = 350;
      for (int i = 0; i < table->GetFieldCount(); ++i, x += 170) {
        const CString field = table->GetFieldName(i);
        AddCaption(band, captions ? CRect(x - 160, 10, x, 75) : CRect(x - 160, 4, x, 69),
                   captions ? field : "[" + field + "]");
      }
    }
    // The band shrinks or grows to what was just put in it, which is why each call below is
    // followed by LayoutBands.
    FitHeight(band);
  };
  layOut(report->FindBand(kBandPageHead), true);
  report->LayoutBands();
  layOut(report->FindBand(kBandDetail), false);
  report->LayoutBands();
  if (CReportRgn* foot = report->FindBand(kBandPageFooter)) {
    // The page number box is 300 units wide and ends 50 short of the band's right edge.
    const int w = foot->GetRight() - foot->GetLeft();
    AddCaption(foot, CRect(w - 350, 30, w - 50, 95), LoadResString(IDS_PAGE_OF_PAGES));
  }
  report->LayoutBands();
  // The old current band was removed with the others, so the pointer must be set to a new one, or
  // to null if there is none.
  m_currentBand = report->GetBandCount() > 0 ? report->GetBand(0) : nullptr;
  RecalcScrollBars();
  viewport()->update();
}

// ---- tables ------------------------------------------------------------------------------

void CReporterCtrl::InsertTable() {
  if (!m_currentBand) return;
  CCustomTableDlg dialog(window());
  if (dialog.DoModal() != IDOK) return;
  // The dialog's sizes are multiplied by ten to get report units: a column width of 20 becomes
  // 200.
  InsertTable(dialog.m_rows, dialog.m_columns, dialog.m_columnWidth * 10, dialog.m_rowHeight * 10);
}

CTableFrame* CReporterCtrl::InsertTable(int rows, int columns, int columnWidth, int rowHeight) {
  if (!m_currentBand || rows < 1 || columns < 1) return nullptr;
  // Multiplied in 64 bits, since the product of two large ints may not fit in an int. CanHold
  // judges the full values, and they are narrowed to int only after it has agreed.
  const LONGLONG width = static_cast<LONGLONG>(columns) * columnWidth,
                 height = static_cast<LONGLONG>(rows) * rowHeight;
  if (!CTableFrame::CanHold(rows, columns, width, height)) return nullptr;
  auto table =
      std::make_unique<CTableFrame>(kReportLabelWidth, 0, kReportLabelWidth + static_cast<int>(width),
                                    static_cast<int>(height), rows, columns);
  // The band owns the table from here on; the pointer returned is only borrowed. The cast holds
  // because the object handed over is a CTableFrame.
  auto* added = static_cast<CTableFrame*>(AddToBand(std::move(table)));
  Select(added, false);
  m_modified = true;
  viewport()->update();
  return added;
}

void CReporterCtrl::SplitCurrentCell() {
  CTableFrame* table = GetSelectedTable();
  CTableCell* cell = table ? table->GetCurrentCell() : nullptr;
  if (!cell) return;
  CSplitCellDlg dialog(window());
  // Whole division keeps each part at 12 units or more: a cell 130 high allows 10 rows of 13.
  dialog.m_rowLimit = cell->GetRect().Height() / 12;
  dialog.m_columnLimit = cell->GetRect().Width() / 12;
  if (dialog.DoModal() != IDOK) return;
  table->SplitCell(*this, dialog.m_rows, dialog.m_columns);
  m_modified = true;
  viewport()->update();
}

void CReporterCtrl::EqualTableSizes(bool rows) {
  CTableFrame* table = GetSelectedTable();
  if (!table) return;
  // Only a finished change sets the modified flag. Sizes out of range bring a message, and any
  // other result passes silently.
  const CTableFrame::EqualResult result =
      rows ? table->EqualRowHeights(*this) : table->EqualColumnWidths(*this);
  if (result == CTableFrame::kEqualOutOfRange) {
    AfxMessageBox(IDS_SIZE_OUT_OF_RANGE, MB_OK | MB_ICONEXCLAMATION);
  } else if (result == CTableFrame::kEqualDone) {
    m_modified = true;
  }
  viewport()->update();
}

// ---- settings, properties and the preview ------------------------------------------------

void CReporterCtrl::EditReportSettings() {
  CReporterData* report = GetReportData();
  if (!report) return;
  // The pages outlive the sheet, which hands them back when it goes.
  CPageSettingPage page;
  CRegionPage region;
  CColumnSettingPage columns;
  // The pages work on copies of the settings. The report is written only by ApplyReportSettings
  // after OK, so Cancel leaves it as it was.
  FillReportSettings(*report, page, region, columns);
  CPropertySheet sheet(LoadResString(IDS_REPORT_SETTINGS), window());
  sheet.AddPage(&page);
  sheet.AddPage(&region);
  sheet.AddPage(&columns);
  if (sheet.DoModal() != IDOK) return;
  // Bands switched off go with their objects: nothing of them may stay selected.
  ClearSelection();
  m_modified = true;
  ApplyReportSettings(page, region, columns, *report);
  // The band that was current may have been switched off, so the first remaining one takes its
  // place.
  m_currentBand = report->GetBandCount() > 0 ? report->GetBand(0) : nullptr;
  RecalcScrollBars();
  viewport()->update();
}

void CReporterCtrl::EditProperties() {
  // With nothing selected the command opens the settings of the whole report; otherwise only the
  // first selected object is edited.
  CReportObj* first = GetFirstSelected();
  if (!first) {
    EditReportSettings();
  } else {
    EditObjectProperties(first);
  }
}

bool CReporterCtrl::EditObjectProperties(CReportObj* object) {
  // Returns true only when a dialog was closed with OK. An object that is neither a box nor a line
  // has no dialog here and gives false.
  int result = IDCANCEL;
  if (auto* box = DynamicDowncast<CReportRect>(object)) {
    CReportObjPropDlg dialog(window());
    dialog.m_pCanvas = this;
    dialog.m_pObject = box;
    dialog.m_expression = box->m_expression;
    dialog.m_blankWhenZero = box->m_blankWhenZero;
    result = dialog.DoModal();
  } else if (auto* line = DynamicDowncast<CReportLine>(object)) {
    CReportLinePropDlg dialog(window());
    dialog.m_pCanvas = this;
    dialog.m_pLine = line;
    result = dialog.DoModal();
  } else {
    return false;
  }
  if (result != IDOK) return false;
  m_modified = true;
  viewport()->update();
  return true;
}

void CReporterCtrl::ShowPreview() {
  // One preview at a time: a second call brings the open window forward instead of starting
  // another.
  if (m_preview) {
    m_preview->activateWindow();
    m_preview->setFocus();
    return;
  }
  m_preview = StartPrintPreview<CPrintPreviewWnd>(this, window(), IDD_REPORT_PREVIEW_BAR);
  UseBitmapPreviewButtons(m_preview);
}

void CReporterCtrl::ClosePreview() {
  // The pointer may already have been cleared by ID_PREVIEW_CLOSED, so it is tested before use.
  if (m_preview) m_preview->ClosePreview();
  m_preview = nullptr;
}

void CReporterCtrl::DropPreview() {
  // The member is cleared before the window is told, so that anything called back from SourceGone
  // already finds no preview. Unlike ClosePreview, this does not ask the window to close but tells
  // it that its source is gone.
  CPrintPreviewWnd* preview = m_preview;
  m_preview = nullptr;
  if (preview != nullptr) preview->SourceGone();
}
