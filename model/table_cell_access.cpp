// Typed cell access of a table: setters and getters that name a cell by field name and
// data row, whole-row forms, and sub-table cells. Every setter stores the value's text
// form in the field; with write-through (1) a database-backed table also writes the
// record, and the cell changes only once the record took the value: a write that failed
// leaves the cell as the file holds it, and the user is told (WriteCellToRecord). Writing
// past the last row grows the table first. No setter writes a row barred
// to the current user, a column he may only read or a table he may not modify (MayWrite),
// nor a row his row-rights formula would bar once written (MayEditCell).

#include <algorithm>
#include <memory>
#include <optional>

#include "model/cell.h"
#include "model/cell_numbers.h"
#include "model/number_text.h"
#include "model/table_def.h"
#include "platform/base/large_arrays.h"

namespace {

// Tells the table's database, when the setter ends, that the cell's stored text changed;
// a setter that stores what the cell held already, or refuses, changes nothing.
class CellChangeNote {
 public:
  CellChangeNote(const COTableDef* table, const COField* field, int row)
      : m_table(table), m_field(field), m_row(row), m_before(Text()) {}
  ~CellChangeNote() {
    if (Text() != m_before) m_table->NoteRowsChange();
  }
  CellChangeNote(const CellChangeNote&) = delete;
  CellChangeNote& operator=(const CellChangeNote&) = delete;

 private:
  CString Text() const {
    if (m_field == nullptr || m_row < 0 || static_cast<std::size_t>(m_row) >= m_field->m_cellTexts.size())
      return CString();
    return m_field->m_cellTexts[static_cast<std::size_t>(m_row)];
  }
  const COTableDef* m_table;
  const COField* m_field;
  int m_row;
  CString m_before;
};

}  // namespace

COField* COTableDef::CellField(const CString& field, int row) const {
  if (field.IsEmpty() || row < 0) return nullptr;
  return FindField(field);
}

bool COTableDef::PrepareCellWrite(COField* field, int row, int writeThrough, bool lockTest) {
  if (IsRowBarredForWrite(row, writeThrough)) return false;
  if (lockTest && field->m_lockAfterInput && !field->IsCellEmpty(row)) return false;
  EnsureRowCount(row + 1, writeThrough);
  return row < field->GetValueCount();
}

void COTableDef::EnsureRowCount(int count, int writeThrough) {
  // Every field long enough already: nothing would grow.
  if (!m_fields.empty() && std::all_of(m_fields.begin(), m_fields.end(), [count](const auto& field) {
        return !field || field->GetValueCount() >= count;
      })) {
    return;
  }
  if (!writeThrough) {
    GrowRows(count, 0);
    return;
  }
  for (int rows = GetRowCount(FALSE); rows < count; rows = GetRowCount(FALSE)) {
    if (!AppendRow(-1) || GetRowCount(FALSE) <= rows) break;
  }
}

void COTableDef::GrowRows(int count, int writeThrough) {
  const int before = GetRowCount(FALSE);
  for (auto& field : m_fields) {
    if (field) field->SetRowCount(count, writeThrough);
  }
  if (count <= before || m_fields.empty() || !m_fields.back()) return;
  const std::size_t cells = static_cast<std::size_t>(m_fields.back()->GetValueCount());
  if (m_rowInfos.size() < cells) {
    // Grown as the columns grow (by doubling), with large pages for a large table.
    if (cells > m_rowInfos.capacity())
      ReserveLargeArray(m_rowInfos, std::max(cells, m_rowInfos.capacity() * 2));
    m_rowInfos.resize(cells);
  }
  ClaimNewRows(before, count);
}

void COTableDef::SetRowValues(int row, const std::vector<FieldValue>& values, int writeThrough) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    FieldValue copy = values[i];
    SetCellValue(GetFieldName(static_cast<int>(i)), row, &copy, writeThrough);
  }
}

COField* COTableDef::ValueField(const CString& field, int row, FieldType type) const {
  COField* f = CellField(field, row);
  return f && AcceptsValue(f, row, type) ? f : nullptr;
}

bool COTableDef::AcceptsValue(const COField* f, int row, FieldType type) {
  if (row < 0 || type != f->GetType() || type == kFieldInternalFile) return false;
  return !(f->m_lockAfterInput && !f->IsCellEmpty(row));
}

void COTableDef::SetCellValueCopy(const CString& field, int row, const FieldValue& value, int writeThrough) {
  FieldValue copy = value;
  if (copy.m_type == kFieldSubTable && copy.m_subTable && !copy.m_null) {
    if (!ValueField(field, row, copy.m_type)) return;
    std::unique_ptr<COTableDef> own = copy.m_subTable->Clone();
    if (!own) return;
    copy.m_subTable = own.release();  // SetCellValue takes it: the field accepts the value
  }
  SetCellValue(field, row, &copy, writeThrough);
}

void COTableDef::SetCellValue(const CString& field, int row, FieldValue* value, int writeThrough) {
  SetFieldValue(CellField(field, row), row, value, writeThrough);
}

void COTableDef::SetFieldValue(COField* f, int row, FieldValue* value, int writeThrough) {
  if (!f || !value || !AcceptsValue(f, row, value->m_type)) return;
  if (!MayWrite(TableWrite::SetCellValue, f, row) || IsRowBarredForWrite(row, writeThrough)) return;
  if (!MayEditCell(f, row, [&](COTableDef& trial) {
        FieldValue copy = *value;
        trial.SetFieldValue(trial.FindField(f->m_name), 0, &copy, 0);
      }))
    return;
  const CellChangeNote note(this, f, row);
  const CString& field = f->m_name;

  CString text;
  std::optional<double> number;  // a number is stored as FormatNumber(number, -1) writes it
  std::unique_ptr<COTableDef> subTable;
  switch (value->m_type) {
    case kFieldLogical: number = value->m_logical ? 1 : 0; break;
    case kFieldByte: number = value->m_byte; break;
    case kFieldInteger: number = value->m_integer; break;
    case kFieldLong: number = value->m_long; break;
    case kFieldDouble: number = value->m_double; break;
    case kFieldFloat: number = value->m_float; break;
    case kFieldDateTime: number = value->m_dateSerial; break;
    case kFieldText:
    case kFieldMemo:
    case kFieldExternalFile:
    case kFieldPicture: text = value->m_text; break;
    case kFieldBinary: break;
    case kFieldSubTable: {
      // The cell takes the table it is given, unless it already holds that very table.
      const COCell* cell = f->GetSubTableCell(row);
      const auto* held = cell ? DynamicDowncast<CInTableDefObj>(cell->GetValue()) : nullptr;
      if (!(held && held->m_table.get() == value->m_subTable)) subTable.reset(value->m_subTable);
      if (value->m_subTable) text = value->m_subTable->GetTableName();
      break;
    }
    default: return;
  }

  EnsureRowCount(row + 1, writeThrough);
  if (row >= f->GetValueCount()) return;
  if (value->m_null) {
    f->SetCellText(row, CString());
    return;
  }
  // The cell changes once its record took the value: a write that failed leaves it as
  // the file holds it (and the user is told).
  if (writeThrough == 1 && WriteCellRecord(field, row, *value) == RecordWrite::failed) {
    if (value->m_type == kFieldSubTable && subTable) {
      // The table given goes with the failed write; the value names what the cell holds.
      const COCell* cell = f->GetSubTableCell(row);
      const auto* held = cell ? DynamicDowncast<CInTableDefObj>(cell->GetValue()) : nullptr;
      value->m_subTable = held ? held->m_table.get() : nullptr;
    }
    return;
  }
  if (value->m_type == kFieldSubTable) {
    if (!subTable) {
      f->SetCellText(row, text);
      return;
    }
    subTable->m_parentTable = this;
    f->SetCellTextAndValue(row, text, std::make_unique<CInTableDefObj>(std::move(subTable)));
    // A cell that held a table keeps it with the given one's contents, and the given one
    // is gone: the value names the cell's table, which owns what it was handed.
    const COCell* cell = f->GetSubTableCell(row);
    const auto* held = cell ? DynamicDowncast<CInTableDefObj>(cell->GetValue()) : nullptr;
    value->m_subTable = held ? held->m_table.get() : nullptr;
    return;
  }
  if (number) {
    f->SetCellNumberText(row, *number);
    return;
  }
  f->SetCellText(row, text);
}

void COTableDef::SetCellBinary(const CString& field, int row, const void* /*data*/, int writeThrough) {
  COField* f = CellField(field, row);
  if (!f || f->GetType() != kFieldBinary || !MayWrite(TableWrite::SetCellBinary, f, row)) return;
  if (!MayEditCell(f, row, [&](COTableDef& trial) { trial.SetCellBinary(field, 0, nullptr, 0); })) return;
  const CellChangeNote note(this, f, row);
  if (!PrepareCellWrite(f, row, writeThrough, true)) return;
  f->SetCellText(row, CString());
  if (writeThrough) StoreCell(field, row);
}

void COTableDef::SetCellNumberText(const CString& field, int row, double number, int writeThrough,
                                   std::initializer_list<FieldType> types, bool writeRecord) {
  COField* f = CellField(field, row);
  if (!f) return;
  bool accepted = false;
  for (FieldType type : types) accepted = accepted || f->GetType() == type;
  if (!accepted || !MayWrite(TableWrite::SetCellNumber, f, row)) return;
  if (!MayEditCell(f, row,
                   [&](COTableDef& trial) { trial.SetCellNumberText(field, 0, number, 0, types, false); }))
    return;
  const CellChangeNote note(this, f, row);
  if (!PrepareCellWrite(f, row, writeThrough, true)) return;
  if (writeRecord && writeThrough == 1) {
    FieldValue value;
    value.m_type = f->GetType();
    value.m_double = number;
    value.m_float = static_cast<float>(number);
    value.m_dateSerial = number;
    value.m_long = TruncToInt(number);
    value.m_integer = TruncToInt(number);
    value.m_logical = number != 0 ? 1 : 0;
    if (WriteCellRecord(field, row, value) == RecordWrite::failed)
      return;  // the cell is as the file holds it
  }
  f->SetCellNumberText(row, number);
}

void COTableDef::SetCellByte(const CString& field, int row, BYTE value, int writeThrough) {
  SetCellNumberText(field, row, value, writeThrough, {kFieldByte}, false);
}

void COTableDef::SetCellDouble(const CString& field, int row, double value, int writeThrough) {
  SetCellNumberText(field, row, value, writeThrough, {kFieldDouble, kFieldDateTime}, true);
}

void COTableDef::SetCellFloat(const CString& field, int row, float value, int writeThrough) {
  SetCellNumberText(field, row, value, writeThrough, {kFieldFloat}, true);
}

void COTableDef::SetCellLong(const CString& field, int row, LONG value, int writeThrough) {
  SetCellNumberText(field, row, value, writeThrough, {kFieldLong}, true);
}

void COTableDef::SetCellShort(const CString& field, int row, short value, int writeThrough) {
  SetCellNumberText(field, row, value, writeThrough, {kFieldLogical, kFieldInteger}, true);
}

void COTableDef::SetCellText(const CString& field, int row, const CString& text, int writeThrough) {
  COField* f = CellField(field, row);
  if (!f || !IsTextFieldType(f->GetType()) || !MayWrite(TableWrite::SetCellText, f, row)) return;
  if (!MayEditCell(f, row, [&](COTableDef& trial) { trial.SetCellText(field, 0, text, 0); })) return;
  const CellChangeNote note(this, f, row);
  if (!PrepareCellWrite(f, row, writeThrough, true)) return;
  if (writeThrough == 1 && f->GetType() != kFieldInternalFile) {
    FieldValue value;
    value.m_type = f->GetType();
    value.m_text = text;
    value.m_null = text.IsEmpty() ? 1 : 0;
    if (WriteCellRecord(field, row, value) == RecordWrite::failed)
      return;  // the cell is as the file holds it
  }
  f->SetCellText(row, text);
}

void COTableDef::ClearCell(const CString& field, int row, int writeThrough) {
  COField* f = CellField(field, row);
  if (!f || !MayWrite(TableWrite::ClearCell, f, row)) return;
  if (!MayEditCell(f, row, [&](COTableDef& trial) { trial.ClearCell(field, 0, 0); })) return;
  const CellChangeNote note(this, f, row);
  if (!PrepareCellWrite(f, row, writeThrough, false)) return;
  if (writeThrough == 1 && WriteEmptyRecord(field, row) == RecordWrite::failed) return;
  f->SetCellText(row, CString());
}

void COTableDef::SetCellEmpty(const CString& field, int row, int writeThrough) {
  COField* f = CellField(field, row);
  if (!f || !MayWrite(TableWrite::SetCellEmpty, f, row)) return;
  if (!MayEditCell(f, row, [&](COTableDef& trial) { trial.SetCellEmpty(field, 0, 0); })) return;
  const CellChangeNote note(this, f, row);
  if (!PrepareCellWrite(f, row, writeThrough, true)) return;
  if (writeThrough == 1 && WriteEmptyRecord(field, row) == RecordWrite::failed) return;
  f->SetCellText(row, CString());
}

void COTableDef::FormatCellText(const CString& field, int row, CString* out) {
  COField* f = CellField(field, row);
  if (f && out) *out = f->FormatCellText(row, 0);
}

void COTableDef::GetRowValues(int row, std::vector<FieldValue>* out, int flag) {
  if (!out) return;
  for (const auto& field : m_fields) {
    FieldValue value;
    if (field) GetCellValue(field->GetName(), row, &value, flag);
    out->push_back(value);
  }
}

int COTableDef::GetCellValue(const CString& field, int row, FieldValue* out, int flag) {
  COField* f = CellField(field, row);
  if (!f || !out) return 0;
  return f->GetCellValue(row, out, flag);
}

void COTableDef::GetCellByte(const CString& field, int row, BYTE* out, int flag) {
  COField* f = CellField(field, row);
  if (!f || !out || f->GetType() != kFieldByte) return;
  FieldValue value;
  f->GetCellValue(row, &value, flag);
  *out = value.m_byte;
}

void COTableDef::GetCellDouble(const CString& field, int row, double* out, int flag) {
  COField* f = CellField(field, row);
  if (!f || !out || (f->GetType() != kFieldDouble && f->GetType() != kFieldDateTime)) return;
  *out = f->GetCellNumber(row, flag);
}

void COTableDef::GetCellFloat(const CString& field, int row, float* out, int flag) {
  COField* f = CellField(field, row);
  if (!f || !out || f->GetType() != kFieldFloat) return;
  *out = static_cast<float>(f->GetCellNumber(row, flag));
}

void COTableDef::GetCellLong(const CString& field, int row, LONG* out, int flag) {
  COField* f = CellField(field, row);
  if (!f || !out || f->GetType() != kFieldLong) return;
  FieldValue value;
  f->GetCellValue(row, &value, flag);
  *out = value.m_long;
}

void COTableDef::GetCellShort(const CString& field, int row, short* out, int flag) {
  COField* f = CellField(field, row);
  if (!f || !out || (f->GetType() != kFieldLogical && f->GetType() != kFieldInteger)) return;
  FieldValue value;
  f->GetCellValue(row, &value, flag);
  *out = static_cast<short>(value.m_integer);
}

void COTableDef::GetCellText(const CString& field, int row, CString* out, int flag) {
  COField* f = CellField(field, row);
  if (f && out) *out = f->GetCellText(row, flag);
}

void* COTableDef::GetCellBinary(const CString& field, int row) {
  COField* f = CellField(field, row);
  return (f && f->GetType() == kFieldBinary) ? f->GetBinary(row) : nullptr;
}

COTableDef* COTableDef::GetSubTable(const CString& field, int row, int flag) {
  COField* f = CellField(field, row);
  return (f && f->GetType() == kFieldSubTable) ? f->GetSubTable(row, flag) : nullptr;
}

int COTableDef::SetSubTable(const CString& field, int row, std::unique_ptr<COTableDef> table,
                            int writeThrough) {
  COField* f = CellField(field, row);
  if (!f || !table || f->GetType() != kFieldSubTable || !MayWrite(TableWrite::SetSubTable, f, row) ||
      !PrepareCellWrite(f, row, writeThrough, false))
    return 0;
  int result = f->SetSubTable(row, std::move(table));
  if (result && writeThrough) StoreCell(field, row);
  return result;
}
