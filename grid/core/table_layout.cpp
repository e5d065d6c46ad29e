/*
 * Turns a table's fields and records into the arrays a grid reads, columns first and rows second.
 * Body rows are one list of ints: values from 0 up are records, negative ones are keys of group or
 * summary rows, and the summary rows take the last m_summaryRows places. The maps back from record
 * or group key to grid row are derived from that list and include the header offset, so the column
 * build, which sets the header count, has to run before anything is indexed. Code that replaces or
 * reorders the list must index it again, or the maps keep pointing to the old rows.
 */
#include "grid/core/table_layout.h"

#include <algorithm>

#include "grid/core/group_rows.h"
#include "grid/core/header_names.h"
#include "model/field.h"
#include "model/table_def.h"

void CTableLayout::Clear() {
  m_headerRows = m_summaryRows = m_filteredOut = m_hiddenFields = m_recordRowCount = 0;
  m_fromRecordList = false;
  m_columnFields.clear();
  m_fieldColumns.clear();
  m_rowRecords.clear();
  m_recordRows.clear();
  m_groupRows.clear();
}

// With fields 0, 1 and 2 of which 1 is hidden, m_columnFields becomes {0, 2} and m_fieldColumns
// {1, -1, 2}.
void CTableLayout::BuildColumns(COTableDef* table) {
  Clear();
  m_headerRows = GetHeaderRowCount(table);
  const int fields = table->GetFieldCount();
  m_fieldColumns.assign(static_cast<std::size_t>(fields), -1);
  for (int i = 0; i < fields; ++i) {
    const COField* field = table->GetField(i);
    if (!field || field->IsHidden()) {
      // A column hidden from the user by his rights is not part of his table: not counted.
      if (!field || table->CanUserReadField(field)) ++m_hiddenFields;
      continue;
    }
    m_columnFields.push_back(i);
    // The size after the push is the column number itself, since column 0 is the row headers and
    // has no entry here.
    m_fieldColumns[static_cast<std::size_t>(i)] = static_cast<int>(m_columnFields.size());
    // A column the user narrowed to nothing is laid out, but the user sees it hidden.
    if (field->m_columnWidth == 0) ++m_hiddenFields;
  }
}

void CTableLayout::Build(COTableDef* table, bool groupRows) {
  BuildColumns(table);
  const int records = table->GetRowCount(TRUE);
  // Rows are laid out column by column: without a visible field there are none.
  if (m_columnFields.empty()) return;
  // The loop below walks the breaks with a cursor that only moves forward, so they must come in
  // rising order of afterRecord.
  std::vector<GroupRowBreak> breaks;
  if (groupRows) breaks = BuildGroupStatRows(table);
  m_rowRecords.reserve(static_cast<std::size_t>(records) + breaks.size() + table->m_summaryRows.size());
  std::size_t next = 0;
  for (int record = 0; record < records; ++record) {
    if (table->IsRowBarred(record)) {
      // Not part of the table for this user: neither shown nor counted as hidden.
    } else if (table->IsRowFiltered(record)) {
      ++m_filteredOut;
    } else {
      m_rowRecords.push_back(record);
    }
    // This runs for barred and filtered records too, so a group whose last record is hidden still
    // gets its row: records 0 to 3 with record 1 filtered and key -100 after it give 0, -100, 2,
    // 3.
    for (; next < breaks.size() && breaks[next].afterRecord == record; ++next)
      m_rowRecords.push_back(breaks[next].key);
  }
  // A null entry takes a row as well, which keeps SummaryIndexOfRow in step with the table's
  // summary list.
  for (const auto& summary : table->m_summaryRows) m_rowRecords.push_back(summary ? summary->m_rowKey : 0);
  m_summaryRows = static_cast<int>(table->m_summaryRows.size());
  m_recordRows.assign(static_cast<std::size_t>(records), -1);
  IndexRows();
}

void CTableLayout::BuildRecords(COTableDef* table, const std::vector<int>& records) {
  BuildColumns(table);
  m_fromRecordList = true;
  if (m_columnFields.empty()) return;
  m_rowRecords.reserve(records.size() + table->m_summaryRows.size());
  for (int record : records) {
    if (!table->IsRowBarred(record)) m_rowRecords.push_back(record);
  }
  for (const auto& summary : table->m_summaryRows) m_rowRecords.push_back(summary ? summary->m_rowKey : 0);
  m_summaryRows = static_cast<int>(table->m_summaryRows.size());
  m_filteredOut = std::max(0, table->GetRowCount(TRUE) - static_cast<int>(m_rowRecords.size()));
  IndexRows();
}

// Summary rows are left out of the scan, and the old entries are reset first because a record may
// have lost its row.
void CTableLayout::IndexRows() {
  std::fill(m_recordRows.begin(), m_recordRows.end(), -1);
  m_groupRows.clear();
  m_recordRowCount = 0;
  const int body = static_cast<int>(m_rowRecords.size()) - m_summaryRows;
  for (int i = 0; i < body; ++i) {
    const int record = m_rowRecords[static_cast<std::size_t>(i)];
    if (record >= 0) {
      ++m_recordRowCount;
      // BuildRecords leaves the map unsized, so it grows here to the highest record listed.
      if (record >= static_cast<int>(m_recordRows.size())) m_recordRows.resize(static_cast<std::size_t>(record) + 1, -1);
      // The first row of a record wins, as a scan from the top would find it.
      if (m_recordRows[static_cast<std::size_t>(record)] < 0)
        m_recordRows[static_cast<std::size_t>(record)] = m_headerRows + i;
    } else if (record <= kFirstGroupKey) {
      // Group keys count downwards, so key -100 goes to slot 0 and key -102 to slot 2; slots
      // without a row hold -1.
      const std::size_t slot = static_cast<std::size_t>(kFirstGroupKey - record);
      if (slot >= m_groupRows.size()) m_groupRows.resize(slot + 1, -1);
      m_groupRows[slot] = m_headerRows + i;
    }
  }
}

int CTableLayout::FieldOfColumn(int col) const {
  if (col < 1 || col > static_cast<int>(m_columnFields.size())) return -1;
  return m_columnFields[static_cast<std::size_t>(col) - 1];
}

int CTableLayout::ColumnOfField(int field) const {
  if (field < 0 || field >= static_cast<int>(m_fieldColumns.size())) return -1;
  return m_fieldColumns[static_cast<std::size_t>(field)];
}

// Results below -1 are keys, so a caller that wants a record must test for 0 or more, not for a
// value other than -1.
int CTableLayout::RecordOfRow(int row) const {
  const int body = row - m_headerRows;
  if (body < 0 || body >= static_cast<int>(m_rowRecords.size())) return -1;
  return m_rowRecords[static_cast<std::size_t>(body)];
}

int CTableLayout::RowOfRecord(int record) const {
  if (record < 0 || record >= static_cast<int>(m_recordRows.size())) return -1;
  return m_recordRows[static_cast<std::size_t>(record)];
}

int CTableLayout::RowOfGroupKey(int key) const {
  if (key > kFirstGroupKey) return -1;
  const std::size_t slot = static_cast<std::size_t>(kFirstGroupKey - key);
  return slot < m_groupRows.size() ? m_groupRows[slot] : -1;
}

int CTableLayout::SummaryIndexOfRow(int row) const {
  if (row < FirstSummaryRow() || row >= RowCount()) return -1;
  return row - FirstSummaryRow();
}

void CTableLayout::AppendRecordRow(int record) {
  // Taken before the insert, while it still names the place the new entry gets: with 1 header, 3
  // body and 2 summary rows it is row 4. The summary rows move down by one, but no map holds them.
  const int row = FirstSummaryRow();
  m_rowRecords.insert(m_rowRecords.end() - m_summaryRows, record);
  // Rows are appended one by one (the query dialog): index the new row alone.
  if (record >= 0) {
    ++m_recordRowCount;
    if (record >= static_cast<int>(m_recordRows.size())) m_recordRows.resize(static_cast<std::size_t>(record) + 1, -1);
    if (m_recordRows[static_cast<std::size_t>(record)] < 0) m_recordRows[static_cast<std::size_t>(record)] = row;
  } else if (record <= kFirstGroupKey) {
    IndexRows();
  }
}

void CTableLayout::SetBodyRecords(std::vector<int> records) {
  m_rowRecords = std::move(records);
  // The new list must end with the summary keys; if it is too short to hold them, a count of 0
  // keeps the body size in IndexRows from going negative.
  if (m_summaryRows > static_cast<int>(m_rowRecords.size())) m_summaryRows = 0;
  IndexRows();
}
