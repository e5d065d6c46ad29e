#include "model/field.h"

#include <algorithm>
#include <new>
#include <set>
#include <vector>

#include "model/copy_or_null.h"
#include "model/database.h"
#include "model/definitions.h"
#include "model/display_format.h"
#include "model/formula_hook.h"
#include "model/link_index.h"
#include "model/model_strings.h"
#include "model/number_text.h"
#include "model/read_scope.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/string_table.h"

IMPLEMENT_SERIAL(COField, CObject, VERSIONABLE_SCHEMA | COField::kSchema)

namespace {

constexpr UINT kTemplateColumnText = 34278;  // "列%d" (column %d)
constexpr int kTemplateColumns = 5;

// The field id: 10 + r / 32767 x 9990 truncated, r from the program's random sequence.
int DrawFieldId() { return static_cast<int>(RandomBetween(10, 10000)); }

// The template a sub-table field without one gets on first use: five text columns
// "列1" to "列5". A template is structure only: an empty cell reads as it, with no rows.
std::unique_ptr<COTableDef> MakeDefaultTemplate() {
  auto table = std::make_unique<COTableDef>();
  CString pattern = LoadResString(kTemplateColumnText);
  for (int i = 1; i <= kTemplateColumns; ++i) {
    CString name = pattern;
    name.Replace("%d", FormatString("%d", i).GetString());
    table->AddField(name, kFieldText, FALSE);
  }
  return table;
}

// A copy of `table` without its rows: the structure a column's template takes.
std::unique_ptr<COTableDef> StructureOf(const COTableDef& table) {
  std::size_t rows = table.m_rowInfos.size();
  for (const auto& field : table.m_fields) {
    if (field) rows = std::max(rows, static_cast<std::size_t>(field->GetValueCount()));
  }
  return table.CloneRows(std::vector<char>(rows, 1));
}

}  // namespace

COField::COField() : m_fieldId(DrawFieldId()) {}

COField::COField(const CString& name, FieldType type)
    : m_name(name), m_type(type), m_columnWidth(-1), m_fieldId(DrawFieldId()) {
  // Numbers line up on their last digit, whole numbers as much as fractions.
  if (IsNumberFieldType(type) && type != kFieldLogical) m_cellAlignment = 2;
  if (type == kFieldText) m_textSize = 50;
}

COField::~COField() = default;

void COField::Clear() {
  m_subTableCells.clear();
  m_numberFormat.reset();
  m_subTableTemplate.reset();
  m_font.reset();
  m_conditionFormats.clear();
  m_valueList.clear();
  m_contentViewers1.clear();
  m_contentViewers2.clear();
}

// ---- copying ----------------------------------------------------------------------------

void COField::CopyDefinition(const COField& other) {
  m_name = other.m_name;
  m_type = other.m_type;
  m_hidden = other.m_hidden;
  m_formula = other.m_formula;
  m_validationFormula = other.m_validationFormula;
  m_columnWidth = other.m_columnWidth;
  m_flags = other.m_flags;
  m_defaultData = other.m_defaultData;
  m_editStyle = other.m_editStyle;
  m_valueList = other.m_valueList;
  m_required = other.m_required;
  m_dateStyle = other.m_dateStyle;
  m_showInRecordGrid = other.m_showInRecordGrid;
  m_candidateSource = other.m_candidateSource;
  m_candidateFormula = other.m_candidateFormula;
  m_candidateKind = other.m_candidateKind;
  if (other.m_numberFormat) m_numberFormat = other.m_numberFormat->Clone();
  m_spareText = other.m_spareText;
  m_spareText2 = other.m_spareText2;
  m_pictureDisplay = other.m_pictureDisplay;
  if (other.m_subTableTemplate) m_subTableTemplate = other.m_subTableTemplate->Clone();
  m_lockAfterInput = other.m_lockAfterInput;
  m_customSortOrder = other.m_customSortOrder;
  m_headerAlignment = other.m_headerAlignment;
  m_cellAlignment = other.m_cellAlignment;
  m_multiLine = other.m_multiLine;
  if (other.m_font) m_font = std::make_unique<LOGFONT>(*other.m_font);
  m_textColour = other.m_textColour;
  for (const auto& format : other.m_conditionFormats) {
    std::unique_ptr<CConditionFormat> copy = format ? format->Clone() : nullptr;
    if (!copy) break;
    m_conditionFormats.push_back(std::move(copy));
  }
  m_matchInput = other.m_matchInput;
  m_textSize = other.m_textSize;
  m_contentViewers1 = other.m_contentViewers1;
  m_contentViewers2 = other.m_contentViewers2;
  m_authors = other.m_authors;
  m_fieldId = other.m_fieldId;
  m_duplicatesAllowed = other.m_duplicatesAllowed;
}

void COField::CopyFrom(const COField* other) {
  if (!other || other == this) return;
  Clear();
  CopyDefinition(*other);
}

void COField::CopyWithCellsFrom(const COField* other) {
  if (!other || other == this) return;
  CopyFrom(other);
  m_cellTexts = other->m_cellTexts;
  if (m_type == kFieldSubTable) {
    m_subTableCells.reserve(other->m_subTableCells.size());
    for (const auto& cell : other->m_subTableCells) m_subTableCells.push_back(cell ? cell->Clone() : nullptr);
  }
}

std::unique_ptr<COField> COField::Clone() const { return NewCopyOrNull(this, &COField::CopyWithCellsFrom); }

std::unique_ptr<COField> COField::CloneRows(const std::vector<char>& remove, std::size_t room) const {
  try {
    auto copy = std::make_unique<COField>();
    copy->CopyFrom(this);
    copy->m_cellTexts.AssignUnmarked(m_cellTexts, remove, room);
    if (m_type == kFieldSubTable) {
      for (std::size_t row = 0; row < m_subTableCells.size(); ++row) {
        if (row < remove.size() && remove[row]) continue;
        const auto& cell = m_subTableCells[row];
        copy->m_subTableCells.push_back(cell ? cell->Clone() : nullptr);
      }
    }
    return copy;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void COField::SetTableDef(COTableDef* table) {
  m_table = table;
  if (m_type != kFieldSubTable) return;
  // Only the sub-tables that exist move to the new parent; a row without one gets it,
  // with this parent, on its first GetSubTable. Making them all here would copy the
  // template into every row at every level of nested sub-table fields while a document
  // is read: a few kilobytes of nested templates would grow without bound.
  for (int row = 0; row < static_cast<int>(m_subTableCells.size()); ++row) {
    if (COTableDef* sub = ShownSubTable(row)) sub->m_parentTable = table;
  }
}

// ---- simple members ---------------------------------------------------------------------

void COField::AddRefreshFormula(const CString& formula) {
  if (std::find(m_refreshFormulas.begin(), m_refreshFormulas.end(), formula) == m_refreshFormulas.end()) {
    m_refreshFormulas.push_back(formula);
    SetAuthor(RefreshAuthorKey(formula), SessionAuthor(m_table ? m_table->GetDatabase() : nullptr));
  }
}

void COField::SetFont(const LOGFONT* font) {
  if (!font) {
    m_font.reset();
    return;
  }
  if (!m_font) m_font = std::make_unique<LOGFONT>();
  *m_font = *font;
}

void COField::SetNumberFormat(std::unique_ptr<CCell_Attrib> format) {
  if (format) m_editStyle = 0;
  m_numberFormat = std::move(format);
}

CConditionFormat* COField::GetConditionFormat(int index) const {
  if (index < 0 || index >= static_cast<int>(m_conditionFormats.size())) return nullptr;
  return m_conditionFormats[index].get();
}

namespace {

// The author a format of `formats` stores its condition with: the one a format of the
// same condition had among `before` (an unchanged text keeps its author), else the
// current user (model/definitions.h).
void AuthorFormats(const CODatabase* database, const COwnedArray<CConditionFormat>& before,
                   COwnedArray<CConditionFormat>& formats) {
  for (auto& format : formats) {
    if (!format) continue;
    const auto same = std::find_if(before.begin(), before.end(), [&](const auto& old) {
      return old && old->m_condition == format->m_condition;
    });
    format->m_author = same != before.end() ? (*same)->m_author : SessionAuthor(database);
  }
}

}  // namespace

BOOL COField::AddConditionFormat(std::unique_ptr<CConditionFormat> format) {
  if (!format) return TRUE;
  if (!MayFormatColumn() || (m_table && !m_table->MayStoreFormula(TableWrite::ConditionFormat, nullptr, -1,
                                                                  format->GetCondition())))
    return FALSE;
  format->m_author = SessionAuthor(m_table ? m_table->GetDatabase() : nullptr);
  m_conditionFormats.push_back(std::move(format));
  return TRUE;
}

BOOL COField::SetConditionFormats(COwnedArray<CConditionFormat> formats) {
  if (m_table) {
    if (!MayFormatColumn() || !m_table->MayWrite(TableWrite::ConditionFormat)) return FALSE;
    for (const auto& format : formats) {
      if (format && !m_table->MayStoreFormula(TableWrite::ConditionFormat, nullptr, -1, format->GetCondition()))
        return FALSE;
    }
  }
  AuthorFormats(m_table ? m_table->GetDatabase() : nullptr, m_conditionFormats, formats);
  m_conditionFormats.clear();
  for (auto& format : formats) {
    if (format) m_conditionFormats.push_back(std::move(format));
  }
  return TRUE;
}

bool COField::MayFormatColumn() const {
  // A format reads the column's every cell to show it: a column hidden from him takes
  // none of his. One he may only read takes them, as it takes his number formats.
  if (m_table == nullptr || m_table->CanUserReadField(this)) return true;
  TellWriteRefusal(LoadResString(IDS_MAY_NOT_MODIFY));
  return false;
}

std::vector<CString> COField::CandidateValues(int row) {
  std::vector<CString> options;
  if (!m_table) return options;
  CODatabase* database = m_table->GetDatabase();
  if (m_candidateKind == 4) return std::vector<CString>(m_valueList.begin(), m_valueList.end());
  const CDefinitionRun run(database, Definition::kCandidateList, GetAuthor(kCandidateAuthor));
  if (!run.Allowed()) return options;
  auto evaluate = [&](const CString& formula) {
    FormulaValue result;
    EvaluateFormula(m_table, std::max(row, 0), m_name, formula, result);
    return result.m_strText;
  };
  std::set<CString> seen;
  auto add = [&](const CString& text) {
    if (seen.insert(text).second) options.push_back(text);
  };
  switch (m_candidateKind) {
    case 2: {
      const int at = m_candidateSource.Find('@');
      const CString tableName = at < 0 ? m_candidateSource : m_candidateSource.Left(at);
      CString column = at < 0 ? CString() : m_candidateSource.Mid(at + 1);
      if (column.IsEmpty() && !m_candidateFormula.IsEmpty()) column = evaluate(m_candidateFormula);
      COTableDef* other = database && !tableName.IsEmpty() ? database->FindTableToRead(tableName) : nullptr;
      COField* otherField = other ? other->FindField(column) : nullptr;
      if (otherField && MayReadColumn(other, otherField)) {
        const int rows = other->GetRowCount(TRUE);
        other->UpdateBarredRows();
        for (int r = 0; r < rows; ++r) {
          if (!other->IsRowBarred(r)) add(otherField->GetCellText(r, 0));
        }
      }
      break;
    }
    case 3: {
      const CString list = evaluate(m_candidateFormula);
      int count = 0;
      for (int i = 0; i < list.GetLength();
           i += (static_cast<unsigned char>(list[i]) >= 0x81 && i + 1 < list.GetLength()) ? 2 : 1)
        count += list[i] == '|';
      for (int i = 1; i <= count; ++i) add(GetListItem(list, i));
      break;
    }
    default: break;
  }
  return options;
}

CString COField::GetAuthor(const CString& key) const {
  CString author;
  m_authors.Lookup(key, author);
  return author;
}

void COField::SetAuthor(const CString& key, const CString& author) {
  if (author.IsEmpty()) {
    m_authors.RemoveKey(key);
  } else {
    m_authors.SetAt(key, author);
  }
}

void COField::ReAuthor(const CString& author) {
  if (author.IsEmpty()) return;
  for (const char* key : {kFormulaAuthor, kDefaultAuthor, kValidationAuthor, kCandidateAuthor})
    SetAuthor(key, author);
  for (const CString& formula : m_refreshFormulas) SetAuthor(RefreshAuthorKey(formula), author);
  for (auto& format : m_conditionFormats) {
    if (format) format->m_author = author;
  }
  if (m_subTableTemplate) m_subTableTemplate->ReAuthor(author);
  // Cells' sub-tables carry their own definitions (their fields' formulas).
  for (int row = 0; row < static_cast<int>(m_subTableCells.size()); ++row) {
    if (COTableDef* sub = PeekSubTable(row)) sub->ReAuthor(author);
  }
}

BOOL COField::StoreCandidateList(const std::function<void(COField&)>& change) {
  const CString formula = m_candidateFormula, source = m_candidateSource;
  const CStringArray values = m_valueList;
  const int kind = m_candidateKind, matchInput = m_matchInput;
  const short style = m_editStyle;
  change(*this);
  if (m_candidateFormula == formula && m_candidateSource == source && m_valueList == values &&
      m_candidateKind == kind && m_matchInput == matchInput && m_editStyle == style)
    return TRUE;
  CODatabase* database = m_table ? m_table->GetDatabase() : nullptr;
  if (m_table && !m_table->MayStoreFormula(TableWrite::CandidateList, this, -1, m_candidateFormula)) {
    m_candidateFormula = formula;
    m_candidateSource = source;
    m_valueList = values;
    m_candidateKind = kind;
    m_matchInput = matchInput;
    m_editStyle = style;
    return FALSE;
  }
  SetAuthor(kCandidateAuthor,
            AuthorAfterStore(database, formula, m_candidateFormula, GetAuthor(kCandidateAuthor)));
  if (m_table) m_table->NoteDefinitionChange();
  return TRUE;
}

int COField::GetSuggestedTextSize() const {
  int m = 50;
  for (std::size_t i = 0; i < m_cellTexts.size(); ++i) m = std::max(m, static_cast<int>(m_cellTexts.Length(i)));
  return m + 30 >= 255 ? 255 : m + 30;
}

// ---- sub-table cells --------------------------------------------------------------------

COCell* COField::GetSubTableCell(int row) const {
  if (row < 0 || row >= static_cast<int>(m_subTableCells.size())) return nullptr;
  return m_subTableCells[row].get();
}

COTableDef* COField::GetSubTable(int row, int load) {
  COCell* cell = GetSubTableCell(row);
  if (!cell) return nullptr;
  auto* holder = DynamicDowncast<CInTableDefObj>(cell->GetValue());
  if (cell->GetValue() && !holder) return nullptr;  // another kind of value holds no table
  COTableDef* answer = holder ? holder->m_table.get() : nullptr;
  if (!answer) answer = cell->GetPendingTable();
  bool created = false;
  if (!answer) {
    // A value without a table has one only from a template of the column's.
    if (holder && !m_subTableTemplate) return nullptr;
    // An empty cell: the window gets a table made from the template, pending beside the
    // cell. A click, a look at the record or a formula that reads the cell's table makes
    // no sub-table of the row: only a write into it does.
    if (!m_subTableTemplate) m_subTableTemplate = MakeDefaultTemplate();
    std::unique_ptr<COTableDef> table = m_subTableTemplate->Clone();
    if (!table) return nullptr;
    table->m_pendingInCell = true;
    answer = table.get();
    cell->SetPendingTable(std::move(table));
    created = true;
  }
  if (!answer->m_parentTable) answer->m_parentTable = m_table;
  // A database-backed table reads the sub-table stored in the row's record. The cell's
  // table takes what was read and stays the same object: windows may be showing it.
  if (load && !created && m_formula.IsEmpty() && m_table) {
    if (std::unique_ptr<COTableDef> stored = m_table->LoadSubTableFromRecord(m_name, row)) {
      // Read into the cell's own table, which windows showing it (the sub-table bar of
      // the record) keep: the held table, or the pending one, which then is the cell's,
      // takes the stored contents and tells its holders.
      const CWritesAsTable asTable;
      cell->SetValue(std::make_unique<CInTableDefObj>(std::move(stored)));
      if (COTableDef* kept = PeekSubTable(row)) answer = kept;
      answer->m_parentTable = m_table;
    }
  }
  answer->m_owner = nullptr;  // a sub-table belongs to no database
  answer->SetHoldingRowHint(row);
  return answer;
}

COTableDef* COField::PeekSubTable(int row) const {
  const COCell* cell = GetSubTableCell(row);
  const auto* holder = cell ? DynamicDowncast<CInTableDefObj>(cell->GetValue()) : nullptr;
  return holder ? holder->m_table.get() : nullptr;
}

COTableDef* COField::ShownSubTable(int row) const {
  if (COTableDef* held = PeekSubTable(row)) return held;
  const COCell* cell = GetSubTableCell(row);
  return cell ? cell->GetPendingTable() : nullptr;
}

const COTableDef* COField::SubTableToRead(int row) const {
  const COCell* cell = GetSubTableCell(row);
  if (!cell) return nullptr;
  if (cell->GetValue()) {
    // As GetSubTable answers: another kind of value has no table.
    const auto* holder = DynamicDowncast<CInTableDefObj>(cell->GetValue());
    if (!holder) return nullptr;
    if (holder->m_table) return holder->m_table.get();
    if (!m_subTableTemplate) return nullptr;
  }
  // An empty cell reads as the structure it would be made from, without rows.
  if (m_subTableTemplate) return m_subTableTemplate.get();
  static const std::unique_ptr<COTableDef> kDefault = MakeDefaultTemplate();
  return kDefault.get();
}

BOOL COField::SetSubTable(int row, std::unique_ptr<COTableDef> table) {
  COCell* cell = GetSubTableCell(row);
  if (!cell || !table) return FALSE;
  // The column's structure, never the rows of the record that happened to come first.
  if (!m_subTableTemplate) m_subTableTemplate = StructureOf(*table);
  table->m_parentTable = m_table;
  CString name = table->m_name;
  // A cell that holds a table keeps it, with the given one's contents (COCell::SetValue).
  cell->SetValue(std::make_unique<CInTableDefObj>(std::move(table)));
  SetCellText(row, name);
  return TRUE;
}

// ---- the cell store ---------------------------------------------------------------------

void COField::SetCellText(int row, const CString& text) {
  if (row >= 0 && row < GetValueCount()) m_cellTexts.Set(static_cast<std::size_t>(row), text.view());
}

void COField::SetCellNumberText(int row, double number) {
  if (row >= 0 && row < GetValueCount()) m_cellTexts.SetNumber(static_cast<std::size_t>(row), number);
}

void COField::AppendCell(const CString& text, std::unique_ptr<COCell> cell) {
  m_cellTexts.push_back(text);
  if (m_type == kFieldSubTable)
    m_subTableCells.push_back(cell ? std::move(cell) : std::make_unique<COCell>());
}

void COField::InsertCell(int row) {
  int at = std::clamp(row, 0, GetValueCount());
  m_cellTexts.InsertEmpty(static_cast<std::size_t>(at));
  if (m_type == kFieldSubTable) {
    int cellAt = std::min(at, static_cast<int>(m_subTableCells.size()));
    m_subTableCells.insert(m_subTableCells.begin() + cellAt, std::make_unique<COCell>());
  }
}

void COField::DeleteCell(int row) {
  if (row < 0) return;
  if (m_type == kFieldSubTable && row < static_cast<int>(m_subTableCells.size())) {
    m_subTableCells.erase(m_subTableCells.begin() + row);
  }
  if (row < GetValueCount()) m_cellTexts.erase(static_cast<std::size_t>(row));
}

void COField::SwapCells(int a, int b) {
  if (a < 0 || b < 0 || a >= GetValueCount() || b >= GetValueCount()) return;
  m_cellTexts.swap(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
  if (m_type == kFieldSubTable && a < static_cast<int>(m_subTableCells.size()) &&
      b < static_cast<int>(m_subTableCells.size())) {
    std::swap(m_subTableCells[a], m_subTableCells[b]);
  }
}

void COField::SetCellTextAndValue(int row, const CString& text, std::unique_ptr<CDataObj> value) {
  if (row < 0 || row >= GetValueCount()) return;
  m_cellTexts.Set(static_cast<std::size_t>(row), text.view());
  if (m_type != kFieldSubTable) return;
  if (COCell* cell = GetSubTableCell(row)) cell->SetValue(std::move(value));
}
