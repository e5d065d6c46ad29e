// The view's command map: which body each menu command runs and what enables it. No
// enabling test looks at rights; the bodies test them when they run.

#include <algorithm>

#include "grid/table_def_ctrl.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/ui/cmd_ui.h"
#include "tabletools/fill_series_dlg.h"
#include "tableview/grid_view.h"
#include "tableview/table_view_ids.h"

// Registers the view's menu commands, pairing each id with a body and, for many, with a test that
// sets the item's enabled or checked state. Small lambdas at the top hold the shared conditions (a
// table shown, a valid selection, a usable focus cell) and are handed to several ids. Commands
// that build a table go through a wrapper that runs the body and, if it reports TRUE, files the
// table the grid then shows. The query and link commands are registered last, by two methods of
// their own.
void CGridView::MapBodies() {
  auto hasTable = [this] { return m_pGrid->GetTableDef() != nullptr; };
  // hasTable is captured by copy, not by reference: the tests run long after this method has
  // returned and its locals are gone. Keep to that when adding a shared condition.
  auto tableTest = [hasTable](CCmdUI* ui) { ui->Enable(hasTable()); };
  // Needs the table as well as the range; rangeTest further down asks for the range alone.
  auto selectionTest = [this, hasTable](CCmdUI* ui) {
    ui->Enable(hasTable() && m_pGrid->GetSelectedCellRange().IsValid());
  };
  auto focusFieldTest = [this](CCmdUI* ui) { ui->Enable(CanFill()); };
  auto hasFocusCell = [this] { return m_pGrid->IsValid(m_pGrid->GetFocusCell()); };
  auto dataFocusTest = [this](CCmdUI* ui) { ui->Enable(CanUseFocusCell()); };
  // A command that may add a table files it as its menu says.
  auto building = [this](BOOL (CGridView::*body)(), Filing filing) {
    // body and filing are copied into the returned lambda, since the parameters of building end
    // with its call while the command runs later.
    return [this, body, filing] {
      // FALSE means that no new table came about, for instance because a dialog was cancelled, so
      // nothing may be filed: the grid would still show the old table.
      if (!(this->*body)()) return;
      // The body hands back no pointer. The new table is taken to be the one the grid shows, which
      // holds because AddNewTable binds it before it returns TRUE.
      if (COTableDef* table = m_pGrid->GetTableDef()) FileNewTable(table, filing);
    };
  };

  // Tables.
  for (UINT id : {ID_DESIGN_TABLE, ID_ADD_COLUMN, ID_ADD_COLUMN_BUTTON})
    MapCommand(id, this, &CGridView::OnDesignTable);
  MapUpdate(ID_DESIGN_TABLE, tableTest);
  MapUpdate(ID_ADD_COLUMN, selectionTest);
  MapUpdate(ID_ADD_COLUMN_BUTTON, selectionTest);
  MapCommand(ID_DELETE_COLUMN, this, &CGridView::OnDeleteColumn);
  MapUpdate(ID_DELETE_COLUMN, [this](CCmdUI* ui) { ui->Enable(CanDeleteColumn()); });
  MapCommand(ID_COPY_TABLE, building(&CGridView::OnCopyTable, Filing::rebuiltTree));
  MapUpdate(ID_COPY_TABLE, tableTest);
  MapCommand(ID_SUMMARY_MODE, this, &CGridView::OnSummaryMode);
  MapUpdate(ID_SUMMARY_MODE, dataFocusTest);
  MapCommand(ID_DEFAULT_DATA, this, &CGridView::OnDefaultData);
  MapUpdate(ID_DEFAULT_DATA, tableTest);
  MapCommand(ID_DESIGN_SUB_TABLE, this, &CGridView::OnDesignSubTable);
  MapUpdate(ID_DESIGN_SUB_TABLE, [this](CCmdUI* ui) { ui->Enable(CanDesignSubTable()); });

  // Tables built from others.
  MapCommand(ID_PIVOT_TABLE, building(&CGridView::OnPivotTable, Filing::selectedFolder));
  MapCommand(ID_UNION, building(&CGridView::OnUnion, Filing::selectedFolder));
  MapCommand(ID_INTERSECTION, building(&CGridView::OnIntersection, Filing::selectedFolder));
  MapCommand(ID_DIFFERENCE, building(&CGridView::OnDifference, Filing::selectedFolder));
  MapCommand(ID_PROJECTION, building(&CGridView::OnProjection, Filing::selectedFolder));
  MapCommand(ID_CARTESIAN_PRODUCT, building(&CGridView::OnCartesianProduct, Filing::selectedFolder));
  for (UINT id :
       {ID_PIVOT_TABLE, ID_UNION, ID_INTERSECTION, ID_DIFFERENCE, ID_PROJECTION, ID_CARTESIAN_PRODUCT}) {
    MapUpdate(id, tableTest);
  }
  // Stands outside the loop above: its table is filed under firstFolder instead of selectedFolder,
  // and it gets no enabling test here.
  MapCommand(ID_CASCADE, building(&CGridView::OnCascade, Filing::firstFolder));
  MapCommand(ID_TRANSFER_DATA, [this] {
    // OnTransferData gives no result, so the change counter is compared around it. A run that
    // changed nothing leaves the document's modified state as it was.
    const std::uint64_t before = ChangeCount();
    OnTransferData();
    if (m_pGrid->GetTableDef() != nullptr && ChangeCount() != before) SetModified(TRUE);
  });
  MapCommand(ID_CONDITION_DELETE, this, &CGridView::OnConditionDelete);

  // Fill and insertion.
  MapCommand(ID_AUTO_FILL, this, &CGridView::OnAutoFill);
  MapCommand(ID_REPEAT_FILL, this, &CGridView::OnRepeatFill);
  MapCommand(ID_ARITHMETIC_FILL, this, &CGridView::OnArithmeticFill);
  MapCommand(ID_GEOMETRIC_FILL, this, &CGridView::OnGeometricFill);
  for (UINT id : {ID_AUTO_FILL, ID_REPEAT_FILL, ID_ARITHMETIC_FILL, ID_GEOMETRIC_FILL})
    MapUpdate(id, focusFieldTest);
  MapCommand(ID_FILL_SERIES, [this] {
    CFillSeriesDlg dlg(this);
    dlg.DoModal();
  });
  MapCommand(ID_INSERT_DATE, this, &CGridView::OnInsertDate);
  MapCommand(ID_INSERT_TIME, this, &CGridView::OnInsertTime);
  for (UINT id : {ID_INSERT_DATE, ID_INSERT_TIME}) {
    MapUpdate(id, [this](CCmdUI* ui) { ui->Enable(CanInsertDateTime()); });
  }

  // Columns.
  MapCommand(ID_HIDE_COLUMN, this, &CGridView::OnHideColumn);
  MapUpdate(ID_HIDE_COLUMN, dataFocusTest);
  MapCommand(ID_LOCK_AFTER_INPUT, this, &CGridView::OnLockAfterInput);
  // Sets two states at once: whether the focus column can be locked at all, and a check mark if it
  // already is.
  MapUpdate(ID_LOCK_AFTER_INPUT, [this](CCmdUI* ui) {
    ui->Enable(CanUseFocusCell());
    ui->SetCheck(IsLockAfterInput() ? 1 : 0);
  });
  MapCommand(ID_CANCEL_FREEZE, this, &CGridView::OnCancelFreeze);
  MapUpdate(ID_CANCEL_FREEZE, tableTest);
  MapCommand(ID_CUSTOM_SORT, this, &CGridView::OnCustomSort);
  MapCommand(ID_CONDITION_FORMAT, this, &CGridView::OnConditionFormat);

  // Number styles of the focus column: numeric columns only.
  auto numericTest = [this](CCmdUI* ui) {
    // The focus is tested first, so GetCellField is asked only about a valid cell; with no valid
    // focus the field is null and the item is disabled.
    const CCellID focus = m_pGrid->GetFocusCell();
    const COField* field = m_pGrid->IsValid(focus) ? m_pGrid->GetCellField(focus.row, focus.col) : nullptr;
    ui->Enable(field != nullptr && field->GetType() == kFieldDouble);
  };
  MapCommandRange(ID_CURRENCY_STYLE, ID_FEWER_DECIMALS, this, &CGridView::OnNumberStyle);
  MapUpdateRange(ID_CURRENCY_STYLE, ID_FEWER_DECIMALS, numericTest);
  for (UINT id : {ID_CHINESE_CAPITAL, ID_CHINESE_SMALL, ID_RMB_CAPITAL}) {
    // The lambda keeps its own copy of the loop's id. The style number is the distance from
    // ID_CHINESE_CAPITAL, which itself gives 0, so the order of these ids carries meaning and must
    // match what SetChineseNumeral expects.
    MapCommand(id, [this, id] { SetChineseNumeral(static_cast<short>(id - ID_CHINESE_CAPITAL)); });
    MapUpdate(id, numericTest);
  }
  MapCommand(ID_RMB_LEDGER, this, &CGridView::OnMoneyLedgerStyle);
  MapUpdate(ID_RMB_LEDGER, numericTest);
  // No enabling test: the style sub-menu follows this first item, and it leads to the
  // date-time and logical styles as well. On another column the command does nothing.
  MapCommand(ID_NORMAL_STYLE, this, &CGridView::OnNormalStyle);

  // Cells and column rules through a dialog.
  MapCommand(ID_CODE_FILL, this, &CGridView::OnCodeFill);
  MapUpdate(ID_CODE_FILL, focusFieldTest);
  MapCommand(ID_INSERT_FOLDER_NAME, this, &CGridView::OnInsertFolderName);
  MapCommand(ID_MERGE_TABLE, this, &CGridView::OnMergeTable);
  MapCommand(ID_NATURAL_JOIN, this, &CGridView::OnNaturalJoin);
  MapUpdate(ID_NATURAL_JOIN, tableTest);
  MapCommand(ID_VALIDATION_FORMULA, this, &CGridView::OnValidationFormula);
  MapUpdate(ID_VALIDATION_FORMULA, [hasFocusCell](CCmdUI* ui) { ui->Enable(hasFocusCell()); });
  MapCommand(ID_CANDIDATE_LIST, this, &CGridView::OnCandidateList);
  MapUpdate(ID_CANDIDATE_LIST, selectionTest);
  auto typedFocus = [this](FieldType type) {
    // Returns a test with the wanted type copied in, so one lambda serves both the date-time and
    // the logical item. It works as numericTest does, with the type left open.
    return [this, type](CCmdUI* ui) {
      const CCellID focus = m_pGrid->GetFocusCell();
      const COField* field = m_pGrid->IsValid(focus) ? m_pGrid->GetCellField(focus.row, focus.col) : nullptr;
      ui->Enable(field != nullptr && field->GetType() == type);
    };
  };
  MapCommand(ID_DATE_TIME_STYLE, this, &CGridView::OnDateTimeStyle);
  MapUpdate(ID_DATE_TIME_STYLE, typedFocus(kFieldDateTime));
  MapCommand(ID_LOGIC_STYLE, this, &CGridView::OnLogicStyle);
  MapUpdate(ID_LOGIC_STYLE, typedFocus(kFieldLogical));
  MapCommand(ID_PAUSE_CALCULATION, this, &CGridView::OnPauseCalculation);
  // Sets the check mark only; whether the item is enabled is not touched here.
  MapUpdate(ID_PAUSE_CALCULATION, [this](CCmdUI* ui) { ui->SetCheck(m_pGrid->IsCalcPaused() ? 1 : 0); });
  // Going to rows: the first and last data rows; one row up or down as the keys do.
  auto rangeTest = [this](CCmdUI* ui) { ui->Enable(m_pGrid->GetSelectedCellRange().IsValid()); };
  // Row indexes start at 0 with the fixed rows in front, so the number of fixed rows is also the
  // index of the first data row. With 1 fixed row and 20 rows in all, this goes to row 1 and the
  // next command to row 19.
  MapCommand(ID_GO_FIRST_ROW, [this] { GoToRow(m_pGrid->GetFixedRowCount()); });
  MapCommand(ID_GO_LAST_ROW, [this] { GoToRow(m_pGrid->GetRowCount() - 1); });
  MapCommand(ID_GO_PREVIOUS_ROW, [this] { GoToRow(m_pGrid->GetFocusCell().row - 1); });
  MapCommand(ID_GO_NEXT_ROW, [this] { GoToRow(m_pGrid->GetFocusCell().row + 1); });
  for (UINT id : {ID_GO_FIRST_ROW, ID_GO_LAST_ROW, ID_GO_PREVIOUS_ROW, ID_GO_NEXT_ROW})
    MapUpdate(id, rangeTest);

  // Rows.
  MapCommand(ID_HIDE_SELECTED_ROWS, [this] {
    m_pGrid->HideSelectedRows();
    SetModified(TRUE);
  });
  MapCommand(ID_HIDE_OTHER_ROWS, [this] {
    const CCellRange range = m_pGrid->GetSelectedCellRange();
    // Without a valid range there are no bounds to keep, so the command ends before it hides
    // anything or marks the document modified.
    if (!m_pGrid->IsValidRange(range)) return;
    m_pGrid->HideRowsOutside(range.GetMinRow(), range.GetMaxRow());
    SetModified(TRUE);
  });
  for (UINT id : {ID_HIDE_SELECTED_ROWS, ID_HIDE_OTHER_ROWS}) MapUpdate(id, dataFocusTest);
  // Offered while a column of the table is hidden.
  auto anyHidden = [this] { return m_pGrid != nullptr && m_pGrid->HasHiddenColumns(); };
  MapCommand(ID_SHOW_HIDDEN_FIELDS, [this, anyHidden] {
    // The body repeats the menu's test, so a command that arrives with no column hidden does not
    // mark the document modified.
    if (!anyHidden()) return;
    m_pGrid->ShowHiddenFields();
    SetModified(TRUE);
  });
  MapUpdate(ID_SHOW_HIDDEN_FIELDS, [anyHidden](CCmdUI* ui) { ui->Enable(anyHidden()); });
  MapCommand(ID_REVERSE_FILTER, this, &CGridView::OnReverseFilter);
  MapCommand(ID_MERGE_EQUAL_ROWS, this, &CGridView::OnMergeEqualRows);
  MapCommand(ID_ROW_HEIGHT, this, &CGridView::OnRowHeight);
  for (UINT id : {ID_REVERSE_FILTER, ID_MERGE_EQUAL_ROWS, ID_ROW_HEIGHT}) MapUpdate(id, tableTest);

  // Appearance.
  MapCommand(ID_HEADER_FONT, this, &CGridView::OnHeaderFont);
  MapCommand(ID_COLUMN_FONT, this, &CGridView::OnColumnFont);
  static constexpr int kFontSizes[] = {90, 105, 120};
  // The id's distance from ID_FONT_SMALL indexes kFontSizes: the first id gives 90, the next 105,
  // the third 120. The id range and the array must keep the same length and order, as the index is
  // not checked.
  MapCommandRange(ID_FONT_SMALL, ID_FONT_LARGE,
                  [this](UINT id) { SetTableFontSize(kFontSizes[id - ID_FONT_SMALL]); });
  // Called for each item of the range with its id in m_nID. The sizes in the array differ, so at
  // most one item is checked, and none if the table's size is not among them.
  MapUpdateRange(ID_FONT_SMALL, ID_FONT_LARGE, [this](CCmdUI* ui) {
    ui->SetCheck(IsTableFontSize() == kFontSizes[ui->m_nID - ID_FONT_SMALL] ? 1 : 0);
  });
  // The alignment value is the id's distance from ID_ALIGN_LEFT, so left is 0. The update test
  // below uses the same arithmetic and has to change with it.
  MapCommandRange(ID_ALIGN_LEFT, ID_ALIGN_RIGHT,
                  [this](UINT id) { SetColumnAlignment(static_cast<int>(id - ID_ALIGN_LEFT)); });
  MapUpdateRange(ID_ALIGN_LEFT, ID_ALIGN_RIGHT, [this](CCmdUI* ui) {
    ui->SetCheck(IsColumnAlignment() == static_cast<int>(ui->m_nID - ID_ALIGN_LEFT) ? 1 : 0);
  });
  MapCommand(ID_BACKGROUND_COLOUR, this, &CGridView::OnBackgroundColour);
  MapCommand(ID_ALTERNATE_ROW_COLOUR, this, &CGridView::OnAlternateRowColour);
  MapCommand(ID_SUMMARY_ROW_COLOUR, this, &CGridView::OnSummaryRowColour);
  MapCommand(ID_GROUP_ROW_COLOUR, this, &CGridView::OnGroupRowColour);
  // 33602 .. 33605: both, horizontal, vertical, none.
  static constexpr short kGridLines[] = {3, 1, 2, 0};
  // The ids do not follow the order of the values, hence the array: 33603 has index 1 and sets 1
  // (horizontal), while 33605 has index 3 and sets 0 (none).
  MapCommandRange(ID_GRID_LINES_BOTH, ID_GRID_LINES_NONE,
                  [this](UINT id) { SetGridLines(kGridLines[id - ID_GRID_LINES_BOTH]); });
  MapUpdateRange(ID_GRID_LINES_BOTH, ID_GRID_LINES_NONE, tableTest);
  MapQueryBodies();
  MapLinkBodies();
}
