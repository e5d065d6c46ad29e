/*
 * Maps document fields to database columns and cell values to the variants those columns take.
 * Table creation goes through NewTableColumnOf and DefineTableColumns, then rows are filled cell
 * by cell through NewTableCellValue; later edits go through ColumnValueOf and PutValueInColumn. In
 * both paths a missing optional means the column is left alone, while an empty CVariant is a real
 * value that clears it. The type choices here must stay in step: a column type picked in one
 * function has to accept what the value functions produce.
 */
#include "model/database_columns.h"

#include <algorithm>
#include <cmath>

#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/date_time.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/column_types.h"

namespace {

// The field types whose column is created with a limited width. Memo is a text type too but is
// left out, because its long text column needs no cut.
bool IsCharacterColumnType(FieldType type) {
  return type == kFieldText || type == kFieldExternalFile || type == kFieldPicture;
}

// Truncates toward zero and clamps to the int range, since casting an out-of-range double is
// undefined: 2.9 gives 2, -2.9 gives -2, 3e9 gives 2147483647. The tests are negated so that NaN,
// which fails every comparison, takes the first return instead of reaching the cast.
int Whole(double number) {
  if (!(number > -2147483648.0)) return std::numeric_limits<int>::min();
  if (!(number < 2147483647.0)) return std::numeric_limits<int>::max();
  return static_cast<int>(std::trunc(number));
}

}  // namespace

CString ColumnNameOf(const CString& fieldName) {
  CString name(fieldName);
  name.TrimRight();
  return name;
}

CString FindColumn(CADORecordset& rs, const CString& column) {
  if (column.IsEmpty() || !rs.HasField(column)) return CString();
  // A name the index lookup accepts is returned as passed; otherwise the loop returns the record
  // set's own spelling.
  if (rs.GetFieldIndex(column) >= 0) return column;
  CStringArray names;
  rs.GetFieldNames(names);
  for (const CString& name : names) {
    if (name.CompareNoCase(column) == 0) return name;
  }
  return CString();
}

// Field number 12 gives "osys12". MakeTableFromColumns relies on this prefix to keep such columns
// from becoming fields.
CString CheckInfoColumnOf(const COField& field) { return FormatString("osys%d", field.m_fieldId); }

FieldColumn NewTableColumnOf(COField& field, bool fitTexts) {
  FieldColumn column;
  column.exists = true;
  switch (field.GetType()) {
    case kFieldLogical:
      column.adoType = adBoolean;
      column.nullable = false;
      break;
    // An integer cell holds 32 bits in memory: a 16-bit column would cut it.
    case kFieldInteger:
    case kFieldLong: column.adoType = adInteger; break;
    case kFieldByte: column.adoType = adNumeric; break;
    case kFieldDouble:
    case kFieldFloat: column.adoType = adDouble; break;
    case kFieldText:
    case kFieldExternalFile:
    case kFieldPicture: {
      // This changes the field itself, so the width chosen for the column and the field's own
      // width agree afterwards.
      if (field.m_textSize < 2) field.m_textSize = field.GetSuggestedTextSize();
      LONG size = field.m_textSize;
      // Only the column grows: a field of width 10 whose longest text is 14 gets a column of 14
      // and keeps its width of 10.
      if (fitTexts) {
        for (std::size_t i = 0; i < field.m_cellTexts.size(); ++i)
          size = std::max<LONG>(size, static_cast<LONG>(field.m_cellTexts.Length(i)));
      }
      column.adoType = adWChar;
      column.size = size;
      break;
    }
    case kFieldMemo: column.adoType = adLongVarWChar; break;
    case kFieldDateTime: column.adoType = adDate; break;
    case kFieldBinary: column.adoType = adVarBinary; break;
    case kFieldSubTable:
    case kFieldInternalFile: column.adoType = adLongVarBinary; break;
    default: column.exists = false; break;
  }
  return column;
}

bool DefineTableColumns(CADOXTable& created, COTableDef& table, bool fitTexts) {
  for (auto& field : table.m_fields) {
    // Slots in the field list may be null.
    if (!field) continue;
    const FieldColumn column = NewTableColumnOf(*field, fitTexts);
    if (!column.exists) continue;
    const CString name = ColumnNameOf(field->GetName());
    // A refusal stops at once and leaves the columns added so far in the definition, so the caller
    // should discard it on false.
    if (!created.AddField(name, column.adoType, column.size)) return false;
    // Columns must accept null because empty cells are written as the empty value and binary cells
    // are not written at all. Logical cells always have a value.
    if (column.nullable && !created.SetFieldAttributes(name, adColNullable)) return false;
  }
  return created.AddField(kRowInfoColumn, adLongVarBinary, 0) &&
         created.SetFieldAttributes(kRowInfoColumn, adColNullable) &&
         created.AddField(kMachineIdColumn, adDouble, 0) &&
         created.SetFieldAttributes(kMachineIdColumn, adColNullable);
}

FieldType FieldTypeOfColumn(int adoType, short* editStyle, short* dateStyle) {
  *editStyle = -1;
  *dateStyle = -1;
  // Not an exact inverse of NewTableColumnOf: an integer column comes back as a double field, a
  // picture column as text, and an internal file column as a sub-table, because different field
  // types share one column type.
  if (IsAdoNumberType(adoType)) return kFieldDouble;
  if (adoType == adChar || adoType == adWChar || adoType == adVarChar || adoType == adVarWChar)
    return kFieldText;
  if (IsAdoLongTextType(adoType)) return kFieldMemo;
  if (adoType == adBoolean) {
    *editStyle = 2;
    return kFieldLogical;
  }
  if (IsAdoDateType(adoType)) {
    *editStyle = 3;
    if (adoType == adDBTime) *dateStyle = 9;
    return kFieldDateTime;
  }
  if (adoType == adLongVarBinary) return kFieldSubTable;
  return 0;
}

std::optional<CVariant> NewTableCellValue(COField& field, int row, LONG textLimit) {
  const FieldType type = field.GetType();
  if (type == kFieldBinary || type == kFieldInternalFile) return std::nullopt;
  if (type == kFieldSubTable) {
    // A cell without a sub-table of its own stores none: the column's template is no row's.
    const COTableDef* sub = field.PeekSubTable(row);
    return sub ? CVariant::FromBytes(ObjectBlob(kSubTableTag, sub)) : CVariant();
  }
  CString text = field.GetCellText(row, 0);
  // Tested before the empty-text check below, because the logical column is not nullable: a blank
  // cell has to become false, not the empty value.
  if (type == kFieldLogical) return CVariant::FromBool(field.GetCellNumber(row, 0) != 0);
  if (IsTextFieldType(type)) {
    if (textLimit > 0 && IsCharacterColumnType(type)) text = CutToBytes(text, textLimit);
    return text.IsEmpty() ? CVariant() : CVariant::FromText(text);
  }
  // Emptiness is judged by the text, so a blank number cell is stored as the empty value while a
  // cell showing 0 is stored as 0.
  if (text.IsEmpty()) return CVariant();
  const double number = field.GetCellNumber(row, 0);
  switch (type) {
    // Keeps the low eight bits after clamping: 300 is stored as 44 and -1 as 255.
    case kFieldByte: return CVariant::FromShort(static_cast<short>(Whole(number) & 0xFF));
    case kFieldInteger:
    case kFieldLong: return CVariant::FromLong(Whole(number));
    case kFieldDouble:
    case kFieldFloat: return CVariant::FromDouble(number);
    // The second the cell shows: a cell keeps its serial to six decimals, which would put
    // "10:11:11.962" in the database for a time typed as 10:11:12.
    case kFieldDateTime: return number != 0 ? CVariant::FromDate(RoundDateToSecond(number)) : CVariant();
    default: return std::nullopt;
  }
}

BOOL WriteNewTableCell(CADORecordset& rs, const CString& column, COField& field, int row, LONG textLimit) {
  const std::optional<CVariant> value = NewTableCellValue(field, row, textLimit);
  return value ? rs.PutFieldValue(column, *value) : TRUE;
}

BOOL WriteSubTableCell(CADORecordset& rs, const CString& column, const COField& field, int row) {
  const COTableDef* table = field.PeekSubTable(row);
  return table ? rs.SaveObject(column, kSubTableTag, table) : rs.SetFieldEmpty(column);
}

std::optional<CVariant> ColumnValueOf(const FieldValue& value, bool* written) {
  *written = true;
  // Types without a writable column are turned away before the null test, so even a null binary
  // value reports *written false and clears nothing.
  switch (value.m_type) {
    case kFieldBinary:
    case kFieldInternalFile:
    case kFieldSubTable: *written = false; return std::nullopt;
    default: break;
  }
  if (value.m_null) return CVariant();
  switch (value.m_type) {
    case kFieldLogical: return CVariant::FromBool(value.m_logical != 0);
    case kFieldByte: return CVariant::FromShort(value.m_byte);
    case kFieldInteger: return CVariant::FromLong(value.m_integer);
    case kFieldLong: return CVariant::FromLong(value.m_long);
    case kFieldDouble: return CVariant::FromDouble(value.m_double);
    case kFieldFloat: return CVariant::FromDouble(static_cast<double>(value.m_float));
    case kFieldDateTime: return CVariant::FromDate(COleDateTime(RoundDateToSecond(value.m_dateSerial)).m_dt);
    case kFieldText:
    case kFieldMemo:
    case kFieldExternalFile:
    case kFieldPicture: return value.m_text.IsEmpty() ? CVariant() : CVariant::FromText(value.m_text);
    default: *written = false; return std::nullopt;
  }
}

BOOL PutValueInColumn(CADORecordset& rs, const CString& column, const FieldValue& value, bool* written) {
  // Handled ahead of ColumnValueOf, which rejects sub-tables. A missing sub-table clears the
  // column and still counts as written.
  if (value.m_type == kFieldSubTable) {
    *written = true;
    return value.m_subTable ? rs.SaveObject(column, kSubTableTag, value.m_subTable)
                            : rs.SetFieldEmpty(column);
  }
  const std::optional<CVariant> put = ColumnValueOf(value, written);
  return put ? rs.PutFieldValue(column, *put) : TRUE;
}

BOOL AddColumnToTable(CADODataBase& db, const CString& table, const CString& column, int adoType, LONG size) {
  try {
    CADOXCatalog catalog(db.GetActiveConnection());
    if (!catalog.HasTable(table)) return FALSE;
    CADOXTable existing(&catalog, table);
    for (LONG i = 0; i < existing.GetFieldCount(); ++i) {
      // A column of that name counts as success whatever its type and size; neither is compared
      // with what was asked for.
      if (existing.GetFieldName(i).CompareNoCase(column) == 0) return TRUE;
    }
    return existing.AddField(column, adoType, size);
  } catch (const CDbException&) {
    return FALSE;
  }
}
