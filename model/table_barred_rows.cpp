// The rows and columns a table bars to the current user. The row-rights formula is
// applied into marks of their own beside the filter marks, so that a filter's "show all"
// never brings a barred row back and a session never leaves its marks in the file; the
// model's row operations and the engines above it ask these marks, so no caller has to
// remember them.

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/database.h"
#include "model/field.h"
#include "model/definitions.h"
#include "model/formula_hook.h"
#include "model/model_strings.h"
#include "model/read_scope.h"
#include "model/row_order.h"
#include "model/table_def.h"
#include "model/table_writes.h"
#include "model/user.h"
#include "platform/base/date_time.h"
#include "platform/base/ui_sink.h"
#include "platform/data/db_exception.h"

namespace {

// Whether `formula` calls one of the functions that show, hide or lock rows (any case):
// such a formula works through them, and its own value says nothing.
bool CallsRowFunctions(const CString& formula) {
  CString upper = formula;
  upper.MakeUpper();
  // UNLOCKROW holds LOCKROW.
  for (const char* name : {"SHOWROW", "HIDEROW", "SHOWALL", "LOCKROW", "LOCKALL"}) {
    if (upper.Find(name) >= 0) return true;
  }
  return false;
}

// The first second of the local calendar day `at` falls on, and of the day after.
std::pair<std::time_t, std::time_t> DayAround(std::time_t at) {
  std::tm parts{};
  localtime_r(&at, &parts);
  parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
  parts.tm_isdst = -1;
  const std::time_t first = std::mktime(&parts);
  parts.tm_mday += 1;
  parts.tm_isdst = -1;
  const std::time_t next = std::mktime(&parts);
  // A clock mktime cannot place (far outside its range) keeps the marks for a day's length.
  if (first == static_cast<std::time_t>(-1) || next <= first) return {at, at + 24 * 60 * 60};
  return {first, next};
}

}  // namespace

bool COTableDef::RowRightsApply() const {
  const CODatabase* database = GetDatabase();
  if (!database || IsAdministrator(&database->m_users, database->m_currentUser)) return false;
  return !m_userFilter.IsEmpty() || IsClosedToSessionUser();
}

bool COTableDef::RowsMayBeBarred() const {
  if (RowRightsApply()) return true;
  const CString* author = BoundingAuthor(GetDatabase());
  return author != nullptr && (!m_userFilter.IsEmpty() || IsClosedToAuthor(*author));
}

bool COTableDef::BarsEveryRow() const {
  // The table's own definitions (a trigger keeping it in step, its column formulas, a
  // cascade) find its rows, whoever's session they run in: they read and write as the
  // table, and what they find is never shown to him.
  return !CWritesAsTable::IsOpen() && !ReadsAsTable(this) && !ReadsAsTable(RightsTable());
}

void COTableDef::ClearBarredRows() {
  m_closedRows = false;
  m_barredListRows = -1;
  if (m_barredRows > 0) {
    for (CORowInfoSlot& slot : m_rowInfos) slot.SetBarred(false);
  }
  m_barredRows = 0;
  if (m_lockedRows > 0) {
    for (CORowInfoSlot& slot : m_rowInfos) slot.SetRightsLocked(false);
  }
  m_lockedRows = 0;
}

void COTableDef::ForgetBarredRows() {
  m_barredListRows = -1;
  m_barredStamp.applied = false;
  m_barredRows = 0;
  m_lockedRows = 0;
  // An author's marks left as they are count for nothing until applied again, which
  // writes every one of them.
  m_authorBars = AuthorBars{};
}

void COTableDef::ApplyUserFilter() {
  if (m_barredStamp.applying) return;
  const unsigned outerOperation = FormulaOperationId();
  CODatabase* database = GetDatabase();
  if (!RowRightsApply()) {
    ClearBarredRows();
    m_barredStamp = BarredRowsStamp{};
    m_barredStamp.applied = true;
    m_barredStamp.user = database ? database->m_currentUser : CString();
    m_barredStamp.formula = m_userFilter;
    return;
  }
  // A table he may not open has no rows for him: there is nothing for the formula to
  // judge, and the marks stay clear.
  if (IsClosedToSessionUser()) {
    ClearBarredRows();
    m_closedRows = true;
    StampBarredRows(*database, outerOperation);
    return;
  }
  m_barredStamp.applying = true;
  // While the formula runs no row is barred, so what it reads sees the whole table.
  ClearBarredRows();
  std::vector<char> hidden, locked;
  // A formula that does not parse, or names a column the table lacks, bars every row: its
  // author meant to bar some, and which ones cannot be known (fail closed).
  const bool faulty = !RunRowRightsFormula(m_userFilter, hidden, &locked);
  int barred = 0, lockedRows = 0;
  for (std::size_t row = 0; row < m_rowInfos.size(); ++row) {
    CORowInfoSlot& slot = m_rowInfos[row];
    bool bar = faulty || (row < hidden.size() && hidden[row] != 0);
    // A row being added stays with its author, neither barred nor locked while he fills it
    // in; what the formula says of it is kept for his save to ask. One nobody holds for
    // him leaves his rows like any other.
    bool lock = !bar && row < locked.size() && locked[row] != 0;
    if (const void* adder = slot.AddedBy(); adder != nullptr) {
      slot->m_addedFails = bar;
      if (adder != UnclaimedRowsOwner()) bar = lock = false;
    }
    slot.SetBarred(bar);
    slot.SetRightsLocked(lock);
    if (bar) ++barred;
    if (lock) ++lockedRows;
  }
  m_barredRows = barred;
  m_lockedRows = lockedRows;
  m_barredListRows = -1;
  m_barredStamp.applying = false;
  StampBarredRows(*database, outerOperation);
}

void COTableDef::StampBarredRows(const CODatabase& database, unsigned operation) {
  m_barredStamp.applied = true;
  m_barredStamp.user = database.m_currentUser;
  m_barredStamp.formula = m_userFilter;
  m_barredStamp.generation = database.GetChangeGeneration();
  m_barredStamp.rows = m_rowInfos.size();
  m_barredStamp.operation = operation;
  std::tie(m_barredStamp.dayFirst, m_barredStamp.dayNext) = DayAround(CalendarNow());
  CStringArray columns;
  m_barredStamp.ownRow = !m_closedRows && FormulaReadsOnlyItsRow(this, m_userFilter, &columns);
  m_barredStamp.reads.clear();
  for (const CString& name : m_barredStamp.ownRow ? columns : CStringArray()) {
    if (const COField* field = FindField(name))
      m_barredStamp.reads.push_back({name, field->m_cellTexts.Stamp(), field->GetType(), field->m_dateStyle});
  }
}

bool COTableDef::BarredRowsStillHold() {
  if (!m_barredStamp.ownRow) return false;
  for (const auto& read : m_barredStamp.reads) {
    const COField* field = FindField(read.name);
    if (field == nullptr || field->m_cellTexts.Stamp() != read.stamp || field->GetType() != read.type ||
        field->m_dateStyle != read.dateStyle || !field->m_formula.IsEmpty())
      return false;
  }
  // A cell formula computes its cell from whatever it reads.
  return !HasCellFormulas();
}

bool COTableDef::RunRowRightsFormula(const CString& formula, std::vector<char>& hidden,
                                     std::vector<char>* locked) {
  // The formula's row functions set the filter marks and the picks: they are kept aside
  // and put back once the marks the formula left are read. Its locks are the user's
  // alone, never a pick the session's own work sees.
  const std::size_t rows = m_rowInfos.size();
  std::vector<int> filters(rows), picks(rows);
  for (std::size_t row = 0; row < rows; ++row) {
    filters[row] = m_rowInfos[row].FilteredOut();
    picks[row] = m_rowInfos[row].Pick();
  }
  // The policy is the administrator's, whoever's rows it judges: no definition's author
  // bounds what it reads, and no author's marks hide a row from it.
  const CDefinitionRun policy(GetDatabase(), Definition::kCount, CString());
  ShowAllRows(TRUE);
  PickAllRows(0);
  const unsigned faults = FormulaFaultCount();
  bool parsed = true;
  {
    // The formula is the table's own: it judges by every column, whoever the user.
    CReadAsTable scope(this, TableRead::kRowRights);
    CFormulaOperation operation;  // the conditions it applies row by row are parsed once
    // A plain condition ([客户]<>"某客户") would hide nothing through its value alone: it
    // is taken as the rows to show, as SHOWROW of it would.
    if (!CallsRowFunctions(formula)) {
      FilterRowsByCondition(formula, TRUE);
    } else {
      // The filter's row functions show and hide the rows; its own value is not used.
      FormulaValue value;
      value.m_nKind = -1;
      EvaluateFormula(this, 0, CString(), formula, value);
      // A formula that does not parse leaves the value untouched.
      parsed = value.m_nKind != -1;
    }
  }
  hidden.assign(m_rowInfos.size(), 0);
  if (locked != nullptr) locked->assign(m_rowInfos.size(), 0);
  for (std::size_t row = 0; row < m_rowInfos.size(); ++row) {
    CORowInfoSlot& slot = m_rowInfos[row];
    hidden[row] = slot.FilteredOut() != 0 ? 1 : 0;
    if (locked != nullptr) (*locked)[row] = slot.Pick() != 0 ? 1 : 0;
    if (row < rows) {
      slot.SetFilteredOut(filters[row]);
      slot.SetPick(picks[row]);
    }
  }
  return parsed && FormulaFaultCount() == faults;
}

bool COTableDef::IsRowRightsFormulaFaulty(const CString& formula) {
  if (formula.IsEmpty() || m_barredStamp.applying) return false;
  GetRowCount(TRUE);  // a database-backed table reads its rows first
  m_barredStamp.applying = true;
  std::vector<char> hidden;
  const bool sound = RunRowRightsFormula(formula, hidden);
  m_barredStamp.applying = false;
  return !sound;
}

void COTableDef::UpdateBarredRows() {
  UpdateSessionBarredRows();
  UpdateAuthorBarredRows();
}

void COTableDef::UpdateSessionBarredRows() {
  if (m_barredStamp.applying) return;
  const CODatabase* database = GetDatabase();
  if (!RowRightsApply()) {
    // Applied for nobody, or for another user or formula: the stamp says the marks are
    // this user's from now on.
    const bool current = m_barredStamp.applied && database && m_barredStamp.user == database->m_currentUser &&
                         m_barredStamp.formula == m_userFilter;
    if (m_barredRows > 0 || m_lockedRows > 0 || m_closedRows || !current) ApplyUserFilter();
    return;
  }
  const unsigned operation = FormulaOperationId();
  if (m_barredStamp.applied) {
    // Once per operation: its own writes move the change generation row by row.
    if (operation != 0 && m_barredStamp.operation == operation) return;
    // Stored changes move the generation; the day moves by itself, and a formula reading
    // TODAY() or NOW() answers otherwise on the next one. Opened or closed to him since
    // (his rights lists changed): applied afresh.
    const std::time_t now = CalendarNow();
    if (m_barredStamp.user == database->m_currentUser && m_barredStamp.formula == m_userFilter &&
        m_barredStamp.rows == m_rowInfos.size() && now >= m_barredStamp.dayFirst &&
        now < m_barredStamp.dayNext && m_closedRows == IsClosedToSessionUser() &&
        (m_barredStamp.generation == database->GetChangeGeneration() || BarredRowsStillHold())) {
      m_barredStamp.generation = database->GetChangeGeneration();
      m_barredStamp.operation = operation;
      return;
    }
  }
  ApplyUserFilter();
}

void COTableDef::ClearAuthorBars() {
  if (m_authorBars.rows > 0) {
    for (CORowInfoSlot& slot : m_rowInfos) slot.SetAuthorBarred(false);
  }
  m_authorBars = AuthorBars{};
}

void COTableDef::UpdateAuthorBarredRows() {
  if (m_authorBars.applying || m_barredStamp.applying) return;
  const CODatabase* database = GetDatabase();
  const CString* author = BoundingAuthor(database);
  if (author == nullptr) return;
  const int id = BoundingAuthorId();
  const unsigned operation = FormulaOperationId();
  if (m_authorBars.author == id) {
    if (operation != 0 && m_authorBars.operation == operation) return;
    const std::time_t now = CalendarNow();
    if (m_authorBars.formula == m_userFilter && m_authorBars.rowCount == m_rowInfos.size() &&
        m_authorBars.generation == database->GetChangeGeneration() && now >= m_authorBars.dayFirst &&
        now < m_authorBars.dayNext && m_authorBars.closed == IsClosedToAuthor(*author)) {
      m_authorBars.operation = operation;
      return;
    }
  }
  ApplyAuthorFilter(*author, id);
}

void COTableDef::ApplyAuthorFilter(const CString& author, int id) {
  const unsigned outerOperation = FormulaOperationId();
  ClearAuthorBars();
  const CODatabase* database = GetDatabase();
  if (database == nullptr) return;
  auto stamp = [&] {
    m_authorBars.author = id;
    m_authorBars.formula = m_userFilter;
    m_authorBars.generation = database->GetChangeGeneration();
    m_authorBars.rowCount = m_rowInfos.size();
    m_authorBars.operation = outerOperation;
    std::tie(m_authorBars.dayFirst, m_authorBars.dayNext) = DayAround(CalendarNow());
  };
  if (IsClosedToAuthor(author)) {
    m_authorBars.closed = true;
    stamp();
    return;
  }
  if (m_userFilter.IsEmpty()) {
    stamp();
    return;
  }
  // The session's marks are made current first: set aside meanwhile, they must not be
  // made again (and lost) by a read inside the formula.
  UpdateSessionBarredRows();
  m_authorBars.applying = true;
  // The formula judges every row for him: the session's marks hide none from it meanwhile.
  const bool sessionApplying = std::exchange(m_barredStamp.applying, true);
  const int sessionBarred = std::exchange(m_barredRows, 0);
  const bool sessionClosed = std::exchange(m_closedRows, false);
  std::vector<char> hidden;
  bool faulty = false;
  {
    const CJudgedUser judged(author);
    faulty = !RunRowRightsFormula(m_userFilter, hidden);
  }
  m_barredRows = sessionBarred;
  m_closedRows = sessionClosed;
  m_barredStamp.applying = sessionApplying;
  int barred = 0;
  for (std::size_t row = 0; row < m_rowInfos.size(); ++row) {
    const bool bar = faulty || (row < hidden.size() && hidden[row] != 0);
    m_rowInfos[row].SetAuthorBarred(bar);
    if (bar) ++barred;
  }
  m_authorBars.rows = barred;
  m_authorBars.applying = false;
  stamp();
}

void COTableDef::MarkRowAdded(int row, const void* owner) {
  if (row < 0 || static_cast<std::size_t>(row) >= m_rowInfos.size() || owner == nullptr) return;
  CORowInfo* info = m_rowInfos[static_cast<std::size_t>(row)].get();
  info->m_addedBy = owner;
  info->m_addedCells = RowCellsDigest(row);
  info->m_addedLeft = false;
  // Applied afresh when next asked: the row may be barred now.
  ForgetBarredRows();
}

int COTableDef::AddRowFor(const void* owner, int before) {
  const int rows = GetRowCount(TRUE);
  const bool append = before < 0 || before >= rows || IsDatabaseBacked();
  if (append) {
    if (!AppendRow(-1)) return -1;
  } else {
    InsertRow(before, TRUE);
  }
  if (GetRowCount(FALSE) != rows + 1) return -1;
  const int row = append ? rows : before;
  if (RowRightsApply()) MarkRowAdded(row, owner);
  return row;
}

int COTableDef::AddRowsFor(const void* owner, int before, int count) {
  CDbWriteUnit writes(this);
  int added = -1;
  for (int i = 0; i < count; ++i) {
    if (!writes.GoesOn()) return -1;
    const int row = AddRowFor(owner, before);
    if (row < 0) break;
    added = row;
  }
  // The rows added before a refusal stay, as they would one by one.
  return writes.Commit() ? added : -1;
}

std::size_t COTableDef::RowCellsDigest(int row) const {
  std::size_t digest = 0;
  auto mix = [&digest](std::size_t value) {
    digest ^= value + 0x9E3779B97F4A7C15ull + (digest << 6) + (digest >> 2);
  };
  for (const auto& field : m_fields) {
    if (!field || row >= field->GetValueCount()) continue;
    // A computed value is nobody's filling in: it takes its value once read (a window
    // showing the row reads it), which would make a row nobody touched look filled.
    if (!field->GetFormula().IsEmpty() || !field->GetCellFormula(row).IsEmpty()) continue;
    mix(std::hash<std::string>()(field->m_cellTexts[static_cast<std::size_t>(row)].str()));
    if (COTableDef* sub = field->GetType() == kFieldSubTable ? field->PeekSubTable(row) : nullptr)
      mix(static_cast<std::size_t>(sub->GetRowCount(FALSE)) + 1);
  }
  return digest;
}

COTableDef::AddedRowLeaving COTableDef::LeaveAddedRow(int row, const void* owner, bool withdraw) {
  if (owner == nullptr || RowAddedBy(row) != owner) return AddedRowLeaving::kNotAdded;
  CORowInfo* info = m_rowInfos[static_cast<std::size_t>(row)].get();
  if (!RowRightsBarByValues(row)) {
    info->m_addedBy = nullptr;
    info->m_addedFails = false;
    info->m_addedLeft = false;
    ForgetBarredRows();
    return AddedRowLeaving::kKept;
  }
  if (RowCellsDigest(row) == info->m_addedCells) {
    if (withdraw) {
      WithdrawAddedRow(row);
    } else {
      info->m_addedLeft = true;
    }
    return AddedRowLeaving::kAbandoned;
  }
  AfxMessageBox(IDS_NEW_ROW_BARRED, MB_OK | MB_ICONEXCLAMATION);
  return AddedRowLeaving::kRefused;
}

int COTableDef::WithdrawLeftRows(const void* owner, int keep) {
  if (owner == nullptr) return keep;
  for (int row = static_cast<int>(m_rowInfos.size()) - 1; row >= 0; --row) {
    const CORowInfoSlot& slot = m_rowInfos[static_cast<std::size_t>(row)];
    if (row == keep || slot.AddedBy() != owner || !slot->m_addedLeft) continue;
    // He may have come back to it and filled it in meanwhile.
    if (!RowRightsBarByValues(row) || RowCellsDigest(row) != slot->m_addedCells) {
      m_rowInfos[static_cast<std::size_t>(row)]->m_addedLeft = false;
      continue;
    }
    if (WithdrawAddedRow(row) && keep > row) --keep;
  }
  return keep;
}

void COTableDef::EndRowsAddedBy(const void* owner) {
  if (owner != nullptr) EndRowsAdded(owner);
}

void COTableDef::EndEveryRowAdded() { EndRowsAdded(nullptr); }

void COTableDef::EndRowsAdded(const void* owner) {
  bool ended = false;
  for (int row = static_cast<int>(m_rowInfos.size()) - 1; row >= 0; --row) {
    const void* adder = m_rowInfos[static_cast<std::size_t>(row)].AddedBy();
    if (adder == nullptr || (owner != nullptr && adder != owner)) continue;
    if (RowRightsBarByValues(row) && WithdrawAddedRow(row)) continue;
    CORowInfo* info = m_rowInfos[static_cast<std::size_t>(row)].get();
    info->m_addedBy = nullptr;
    info->m_addedFails = false;
    info->m_addedLeft = false;
    ended = true;
  }
  if (ended) ForgetBarredRows();
}

bool COTableDef::WithdrawAddedRow(int row) {
  if (RowAddedBy(row) == nullptr || m_deletion) return false;
  // A row that never got a record (added in memory only) has none to delete.
  if (GetRecordOfRow(row) >= 0 && !DeleteRecord(row)) return false;
  std::vector<char> remove(static_cast<std::size_t>(row) + 1, 0);
  remove[static_cast<std::size_t>(row)] = 1;
  RemoveMarkedRows(this, remove);
  ForgetBarredRows();
  NoteRowsChange();
  return true;
}

int COTableDef::WithdrawRowsAddedBy(const void* owner) {
  if (m_deletion) return 0;
  std::vector<char> remove;
  int withdrawn = 0;
  for (std::size_t row = 0; row < m_rowInfos.size(); ++row) {
    const void* adder = m_rowInfos[row].AddedBy();
    if (adder == nullptr || (owner != nullptr && adder != owner)) continue;
    if (GetRecordOfRow(static_cast<int>(row)) >= 0 && !DeleteRecord(static_cast<int>(row))) continue;
    remove.resize(m_rowInfos.size(), 0);
    remove[row] = 1;
    ++withdrawn;
  }
  if (withdrawn == 0) return 0;
  // Taken out in one pass: a refused operation of many rows costs one, not one per row.
  RemoveMarkedRows(this, remove);
  ForgetBarredRows();
  NoteRowsChange();
  return withdrawn;
}

const void* COTableDef::UnclaimedRowsOwner() {
  static const char owner = 0;
  return &owner;
}

void COTableDef::ClaimNewRows(int first, int end) {
  end = std::min(end, static_cast<int>(m_rowInfos.size()));
  if (first < 0 || first >= end || CWritesAsTable::IsOpen() || !RowRightsApply()) return;
  const void* owner = m_addingOwner != nullptr ? m_addingOwner : UnclaimedRowsOwner();
  for (std::size_t row = static_cast<std::size_t>(first); row < static_cast<std::size_t>(end); ++row) {
    CORowInfo* info = m_rowInfos[row].get();
    if (info->m_addedBy != nullptr) continue;
    info->m_addedBy = owner;
    info->m_addedCells = RowCellsDigest(static_cast<int>(row));
    info->m_addedFails = false;
    info->m_addedLeft = false;
  }
  // The marks are not applied afresh for it: a new row's slot is not barred, and applying
  // the formula once per appended row would cost the table's rows each time.
}

std::vector<int> COTableDef::FilledBarredAddedRows(const void* owner) {
  std::vector<int> rows;
  if (!RowRightsApply()) return rows;
  for (std::size_t row = 0; row < m_rowInfos.size(); ++row) {
    const CORowInfoSlot& slot = m_rowInfos[row];
    const void* adder = slot.AddedBy();
    if (adder == nullptr || (owner != nullptr && adder != owner)) continue;
    // One he left as it came holds nothing of his: it goes without a word.
    if (RowCellsDigest(static_cast<int>(row)) != slot->m_addedCells) rows.push_back(static_cast<int>(row));
  }
  if (rows.empty()) return rows;
  // Judged by their values as they are now, once for them all.
  ApplyUserFilter();
  std::erase_if(rows, [this](int row) { return !m_rowInfos[static_cast<std::size_t>(row)]->m_addedFails; });
  return rows;
}

std::vector<char> COTableDef::BarredAddedRows() {
  std::vector<char> marks;
  if (!RowRightsApply()) return marks;
  for (std::size_t row = 0; row < m_rowInfos.size(); ++row) {
    if (m_rowInfos[row].AddedBy() == nullptr || !RowRightsBarByValues(static_cast<int>(row))) continue;
    marks.resize(m_rowInfos.size(), 0);
    marks[row] = 1;
  }
  return marks;
}

std::vector<COTableDef::AddedRowMark> COTableDef::TakeAddedMarks() {
  std::vector<AddedRowMark> marks;
  for (const CORowInfoSlot& slot : m_rowInfos) {
    if (slot.AddedBy() == nullptr || slot.Record() < 0) continue;
    std::string key;
    try {
      key = m_recordset.GetRecordKey(slot.Record());
    } catch (const CDbException&) {
    }
    if (!key.empty())
      marks.push_back({std::move(key), slot.AddedBy(), slot->m_addedCells, slot->m_addedLeft});
  }
  return marks;
}

void COTableDef::PutBackAddedMarks(const std::vector<AddedRowMark>& marks) {
  if (marks.empty()) return;
  std::size_t found = 0;
  for (std::size_t row = 0; row < m_rowInfos.size() && found < marks.size(); ++row) {
    std::string key;
    try {
      key = m_recordset.GetRecordKey(m_rowInfos[row].Record());
    } catch (const CDbException&) {
      return;
    }
    for (const AddedRowMark& mark : marks) {
      if (mark.key != key) continue;
      CORowInfo* info = m_rowInfos[row].get();
      info->m_addedBy = mark.owner;
      info->m_addedCells = mark.cells;
      info->m_addedLeft = mark.left;
      ++found;
    }
  }
}

const void* COTableDef::RowAddedBy(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= m_rowInfos.size()) return nullptr;
  return m_rowInfos[static_cast<std::size_t>(row)].AddedBy();
}

bool COTableDef::IsAddedRowAsAdded(int row, const void* owner) const {
  return owner != nullptr && RowAddedBy(row) == owner &&
         RowCellsDigest(row) == m_rowInfos[static_cast<std::size_t>(row)]->m_addedCells;
}

bool COTableDef::RowRightsBarByValues(int row) {
  if (!RowRightsApply() || row < 0 || static_cast<std::size_t>(row) >= m_rowInfos.size()) return false;
  const CORowInfoSlot& slot = m_rowInfos[static_cast<std::size_t>(row)];
  if (slot.AddedBy() == nullptr) {
    UpdateBarredRows();
    return IsRowBarred(row);
  }
  // Asked as his values were just written: judged by them now, whatever the marks' stamp
  // says of the writes it has seen.
  ApplyUserFilter();
  return slot->m_addedFails;
}

bool COTableDef::IsRowLocked(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= m_rowInfos.size()) return false;
  if (m_rowInfos[static_cast<std::size_t>(row)].Pick() != 0) return true;
  if (!RowRightsApply() && m_lockedRows == 0) return false;
  UpdateBarredRows();
  return m_lockedRows > 0 && static_cast<std::size_t>(row) < m_rowInfos.size() &&
         m_rowInfos[static_cast<std::size_t>(row)].RightsLocked();
}

bool COTableDef::IsRowBarredForWrite(int row, int writeThrough) {
  UpdateAuthorBarredRows();
  if (m_userFilter.IsEmpty() && m_barredRows == 0 && !m_closedRows && !AuthorBarsApply()) return false;
  // A write that goes to the database judges the row as the database holds it now.
  if (writeThrough == 1) RereadRowForWrite(row);
  const CODatabase* database = GetDatabase();
  const bool current = m_barredStamp.applied && database && m_barredStamp.user == database->m_currentUser &&
                       m_barredStamp.formula == m_userFilter;
  if (!current && !m_barredStamp.applying) ApplyUserFilter();
  return IsRowBarred(row);
}

const std::vector<int>& COTableDef::BarredList() {
  UpdateBarredRows();
  const bool author = AuthorBarsApply() && m_authorBars.rows > 0;
  const int authorId = author ? m_authorBars.author : 0;
  if (m_barredRows == 0 && !author) {
    m_barredList.clear();
  } else if (m_barredListRows != static_cast<std::ptrdiff_t>(m_rowInfos.size()) ||
             m_barredListAuthor != authorId) {
    m_barredList.clear();
    m_barredList.reserve(static_cast<std::size_t>(m_barredRows));
    for (std::size_t row = 0; row < m_rowInfos.size(); ++row) {
      const CORowInfoSlot& slot = m_rowInfos[row];
      if ((m_barredRows > 0 && slot.Barred()) || (author && slot.AuthorBarred()))
        m_barredList.push_back(static_cast<int>(row));
    }
    m_barredListRows = static_cast<std::ptrdiff_t>(m_rowInfos.size());
    m_barredListAuthor = authorId;
  }
  return m_barredList;
}

bool COTableDef::BarsAllRows() const {
  return (m_closedRows && BarsEveryRow()) || (AuthorBarsApply() && m_authorBars.closed);
}

int COTableDef::UserRecordNumber(int row) {
  const std::vector<int>& barred = BarredList();
  if (BarsAllRows()) return -1;
  if (barred.empty()) return row;
  if (row < 0 || row >= GetRowCount(TRUE)) return -1;
  const auto before = std::lower_bound(barred.begin(), barred.end(), row);
  if (before != barred.end() && *before == row) return -1;
  return row - static_cast<int>(before - barred.begin());
}

int COTableDef::RowOfUserRecordNumber(int number) {
  const std::vector<int>& barred = BarredList();
  if (BarsAllRows()) return -1;
  if (barred.empty()) return number;
  if (number < 0) return -1;
  const int rows = GetRowCount(TRUE);
  // barred[i] - i (the user's rows before the i-th barred row) never falls: the user's
  // row `number` lies after each barred row with at most `number` of his rows before it.
  const auto after = std::partition_point(barred.begin(), barred.end(), [&](const int& at) {
    return at - static_cast<int>(&at - barred.data()) <= number;
  });
  const int row = number + static_cast<int>(after - barred.begin());
  return row < rows ? row : -1;
}

int COTableDef::UserRowCount() {
  const int rows = GetRowCount(TRUE) - static_cast<int>(BarredList().size());
  return BarsAllRows() ? 0 : rows;
}

std::vector<char> COTableDef::BarredRowMarks() const {
  std::vector<char> marks(m_rowInfos.size(), 0);
  if (BarsAllRows()) {
    marks.assign(m_rowInfos.size(), 1);
    return marks;
  }
  const bool author = AuthorBarsApply();
  if (m_barredRows == 0 && !author) return marks;
  for (std::size_t row = 0; row < m_rowInfos.size(); ++row) {
    const CORowInfoSlot& slot = m_rowInfos[row];
    marks[row] = (m_barredRows > 0 && slot.Barred()) || (author && slot.AuthorBarred()) ? 1 : 0;
  }
  return marks;
}

bool COTableDef::CanAuthorReadField(const CString& field) const {
  const CODatabase* database = GetDatabase();
  const CString* author = BoundingAuthor(database);
  if (author == nullptr) return true;
  if (IsClosedToAuthor(*author)) return false;
  const CUser* user = database->FindUser(*author);
  return user != nullptr && user->GetColumnRight(m_name + "@" + field) != kRightStarHide;
}

bool COTableDef::CanUserReadField(const CString& field) const {
  return FindField(field) != nullptr && GetFieldRight(field) != kRightStarHide;
}

bool COTableDef::CanUserWriteField(const CString& field) const {
  if (FindField(field) == nullptr) return false;
  const CString right = GetFieldRight(field);
  return right != kRightStarHide && right != kRightReadOnly;
}

bool COTableDef::CanUserReadField(const COField* field) const {
  return field != nullptr && GetFieldRight(field->GetName()) != kRightStarHide;
}

bool COTableDef::CanUserWriteField(const COField* field) const {
  if (field == nullptr) return false;
  const CString right = GetFieldRight(field->GetName());
  return right != kRightStarHide && right != kRightReadOnly;
}
