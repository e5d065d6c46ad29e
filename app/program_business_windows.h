#pragma once
// How the program runs business windows: the modal window host over a table's record,
// the report printing its buttons ask for, and the table tools' dialogs their query
// button and table-pick edits open.

#include "platform/base/cstring.h"

class CODatabase;
class COTableDef;
class COTableDefCtrl;
class CWndDesignDataBase;
class QWidget;

// Runs `design` (a window of `table`, or of `database` for a navigation window) modally
// in the window host, starting on `record`; `filesFolder` (may be empty) is where its
// pictures and file fields live. Nothing happens for a design that is not a business
// window.
void RunBusinessWindow(QWidget* parent, CODatabase* database, COTableDef* table, CWndDesignDataBase* design,
                       int record, const CString& filesFolder);

// Runs the input window `name` of the table `grid` shows on the grid's focus record (the
// table tree's window items); FALSE without a grid or a window of that name.
BOOL ShowGridInputWindow(COTableDefCtrl* grid, const CString& name);

// Makes the buttons of running windows print reports (the current record without a
// print dialog) and open the report designer's preview over the rows of a query;
// `install` false takes both away (the buttons then say printing is not available).
void InstallBusinessWindowReports(bool install);

// Makes the QUERY button of running windows open the query dialog (276) with its pick
// button, and the drop button of a table-pick edit open the table-candidate picker (401);
// `install` false takes both away (the button and the drop button then do nothing).
void InstallBusinessWindowDialogs(bool install);
