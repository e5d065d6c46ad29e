#pragma once
// The rows and columns a table grid shows for its table, mapped both ways by arrays, so
// that a jump to a record, a find or a change notice costs O(1) however large the table.
//
// Rows: the header rows, then one row per record not filtered out (in table order), with
// the group rows of display mode 2 after the last record of each group, then one row per
// summary row of the table. Columns: column 0 the row headers, then one per visible field
// in field order. A grid row's record index is the record it shows, -1 for a header row,
// the summary row's key (-2 .. -8) or the group row's key (-100 and below).

#include <vector>

class COTableDef;

class CTableLayout {
 public:
  // Lays out `table`, which must not be nullptr. With `groupRows` (display mode 2) the
  // table's group descriptors are rebuilt (BuildGroupStatRows). Records flagged
  // filtered-out and hidden fields are left out and counted (rows barred and columns hidden
  // by the user's rights are left out, not counted); a field of width 0 is laid out and
  // counted hidden. Without a visible field the
  // grid is its header rows alone.
  void Build(COTableDef* table, bool groupRows);
  // One body row per record of `records` (in that order, each a record of the table),
  // then the summary rows; the other records count as filtered out without their flags
  // being read. A detail grid that already knows its rows lays them out in O(rows shown).
  void BuildRecords(COTableDef* table, const std::vector<int>& records);
  // Only the header rows and columns (no body rows).
  void BuildColumns(COTableDef* table);
  // Forgets everything: no rows, one column.
  void Clear();

  int HeaderRows() const { return m_headerRows; }
  int RowCount() const { return m_headerRows + static_cast<int>(m_rowRecords.size()); }
  int ColumnCount() const { return static_cast<int>(m_columnFields.size()) + 1; }
  // The first grid row after the records and group rows (RowCount when no summary rows).
  int FirstSummaryRow() const { return RowCount() - m_summaryRows; }
  int SummaryRowCount() const { return m_summaryRows; }
  // The body rows that show a record: neither group rows nor summary rows.
  int RecordRowCount() const { return m_recordRowCount; }
  int FilteredOutCount() const { return m_filteredOut; }
  int HiddenFieldCount() const { return m_hiddenFields; }

  // The field index of a column; -1 for column 0 and outside the columns.
  int FieldOfColumn(int col) const;
  // The column of a field; -1 when the field is hidden or out of range.
  int ColumnOfField(int field) const;
  // The record index of a grid row (see above); -1 for header rows and outside.
  int RecordOfRow(int row) const;
  // The grid row of a record; -1 when the record is not shown.
  int RowOfRecord(int record) const;
  // The grid row of a group row's key; -1 when none.
  int RowOfGroupKey(int key) const;
  // The position in the table's summary list of a summary grid row; -1 for other rows.
  int SummaryIndexOfRow(int row) const;

  // Appends a body row for `record` (any index) before the summary rows: the query
  // dialog adds its rows one by one after a column layout.
  void AppendRecordRow(int record);
  // Takes a new order of the body rows (the grid sorted them): `records` holds the record
  // index of every body row in its new place; the maps follow.
  void SetBodyRecords(std::vector<int> records);
  const std::vector<int>& BodyRecords() const { return m_rowRecords; }
  // Whether the body rows came from a list of records (BuildRecords) rather than from the
  // table's filter marks: the summary rows then count those records.
  bool FromRecordList() const { return m_fromRecordList; }

 private:
  void IndexRows();

  int m_headerRows = 0;
  int m_summaryRows = 0;
  int m_filteredOut = 0;
  int m_recordRowCount = 0;
  int m_hiddenFields = 0;
  bool m_fromRecordList = false;
  std::vector<int> m_columnFields;  // column c at c - 1
  std::vector<int> m_fieldColumns;  // field -> column, -1 hidden
  std::vector<int> m_rowRecords;    // body row (grid row - header rows) -> record index or key
  std::vector<int> m_recordRows;    // record -> grid row, -1 not shown
  std::vector<int> m_groupRows;     // -100 - key -> grid row
};
