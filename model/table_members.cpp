// The members of a table besides its rows: fields by name and position, the table's own
// settings, summary rows, reports, saved views, input windows and named conditions, and
// the current user's right on a column. The lists own what they hold.

#include <algorithm>

#include "model/database.h"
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
  const CUser* user = database ? database->FindUser(database->m_currentUser) : nullptr;
  if (!user) return kRightModify;
  // A table he may not open has no column he may see, whatever his rights on each.
  if (IsClosedToUser()) return kRightStarHide;
  return user->GetColumnRight(m_name + "@" + field);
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
  if (!row) return;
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
  if (m_summaryRows.empty()) return;
  m_summaryRows.clear();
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
  if (!MayStoreFormula(TableWrite::NamedCondition, nullptr, -1, condition)) return;
  m_namedConditions.SetAt(name, condition);
  NoteDefinitionChange();
}

CString COTableDef::GetNamedCondition(const CString& name) const {
  CString condition;
  if (!name.IsEmpty()) m_namedConditions.Lookup(name, condition);
  return condition;
}

BOOL COTableDef::RemoveNamedCondition(const CString& name) {
  if (!m_namedConditions.RemoveKey(name)) return FALSE;
  NoteDefinitionChange();
  return TRUE;
}

// ---- description and default input window ----------------------------------------------

CString COTableDef::GetDescription() const { return m_description; }

void COTableDef::SetDefaultInputWnd(const CString& name) {
  if (m_defaultInputWindow == name) return;
  m_defaultInputWindow = name;
  NoteDefinitionChange();
}

CString COTableDef::GetDefaultInputWnd() const { return m_defaultInputWindow; }
