// The members of a table besides its rows: fields by name and position, the table's own
// settings, summary rows, reports, saved views, input windows and named conditions, and
// the current user's right on a column. The lists own what they hold.

#include <algorithm>

#include "model/computed_numbers.h"
#include "model/database.h"
#include "model/definitions.h"
#include "model/formula_hook.h"
#include "model/model_strings.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/string_table.h"

namespace {

// Creates a window design of the class the business-window library registers; null
// when the program does not link it.
std::unique_ptr<CWndDesignDataBase> NewWindowDesign() {
  const CRuntimeClass* cls = CRuntimeClass::FromName("CWndDesignData");
  if (!cls || !cls->IsDerivedFrom(CWndDesignDataBase::GetThisClass())) return nullptr;
  std::unique_ptr<CObject> object = cls->CreateObject();
  return std::unique_ptr<CWndDesignDataBase>(static_cast<CWndDesignDataBase*>(object.release()));
}

}  // namespace

// ---- fields ----------------------------------------------------------------------------

BOOL COTableDef::HasField(const CString& name) const { return FindField(name) ? TRUE : FALSE; }

CString COTableDef::GetFieldName(int index) const {
  const COField* field = GetField(index);
  return field ? field->GetName() : CString();
}

int COTableDef::GetFieldIndex(const CString& name) const {
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    if (m_fields[i] && m_fields[i]->GetName() == name) return static_cast<int>(i);
  }
  return -1;
}

FieldType COTableDef::GetFieldType(const CString& name) const {
  const COField* field = FindField(name);
  return field ? field->GetType() : 0;
}

FieldType COTableDef::GetFieldTypeAt(int index) const {
  const COField* field = GetField(index);
  return field ? field->GetType() : 0;
}

BOOL COTableDef::InsertField(int position, const CString& name, FieldType type, int /*unused*/) {
  if (name.IsEmpty() || type < 1 || type > 27) return FALSE;
  if (FindField(name)) return TRUE;
  if (!MayWrite(TableWrite::InsertField)) return FALSE;
  position = std::clamp(position, 0, GetFieldCount());
  const int rows = GetRowCount(FALSE);
  auto field = std::make_unique<COField>(name, type);
  COField* added = field.get();
  AppendField(std::move(field));
  // AppendField puts it last; move it to its place.
  auto it =
      std::find_if(m_fields.begin(), m_fields.end(), [added](const auto& f) { return f.get() == added; });
  std::rotate(m_fields.begin() + position, it, it + 1);
  added->SetRowCount(rows, FALSE);
  NoteDefinitionChange();
  return TRUE;
}

CString COTableDef::GetFieldRight(const CString& field) const {
  const CODatabase* database = GetDatabase();
  if (!database) return kRightModify;
  const bool bound = BoundingAuthor(database) != nullptr;
  if (!bound && !database->FindUser(database->m_currentUser)) return kRightModify;
  // A table he may not open has no column he may see, whatever his rights on each; nor
  // one the author of a definition running now may not.
  if (IsClosedToUser()) return kRightStarHide;
  return ColumnRightOfUsers(*database, m_name + "@" + field);
}

// ---- table settings --------------------------------------------------------------------

void COTableDef::SetTableName(const CString& name) {
  if (name.IsEmpty() && m_owner) return;
  m_name = name;
}

void COTableDef::SetFont(const LOGFONT* font) {
  if (!font) {
    m_headerFont.reset();
    return;
  }
  if (!m_headerFont) m_headerFont = std::make_unique<LOGFONT>();
  *m_headerFont = *font;
}

// ---- summary rows ----------------------------------------------------------------------

void COTableDef::AddSummaryRow(std::unique_ptr<CCollectRow> row) {
  if (!row || !MayWrite(TableWrite::SummaryRows)) return;
  SetDefinitionAuthor(kSummaryAuthor, AuthorOfWhole(GetDatabase(), GetDefinitionAuthor(kSummaryAuthor)));
  m_summaryRows.push_back(std::move(row));
  NoteDefinitionChange();
}

CCollectRow* COTableDef::GetSummaryRow(int index) const {
  if (index < 0 || index >= static_cast<int>(m_summaryRows.size())) return nullptr;
  return m_summaryRows[static_cast<std::size_t>(index)].get();
}

CCollectRow* COTableDef::FindSummaryRow(int key) const {
  for (auto it = m_summaryRows.rbegin(); it != m_summaryRows.rend(); ++it) {
    if (*it && (*it)->m_rowKey == key) return it->get();
  }
  return nullptr;
}

void COTableDef::DeleteAllSummaryRows() {
  if (m_summaryRows.empty() || !MayWrite(TableWrite::SummaryRows)) return;
  m_summaryRows.clear();
  SetDefinitionAuthor(kSummaryAuthor, CString());
  NoteDefinitionChange();
}

// ---- reports ---------------------------------------------------------------------------

void COTableDef::AddReport(std::unique_ptr<CReporterDataBase> report) {
  if (!report) return;
  m_reports.push_back(std::move(report));
  NoteDefinitionChange();
}

CReporterDataBase* COTableDef::GetReport(int index) const {
  if (index < 0 || index >= static_cast<int>(m_reports.size())) return nullptr;
  return m_reports[static_cast<std::size_t>(index)].get();
}

CReporterDataBase* COTableDef::FindReport(const CString& name) const {
  for (const auto& report : m_reports) {
    if (report && report->GetName() == name) return report.get();
  }
  return nullptr;
}

void COTableDef::DeleteReport(const CReporterDataBase* report) {
  if (!report) return;
  auto it =
      std::find_if(m_reports.begin(), m_reports.end(), [report](const auto& r) { return r.get() == report; });
  if (it != m_reports.end()) m_reports.erase(it);
}

void COTableDef::DeleteAllReports() { m_reports.clear(); }

// ---- saved views -----------------------------------------------------------------------

void COTableDef::AddView(std::unique_ptr<CDatabaseView> view) {
  if (!view) return;
  m_views.push_back(std::move(view));
  NoteDefinitionChange();
}

CDatabaseView* COTableDef::GetView(int index) const {
  if (index < 0 || index >= static_cast<int>(m_views.size())) return nullptr;
  return m_views[static_cast<std::size_t>(index)].get();
}

void COTableDef::GetViewNames(CStringArray& out) const {
  for (const auto& view : m_views) {
    if (view) out.push_back(view->GetName());
  }
}

CDatabaseView* COTableDef::FindView(const CString& name) const {
  if (name.IsEmpty()) return nullptr;
  for (const auto& view : m_views) {
    if (view && view->GetName().CompareNoCase(name) == 0) return view.get();
  }
  return nullptr;
}

void COTableDef::DeleteView(const CString& name) {
  if (name.IsEmpty()) return;
  auto it = std::find_if(m_views.begin(), m_views.end(),
                         [&name](const auto& v) { return v && v->GetName() == name; });
  if (it == m_views.end()) return;
  m_views.erase(it);
  NoteDefinitionChange();
}

void COTableDef::DeleteAllViews() {
  if (m_views.empty()) return;
  m_views.clear();
  NoteDefinitionChange();
}

void COTableDef::SelectView(const CString& name) {
  m_currentView = name;
  const CDatabaseView* view = FindView(name);
  if (name.IsEmpty() || name.CompareNoCase(LoadResString(IDS_ORIGINAL_VIEW)) == 0 || !view) {
    ShowAllFields();
    return;
  }
  for (auto& field : m_fields) {
    if (!field) continue;
    field->m_hidden = 1;
    for (const CString& column : view->m_columns) {
      if (column.CompareNoCase(field->GetName()) == 0) {
        field->m_hidden = 0;
        break;
      }
    }
  }
}

void COTableDef::ShowAllFields() {
  for (auto& field : m_fields) {
    if (field && field->IsHidden()) field->m_hidden = 0;
  }
}

// ---- input windows ---------------------------------------------------------------------

CWndDesignDataBase* COTableDef::FindInputWindow(const CString& name, BOOL create) {
  if (name.IsEmpty()) return nullptr;
  for (auto& window : m_inputWindows) {
    if (!window) continue;
    window->SetTable(this);
    if (window->GetName().CompareNoCase(name) == 0) return window.get();
  }
  if (!create) return nullptr;
  std::unique_ptr<CWndDesignDataBase> window = NewWindowDesign();
  if (!window) return nullptr;
  window->SetName(name);
  window->SetTable(this);
  m_inputWindows.push_back(std::move(window));
  return m_inputWindows.back().get();
}

CWndDesignDataBase* COTableDef::GetInputWindow(int index, BOOL createDefault) {
  if (createDefault && index == 0 && m_inputWindows.empty()) {
    std::unique_ptr<CWndDesignDataBase> window = NewWindowDesign();
    if (!window) return nullptr;
    window->SetTable(this);
    m_inputWindows.push_back(std::move(window));
    return m_inputWindows.back().get();
  }
  if (index < 0 || index >= static_cast<int>(m_inputWindows.size())) return nullptr;
  CWndDesignDataBase* window = m_inputWindows[static_cast<std::size_t>(index)].get();
  if (window) window->SetTable(this);
  return window;
}

void COTableDef::AddInputWindow(std::unique_ptr<CWndDesignDataBase> window) {
  if (!window) return;
  window->SetTable(this);
  m_inputWindows.push_back(std::move(window));
  NoteDefinitionChange();
}

BOOL COTableDef::DeleteInputWindow(int index) {
  if (index < 0 || index >= static_cast<int>(m_inputWindows.size())) return FALSE;
  m_inputWindows.erase(m_inputWindows.begin() + index);
  NoteDefinitionChange();
  return TRUE;
}

void COTableDef::DeleteAllInputWindows() { m_inputWindows.clear(); }

// ---- named conditions ------------------------------------------------------------------

void COTableDef::SetNamedCondition(const CString& name, const CString& condition) {
  if (name.IsEmpty() || condition.IsEmpty()) return;
  const CString old = GetNamedCondition(name);
  if (old == condition) return;
  if (!MayStoreFormula(TableWrite::NamedCondition, nullptr, -1, condition)) return;
  const CString key = NamedConditionAuthorKey(name);
  SetDefinitionAuthor(key, AuthorAfterStore(GetDatabase(), old, condition, GetDefinitionAuthor(key)));
  m_namedConditions.SetAt(name, condition);
  NoteDefinitionChange();
}

CString COTableDef::GetNamedCondition(const CString& name) const {
  CString condition;
  if (!name.IsEmpty()) m_namedConditions.Lookup(name, condition);
  return condition;
}

BOOL COTableDef::RemoveNamedCondition(const CString& name) {
  CString condition;
  if (!m_namedConditions.Lookup(name, condition) || !MayWrite(TableWrite::NamedCondition)) return FALSE;
  m_namedConditions.RemoveKey(name);
  SetDefinitionAuthor(NamedConditionAuthorKey(name), CString());
  NoteDefinitionChange();
  return TRUE;
}

BOOL COTableDef::ReplaceNamedCondition(const CString& oldName, const CString& name,
                                       const CString& condition) {
  const CString old = GetNamedCondition(oldName);
  if (old.IsEmpty() || name.IsEmpty() || condition.IsEmpty()) return FALSE;
  if (oldName == name && old == condition) return TRUE;
  if (!MayStoreFormula(TableWrite::NamedCondition, nullptr, -1, condition)) return FALSE;
  const CString author =
      AuthorAfterStore(GetDatabase(), old, condition, GetDefinitionAuthor(NamedConditionAuthorKey(oldName)));
  m_namedConditions.RemoveKey(oldName);
  SetDefinitionAuthor(NamedConditionAuthorKey(oldName), CString());
  m_namedConditions.SetAt(name, condition);
  SetDefinitionAuthor(NamedConditionAuthorKey(name), author);
  NoteDefinitionChange();
  return TRUE;
}

BOOL COTableDef::FilterByNamedCondition(const CString& name) {
  const CString condition = GetNamedCondition(name);
  if (condition.IsEmpty()) return FALSE;
  const int rows = GetRowCount(TRUE);
  UpdateBarredRows();
  std::vector<int> scope;
  ForEachRowInScope(0, rows - 1, FALSE, [&](int row) { scope.push_back(row); });
  std::vector<char> holds(scope.size(), 0);
  {
    // The condition only judges: it writes nothing, and reads no more than its author may.
    const CDefinitionRun run(GetDatabase(), Definition::kNamedCondition,
                             GetDefinitionAuthor(NamedConditionAuthorKey(name)));
    if (run.Allowed()) {
      CConditionRows test(this, condition, 0, rows - 1);
      UpdateBarredRows();
      for (std::size_t i = 0; i < scope.size(); ++i) {
        const int row = scope[i];
        holds[i] = row < GetRowCount(FALSE) && !IsRowBarred(row) && test.Holds(row) ? 1 : 0;
      }
    }
  }
  BOOL any = FALSE;
  for (std::size_t i = 0; i < scope.size(); ++i) {
    const std::size_t row = static_cast<std::size_t>(scope[i]);
    if (row >= m_rowInfos.size()) continue;
    m_rowInfos[row].SetFilteredOut(holds[i] ? 0 : 1);
    if (holds[i]) any = TRUE;
  }
  return any;
}

BOOL COTableDef::SetFillFormula(const CString& formula) {
  if (formula == m_fillFormula) return TRUE;
  if (!MayStoreFormula(TableWrite::FillFormula, nullptr, -1, formula)) return FALSE;
  SetDefinitionAuthor(
      kFillAuthor, AuthorAfterStore(GetDatabase(), m_fillFormula, formula, GetDefinitionAuthor(kFillAuthor)));
  m_fillFormula = formula;
  NoteDefinitionChange();
  return TRUE;
}

BOOL COTableDef::SetQueryText(const CString& text) {
  if (text == m_queryText) return TRUE;
  if (!MayWrite(TableWrite::QueryText)) return FALSE;
  SetDefinitionAuthor(kQueryAuthor,
                      AuthorAfterStore(GetDatabase(), m_queryText, text, GetDefinitionAuthor(kQueryAuthor)));
  m_queryText = text;
  NoteDefinitionChange();
  return TRUE;
}

COTableDef* COTableDef::RunFillFormula() {
  if (m_fillFormula.IsEmpty()) return nullptr;
  const CDefinitionRun run(GetDatabase(), Definition::kFillFormula, GetDefinitionAuthor(kFillAuthor));
  if (!run.Allowed()) return nullptr;
  FormulaValue result;
  EvaluateFormula(this, 0, CString(), m_fillFormula, result);
  return result.m_nKind == kFormulaKindObject ? DynamicDowncast<COTableDef>(result.m_pObject) : nullptr;
}

CString COTableDef::GetDefinitionAuthor(const CString& key) const {
  CString author;
  m_definitionAuthors.Lookup(key, author);
  return author;
}

void COTableDef::SetDefinitionAuthor(const CString& key, const CString& author) {
  if (author.IsEmpty()) {
    m_definitionAuthors.RemoveKey(key);
  } else {
    m_definitionAuthors.SetAt(key, author);
  }
}

CString COTableDef::CellFormulaAuthor(const CString& field, int row) const {
  const CORowInfo* info = PeekRowInfo(row);
  return info != nullptr ? info->GetFormulaAuthor(field) : CString();
}

void COTableDef::ReAuthor(const CString& author) {
  if (author.IsEmpty()) return;
  for (const char* key : {kFillAuthor, kQueryAuthor, kSummaryAuthor}) SetDefinitionAuthor(key, author);
  m_namedConditions.ForEach([&](const CString& name, const CString&) {
    SetDefinitionAuthor(NamedConditionAuthorKey(name), author);
  });
  for (auto& field : m_fields) {
    if (field) field->ReAuthor(author);
  }
  for (int row = 0; row < static_cast<int>(m_rowInfos.size()); ++row) {
    // Read through the slot: most rows hold no formula and get no object of their own.
    const CORowInfo* peek = PeekRowInfo(row);
    if (peek == nullptr || !peek->HasCellFormulas()) continue;
    CORowInfo* info = GetRowInfo(row);
    std::vector<CString> keys;
    info->GetCellFormulas().ForEach([&](const CString& key, const CString&) { keys.push_back(key); });
    for (const CString& key : keys) info->SetFormulaAuthor(key, author);
  }
  for (auto& report : m_reports) {
    if (report) report->SetAuthor(author);
  }
  for (auto& window : m_inputWindows) {
    if (window) window->SetAuthor(author);
  }
}

// ---- description and default input window ----------------------------------------------

CString COTableDef::GetDescription() const { return m_description; }

void COTableDef::SetDefaultInputWnd(const CString& name) {
  if (m_defaultInputWindow == name) return;
  m_defaultInputWindow = name;
  NoteDefinitionChange();
}

CString COTableDef::GetDefaultInputWnd() const { return m_defaultInputWindow; }
