#pragma once
// The designer's arrangement commands on the selected objects of a report: aligning
// edges, centring, equal sizes and gaps, stacking order and locking. Objects move
// through their own MoveBy (locked objects stay) unless a command says otherwise, and
// every change invalidates through the canvas.

#include <vector>

#include "reports/model/report_canvas.h"

class CReportObj;
class CReporterData;

enum class ReportEdge { left, right, top, bottom };
enum class ReportOrder { toTop, toBottom, forward, backward };

// Every object moves so that its bound rectangle's edge equals the smallest left (top)
// or the largest right (bottom) edge of the selection.
void AlignEdges(CReportCanvas& canvas, const std::vector<CReportObj*>& selection, ReportEdge edge);
// Moves the selection as a group so that the middle of its bounds lies in the middle of
// the page's printable width (label strip included).
void CenterOnPage(CReportCanvas& canvas, const std::vector<CReportObj*>& selection, const CReporterData& report);
// Gives every object the mean of the widest and narrowest width (height) around its own
// middle, then tells it its old rectangle (RectChanged).
void MakeSameSize(CReportCanvas& canvas, const std::vector<CReportObj*>& selection, bool width, bool height);
// Orders the objects by their left (top) edge and spaces them with equal gaps between
// the first and the last; locked objects move too. Needs three objects.
void SpaceEvenly(CReportCanvas& canvas, const std::vector<CReportObj*>& selection, bool horizontal);
// Moves the object within its band's drawing order. FALSE when it has no band or
// already stands where the command would take it.
bool ChangeOrder(CReportCanvas& canvas, CReportObj* object, ReportOrder order);
bool CanChangeOrder(const CReportObj* object, ReportOrder order);
// Every object takes the opposite of the first one's locked flag.
void ToggleLock(const std::vector<CReportObj*>& selection);
