#pragma once
// What one cell of a table grid shows, composed from the table, its layout and the
// statistics of the last recalculation. The one rule for every cell at every table size:
// the grid keeps no cell objects for data rows and asks this for each cell it paints,
// measures, edits or copies.

#include "platform/base/cstring.h"

class COTableDef;
class CTableLayout;
class CTableStatistics;

enum class TableCellKind {
  none,       // outside the grid, or a column without field
  corner,     // header row, column 0
  rowHeader,  // body row, column 0
  header,     // header row, field column
  data,       // a record's cell
  summary,    // a summary row's cell
  group,      // a group-statistics row's cell
};

struct TableCellContent {
  TableCellKind kind = TableCellKind::none;
  CString text;
  int field = -1;   // field index; -1 without field
  int record = -1;  // the row's record index or key
  bool readOnly = false;      // summary and group rows
  bool groupColour = false;   // a group row from the column of its own level rightwards
  bool summaryColour = false;  // a summary row
};

// The content of (row, col). A header cell holds its part of the field's name for that
// header row. A data cell holds the field's display text of the record, empty for a
// formula column while the table pauses calculation. A summary row holds its caption in
// column 1 when the grid has further columns, else (and elsewhere) the statistic's text.
// A group row holds, in the column of each group level up to its own, that field's text
// of the group's last record, its own level's label, and in statistic columns the
// statistic (which wins over a label).
TableCellContent ComposeCellContent(COTableDef* table, const CTableLayout& layout,
                                    const CTableStatistics& statistics, int row, int col);
