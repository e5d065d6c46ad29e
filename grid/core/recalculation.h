#pragma once
// Bringing a table grid's computed cells up to date after values changed, without
// rebuilding it: the column formulas of the shown records (results written through to a
// database-backed table's records), the cell formulas (kept in memory), the formulas of
// the records a filter hides, then the summary and group statistics, each once.

class COTableDef;
class CTableLayout;
class CTableStatistics;

// Nothing while the table pauses calculation (returns false). Empties the formula
// variables' answers first. With `computeCells` false (a grid that computes every cell
// as it draws it) only the statistics are recomputed. True when it ran.
bool RecalculateTable(COTableDef* table, const CTableLayout& layout, CTableStatistics& statistics,
                      bool computeCells);
