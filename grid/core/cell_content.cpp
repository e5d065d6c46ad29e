/*
 * Composes what one cell shows, on request, from the table, the layout and the statistics, and
 * keeps nothing between calls. ComposeCellContent settles the kind by elimination: cells outside
 * the grid, column 0, columns without field, header rows, records, summary rows, and what is left
 * is a group row. Each step relies on the earlier ones having returned, so their order matters.
 * Group cells take their descriptor from GroupRowOfKey and their text and colour from
 * ComposeGroupCell.
 */
#include "grid/core/cell_content.h"

#include "grid/core/group_rows.h"
#include "grid/core/header_names.h"
#include "grid/core/table_layout.h"
#include "grid/core/table_statistics.h"
#include "model/table_def.h"

namespace {

// Descriptors are built in key order, so a key names its slot; FindGroupStatRow scans.
const CGroupStatRowInfo* GroupRowOfKey(const COTableDef* table, int key) {
  // Key -100 gives slot 0 and key -103 slot 3; a slot out of range or holding another key falls
  // through to the scan.
  const long slot = -100L - key;
  if (slot >= 0 && slot < static_cast<long>(table->m_groupStatRows.size())) {
    const auto& info = table->m_groupStatRows[static_cast<std::size_t>(slot)];
    if (info && info->m_rowKey == key) return info.get();
  }
  return table->FindGroupStatRow(key);
}

void ComposeGroupCell(COTableDef* table, const CTableStatistics& statistics, const CGroupStatRowInfo& info,
                      const COField& field, int col, const CTableLayout& layout, TableCellContent& out) {
  const CString name = field.GetName();
  const int level = info.m_level;
  if (level >= 0 && level < static_cast<int>(table->m_groupFields.size())) {
    const int ownColumn = layout.ColumnOfField(table->GetFieldIndex(table->m_groupFields[static_cast<std::size_t>(level)]));
    out.groupColour = ownColumn > 0 && col >= ownColumn;
  }
  if (statistics.GroupText(info.m_rowKey, out.field, out.text)) return;
  // With group fields A and B, a level 1 row shows A's text in A's column and its label in B's; a
  // level 0 row stops at A and leaves B's column empty.
  for (int l = 0; l <= level && l < static_cast<int>(table->m_groupFields.size()); ++l) {
    if (table->m_groupFields[static_cast<std::size_t>(l)] != name) continue;
    if (l == level) {
      out.text = GroupRowLabel(table, info);
    } else {
      table->FormatCellText(name, info.m_lastRow, &out.text);
    }
    return;
  }
}

}  // namespace

TableCellContent ComposeCellContent(COTableDef* table, const CTableLayout& layout,
                                    const CTableStatistics& statistics, int row, int col) {
  TableCellContent out;
  if (!table || row < 0 || col < 0 || row >= layout.RowCount() || col >= layout.ColumnCount()) return out;
  const int headerRows = layout.HeaderRows();
  out.record = layout.RecordOfRow(row);
  if (col == 0) {
    out.kind = row < headerRows ? TableCellKind::corner : TableCellKind::rowHeader;
    return out;
  }
  out.field = layout.FieldOfColumn(col);
  COField* field = table->GetField(out.field);
  if (!field) return out;
  if (row < headerRows) {
    out.kind = TableCellKind::header;
    out.record = -1;
    // SplitHeaderName returns exactly headerRows entries, so row is a valid index even for a name
    // with fewer parts.
    out.text = SplitHeaderName(field->GetName(), headerRows)[static_cast<std::size_t>(row)];
    return out;
  }
  const int record = out.record;
  if (record >= 0) {
    out.kind = TableCellKind::data;
    if (!(table->m_pauseCalculation && !field->GetFormula().IsEmpty())) out.text = field->FormatCellText(record, 0);
    return out;
  }
  const int summary = layout.SummaryIndexOfRow(row);
  if (summary >= 0) {
    out.kind = TableCellKind::summary;
    out.readOnly = true;
    out.summaryColour = true;
    const CCollectRow* source = table->GetSummaryRow(summary);
    // Column 0 is the row header, so with 2 columns there is a single field column, and the
    // statistic takes it instead of the caption.
    if (col == 1 && layout.ColumnCount() > 2) {
      out.text = source ? source->GetCaption() : CString();
    } else {
      out.text = statistics.SummaryText(summary, out.field);
    }
    return out;
  }
  out.kind = TableCellKind::group;
  out.readOnly = true;
  if (const CGroupStatRowInfo* info = GroupRowOfKey(table, record))
    ComposeGroupCell(table, statistics, *info, *field, col, layout, out);
  return out;
}
