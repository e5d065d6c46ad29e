// Reading the rows of a database-backed table: opening its record set, loading every
// record into the fields, reading single rows and cells again, and finding a flow's row
// by the name and number its record was appended with.
//
// The record set reads the table in the order of its record keys, never in the order of
// the sort text: positions in that order survive reopening the record set (after a column
// was added or the connection was lost), so each row's remembered record stays its own.
// The sort text orders the rows in memory instead, and never reaches a SQL text.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "model/check_info.h"
#include "model/database.h"
#include "model/database_columns.h"
#include "model/definitions.h"
#include "model/field_name_index.h"
#include "model/formula_hook.h"
#include "model/number_text.h"
#include "model/row_order.h"
#include "model/table_db_held_writes.h"
#include "model/table_def.h"
#include "model/table_holders.h"
#include "model/user_query.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/data_strings.h"
#include "platform/data/db_transaction.h"

namespace {

bool IsNumberColumn(int adoType) { return IsAdoNumberType(adoType); }
bool IsDateColumn(int adoType) { return IsAdoDateType(adoType); }
bool IsTextColumn(int adoType) { return IsAdoTextType(adoType); }
bool IsBlobColumn(int adoType) { return IsAdoBinaryType(adoType); }

// What CString::TrimRight removes.
bool IsTrailingBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// FormatNumber(value, -1), for whole numbers (most stored numbers) without writing six
// decimals and trimming them off again.
CString NumberText(double value) {
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    return FormatString("%lld", static_cast<long long>(value));
  }
  return FormatNumber(value, -1);
}

int Whole(double number) {
  if (!(number > -2147483648.0)) return std::numeric_limits<int>::min();
  if (!(number < 2147483647.0)) return std::numeric_limits<int>::max();
  return static_cast<int>(std::trunc(number));
}

// The number a number column gives a field of `type`, whose NumberText is the text the
// typed setter of that type would store; false when the field takes no number.
bool CellNumber(FieldType type, double number, double* out) {
  switch (type) {
    case kFieldDouble:
    case kFieldDateTime: *out = number; return true;
    case kFieldFloat: *out = static_cast<double>(static_cast<float>(number)); return true;
    case kFieldLogical: *out = number != 0 ? 1 : 0; return true;
    case kFieldInteger:
    case kFieldLong: *out = Whole(number); return true;
    case kFieldByte: *out = Whole(number) & 0xFF; return true;
    default: return false;
  }
}

// One column a field is read from, worked out once per load.
struct ColumnPlan {
  COField* field = nullptr;
  CString column;     // empty: the record set has no column for the field
  int index = -1;     // of the column in the record set: read by it, not by its name
  int adoType = 0;    // of the column
  CString checkInfo;  // internal-file fields: the check-record column, when present
  // Whether what the records hold beyond the cells is kept (COField::m_originals): only a
  // member's SQL reads it, and only of the columns he may read.
  bool originals = false;
};

// The user the file of an internal-file cell is checked out to, from the current record.
CString HolderOfFile(CADORecordset& rs, const CString& checkColumn) {
  if (checkColumn.IsEmpty()) return CString();
  try {
    CString tag;
    std::unique_ptr<CObject> object = rs.LoadObject(checkColumn, tag);
    if (auto* info = DynamicDowncast<CCheckInfo>(object.get())) return info->m_holder;
  } catch (const CArchiveException&) {
  } catch (const CDbException&) {
  }
  return CString();
}

// What the current record gives one cell.
struct CellValue {
  bool store = false;  // false: the field's type takes no such value; the cell stays
  CString text;
  bool isNumber = false;  // the value is `number`, whose text is NumberText(number)
  double number = 0;
  // What the record holds, where the cell may take less of it (COField::m_originals):
  CString untrimmed;       // a text whose trailing white space the cell drops
  bool emptyText = false;  // an empty text, which the cell holds as it holds a null
  bool numeric = false;    // a number column's `read` number, before the field's type took it
  double read = 0;
  bool emptySubTable = false;            // a null sub-table column
  std::unique_ptr<COTableDef> subTable;  // a stored sub-table
};

// Reads the current record's value of `plan.column` as the typed setter of the field's
// type (without write-through) would store it. Throws CDbException.
void ReadCellValue(CADORecordset& rs, const ColumnPlan& plan, const CString& currentUser, CellValue& out) {
  const FieldType type = plan.field->GetType();
  const CString& column = plan.column;
  const int index = plan.index;
  const int adoType = plan.adoType;
  if (IsTextColumn(adoType)) {
    // A null text reads as the empty text, which empties the cell as a null does; asking
    // for null first would convert every text twice.
    if (rs.GetFieldValueText(index, out.text)) {
      const int length = out.text.GetLength();
      if (length > 0 && IsTrailingBlank(out.text[length - 1])) {
        out.untrimmed = out.text;
        out.text.TrimRight();
      } else if (length == 0 && plan.originals) {
        // Only where it is kept: asked of empty texts alone.
        out.emptyText = rs.IsFieldNull(index) == FALSE;
      }
      out.store = IsTextFieldType(type) || out.text.IsEmpty();
    }
    return;
  }
  const bool blob = IsBlobColumn(adoType);
  const bool null = blob ? rs.GetFieldActualSize(column) <= 0 : rs.IsFieldNull(index) != FALSE;
  if (type != kFieldInternalFile && null) {
    out.store = true;
    out.emptySubTable = type == kFieldSubTable;
    return;
  }
  if (IsNumberColumn(adoType)) {
    double number = 0;
    out.store = rs.GetFieldValueDouble(index, number) && CellNumber(type, number, &out.number);
    out.isNumber = out.store;
    out.numeric = out.store;
    out.read = number;
  } else if (IsDateColumn(adoType)) {
    COleDateTime date;
    if ((type == kFieldDouble || type == kFieldDateTime) && rs.GetFieldValueDate(index, date)) {
      out.number = date.m_dt;
      out.isNumber = true;
      out.store = true;
    }
  } else if (adoType == adBoolean) {
    bool flag = false;
    if ((type == kFieldLogical || type == kFieldInteger) && rs.GetFieldValueBool(index, flag)) {
      out.text = flag ? "1" : "0";
      out.store = true;
    }
  } else if (blob && type == kFieldSubTable) {
    std::unique_ptr<CObject> object;
    CString tag;
    try {
      object = rs.LoadObject(column, tag);
    } catch (const CArchiveException&) {
      return;  // a damaged blob reads as no sub-table
    }
    if (DynamicDowncast<COTableDef>(object.get())) {
      out.subTable.reset(static_cast<COTableDef*>(object.release()));
      out.subTable->m_owner = nullptr;
      out.store = true;
    }
  } else if (blob && type == kFieldInternalFile) {
    out.text = rs.GetBlobFileName(column);
    if (!out.text.IsEmpty() && !currentUser.IsEmpty() &&
        HolderOfFile(rs, plan.checkInfo).CompareNoCase(currentUser) == 0) {
      out.text = "*" + out.text;
    }
    out.store = true;
  }
}

// Stores what was read into the field's existing cell of `row`.
void StoreCellValue(COField& field, int row, CellValue& value) {
  if (!value.store) return;
  if (value.isNumber) value.text = NumberText(value.number);
  if (value.subTable) {
    field.SetSubTable(row, std::move(value.subTable));
  } else if (value.emptySubTable) {
    field.SetCellTextAndValue(row, CString(), nullptr);
  } else {
    field.SetCellText(row, value.text);
  }
}

// Keeps what record `record` holds where the cell of `row`, just read from it, took less.
void NoteOriginal(const ColumnPlan& plan, int record, int row, const CellValue& value) {
  if (!plan.originals || !value.store) return;
  COField& field = *plan.field;
  if (!value.untrimmed.IsEmpty() || value.emptyText) {
    field.m_originals.NoteText(record, value.untrimmed);
  } else if (value.numeric) {
    double cell = 0;
    field.m_cellTexts.Number(static_cast<std::size_t>(row), &cell);
    if (cell != value.read) field.m_originals.NoteNumber(record, value.read, cell);
  }
}

// Reads the current record's value into the field's cell of `row`.
void ReadCell(CADORecordset& rs, const ColumnPlan& plan, int row, int record, const CString& currentUser) {
  CellValue value;
  ReadCellValue(rs, plan, currentUser, value);
  StoreCellValue(*plan.field, row, value);
  plan.field->m_originals.Drop(record);
  NoteOriginal(plan, record, row, value);
}

// The column of `field` in the open record set, with its type; empty when none.
ColumnPlan PlanColumn(CADORecordset& rs, COField* field) {
  ColumnPlan plan;
  plan.field = field;
  const COTableDef* table = field->m_table;
  const CODatabase* database = table != nullptr ? table->GetDatabase() : nullptr;
  plan.originals =
      database != nullptr && !database->IsCurrentUserAdministrator() && table->CanUserReadField(field);
  const CString column = ColumnNameOf(field->GetName());
  if (column.IsEmpty() || !rs.HasField(column)) return plan;
  // The record set's own spelling: names may differ in the case of their letters.
  CStringArray names;
  rs.GetFieldNames(names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == column || (plan.column.IsEmpty() && names[i].CompareNoCase(column) == 0)) {
      plan.column = names[i];
      plan.index = static_cast<int>(i);
      plan.adoType = rs.GetFieldType(static_cast<int>(i));
      if (names[i] == column) break;
    }
  }
  if (field->GetType() == kFieldInternalFile) {
    const CString check = CheckInfoColumnOf(*field);
    if (rs.HasField(check)) plan.checkInfo = check;
  }
  return plan;
}

// How many rows a load reads before it sizes the room for the long texts of the rest.
constexpr int kSampleRows = 4096;

// Room in the fields of `table` for the long texts of `rows` rows in all, in the measure
// of the first `read`.
void ReserveTextRoom(COTableDef& table, int read, LONG rows) {
  for (auto& field : table.m_fields) {
    if (!field) continue;
    CCellTexts& cells = field->m_cellTexts;
    if (cells.TextBytes() == 0) continue;
    const std::size_t perRow = cells.TextBytes() / static_cast<std::size_t>(read) + 1;
    // A quarter to spare: texts grow longer down a table (numbered names, for one).
    cells.ReserveTextBytes(perRow * static_cast<std::size_t>(rows - read) / 4 * 5);
  }
}

// The position of the row information column in `rs`, -1 when it has none.
int RowInfoColumnIndex(CADORecordset& rs) {
  CStringArray names;
  rs.GetFieldNames(names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].CompareNoCase(kRowInfoColumn) == 0) return static_cast<int>(i);
  }
  return -1;
}

// The number of records of `table`, to size the rows before they are read; 0 when it
// cannot be counted (the rows then grow as they come).
LONG CountRecords(CODatabase& database, const CString& table) {
  try {
    CADORecordset count(&database.m_connection);
    if (!count.Open("SELECT COUNT(*) FROM " + database.m_connection.QuoteName(table),
                    CADORecordset::openQuery) ||
        count.IsEOF()) {
      return 0;
    }
    CStringArray names;
    count.GetFieldNames(names);
    double number = 0;
    if (names.empty() || !count.GetFieldValueDouble(names[0], number)) return 0;
    return number > 0 && number < 1e9 ? static_cast<LONG>(number) : 0;
  } catch (const CDbException&) {
  }
  return 0;
}

// One key of the sort text: a field and its direction.
struct SortKey {
  COField* field = nullptr;
  bool descending = false;
};

bool IsNumericField(FieldType type) { return IsNumberFieldType(type) || type == kFieldDateTime; }

// The table a sub-table cell holds when a window holds it; nullptr otherwise.
COTableDef* HeldTableIn(const COCell* cell) {
  const auto* holder = cell ? DynamicDowncast<CInTableDefObj>(cell->GetValue()) : nullptr;
  COTableDef* table = holder ? holder->m_table.get() : nullptr;
  return table && table->IsHeld() ? table : nullptr;
}

// The sub-tables windows hold, kept through a reload of a table's rows: each goes back
// into the cell of its record's new row and takes what the record holds now, so the
// windows go on showing it. One whose record is gone, or now holds no sub-table, goes
// with the cells left here (its holders are told).
class CHeldSubTables {
 public:
  // Empties the sub-table cells of `table`, keeping the held ones aside; the row
  // information must still name each row's record.
  explicit CHeldSubTables(COTableDef& table) : m_table(table) {
    const bool any = HeldSubTableCount() > 0;
    for (auto& field : table.m_fields) {
      if (!field) continue;
      if (any && field->GetType() == kFieldSubTable) {
        for (std::size_t row = 0; row < field->m_subTableCells.size(); ++row) {
          auto& cell = field->m_subTableCells[row];
          const int record = table.GetRecordOfRow(static_cast<int>(row));
          if (record >= 0 && HeldTableIn(cell.get())) {
            m_kept.push_back({field->GetName(), record, std::move(cell)});
          } else {
            cell.reset();  // deleted while its memory is at hand
          }
        }
      }
      field->m_subTableCells.clear();
    }
  }
  // Puts the kept tables back once the rows are read again.
  void PutBack() {
    if (m_kept.empty()) return;
    std::vector<int> rowOfRecord;
    for (int row = 0; row < static_cast<int>(m_table.m_rowInfos.size()); ++row) {
      const int record = m_table.GetRecordOfRow(row);
      if (record < 0) continue;
      if (record >= static_cast<int>(rowOfRecord.size()))
        rowOfRecord.resize(static_cast<std::size_t>(record) + 1, -1);
      rowOfRecord[static_cast<std::size_t>(record)] = row;
    }
    for (Kept& kept : m_kept) {
      COField* field = m_table.FindField(kept.field);
      const int row = kept.record < static_cast<int>(rowOfRecord.size()) ? rowOfRecord[kept.record] : -1;
      if (!field || field->GetType() != kFieldSubTable || row < 0) continue;
      COCell* cell = field->GetSubTableCell(row);
      auto* fresh = cell ? DynamicDowncast<CInTableDefObj>(cell->GetValue()) : nullptr;
      if (!fresh || !fresh->m_table) continue;
      // The kept table takes the fresh contents and its place in the cell.
      std::unique_ptr<COTableDef> table =
          std::move(static_cast<CInTableDefObj*>(kept.cell->GetValue())->m_table);
      std::unique_ptr<COTableDef> read = std::move(fresh->m_table);
      fresh->m_table = std::move(table);
      fresh->m_table->m_parentTable = &m_table;
      fresh->m_table->TakeContentsOf(std::move(read));
    }
  }

 private:
  struct Kept {
    CString field;
    int record = -1;
    std::unique_ptr<COCell> cell;
  };
  COTableDef& m_table;
  std::vector<Kept> m_kept;
};

}  // namespace

// ---- opening -------------------------------------------------------------------------

int COTableDef::GetRecordOfRow(int row) const {
  if (row < 0 || row >= static_cast<int>(m_rowInfos.size())) return -1;
  return m_rowInfos[static_cast<std::size_t>(row)].Record();
}

BOOL COTableDef::OpenRecordset(BOOL reopen) {
  // Whatever reads or writes the records next finds the held writes in them.
  if (m_heldWrites != nullptr) m_heldWrites->Flush();
  CODatabase* database = m_owner;
  if (!database || !database->EnsureConnection(FALSE)) return FALSE;
  if (!reopen && m_recordset.IsOpen()) return TRUE;
  m_recordset.SetConnection(&database->m_connection);
  m_recordset.SetShowErrors(FALSE);
  if (!m_queryText.IsEmpty()) {
    m_recordset.SetShowErrors(TRUE);
    // The SQL of a query table comes from the document, maybe from another user: it reads
    // as the current user may.
    return OpenUserQuery(*database, m_recordset, m_queryText);
  }
  BOOL opened = m_recordset.Open(m_name, CADORecordset::openTable);
  if (opened && !m_recordset.HasField(kMachineIdColumn)) {
    m_recordset.Close();
    AddColumnToTable(database->m_connection, m_name, kMachineIdColumn, adDouble, 0);
    opened = m_recordset.Open(m_name, CADORecordset::openTable);
  }
  return opened;
}

// ---- loading -------------------------------------------------------------------------

void COTableDef::LoadRows() { ReadRows({}); }

BOOL COTableDef::LoadRowsFirst(const OpsProgress& progress) {
  if (m_rowsLoaded || !m_queryText.IsEmpty() || !IsDatabaseBacked()) return TRUE;
  return ReadRows(progress) ? TRUE : FALSE;
}

bool COTableDef::ReadRows(const OpsProgress& progress) {
  if (m_loadingRows) return true;
  m_loadingRows = true;
  struct Loading {
    bool& flag;
    ~Loading() { flag = false; }
  } loading{m_loadingRows};
  m_rowsLoaded = 1;
  // A query table's statement is a definition: it reads with no more than its author may,
  // whoever opens the table.
  std::optional<CDefinitionRun> query;
  if (!m_queryText.IsEmpty())
    query.emplace(m_owner, Definition::kQueryText, GetDefinitionAuthor(kQueryAuthor));
  // A row a window is adding stays its own: found again by its record.
  const std::vector<AddedRowMark> added =
      m_recordset.IsOpen() ? TakeAddedMarks() : std::vector<AddedRowMark>();
  // Opening may say why it failed: before the scope below, which no box may outlast.
  if (!OpenRecordset(TRUE)) {
    // A query table whose statement the user stopped before its first row shows no rows,
    // as one stopped later does.
    if (!m_queryText.IsEmpty() && m_recordset.GetLastErrorCode() == kResultCancelled) EqualizeLoadedRows(0);
    return true;
  }
  // The rows the database holds come in whoever asks first: no write of a user.
  std::optional<CWritesAsTable> asTable(std::in_place);
  // A query table's rows come from a statement a user wrote, whose progress window may
  // show while it reads on: no lifted scope stays open over that (lifted_rights.h).
  const bool userStatement = !m_queryText.IsEmpty();
  struct ReadingOn {
    ReadingOn(std::optional<CWritesAsTable>& lift, bool setAside) : m_lift(lift), m_setAside(setAside) {
      if (m_setAside) m_lift.reset();
    }
    ~ReadingOn() {
      if (m_setAside) m_lift.emplace();
    }
    std::optional<CWritesAsTable>& m_lift;
    bool m_setAside;
  };
  CADORecordset& rs = m_recordset;
  auto atEnd = [&] {
    const ReadingOn reading(asTable, userStatement);
    return rs.IsEOF() != FALSE;
  };
  CHeldSubTables held(*this);
  for (auto& field : m_fields) {
    if (!field) continue;
    field->m_cellTexts.clear();
    field->m_originals.Clear();
  }
  m_rowInfos.clear();
  m_recordsWithoutInfo.clear();
  ForgetBarredRows();
  CWaitCursor wait;
  // A field without a column gives each row its default formula's value: parsed, and its
  // messages shown, once for the load rather than once per row.
  CFormulaOperation operation;
  int row = 0;
  try {
    if (!m_queryText.IsEmpty()) AddQueryFields();
    if (atEnd()) return true;
    {
      const ReadingOn reading(asTable, userStatement);
      rs.MoveFirst();
    }
    const bool hasRowInfo = rs.HasField(kRowInfoColumn);
    // Most rows store no information of their own: a null is seen by position first.
    const int rowInfoIndex = hasRowInfo ? RowInfoColumnIndex(rs) : -1;
    const CString currentUser = m_owner ? m_owner->m_currentUser : CString();
    const bool detail = GetDatabase() && !m_masterTable.IsEmpty() && m_masterRow >= 0;
    std::vector<ColumnPlan> plans;
    for (auto& field : m_fields) {
      if (field) plans.push_back(PlanColumn(rs, field.get()));
    }
    const LONG records = m_queryText.IsEmpty() ? CountRecords(*m_owner, m_name) : 0;
    ReserveRows(records);
    // A table's records are read as fast as they come; a statement's rows may take their
    // time, and its own stop hears the user then. The progress window answers events: no
    // lifted scope stays open over it.
    OpsProgress asked;
    if (progress && m_queryText.IsEmpty()) {
      asked = [&](std::uint64_t done, std::uint64_t total) {
        const ReadingOn reading(asTable, true);
        return progress(done, total);
      };
    }
    CProgressTicker ticker(asked, static_cast<std::uint64_t>(std::max<LONG>(records, 0)));
    for (; !atEnd(); ++row) {
      if (!ticker.Tick(static_cast<std::uint64_t>(row))) {
        // Stopped: the table is as it was before its first reading.
        EqualizeLoadedRows(0);
        m_rowsLoaded = 0;
        m_recordset.Close();
        return false;
      }
      // The long texts of the first rows tell how much room the rest will want: made
      // once, rather than by doubling, which copies the texts and touches their memory
      // twice.
      if (row == kSampleRows && records > row) ReserveTextRoom(*this, kSampleRows, records);
      // Most rows keep no more than their record: their slot holds it without an object.
      CORowInfoSlot info;
      const bool stored = hasRowInfo && (rowInfoIndex < 0 || !rs.IsFieldNull(rowInfoIndex));
      m_recordsWithoutInfo.push_back(stored ? 0 : 1);
      if (stored) {
        CString tag;
        try {
          std::unique_ptr<CObject> object = rs.LoadObject(kRowInfoColumn, tag);
          if (DynamicDowncast<CORowInfo>(object.get())) {
            info = CORowInfoSlot(std::unique_ptr<CORowInfo>(static_cast<CORowInfo*>(object.release())));
          }
        } catch (const CArchiveException&) {
        }
      }
      info.SetRecord(row);
      m_rowInfos.push_back(std::move(info));
      for (const ColumnPlan& plan : plans) {
        COField& field = *plan.field;
        if (plan.column.IsEmpty()) {
          // No column: the cell gets the value a new row gets.
          if (field.m_defaultData.IsEmpty() && !detail) {
            field.AppendCell(CString());
          } else {
            field.SetRowCount(row + 1, FALSE);
          }
          continue;
        }
        CellValue value;
        ReadCellValue(rs, plan, currentUser, value);
        if (field.GetType() == kFieldSubTable) {
          field.AppendCell(CString());
          StoreCellValue(field, row, value);
        } else if (value.store && value.isNumber) {
          // Kept as the number word its text would be encoded into, without the text.
          field.m_cellTexts.AppendNumber(value.number);
        } else {
          field.m_cellTexts.push_back(value.store ? std::move(value.text) : CString());
        }
        NoteOriginal(plan, row, row, value);
      }
      const ReadingOn reading(asTable, userStatement);
      rs.MoveNext();
    }
  } catch (const CDbException& e) {
    if (e.m_code == kResultCancelled) {
      // The user stopped the query table's statement: no part of its result stands for the
      // whole, and he asked for the stop, so nothing is said.
      EqualizeLoadedRows(0);
      PutBackAddedMarks(added);
      held.PutBack();
      return true;
    }
    // The rows read so far stay; each keeps its record, so writes still reach them.
    EqualizeLoadedRows(row);
    PutBackAddedMarks(added);
    held.PutBack();
    TellAfterLiftedRights(BuildErrorReport("COTableDef", e), MB_OK | MB_ICONSTOP);
    return true;
  }
  PutBackAddedMarks(added);
  if (m_queryText.IsEmpty()) SortLoadedRows();
  held.PutBack();
  return true;
}

void COTableDef::ReserveRows(LONG rows) {
  if (rows <= 0) return;
  const auto n = static_cast<std::size_t>(rows);
  m_rowInfos.reserve(n);
  for (auto& field : m_fields) {
    if (!field) continue;
    field->m_cellTexts.reserve(n);
    if (field->GetType() == kFieldSubTable) field->m_subTableCells.reserve(n);
  }
}

void COTableDef::EqualizeLoadedRows(int rows) {
  // A failure in the middle of a record leaves some fields a cell ahead.
  if (static_cast<int>(m_rowInfos.size()) > rows) m_rowInfos.resize(static_cast<std::size_t>(rows));
  for (auto& field : m_fields) {
    if (!field) continue;
    if (field->GetValueCount() > rows) field->m_cellTexts.resize(static_cast<std::size_t>(rows));
    if (static_cast<int>(field->m_subTableCells.size()) > rows && field->GetType() == kFieldSubTable) {
      field->m_subTableCells.resize(static_cast<std::size_t>(rows));
    }
    while (field->GetValueCount() < rows) field->AppendCell(CString());
  }
}

void COTableDef::AddQueryFields() {
  CADORecordset& rs = m_recordset;
  CStringArray names;
  rs.GetFieldNames(names);
  std::vector<int> types;
  for (std::size_t i = 0; i < names.size(); ++i) types.push_back(rs.GetFieldType(static_cast<int>(i)));
  m_fields.clear();
  m_rowInfos.clear();
  ForgetBarredRows();
  m_parentTable = nullptr;
  CFieldNameIndex fields(this);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const CString& name = names[i];
    // The row information and the flow's name of a row are the program's own columns,
    // shown nowhere a user's column shows.
    if (name.Find(kRowInfoColumn) >= 0 || name.CompareNoCase(kMachineNameColumn) == 0) continue;
    short editStyle = -1;
    short dateStyle = -1;
    FieldType type = FieldTypeOfColumn(types[i], &editStyle, &dateStyle);
    // A blob column is a sub-table only when its first record says so.
    if (type == kFieldSubTable && rs.GetBlobTag(name) != kSubTableTag) type = 0;
    COField* field = type == 0 ? nullptr : fields.Add(name, type);
    if (!field) continue;
    if (editStyle >= 0) field->m_editStyle = editStyle;
    if (dateStyle >= 0) field->m_dateStyle = dateStyle;
  }
}

void COTableDef::SortLoadedRows() {
  // The sort text orders rows when it names fields: "field [ASC|DESC], ...". Its first
  // word must be a field's name; any part that is no field leaves the rows unsorted.
  CString text = m_sortText;
  text.Trim();
  if (text.IsEmpty()) return;
  int blank = text.Find(' ');
  if (!FindField(blank < 0 ? text : text.Left(blank))) return;
  std::vector<SortKey> keys;
  int start = 0;
  while (start <= text.GetLength()) {
    int comma = text.Find(',', start);
    CString item = comma < 0 ? text.Mid(start) : text.Mid(start, comma - start);
    start = comma < 0 ? text.GetLength() + 1 : comma + 1;
    item.Trim();
    SortKey key;
    COField* whole = FindField(item);
    if (!whole) {
      int last = item.ReverseFind(' ');
      if (last < 0) return;
      CString direction = item.Mid(last + 1);
      CString name = item.Left(last);
      name.TrimRight();
      if (direction.CompareNoCase("DESC") == 0) {
        key.descending = true;
      } else if (direction.CompareNoCase("ASC") != 0) {
        return;
      }
      whole = FindField(name);
    }
    if (!whole) return;
    key.field = whole;
    keys.push_back(key);
  }
  const int rows = GetRowCount(FALSE);
  if (keys.empty() || rows < 2 || static_cast<int>(m_rowInfos.size()) != rows) return;
  // Numbers are parsed once per key, not per comparison.
  std::vector<std::vector<double>> numbers(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (!IsNumericField(keys[k].field->GetType())) continue;
    numbers[k].resize(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      const CString& cell = keys[k].field->m_cellTexts[r];
      numbers[k][r] = cell.IsEmpty() ? -HUGE_VAL : std::strtod(cell.GetString(), nullptr);
    }
  }
  std::vector<int> order(static_cast<std::size_t>(rows));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      int c = 0;
      if (!numbers[k].empty()) {
        c = numbers[k][a] < numbers[k][b] ? -1 : (numbers[k][b] < numbers[k][a] ? 1 : 0);
      } else if (IsTextFieldType(keys[k].field->GetType())) {
        c = keys[k].field->m_cellTexts[a].Compare(keys[k].field->m_cellTexts[b]);
      }
      if (c != 0) return keys[k].descending ? c > 0 : c < 0;
    }
    return false;
  });
  ReorderRows(this, 0, order);
}

int COTableDef::GetRowInfoCount() {
  if (!m_rowsLoaded) LoadRows();
  return static_cast<int>(m_rowInfos.size());
}

// ---- single rows and cells ------------------------------------------------------------

namespace {

// The stored texts of a row's plain cells (a column formula's stored result is the last
// one anybody computed, not the row's data).
std::vector<CString> PlainCells(const COTableDef& table, int row) {
  std::vector<CString> texts;
  for (int i = 0; i < table.GetFieldCount(); ++i) {
    const COField* field = table.GetField(i);
    if (field && field->GetFormula().IsEmpty() && row < field->GetValueCount())
      texts.push_back(field->m_cellTexts[static_cast<std::size_t>(row)]);
  }
  return texts;
}

}  // namespace

void COTableDef::LoadCellFromRecordset(const CString& field, int row) {
  COField* f = FindField(field);
  if (!f || row < 0 || row >= f->GetValueCount()) return;
  if (RowRightsApply()) {
    // Another session may have changed the row so that the row-rights formula bars it
    // now: the whole row is read, and judged again, before the cell is shown or written.
    LoadRowFromRecordset(row);
    return;
  }
  const int record = GetRecordOfRow(row);
  if (record < 0 || !OpenRecordset(FALSE)) return;
  try {
    ColumnPlan plan = PlanColumn(m_recordset, f);
    if (plan.column.IsEmpty() || !m_recordset.MoveTo(record)) return;
    ReadCell(m_recordset, plan, row, record, m_owner ? m_owner->m_currentUser : CString());
  } catch (const CDbException&) {
  }
}

void COTableDef::LoadRowFromRecordset(int row) {
  const int record = GetRecordOfRow(row);
  if (record < 0 || !OpenRecordset(FALSE)) return;
  const bool judged = RowRightsApply();
  const std::vector<CString> before = judged ? PlainCells(*this, row) : std::vector<CString>();
  try {
    if (!m_recordset.MoveTo(record)) return;
    const CString currentUser = m_owner ? m_owner->m_currentUser : CString();
    for (auto& field : m_fields) {
      if (!field || row >= field->GetValueCount()) continue;
      ColumnPlan plan = PlanColumn(m_recordset, field.get());
      // A whole row reads blobs only for sub-tables.
      if (plan.column.IsEmpty() || (IsBlobColumn(plan.adoType) && field->GetType() != kFieldSubTable))
        continue;
      ReadCell(m_recordset, plan, row, record, currentUser);
    }
  } catch (const CDbException&) {
  }
  // A row another session changed is judged again by the row-rights formula at once: it
  // may bar the row now (or no longer).
  if (judged && PlainCells(*this, row) != before) ApplyUserFilter();
}

std::unique_ptr<CDbTransaction> COTableDef::ReadRowForComputedWrite(int row) {
  const int record = GetRecordOfRow(row);
  if (record < 0 || !IsDatabaseBacked() || !m_queryText.IsEmpty() || !OpenRecordset(FALSE)) return nullptr;
  auto transaction = std::make_unique<CDbTransaction>(m_owner->m_connection.GetActiveConnection().get());
  if (!transaction->Started()) return nullptr;
  try {
    m_recordset.LockRecord(record);
  } catch (const CDbException& e) {
    // Held by another program past the busy timeout: the write that follows fails, and
    // says so, without waiting again.
    NoteRecordWriteFailure(nullptr, e.m_code == kResultLocked ? WriteFailure::busy : WriteFailure::other,
                           e.m_description);
    return transaction;
  }
  LoadRowFromRecordset(row);
  return transaction;
}

void COTableDef::RereadRowForWrite(int row) {
  if (IsDatabaseBacked() && m_rowsLoaded && RowRightsApply() && !m_barredStamp.applying)
    LoadRowFromRecordset(row);
}

bool COTableDef::HasFlowRowNames() {
  return OpenRecordset(FALSE) && m_recordset.HasField(kMachineNameColumn);
}

int COTableDef::FindFlowRow(const CString& flowName, int number) {
  if (!OpenRecordset(FALSE) || !m_recordset.HasField(kMachineIdColumn)) return -1;
  const bool named = m_recordset.HasField(kMachineNameColumn);
  const int rows = GetRowCount(TRUE);
  // Rows by record: the record order is the order rows were appended in.
  std::vector<int> rowOfRecord;
  for (int r = 0; r < rows; ++r) {
    int record = GetRecordOfRow(r);
    if (record < 0) continue;
    if (record >= static_cast<int>(rowOfRecord.size()))
      rowOfRecord.resize(static_cast<std::size_t>(record) + 1, -1);
    rowOfRecord[record] = r;
  }
  int unnamed = -1;
  try {
    for (std::size_t record = 0; record < rowOfRecord.size(); ++record) {
      if (rowOfRecord[record] < 0) continue;
      if (!m_recordset.MoveTo(static_cast<LONG>(record))) break;
      // Records appended without a number (null) are passed over, not the end of the search.
      if (m_recordset.IsFieldNull(kMachineIdColumn)) continue;
      double value = 0;
      if (!m_recordset.GetFieldValueDouble(kMachineIdColumn, value) || Whole(value) != number) continue;
      CString name;
      if (named && !m_recordset.IsFieldNull(kMachineNameColumn))
        m_recordset.GetFieldValueText(kMachineNameColumn, name);
      if (name == flowName) return rowOfRecord[record];
      if (name.IsEmpty() && unnamed < 0) unnamed = rowOfRecord[record];
    }
  } catch (const CDbException&) {
  }
  return unnamed;
}
