#pragma once
// What the statistics dialogs do with the table they computed: "保存结果" adds a copy to
// the database of the analysed table under a name the user confirms.

class COTableDef;
class QWidget;

// Nothing without `source` or its database; 33933 without a result. Otherwise the
// new-table-name prompt opens on "数据表<count + 1>"; after OK a copy of `result` takes
// the name entered, lists the current user among those allowed to open it and joins the
// database. TRUE when the table was added.
bool SaveStatResult(QWidget* parent, COTableDef* source, const COTableDef* result);
