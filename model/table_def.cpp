/*
 * Creates, empties and copies tables in memory and answers small questions about their rows and
 * their database. A copy runs in a fixed order: the target is cleared, then the head members, the
 * fields with their row information, the summary rows and last the settings are filled in. Copies
 * meant for saving get a second pass that adds what a plain copy omits and rejects one that
 * stopped short. A re-read table instead takes over the lists of a freshly loaded one, so its
 * cells are moved and not duplicated. Fields point back to their table, so each path that puts a
 * field into a table also sets that pointer.
 */
#include "model/table_def.h"

#include <new>

#include "model/copy_or_null.h"
#include "model/database.h"
#include "model/menu_item.h"
#include "model/table_holders.h"
#include "platform/base/large_arrays.h"
#include "platform/base/string_table.h"

IMPLEMENT_SERIAL(COTableDef, CObject, VERSIONABLE_SCHEMA | COTableDef::kSchema)

namespace {

constexpr UINT kOriginalViewText = 33892;  // "原始视图" (original view)
constexpr UINT kSubtotalText = 33870;      // "小计" (subtotal)
constexpr UINT kTotalText = 33871;         // "总计" (total)

// Empty entries and items whose clone comes back null are dropped, so the result can be shorter
// and later items move up: {a, null, b} gives {a', b'}. A position in the source list is therefore
// not always the same position in the copy.
template <class T, class F>
COwnedArray<T> CloneEach(const COwnedArray<T>& items, F clone) {
  COwnedArray<T> out;
  out.reserve(items.size());
  for (const auto& item : items) {
    if (!item) continue;
    auto copy = clone(*item);
    if (copy) out.push_back(std::move(copy));
  }
  return out;
}

// Copies `source`'s fields (with their cells) and row information into `table`, whose
// lists are empty; false, with the row information left out, when a field cannot be
// copied (out of memory), which ends the copy there. With `remove`, the rows whose entry
// in it is non-zero are left out, and the lists get room for `room` more rows.
bool CloneFieldsAndRows(COTableDef& table, const COTableDef& source, const std::vector<char>* remove = nullptr,
                        std::size_t room = 0) {
  for (const auto& field : source.m_fields) {
    // An empty field entry ends the copy just as a failed clone does. The fields copied before it
    // stay in `table`, and CompleteSaveCopy later recognises the short copy by its field count.
    std::unique_ptr<COField> copy = !field ? nullptr : remove ? field->CloneRows(*remove, room) : field->Clone();
    if (!copy) return false;
    copy->SetTableDef(&table);
    table.m_fields.push_back(std::move(copy));
  }
  const std::size_t rows = source.m_rowInfos.size();
  // Rows beyond the end of `remove` are kept, so the list may be shorter than the table. With four
  // rows and remove = {0, 1}, rows 0, 2 and 3 are kept and keptRows becomes 3.
  auto kept = [&](std::size_t row) { return !remove || row >= remove->size() || !(*remove)[row]; };
  std::size_t keptRows = 0;
  for (std::size_t row = 0; row < rows; ++row) keptRows += kept(row) ? 1 : 0;
  ReserveLargeArray(table.m_rowInfos, keptRows + room);
  for (std::size_t row = 0; row < rows; ++row) {
    if (kept(row)) table.m_rowInfos.push_back(source.m_rowInfos[row].Clone());
  }
  return true;
}

// Declared ahead because the field and table versions call each other: a table completes its
// fields, and a field completes the tables in its cells. The default for `remove` stands only
// here, as C++ forbids repeating it at the definition.
bool CompleteSaveCopy(COTableDef& copy, const COTableDef& source, const std::vector<char>* remove = nullptr);

// The table a sub-table cell holds, nullptr when it holds none.
COTableDef* CellTable(const COCell* cell) {
  const auto* holder = cell ? DynamicDowncast<CInTableDefObj>(cell->m_value.get()) : nullptr;
  return holder ? holder->m_table.get() : nullptr;
}

// `remove` (when given) marks the source rows the copy left out (CloneRows).
bool CompleteSaveCopy(COField& copy, const COField& source, const std::vector<char>* remove) {
  copy.m_refreshFormulas = source.m_refreshFormulas;
  // `remove` is not passed down: it marks rows of the outer table and means nothing for the rows
  // of a template or of a nested table.
  if (source.m_subTableTemplate &&
      (!copy.m_subTableTemplate || !CompleteSaveCopy(*copy.m_subTableTemplate, *source.m_subTableTemplate)))
    return false;
  // `row` walks the source cells and `at` the copy's, which lack the removed rows. With four
  // source cells and remove = {0, 1, 0}, source cells 0, 2 and 3 pair with copy cells 0, 1 and 2,
  // and `at` ends at 3.
  std::size_t at = 0;
  for (std::size_t row = 0; row < source.m_subTableCells.size(); ++row) {
    if (remove && row < remove->size() && (*remove)[row]) continue;
    if (at >= copy.m_subTableCells.size()) return false;
    // `at` advances for each kept cell, whether or not it holds a table; otherwise the cells after
    // an empty one would be paired with the wrong rows.
    COTableDef* to = CellTable(copy.m_subTableCells[at++].get());
    const COTableDef* from = CellTable(source.m_subTableCells[row].get());
    if (from && (!to || !CompleteSaveCopy(*to, *from))) return false;
  }
  // Cells left over in the copy are a mismatch too, not only missing ones.
  return at == copy.m_subTableCells.size();
}

// Gives `copy`, a Clone (or CloneRows, leaving out the rows `remove` marks) of `source`,
// the members Clone leaves out; false when the copy does not match the source (a clone
// stopped short).
bool CompleteSaveCopy(COTableDef& copy, const COTableDef& source, const std::vector<char>* remove) {
  if (copy.m_fields.size() != source.m_fields.size()) return false;
  // CopyFrom clears the query text and does not fill it again, so without this line a saved query
  // table would come back as an ordinary one.
  copy.m_queryText = source.m_queryText;
  for (std::size_t i = 0; i < source.m_fields.size(); ++i) {
    if (!source.m_fields[i] || !copy.m_fields[i] ||
        !CompleteSaveCopy(*copy.m_fields[i], *source.m_fields[i], remove))
      return false;
  }
  return true;
}

}  // namespace

// The print data made here does not survive Clear, which leaves it null until CopySettingsFrom
// clones the source's.
COTableDef::COTableDef()
    : m_currentView(LoadResString(kOriginalViewText)),
      m_printData(std::make_unique<CGridPrintData>()),
      m_totalLabel(LoadResString(kTotalText)),
      m_subtotalLabel(LoadResString(kSubtotalText)) {}

COTableDef::COTableDef(const CString& name) : COTableDef() { m_name = name; }

COTableDef::~COTableDef() {
  // Told while the table is still whole, so a holder can still tell what it showed.
  TellHoldersGoing();
  Clear();
}

// Drops the contents but leaves the name, owner, labels, colours and display options as they were;
// the copying methods overwrite the ones they carry over. It also cuts the link to the parent
// table, so a caller that still needs the link must keep it aside, as TakeContentsOf does.
void COTableDef::Clear() {
  m_fields.clear();
  m_rowInfos.clear();
  ForgetBarredRows();
  m_views.clear();
  m_summaryRows.clear();
  m_reports.clear();
  m_inputWindows.clear();
  m_groupStatRows.clear();
  m_businessMenu.reset();
  m_printData.reset();
  m_headerFont.reset();
  m_namedConditions.RemoveAll();
  m_definitionAuthors.RemoveAll();
  m_groupFields.clear();
  m_dateUnits.clear();
  m_statFields.clear();
  m_statKinds.clear();
  m_groupDisplayFields.clear();
  m_groupDisplayOptions.clear();
  m_allowedDepartments.clear();
  m_allowedUsers.clear();
  m_userViews.RemoveAll();
  m_barredViewUsers.clear();
  m_barredModifyUsers.clear();
  m_barredModifyDepartments.clear();
  m_barredDeleteUsers.clear();
  m_barredDeleteDepartments.clear();
  m_barredDesignUsers.clear();
  m_parentTable = nullptr;
  m_sortText.Empty();
  m_fillFormula.Empty();
  m_queryText.Empty();
  m_creator.Empty();
  m_masterRow = -1;
  m_pauseCalculation = 0;
}

// ---- copying ----------------------------------------------------------------------------

std::unique_ptr<COTableDef> COTableDef::Clone() const {
  // A database-backed table reads its rows before it is copied, so the copy is whole.
  // Loading fills what the table stands for, so it is allowed on a const table.
  if (!m_rowsLoaded) const_cast<COTableDef*>(this)->LoadRows();
  return NewCopyOrNull<COTableDef>(this);
}

// The caller gets a complete copy or nullptr, never a partial one: a clone that stopped at some
// field fails the comparison with this table and is discarded. Saving a partial copy would lose
// the remaining fields.
std::unique_ptr<COTableDef> COTableDef::CloneForSave() const {
  std::unique_ptr<COTableDef> copy = Clone();
  try {
    if (copy && !CompleteSaveCopy(*copy, *this)) return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return copy;
}

std::unique_ptr<COTableDef> COTableDef::CloneRowsForSave(const std::vector<char>& remove) const {
  std::unique_ptr<COTableDef> copy = CloneRows(remove);
  try {
    // The same `remove` must go to both steps, since the second pairs the copy's cells with the
    // source's by skipping exactly those rows.
    if (copy && !CompleteSaveCopy(*copy, *this, &remove)) return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return copy;
}

// Reads the rows first if they are not loaded yet, so that `remove` is applied to the real rows. A
// copy that stopped at a field is still returned here; CloneRowsForSave is the variant that checks
// for that.
std::unique_ptr<COTableDef> COTableDef::CloneRows(const std::vector<char>& remove, std::size_t room) const {
  if (!m_rowsLoaded) const_cast<COTableDef*>(this)->LoadRows();
  try {
    auto copy = std::make_unique<COTableDef>();
    copy->CopyFrom(this, &remove, room);
    return copy;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Overwriting an existing table needs permission, which is asked here. CloneRows calls the longer
// overload directly, because it fills a table it has just made.
void COTableDef::CopyFrom(const COTableDef* source) {
  if (!source || source == this || !MayWrite(TableWrite::CopyFrom)) return;
  CopyFrom(source, nullptr, 0);
}

void COTableDef::CopyFrom(const COTableDef* source, const std::vector<char>* remove, std::size_t room) {
  // Copying a table onto itself has to be stopped before Clear, which would empty the source.
  if (!source || source == this) return;
  Clear();
  CopyHeadFrom(*source);
  // When a field cannot be copied, the table is left with the head and the fields copied so far,
  // without summary rows or settings.
  if (!CloneFieldsAndRows(*this, *source, remove, room)) return;
  m_summaryRows = CloneEach(source->m_summaryRows,
                            [](const CCollectRow& r) { return std::make_unique<CCollectRow>(&r); });
  CopyTailFrom(*source);
}

void COTableDef::CopyHeadFrom(const COTableDef& source) {
  m_name = source.m_name;
  m_frozenColumns = source.m_frozenColumns;
  m_rowHeight = source.m_rowHeight;
  m_hideZero = source.m_hideZero;
  m_namedConditions = source.m_namedConditions;
}

void COTableDef::CopyTailFrom(const COTableDef& source) {
  m_reservedTexts = source.m_reservedTexts;
  m_mergedSubTables = source.m_mergedSubTables;
  CopySettingsFrom(source);
}

// Takes ownership of `source` and moves its fields, rows and summary rows, so a large table is
// refilled without a second set of cells. The owner of this table is not touched.
void COTableDef::TakeContentsOf(std::unique_ptr<COTableDef> source) {
  if (!source || source.get() == this) return;
  // Clear resets the parent link, and the source's own parent is not the one wanted, so the link
  // is saved here and put back at the end.
  COTableDef* const parent = m_parentTable;
  Clear();
  CopyHeadFrom(*source);
  m_fields = std::move(source->m_fields);
  for (const auto& field : m_fields) {
    // The moved fields still point to `source`, which is destroyed once this call is over.
    if (field) field->SetTableDef(this);
  }
  m_rowInfos = std::move(source->m_rowInfos);
  m_summaryRows = std::move(source->m_summaryRows);
  CopyTailFrom(*source);
  // What a copy leaves out but the table held as read: the re-read brings all of it.
  m_queryText = source->m_queryText;
  m_currentView = source->m_currentView;
  m_masterTable = source->m_masterTable;
  m_masterRow = source->m_masterRow;
  m_parentTable = parent;
  // Holders are told last, when fields, rows and settings are all in place for them to read.
  if (IsHeld()) TellTableRefilled(this);
}

// Takes the fields and settings but neither row information nor summary rows, and the table keeps
// its own name and frozen columns; that is why CopyHeadFrom is not used. An empty field entry is
// skipped here, where CopyFrom would end the copy.
void COTableDef::CopyDefinitionFrom(const COTableDef* source) {
  if (!source || source == this || !MayWrite(TableWrite::CopyDefinitionFrom)) return;
  Clear();
  m_rowHeight = source->m_rowHeight;
  m_hideZero = source->m_hideZero;
  m_namedConditions = source->m_namedConditions;
  for (const auto& field : source->m_fields) {
    if (!field) continue;
    auto copy = std::make_unique<COField>();
    copy->CopyFrom(field.get());
    copy->SetTableDef(this);
    m_fields.push_back(std::move(copy));
  }
  CopySettingsFrom(*source);
}

// Views, reports, input windows, print data, font and menu are cloned, so neither table depends on
// the other's lifetime.
void COTableDef::CopySettingsFrom(const COTableDef& source) {
  m_views =
      CloneEach(source.m_views, [](const CDatabaseView& v) { return std::make_unique<CDatabaseView>(&v); });
  m_reports = CloneEach(source.m_reports, [](const CReporterDataBase& r) { return r.CloneReport(); });
  m_printData = source.m_printData ? source.m_printData->Clone() : nullptr;
  m_description = source.m_description;
  m_showDescription = source.m_showDescription;
  m_displayMode = source.m_displayMode;
  m_inputWindows =
      CloneEach(source.m_inputWindows, [](const CWndDesignDataBase& w) { return w.CloneDesign(); });
  m_gridLines = source.m_gridLines;
  m_alternateRowColour = source.m_alternateRowColour;
  m_summaryRowColour = source.m_summaryRowColour;
  m_backgroundColour = source.m_backgroundColour;
  m_groupRowColour = source.m_groupRowColour;
  // Nothing is assigned when the source has no header font, so an old one would remain. The
  // callers here run Clear first, which has already reset it; the business menu below relies on
  // the same order.
  if (source.m_headerFont) m_headerFont = std::make_unique<LOGFONT>(*source.m_headerFont);
  m_fontSize = source.m_fontSize;
  m_groupSort = source.m_groupSort;
  m_totalLabel = source.m_totalLabel;
  m_subtotalLabel = source.m_subtotalLabel;
  m_groupFields = source.m_groupFields;
  m_dateUnits = source.m_dateUnits;
  m_statFields = source.m_statFields;
  m_statKinds = source.m_statKinds;
  m_groupDisplayFields = source.m_groupDisplayFields;
  m_groupDisplayOptions = source.m_groupDisplayOptions;
  m_autoShowSubTable = source.m_autoShowSubTable;
  m_autoShowRecord = source.m_autoShowRecord;
  m_autoShowPicture = source.m_autoShowPicture;
  m_autoShowMemo = source.m_autoShowMemo;
  m_autoShowInputWindow = source.m_autoShowInputWindow;
  m_sortText = source.m_sortText;
  m_fillFormula = source.m_fillFormula;
  if (source.m_businessMenu) m_businessMenu = source.m_businessMenu->Clone();
  m_userFilter = source.m_userFilter;
  m_defaultInputWindow = source.m_defaultInputWindow;
  m_creator = source.m_creator;
  m_allowedDepartments = source.m_allowedDepartments;
  m_allowedUsers = source.m_allowedUsers;
  m_userViews = source.m_userViews;
  m_barredViewUsers = source.m_barredViewUsers;
  m_barredModifyUsers = source.m_barredModifyUsers;
  m_barredModifyDepartments = source.m_barredModifyDepartments;
  m_barredDeleteUsers = source.m_barredDeleteUsers;
  m_barredDeleteDepartments = source.m_barredDeleteDepartments;
  m_barredDesignUsers = source.m_barredDesignUsers;
  m_pauseCalculation = source.m_pauseCalculation;
  m_definitionAuthors = source.m_definitionAuthors;
}

// Replaces only fields and rows; name, views and other settings stay. Both lists are emptied first
// because CloneFieldsAndRows appends to them.
void COTableDef::CopyFieldsAndRowsFrom(const COTableDef* source) {
  if (!source || source == this || !MayWrite(TableWrite::CopyFieldsAndRowsFrom)) return;
  m_fields.clear();
  m_rowInfos.clear();
  ForgetBarredRows();
  m_parentTable = nullptr;
  CloneFieldsAndRows(*this, *source);
}

// ---- members ----------------------------------------------------------------------------

CODatabase* COTableDef::GetDatabase() const {
  // Bounded, so that a parent chain that loops back on itself cannot hang the caller.
  const COTableDef* table = this;
  // The nearest table with an owner decides. A sub-table without one takes its parent's database,
  // or the grandparent's if the parent has none either; if the bound is reached first, the answer
  // is nullptr.
  for (int depth = 0; table && depth < CArchive::kMaxDepth * 4; ++depth) {
    if (table->m_owner) return table->m_owner;
    table = table->m_parentTable;
  }
  return nullptr;
}

// Having an owner is not enough: the table must also be in that database's list. A table that only
// refers to the database therefore does not mark the document as changed through NoteRowsChange,
// NoteDefinitionChange or SaveTableDef.
CODatabase* COTableDef::OwningDatabase() const {
  if (!m_owner) return nullptr;
  for (const auto& table : m_owner->m_tables) {
    if (table.get() == this) return m_owner;
  }
  return nullptr;
}

void COTableDef::AppendField(std::unique_ptr<COField> field) {
  if (!field) return;
  field->SetTableDef(this);
  m_fields.push_back(std::move(field));
}

// Adds the row's information in memory only; a record in the database comes from AppendRecord.
BOOL COTableDef::AddRowInfo(std::unique_ptr<CORowInfo> rowInfo) {
  if (!rowInfo) return FALSE;
  m_rowInfos.push_back(std::move(rowInfo));
  return TRUE;
}

void COTableDef::SetRowHeight(WORD height) {
  // A height out of range is replaced by the default, not cut to the limit: kMaxRowHeight is kept,
  // while kMaxRowHeight + 1 gives kDefaultRowHeight.
  m_rowHeight = (height == 0 || height > kMaxRowHeight) ? kDefaultRowHeight : height;
}

CORowInfo* COTableDef::GetRowInfo(int row) {
  if (row < 0 || row >= static_cast<int>(m_rowInfos.size())) return nullptr;
  return m_rowInfos[static_cast<std::size_t>(row)].get();
}

bool COTableDef::HasCellFormulas() const {
  for (const CORowInfoSlot& row : m_rowInfos) {
    if (row.HasCellFormulas()) return true;
  }
  return false;
}

// Looks at the table's own owner and not at its parents, so a sub-table without an owner counts as
// not backed even where GetDatabase finds a database. WriteCellRecord relies on this to write
// nothing for such tables.
bool COTableDef::IsDatabaseBacked() const { return m_owner && !m_owner->m_connectionString.IsEmpty(); }

const CORowInfo* COTableDef::PeekRowInfo(int row) const {
  if (row < 0 || row >= static_cast<int>(m_rowInfos.size())) return nullptr;
  return m_rowInfos[static_cast<std::size_t>(row)].get();
}

// Only cell formulas count as attributes here. With `check` off the answer is FALSE before any row
// is looked at.
BOOL COTableDef::HasRowAttributes(int row, BOOL check) {
  if (!check || row < 0 || row >= GetRowCount(TRUE)) return FALSE;
  const CORowInfo* info = PeekRowInfo(row);
  return info && !info->GetCellFormulas().IsEmpty();
}

// Searches in list order, so with duplicate keys the first row wins. The list keeps ownership of
// the result, which is nullptr when no row has the key.
CGroupStatRowInfo* COTableDef::FindGroupStatRow(int key) const {
  for (const auto& row : m_groupStatRows) {
    if (row && row->m_rowKey == key) return row.get();
  }
  return nullptr;
}

std::unique_ptr<COTableDef> ReadTableDef(CArchive& ar) { return ar.ReadObjectAs<COTableDef>(); }
