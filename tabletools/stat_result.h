#pragma once
// What the statistics dialogs do with the table they computed: the result grid shows it
// with its summary rows, and "保存结果" adds a copy to the database of the analysed table
// under a name the user confirms.

class COTableDef;
class COTableDefCtrl;
class QWidget;

// Binds `grid` to `result` (not owned; null empties the grid) and widens each column whose
// heading or texts its width cuts (the labels "字段==值" of the statistics are long), keeping
// the width in the result's field, so that the saved copy shows them whole too. Columns
// are never made narrower than they were.
void ShowStatResult(COTableDefCtrl* grid, COTableDef* result);

// Nothing without `source` or its database; 33933 without a result. Otherwise the
// new-table-name prompt opens on "数据表<count + 1>"; after OK a copy of `result` takes
// the name entered, lists the current user among those allowed to open it and joins the
// database. TRUE when the table was added.
bool SaveStatResult(QWidget* parent, COTableDef* source, const COTableDef* result);
