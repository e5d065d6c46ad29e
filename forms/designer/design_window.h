#pragma once
// The table view's way into the window designer: designing a business window of a table
// (input and query windows) or of its database (navigation windows), making a new one
// first when none is given.

#include "platform/base/cstring.h"

class COTableDef;
class CWndDesignData;
class QWidget;

// What DesignBusinessWindow makes when it is given no window.
enum BusinessWindowKind : int {
  kExistingOrNewInputWindow = 0,  // the given table window, else a new input window
  kNewInputWindow = 1,
  kNewQueryWindow = 2,
  kNavigationWindow = 3,  // a window of the database, for the administrator only
};

// Checks the rights (a table window needs the design and view rights of the table,
// messages 34276 and 34030; a navigation window needs a database and the administrator,
// message 34145), makes a new window when `window` is null (a table window is named
// "<table>_录入窗口<n>" or "<table>_查询窗口<n>" and added to the table, the input window
// generated when the user answers Yes to 34196, the query window always; a navigation
// window is named "导航窗口<n>" and added to the database), gives it the files folder and
// runs the designer on it with the table and its database. Afterwards a table window's
// definition is stored (database-backed documents). Answers TRUE when the designer ran:
// the caller then refreshes its grid and marks the document modified, and for a
// navigation window stores the database information. The new window stays in its list
// whatever the designer did.
BOOL DesignBusinessWindow(QWidget* parent, COTableDef* table, CWndDesignData* window, int kind,
                          const CString& filesFolder);

// Runs the designer on `design`, a window of `table` (or of its database), and keeps who
// stored its formulas (model/definitions.h): a design the current user changed is his
// when he is a member; one he left as it was keeps its author. Every road into the
// designer takes it.
void RunWindowDesigner(QWidget* parent, COTableDef* table, CWndDesignData* design);
