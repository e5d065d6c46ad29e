#include "model/member_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <variant>

#include "model/cell_texts.h"
#include "model/database.h"
#include "model/database_columns.h"
#include "model/definitions.h"
#include "model/field.h"
#include "model/formula_hook.h"
#include "model/member_copy.h"
#include "model/model_strings.h"
#include "model/row_info.h"
#include "model/stored_originals.h"
#include "model/table_def.h"
#include "platform/base/codepage.h"
#include "platform/base/string_table.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/ado_types.h"
#include "platform/data/data_strings.h"
#include "platform/data/db_exception.h"

namespace {

constexpr UINT IDS_TABLE_CHANGED = 40373;  // 数据表“%s”在查询读取时改变了...

// How a column of his table is read from its field.
enum class Feed {
  none,      // null: a column of the document's own, or a sub-table column he may not see into
  text,      // the stored text of a text field in a text column
  number,    // the stored number of a real field in a column of reals
  integer,   // the stored number of a whole-number or logical field in a column of integers
  subTable,  // the sub-table, as a blob
  value,     // anything else, as a new database table is filled (NewTableCellValue)
};

// The feed of `field` (null: none) into `column`: the quick ones for fields whose cells
// are stored as read (no column formula computes them; a cell formula's result is stored
// in its cell once computed, ComputeCellFormulas) into a column of their own kind.
Feed FeedOf(const COField* field, bool refused, const CDbColumnSpec& column) {
  if (field == nullptr || refused) return Feed::none;
  const FieldType type = field->GetType();
  if (type == kFieldSubTable) return Feed::subTable;
  if (!field->m_formula.IsEmpty()) return Feed::value;
  if (IsTextFieldType(type) && type != kFieldInternalFile && IsAdoTextType(column.adoType)) return Feed::text;
  if ((type == kFieldDouble || type == kFieldFloat) &&
      (column.adoType == adDouble || column.adoType == adSingle))
    return Feed::number;
  if ((type == kFieldInteger || type == kFieldLong) && IsAdoIntegerType(column.adoType)) return Feed::integer;
  if (type == kFieldLogical && column.adoType == adBoolean) return Feed::integer;
  return Feed::value;
}

// Whether the feed reads the field's stored cells as they are, with nothing worked out.
bool ReadsInPlace(Feed feed) { return feed == Feed::text || feed == Feed::number || feed == Feed::integer; }

// The feed of his column `column` of `table` now, and whether his rights still let him
// read it; false when its field went or is hidden from him now.
bool FeedNow(COTableDef& table, const CMemberColumn& column, Feed* feed) {
  *feed = Feed::none;
  if (column.field.IsEmpty()) return true;
  const COField* field = table.FindField(column.field);
  if (field == nullptr || !table.CanUserReadField(field)) return false;
  const bool refused = field->GetType() == kFieldSubTable && !table.MayViewFieldContent(field);
  *feed = FeedOf(field, refused, column.definition);
  return true;
}

// A whole number as a new database table stores it (database_columns.cpp).
LONGLONG WholeNumber(double number) {
  if (!(number > -2147483648.0)) return std::numeric_limits<int>::min();
  if (!(number < 2147483647.0)) return std::numeric_limits<int>::max();
  return static_cast<LONGLONG>(std::trunc(number));
}

// A cell worked out for him when the snapshot was taken.
using Worked = std::variant<std::monostate, LONGLONG, double, std::string, CVariant>;

// Whether the engine's mask `used` (bit 63 for every column from 63 on) names `column`.
bool IsUsed(std::uint64_t used, std::size_t column) {
  return (used >> std::min<std::size_t>(column, 63) & 1) != 0;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether `text` reads as a number, as the engine reads a text it compares with a number
// column (blanks around it allowed); the number. A text read so here and not by the
// engine only makes a look-up find more rows, which the engine's own test drops.
bool ReadsAsNumber(std::string_view text, double* number) {
  const std::string copy(text);
  char* end = nullptr;
  *number = std::strtod(copy.c_str(), &end);
  if (end == copy.c_str()) return false;
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r' || *end == '\f' || *end == '\v') ++end;
  return *end == '\0';
}

// One column of a snapshot.
struct SnapshotColumn {
  Feed feed = Feed::none;
  bool inPlace = false;
  FieldType type = 0;
  CCellTexts cells;                      // in place: the field's cells, shared until it changes
  CStoredOriginals::Snapshot originals;  // in place: what the records hold beyond the cells
  std::vector<Worked> worked;            // otherwise: one per row of the snapshot
  // Look-ups of equal values, each made on first use: the rows by the hash of their
  // values, and (a text column) those whose text reads as a number by that number.
  struct Lookup {
    bool made = false;
    std::vector<std::uint64_t> hashes;  // by row; unused where `order` leaves a row out
    std::vector<std::uint32_t> order;   // rows by hash
  };
  Lookup byValue;
  Lookup byNumber;
};

// A value as a column of his table gives it.
struct Served {
  enum Kind { kNull, kInteger, kReal, kText } kind = kNull;
  LONGLONG integer = 0;
  double real = 0;
  std::string_view text;  // UTF-8, valid until the next value is served
};

class CMemberScan : public CRowScan {
 public:
  std::size_t Count() const override { return m_all ? m_count : m_rows.size(); }

  void Cell(std::size_t row, int column, CCellOut& out) override {
    try {
      const SnapshotColumn& c = m_columns.at(static_cast<std::size_t>(column));
      if (!c.inPlace) {
        PutWorked(c.worked.at(row), out);
        return;
      }
      const Served value = Serve(row, c);
      switch (value.kind) {
        case Served::kInteger: out.Integer(value.integer); break;
        case Served::kReal: out.Real(value.real); break;
        case Served::kText: out.Text(value.text); break;
        default: out.Null(); break;
      }
    } catch (...) {
      out.Null();
    }
  }

  bool Matches(int column, const CLookupValue& value, std::vector<std::uint32_t>& rows) override {
    if (column < 0 || static_cast<std::size_t>(column) >= m_columns.size()) return false;
    SnapshotColumn& c = m_columns[static_cast<std::size_t>(column)];
    if (!c.inPlace || value.kind == CLookupValue::other) return false;
    double number = 0;
    const bool numeric = value.kind == CLookupValue::integer
                             ? (number = static_cast<double>(value.integer_), true)
                         : value.kind == CLookupValue::real ? (number = value.real_, true)
                                                            : ReadsAsNumber(value.text_, &number);
    if (c.feed == Feed::text) {
      // The engine compares a text column with a text, or a number it writes as one, as
      // texts; and as numbers, where the text reads as one, with what comes from a column
      // of numbers. The rows found under either reading are given; its own test keeps the
      // equal ones.
      Find(c, c.byValue, false, TextHash(value.text_), rows);
      if (numeric) Find(c, c.byNumber, true, NumberHash(number), rows);
      return true;
    }
    // A column of numbers compares as numbers: a text that reads as none equals no row.
    if (numeric) Find(c, c.byValue, false, NumberHash(number), rows);
    return true;
  }

  std::vector<SnapshotColumn> m_columns;
  std::vector<int> m_rows;     // the table's rows he may see, when not all
  std::vector<int> m_records;  // the record of each row, where a column keeps originals
  bool m_all = false;          // every row of the table, 0 .. m_count - 1
  std::size_t m_count = 0;

 private:
  struct Less {
    const std::vector<std::uint64_t>* hashes;
    bool operator()(std::uint32_t row, std::uint64_t key) const { return (*hashes)[row] < key; }
    bool operator()(std::uint64_t key, std::uint32_t row) const { return key < (*hashes)[row]; }
  };

  static std::uint64_t TextHash(std::string_view utf8) {
    std::uint64_t hash = 1469598103934665603ull;
    for (const char c : utf8) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
  }
  static std::uint64_t NumberHash(double number) {
    if (number == 0) number = 0;  // -0 equals 0
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof number);
    std::memcpy(&bits, &number, sizeof bits);
    return bits * 0x9E3779B97F4A7C15ull;
  }

  static void PutWorked(const Worked& cell, CCellOut& out) {
    if (const auto* integer = std::get_if<LONGLONG>(&cell)) {
      out.Integer(*integer);
    } else if (const auto* number = std::get_if<double>(&cell)) {
      out.Real(*number);
    } else if (const auto* text = std::get_if<std::string>(&cell)) {
      out.Text(*text);
    } else if (const auto* variant = std::get_if<CVariant>(&cell)) {
      out.Variant(*variant);
    } else {
      out.Null();
    }
  }

  Served Text(std::string_view cp936) {
    Served value;
    value.kind = Served::kText;
    if (IsAscii(cp936)) {
      value.text = cp936;
    } else {
      m_utf8 = cp936::ToUtf8(cp936);
      value.text = m_utf8;
    }
    return value;
  }
  // A number the record holds as it is: whole ones as integers, as the file gives them.
  static Served Original(double number) {
    Served value;
    if (number == std::trunc(number) && std::fabs(number) < 9.2e18) {
      value.kind = Served::kInteger;
      value.integer = static_cast<LONGLONG>(number);
    } else {
      value.kind = Served::kReal;
      value.real = number;
    }
    return value;
  }

  // Row `row`'s value in the in-place column `c`, as his copy would hold it: the cell, or
  // what the record holds where the reading of it into the cell took less.
  Served Serve(std::size_t row, const SnapshotColumn& c) {
    const auto i = static_cast<std::size_t>(m_all ? static_cast<int>(row) : m_rows[row]);
    const int record = c.originals.IsEmpty() ? -1 : m_records[row];
    Served value;
    if (c.feed == Feed::text) {
      const std::string_view text = c.cells.View(i, m_numberText);
      if (const CString* original = record >= 0 ? c.originals.TextOf(record, text) : nullptr)
        return Text(original->view());
      return text.empty() ? value : Text(text);
    }
    if (c.cells.IsEmpty(i) && c.type != kFieldLogical) return value;
    double number = 0;
    c.cells.Number(i, &number);
    double original = 0;
    if (record >= 0 && c.originals.NumberOf(record, number, &original)) {
      if (c.feed == Feed::number) {
        value.kind = Served::kReal;
        value.real = original;
        return value;
      }
      return Original(original);
    }
    if (c.feed == Feed::number) {
      value.kind = Served::kReal;
      value.real = number;
    } else {
      value.kind = Served::kInteger;
      value.integer = c.type == kFieldLogical ? (number != 0 ? 1 : 0) : WholeNumber(number);
    }
    return value;
  }

  // The hash of what row `row` gives, as a look-up's key is made.
  std::uint64_t HashOf(std::size_t row, const SnapshotColumn& c) {
    const Served value = Serve(row, c);
    switch (value.kind) {
      case Served::kText: return TextHash(value.text);
      case Served::kReal: return NumberHash(value.real);
      case Served::kInteger: return NumberHash(static_cast<double>(value.integer));
      default: return 0;  // null equals nothing; the engine's own test drops it
    }
  }

  // Adds to `rows` (ascending, as it was) the rows `lookup` of `c` finds under `key`,
  // making it first when it was not: by the hash of each row's value, or with `numbers`
  // by the hash of the number each row's text reads as (rows whose text reads as none are
  // left out).
  void Find(SnapshotColumn& c, SnapshotColumn::Lookup& lookup, bool numbers, std::uint64_t key,
            std::vector<std::uint32_t>& rows) {
    if (!lookup.made) {
      const std::size_t count = Count();
      lookup.hashes.resize(count);
      lookup.order.reserve(count);
      for (std::size_t row = 0; row < count; ++row) {
        double number = 0;
        if (!numbers) {
          lookup.hashes[row] = HashOf(row, c);
        } else if (const Served value = Serve(row, c);
                   value.kind == Served::kText && ReadsAsNumber(value.text, &number)) {
          lookup.hashes[row] = NumberHash(number);
        } else {
          continue;
        }
        lookup.order.push_back(static_cast<std::uint32_t>(row));
      }
      std::sort(lookup.order.begin(), lookup.order.end(), [&lookup](std::uint32_t a, std::uint32_t b) {
        return lookup.hashes[a] != lookup.hashes[b] ? lookup.hashes[a] < lookup.hashes[b] : a < b;
      });
      lookup.made = true;
    }
    const auto [first, last] =
        std::equal_range(lookup.order.begin(), lookup.order.end(), key, Less{&lookup.hashes});
    rows.insert(rows.end(), first, last);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  }

  CCellTexts::Buffer m_numberText;
  std::string m_utf8;
};

// The value his copy took of row `row` of `field` by `feed`, worked out now.
Worked WorkOut(COField& field, int row, Feed feed) {
  switch (feed) {
    case Feed::text: {
      const CString text = field.m_cellTexts[static_cast<std::size_t>(row)];
      if (text.IsEmpty()) return {};
      return cp936::ToUtf8(text.view());
    }
    case Feed::number:
      if (field.IsCellEmpty(row)) return {};
      return field.GetCellNumber(row, 0);
    case Feed::integer:
      if (field.GetType() == kFieldLogical) return LONGLONG{field.GetCellNumber(row, 0) != 0 ? 1 : 0};
      if (field.IsCellEmpty(row)) return {};
      return WholeNumber(field.GetCellNumber(row, 0));
    case Feed::subTable:
      // The table the cell holds; an empty cell is NULL, as the file holds nothing for it.
      if (const COTableDef* sub = field.PeekSubTable(row))
        return CVariant::FromBytes(ObjectBlob(kSubTableTag, sub));
      return {};
    case Feed::value:
      if (const std::optional<CVariant> value = NewTableCellValue(field, row, 0)) return *value;
      return {};
    default: return {};
  }
}

// Works out, for him, every cell a cell formula computes among `rows` of `table` (all
// rows when null, else those listed) in the fields `inPlace`, storing each result in its
// cell as any reading does: the cells shared afterwards hold them.
void ComputeCellFormulas(COTableDef& table, const std::vector<int>* rows, int count,
                         const std::vector<COField*>& inPlace) {
  if (inPlace.empty()) return;
  std::vector<CString> names;
  for (int i = 0; i < count; ++i) {
    const int row = rows != nullptr ? (*rows)[static_cast<std::size_t>(i)] : i;
    const CORowInfo* info = table.PeekRowInfo(row);
    if (info == nullptr || !info->HasCellFormulas()) continue;
    names.clear();
    info->GetCellFormulas().ForEach([&names](const CString& name, const CString&) { names.push_back(name); });
    for (COField* field : inPlace) {
      for (const CString& name : names) {
        if (name == field->GetName()) {
          field->GetCellText(row, 0);
          break;
        }
      }
    }
  }
}

std::string Utf8Message(UINT id, const CString& table) {
  return FormatString(LoadResString(id).GetString(), table.GetString()).ToUtf8();
}

}  // namespace

bool CMemberColumn::operator==(const CMemberColumn& other) const {
  return definition.name == other.definition.name && definition.adoType == other.definition.adoType &&
         definition.size == other.definition.size && field == other.field && lookUp == other.lookUp;
}

std::vector<CMemberColumn> MemberColumns(CODatabase& database, COTableDef& table) {
  std::vector<CMemberColumn> columns;
  for (const CDbColumnSpec& definition :
       ListTableColumns(*database.m_connection.GetActiveConnection(), table.GetName())) {
    CMemberColumn column;
    column.definition = definition;
    const COField* own = nullptr;
    for (int i = 0; i < table.GetFieldCount() && own == nullptr; ++i) {
      const COField* field = table.GetField(i);
      if (field != nullptr && ColumnNameOf(field->GetName()).CompareNoCase(definition.name) == 0) own = field;
    }
    if (own != nullptr) {
      // A column hidden from him is no column of his table.
      if (!table.CanUserReadField(own)) continue;
      column.field = own->GetName();
      Feed feed = Feed::none;
      FeedNow(table, column, &feed);
      column.lookUp = ReadsInPlace(feed);
    }
    columns.push_back(column);
  }
  return columns;
}

CMemberRows::CMemberRows(std::shared_ptr<CMemberSession> session, const CString& table,
                         std::vector<CMemberColumn> columns)
    : m_session(std::move(session)), m_table(table), m_columns(std::move(columns)) {}

CMemberRows::~CMemberRows() = default;

bool CMemberRows::CanLookUp(int column) const {
  return column >= 0 && static_cast<std::size_t>(column) < m_columns.size() &&
         m_columns[static_cast<std::size_t>(column)].lookUp;
}

double CMemberRows::EstimatedRows() const {
  if (m_lastRows > 0 || m_session->database == nullptr) return m_lastRows;
  COTableDef* table = m_session->database->FindTableExact(m_table);
  return table != nullptr ? table->GetRowCount(FALSE) : 0;
}

std::shared_ptr<CRowScan> CMemberRows::Scan(std::uint64_t used, std::string& error) {
  // The document went, or the session is over: nothing of it is there to read.
  if (m_session->database == nullptr) {
    error = Utf8Message(IDS_DATA_NO_TABLE, m_table);
    return nullptr;
  }
  CODatabase& database = *m_session->database;
  COTableDef* table = database.FindTableExact(m_table);
  if (table == nullptr || !table->m_queryText.IsEmpty()) {
    error = Utf8Message(IDS_DATA_NO_TABLE, m_table);
    return nullptr;
  }
  // Asked at every reading, not only when the statement was prepared: a statement read
  // again later (a query table's rows) reads as his rights stand then.
  if (ActingUsersKey(database) != m_session->user) {
    error = Utf8Message(IDS_TABLE_CHANGED, m_table);
    return nullptr;
  }
  if (!table->CanView(CString())) {
    error = Utf8Message(IDS_NO_RIGHT_TO_OPEN_TABLE, m_table);
    return nullptr;
  }
  // One statement's readings of the table share the snapshot taken here (the engine
  // keeps it for the statement's run, statement_reads.h).
  ++m_session->reading;
  std::shared_ptr<CRowScan> scan;
  try {
    scan = MakeScan(*table, used, error);
  } catch (...) {
    --m_session->reading;
    throw;
  }
  --m_session->reading;
  if (scan) m_lastRows = static_cast<double>(scan->Count());
  return scan;
}

std::shared_ptr<CRowScan> CMemberRows::MakeScan(COTableDef& table, std::uint64_t used, std::string& error) {
  table.GetRowCount(TRUE);  // a database-backed table reads its rows on first use
  auto scan = std::make_shared<CMemberScan>();
  std::vector<Feed> feeds(m_columns.size());
  CStringArray worked;  // the fields whose cells are worked out for him: those read only
  for (std::size_t i = 0; i < m_columns.size(); ++i) {
    if (!FeedNow(table, m_columns[i], &feeds[i])) {
      error = Utf8Message(IDS_TABLE_CHANGED, m_table);
      return nullptr;
    }
    if (!ReadsInPlace(feeds[i]) && !IsUsed(used, i)) feeds[i] = Feed::none;
    if (feeds[i] != Feed::none && !ReadsInPlace(feeds[i])) worked.push_back(m_columns[i].field);
  }
  CFormulaOperation operation;
  // His rows: those the row-rights formula, applied now, does not bar.
  table.UpdateBarredRows();
  const int rows = table.GetRowCount(FALSE);
  scan->m_count = static_cast<std::size_t>(rows);
  scan->m_all = !table.HasBarredRows();
  if (!scan->m_all) {
    scan->m_rows.reserve(static_cast<std::size_t>(table.UserRowCount()));
    table.ForEachRowInScope(0, rows - 1, TRUE, [&scan](int row) { scan->m_rows.push_back(row); });
  }
  // Cells his cell formulas compute, in the columns read in place: worked out before the
  // cells are shared.
  std::vector<COField*> inPlace;
  for (std::size_t i = 0; i < m_columns.size(); ++i) {
    if (ReadsInPlace(feeds[i])) inPlace.push_back(table.FindField(m_columns[i].field));
  }
  ComputeCellFormulas(table, scan->m_all ? nullptr : &scan->m_rows, static_cast<int>(scan->Count()), inPlace);
  // Computed cells and sub-tables as his copy holds them: the view of his rows with only
  // the contents he may see, whose rows are his rows in order.
  std::optional<CUserTableView> view;
  if (!worked.empty()) {
    view.emplace(&table, worked);
    COTableDef* mine = view->get();
    const std::vector<int>* viewRows = view->Rows();
    const std::size_t viewCount =
        viewRows != nullptr ? viewRows->size() : static_cast<std::size_t>(mine->GetRowCount(FALSE));
    if (viewCount != scan->Count()) {
      error = Utf8Message(IDS_TABLE_CHANGED, m_table);
      return nullptr;
    }
  }
  scan->m_columns.resize(m_columns.size());
  for (std::size_t i = 0; i < m_columns.size(); ++i) {
    SnapshotColumn& column = scan->m_columns[i];
    column.feed = feeds[i];
    if (feeds[i] == Feed::none) continue;
    COField* field = table.FindField(m_columns[i].field);
    column.type = field->GetType();
    if (ReadsInPlace(feeds[i])) {
      column.inPlace = true;
      column.cells = field->m_cellTexts;
      column.originals = field->m_originals.Take();
      if (!column.originals.IsEmpty() && scan->m_records.empty()) {
        scan->m_records.reserve(scan->Count());
        for (std::size_t row = 0; row < scan->Count(); ++row)
          scan->m_records.push_back(
              table.GetRecordOfRow(scan->m_all ? static_cast<int>(row) : scan->m_rows[row]));
      }
      continue;
    }
    COField* mine = view->get()->FindField(m_columns[i].field);
    const bool refused = column.type == kFieldSubTable && !table.MayViewFieldContent(field);
    const Feed feed = FeedOf(mine, refused, m_columns[i].definition);
    const std::vector<int>* viewRows = view->Rows();
    column.worked.reserve(scan->Count());
    for (std::size_t row = 0; row < scan->Count(); ++row) {
      const int at = viewRows != nullptr ? (*viewRows)[row] : static_cast<int>(row);
      column.worked.push_back(mine != nullptr ? WorkOut(*mine, at, feed) : Worked());
    }
  }
  return scan;
}
