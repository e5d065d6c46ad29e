#pragma once
// The find-and-replace window over a table grid: the grid's own modeless window (command
// 33550) and the find bar's form pointed at the grid last clicked. The grid side of
// IFindReplaceGrid (focus record, found cell selected and scrolled into view,
// replacements recorded for undo) lives in the source file.

#include <functional>

#include "platform/base/cstring.h"

class CFindReplaceDlg;
class COTableDefCtrl;

// Command 33550 of `grid`: its find-and-replace window (dialog 163), made the first time
// and kept by the grid, pointed at the grid's table with `field` preselected, its lists
// refilled, and shown.
void ShowTableGridFind(COTableDefCtrl* grid, const CString& field);

// Points the find bar's form (399) at `grid` (null: no grid, no table) with `field`
// preselected and refills its lists. The form owns what it needs to reach the grid.
void PointFindForm(CFindReplaceDlg* form, COTableDefCtrl* grid, const CString& field);

// From now on a left click in any table grid points `form` at that grid and the clicked
// column's field while `shown()` is true; at a column without a field, or while the bar
// is hidden, at nothing. A null form stops following.
void FollowClickedGrids(CFindReplaceDlg* form, std::function<bool()> shown);
