#pragma once
// The geometry of the report table's pen: the points of a cell's outline a stroke inside
// the cell snaps to. A stroke starts at the nearest of eight outline points and ends at
// the nearest point of the far side of the outline, in sixths of the cell's sides.

#include <vector>

#include "platform/base/geometry.h"

// The nearest of the outline's corners and side middles to `point`, tried in the order
// top middle, top-left, left middle, bottom-left, bottom middle, bottom-right, right
// middle, top-right (a tie goes to the earlier point).
CPoint NearestEdgePoint(const CRect& rect, const CPoint& point);
// The nearest corner (top-left, bottom-left, bottom-right, top-right; ties to the earlier).
CPoint NearestCorner(const CRect& rect, const CPoint& point);
// The points a line from `start` (one of NearestEdgePoint's points) may end at: from a
// side's middle the 13 points of the far half of the outline, from a corner the 7 points
// of the far corner and the far halves of the sides meeting in it; each list runs
// counter-clockwise. Empty for any other start.
std::vector<CPoint> ConnectorCandidates(const CRect& rect, const CPoint& start);
// The candidate nearest to `target` (ties to the earlier); `start` when there is none.
CPoint BuildConnectorPoints(const CRect& rect, const CPoint& start, const CPoint& target);
