#pragma once
// Entry points that run the dialogs showing a grid, for the table view's commands and the
// program's answers to the table grid's dialogs: each constructs its dialog, presets it
// from the table, runs it modally and applies what the command applies after OK.

#include <vector>

#include "platform/base/collections.h"
#include "platform/base/types.h"

class COTableDef;
class COTableDefCtrl;
class QWidget;

// The query dialog (276) on `table`. With `pickedRecord` the "编辑选中行" button shows,
// and the picked record index lands there (-1 when none was picked). TRUE when the
// dialog ended through that button.
BOOL RunQueryDialog(QWidget* parent, COTableDef* table, int* pickedRecord = nullptr);

// The record window (173) on `table` from record number `start` (from 1; below 1 counts
// as 1), told to `owner` (moves, changed cells; may be null), whose files folder and
// document path it uses. TRUE when the table's row count changed, so the caller
// refreshes its grid.
BOOL RunRecordWindow(QWidget* parent, COTableDefCtrl* owner, COTableDef* table, int start);

// The column choice of the record window (172) on `table`'s fields: after OK each
// field still named as a line of the dialog takes that line's check as its
// record-window flag. TRUE after OK.
BOOL DefineRecordWindow(QWidget* parent, COTableDef* table);

// The group statistics dialog (189) on `table`, preset from and read back into the lists
// given (the caller's copies of the table's settings). TRUE after OK.
struct GroupStatChoice {
  CStringArray groupFields;
  std::vector<UINT> dateUnits;
  CStringArray statFields;
  CStringArray statKeywords;
  int sortMode = 1;
  CString subtotalCaption;  // empty: 33870 "小计"
  CString totalCaption;     // empty: 33871 "总计"
};
BOOL EditGroupStatChoice(QWidget* parent, COTableDef* table, GroupStatChoice& choice);

// The group display dialog (324) on `table`, preset from and read back into `levels`
// (group codes, 0 none). TRUE after OK.
BOOL ChooseGroupDisplay(QWidget* parent, COTableDef* table, int levels[3]);

// The statistics dialogs of the table grid's commands: 33176 one-dimensional (325),
// 33177 two-dimensional (329), 33178 universal (327). Nothing for another command or
// without a table.
void RunStatisticsDialog(QWidget* parent, COTableDef* table, UINT command);

// The table-candidate picker (401) over `table` through view `viewName`: TRUE after
// "选择", with the record (-1 without a focus cell) and the field name (empty without).
BOOL PickTableCandidate(QWidget* parent, COTableDef* table, const CString& viewName, int* record,
                        CString* field);
