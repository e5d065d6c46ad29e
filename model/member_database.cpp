#include "model/member_database.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "model/database.h"
#include "model/database_columns.h"
#include "model/field.h"
#include "model/formula_hook.h"
#include "model/member_copy.h"
#include "model/table_def.h"
#include "platform/base/codepage.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/data_strings.h"
#include "platform/data/db_exception.h"
#include "platform/data/read_guard.h"
#include "platform/data/table_fill.h"

namespace {

constexpr UINT IDS_NO_RIGHT_TO_OPEN_TABLE = 34271;  // 你无权打开数据表:%s。
// The engine's words for a name it does not know as a table.
constexpr char kNoSuchTable[] = "no such table: ";

// The second belt: asked for every table and column a statement reads in the private
// database, it lets through of the document's tables only those the current user may
// open and, of them, no column of a field hidden from him. A name that is no table of the
// document, or no field's column, is the statement's own (a common table expression) or
// one of the document's own columns (row information, machine ids, file check records),
// null in his copy: the private database holds nothing else, and the engine's catalog is
// refused before any belt is asked.
class CMemberBelt : public CReadGuard {
 public:
  explicit CMemberBelt(CODatabase& database) : m_database(database) {}

  Verdict Read(const CString& tableName, const CString& column) override {
    COTableDef* table = m_database.FindTable(tableName);
    if (table == nullptr) return kAllow;
    if (!table->m_queryText.IsEmpty() || !table->CanView(CString())) return kRefuse;
    std::set<CString>& read = m_reads[table->GetName()];
    if (column.IsEmpty() || column.CompareNoCase("ROWID") == 0) return kAllow;
    for (int i = 0; i < table->GetFieldCount(); ++i) {
      const COField* field = table->GetField(i);
      if (field == nullptr || ColumnNameOf(field->GetName()).CompareNoCase(column) != 0) continue;
      if (!table->CanUserReadField(field)) return kRefuse;
      read.insert(ColumnNameOf(field->GetName()));
      return kAllow;
    }
    return kAllow;
  }

  // The tables the statement read, by name, with the columns of fields it read of each.
  std::map<CString, std::set<CString>> m_reads;

 private:
  CODatabase& m_database;
};

// 40115, and below it the engine's reason when it gave one.
void TellNotRun(const CString& reason) {
  CString text = LoadResString(IDS_DATA_NOT_READ_ONLY_QUERY);
  if (!reason.IsEmpty()) text += "\n" + reason;
  AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}

// The table of `database` a refusal "no such table: <name>" names (written with the main
// schema or without); nullptr when the reason says otherwise or names none of its tables.
// Query tables have no table in the database, for the administrator's statements neither.
COTableDef* MissingTable(CODatabase& database, const CString& reason) {
  const CString prefix(kNoSuchTable);
  if (reason.Left(prefix.GetLength()) != prefix) return nullptr;
  CString name = reason.Mid(prefix.GetLength());
  COTableDef* table = database.FindTable(name);
  if (table == nullptr && name.Left(5).CompareNoCase("main.") == 0) table = database.FindTable(name.Mid(5));
  return table != nullptr && table->m_queryText.IsEmpty() ? table : nullptr;
}

// How a column of his copy is filled from its field.
enum class Feed {
  none,      // null: a column of the document's own, or a sub-table column he may not see into
  text,      // the stored text of a text field in a text column
  number,    // the stored number of a real field in a column of reals
  integer,   // the stored number of a whole-number or logical field in a column of integers
  subTable,  // the sub-table, as a blob
  value,     // anything else, as a new database table is filled (NewTableCellValue)
};

// The feed of `field` (null: none) into `column`: the quick ones for fields whose cells
// are stored as read (no formula computes them) into a column of their own kind.
Feed FeedOf(const COField* field, bool refused, const CDbColumnSpec& column) {
  if (field == nullptr || refused) return Feed::none;
  const FieldType type = field->GetType();
  if (type == kFieldSubTable) return Feed::subTable;
  if (!field->ReadsStoredCells()) return Feed::value;
  if (IsTextFieldType(type) && type != kFieldInternalFile && IsAdoTextType(column.adoType)) return Feed::text;
  if ((type == kFieldDouble || type == kFieldFloat) &&
      (column.adoType == adDouble || column.adoType == adSingle))
    return Feed::number;
  if ((type == kFieldInteger || type == kFieldLong) && IsAdoIntegerType(column.adoType)) return Feed::integer;
  if (type == kFieldLogical && column.adoType == adBoolean) return Feed::integer;
  return Feed::value;
}

// Where a column of the document's table comes from in his copy.
struct ColumnSource {
  COField* field = nullptr;
  Feed feed = Feed::none;
};

// A whole number as a new database table stores it (database_columns.cpp).
LONGLONG Whole(double number) {
  if (!(number > -2147483648.0)) return std::numeric_limits<int>::min();
  if (!(number < 2147483647.0)) return std::numeric_limits<int>::max();
  return static_cast<LONGLONG>(std::trunc(number));
}

}  // namespace

bool CMemberDatabase::Stamp::operator==(const Stamp& other) const {
  return !computes && !other.computes && table == other.table && generation == other.generation &&
         entered == other.entered && rows == other.rows && fields == other.fields && rights == other.rights;
}

CMemberDatabase::CMemberDatabase() = default;
CMemberDatabase::~CMemberDatabase() = default;

CMemberDatabase::Stamp CMemberDatabase::StampOf(CODatabase& database, COTableDef& table) {
  Stamp stamp;
  stamp.table = &table;
  stamp.generation = database.GetChangeGeneration();
  stamp.rows = table.GetRowCount(FALSE);
  stamp.fields = table.GetFieldCount();
  stamp.computes = table.HasCellFormulas();
  // What the copy was made under: the row-rights formula, and which columns he may read
  // and see into.
  stamp.rights = table.m_userFilter + (table.RowRightsApply() ? "\x01" : "\x02");
  for (int i = 0; i < stamp.fields; ++i) {
    const COField* field = table.GetField(i);
    if (field == nullptr) continue;
    stamp.entered += field->EnteredStamp();
    stamp.computes = stamp.computes || !field->GetFormula().IsEmpty();
    stamp.rights += field->GetName() + (table.CanUserReadField(field) ? "\x01" : "\x02") +
                    (table.MayViewFieldContent(field) ? "\x01" : "\x02");
  }
  return stamp;
}

bool CMemberDatabase::Prepare(CODatabase& database) {
  if (m_private.IsOpen() && m_user == database.m_currentUser) return true;
  m_kept.clear();
  m_user = database.m_currentUser;
  return m_private.OpenPrivate() != FALSE;
}

void CMemberDatabase::DropChanged(CODatabase& database) {
  for (auto it = m_kept.begin(); it != m_kept.end();) {
    COTableDef* table = database.FindTableExact(it->first);
    if (table != nullptr && table->m_queryText.IsEmpty() && StampOf(database, *table) == it->second.stamp) {
      ++it;
      continue;
    }
    m_private.Execute("DROP TABLE IF EXISTS " + m_private.QuoteName(it->first));
    it = m_kept.erase(it);
  }
}

bool CMemberDatabase::CopyIn(CODatabase& database, COTableDef& table, bool withRows,
                             const std::set<CString>* filled) {
  m_kept.erase(table.GetName());
  if (!m_private.Execute("DROP TABLE IF EXISTS " + m_private.QuoteName(table.GetName()))) return false;
  try {
    table.GetRowCount(TRUE);  // a database-backed table reads its rows on first use
    // The columns the document's table has, in its order and of its types, so that his
    // statement reads his copy as the administrator's reads the table.
    const std::vector<CDbColumnSpec> columns =
        ListTableColumns(*database.m_connection.GetActiveConnection(), table.GetName());
    CStringArray reads;
    for (int i = 0; i < table.GetFieldCount(); ++i) {
      const COField* field = table.GetField(i);
      if (field != nullptr && table.CanUserReadField(field)) reads.push_back(field->GetName());
    }
    CFormulaOperation operation;
    const CUserTableView view(&table, reads);
    COTableDef* mine = view.get();
    std::vector<CDbColumnSpec> columnsKept;
    std::vector<ColumnSource> sources;
    for (const CDbColumnSpec& column : columns) {
      const COField* own = nullptr;
      for (int i = 0; i < table.GetFieldCount() && own == nullptr; ++i) {
        const COField* field = table.GetField(i);
        if (field != nullptr && ColumnNameOf(field->GetName()).CompareNoCase(column.name) == 0) own = field;
      }
      ColumnSource source;
      if (own != nullptr) {
        // A column hidden from him is no column of his copy.
        source.field = table.CanUserReadField(own) ? mine->FindField(own->GetName()) : nullptr;
        if (source.field == nullptr) continue;
        // A column no statement read yet, or one whose contents he may not see, stays null.
        const bool refused = (source.field->GetType() == kFieldSubTable && !table.MayViewFieldContent(own)) ||
                             (filled != nullptr && filled->count(ColumnNameOf(own->GetName())) == 0);
        source.feed = FeedOf(source.field, refused, column);
      }
      columnsKept.push_back(column);
      sources.push_back(source);
    }
    if (columnsKept.empty()) return false;
    CDbTableFill fill(*m_private.GetActiveConnection(), table.GetName(), columnsKept);
    const std::vector<int>* rows = view.Rows();
    int count = rows != nullptr ? static_cast<int>(rows->size()) : mine->GetRowCount(FALSE);
    if (!withRows) count = 0;
    CCellTexts::Buffer buffer;
    for (int i = 0; i < count; ++i) {
      const int row = rows != nullptr ? (*rows)[static_cast<std::size_t>(i)] : i;
      for (std::size_t c = 0; c < sources.size(); ++c) {
        COField* field = sources[c].field;
        const int index = static_cast<int>(c);
        switch (sources[c].feed) {
          case Feed::none: break;
          case Feed::text: {
            const std::string_view text = field->m_cellTexts.View(static_cast<std::size_t>(row), buffer);
            if (!text.empty()) fill.SetText(index, cp936::ToUtf8(text));
            break;
          }
          case Feed::number:
            if (!field->IsCellEmpty(row)) fill.SetNumber(index, field->GetCellNumber(row, 0));
            break;
          case Feed::integer:
            if (field->GetType() == kFieldLogical) {
              fill.SetInteger(index, field->GetCellNumber(row, 0) != 0 ? 1 : 0);
            } else if (!field->IsCellEmpty(row)) {
              fill.SetInteger(index, Whole(field->GetCellNumber(row, 0)));
            }
            break;
          case Feed::subTable:
            // The table the cell holds; an empty cell is NULL, as the file holds nothing.
            if (const COTableDef* sub = field->PeekSubTable(row))
              fill.Set(index, CVariant::FromBytes(ObjectBlob(kSubTableTag, sub)));
            break;
          case Feed::value:
            if (const std::optional<CVariant> value = NewTableCellValue(*field, row, 0))
              fill.Set(index, *value);
            break;
        }
      }
      fill.AddRow();
    }
    fill.Finish();
    Kept& kept = m_kept[table.GetName()];
    kept.stamp = StampOf(database, table);
    kept.rows = withRows;
    kept.everyColumn = withRows && filled == nullptr;
    if (withRows && filled != nullptr) kept.columns = *filled;
    return true;
  } catch (const CDbException&) {
    return false;
  } catch (const CArchiveException&) {
    return false;
  }
}

BOOL CMemberDatabase::Open(CODatabase& database, CADORecordset& rs, const CString& sql) {
  if (!Prepare(database)) {
    TellNotRun(CString());
    return FALSE;
  }
  DropChanged(database);
  CMemberBelt belt(database);
  // The engine names each table the statement reaches that is not there yet; each comes
  // in once, his columns without rows, and a statement that still cannot be prepared is
  // told why.
  for (int copies = 0;; ++copies) {
    CString reason;
    belt.m_reads.clear();
    if (m_private.CheckUserQuery(sql, &reason, &belt)) break;
    COTableDef* missing = copies <= database.GetTableCount() ? MissingTable(database, reason) : nullptr;
    if (missing == nullptr || m_kept.count(missing->GetName()) != 0) {
      TellNotRun(reason);
      return FALSE;
    }
    if (!missing->CanView(CString())) {
      AfxMessageBox(
          FormatString(LoadResString(IDS_NO_RIGHT_TO_OPEN_TABLE).GetString(), missing->GetName().GetString()),
          MB_OK | MB_ICONSTOP);
      return FALSE;
    }
    if (!CopyIn(database, *missing, false, nullptr)) {
      TellNotRun(reason);
      return FALSE;
    }
  }
  // Then his rows, with the values of the columns the statement reads; every column of
  // every copy where the engine does not tell what it reads.
  const bool untold = JoinsByColumnNames(sql);
  for (auto it = m_kept.begin(); it != m_kept.end();) {
    const CString name = it->first;
    const Kept kept = it->second;
    ++it;  // CopyIn replaces the entry
    const auto read = belt.m_reads.find(name);
    if (!untold && read == belt.m_reads.end()) continue;
    if (kept.rows && kept.everyColumn) continue;
    const bool every = untold;
    std::set<CString> columns = kept.rows ? kept.columns : std::set<CString>();
    if (!untold) {
      const std::size_t before = columns.size();
      columns.insert(read->second.begin(), read->second.end());
      if (kept.rows && columns.size() == before) continue;
    }
    COTableDef* table = database.FindTableExact(name);
    if (table == nullptr || !CopyIn(database, *table, true, every ? nullptr : &columns)) {
      TellNotRun(CString());
      return FALSE;
    }
    it = m_kept.upper_bound(name);
  }
  rs.SetConnection(m_private.GetActiveConnection());
  return rs.OpenGuarded(sql, belt);
}
