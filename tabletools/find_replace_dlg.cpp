/*
 * Runs find, filter and replace over the table the grid currently shows. Each action asks the grid
 * for its table again through GridTable, while m_pTable and m_pDatabase serve just the formula
 * builder. ReadQuery turns the controls into a FindQuery, which FindNext and OnFilter hand to the
 * search functions. m_currentRecord carries the last search result from one call to the next, and
 * OnReplace depends on it to know where to go on. Typed texts are kept in the combo boxes and in
 * the profile.
 */
#include "tabletools/find_replace_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <iterator>

#include "formula/formula_variables.h"
#include "model/database.h"
#include "model/field_value.h"
#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/win_app.h"
#include "tabletools/dialog_util.h"
#include "tabletools/ops/find_replace.h"
#include "tabletools/tabletools_strings.h"

namespace {

// Both forms of the window use this section, so they share one stored history.
constexpr char kSection[] = "FindDlg";

// The comparison kinds of the entries of list 34178, in order.
constexpr short kKinds[] = {7, 8, 1, 2, 3, 4, 5, 6, 16};

QPushButton* MakeButton(const QString& text) { return MakeQtChild<QPushButton>(text); }

// Does for a grid layout what AddControl does for a box layout: the id set here is what GetDlgItem
// and the data exchange later look the control up by.
template <class T>
T* Place(QGridLayout* grid, UINT id, T* control, int row, int col, int span = 1) {
  CDialog::SetControlId(control, id);
  grid->addWidget(control, row, col, 1, span);
  return control;
}

}  // namespace

CFindReplaceDlg::CFindReplaceDlg(UINT templateId, QWidget* parent) : CDialog(templateId, parent) {
  if (templateId == IDD_BAR) {
    setWindowFlags(Qt::Widget);  // a form inside the find bar: no caption, no frame
  } else {
    setWindowTitle(QStringLiteral("查找/替换"));
    setModal(false);
  }
  auto* grid = MakeQtChild<QGridLayout>(this);
  grid->addWidget(MakeLabel(QStringLiteral("查找:")), 0, 0);
  Place(grid, kFindField, MakeQtChild<QComboBox>(), 0, 1);
  Place(grid, kFindKind, MakeQtChild<QComboBox>(), 0, 2);
  auto* findText = Place(grid, kFindText, MakeQtChild<QComboBox>(), 0, 3);
  findText->setEditable(true);
  // Enter must not add entries by itself; RememberText alone decides what joins the history.
  findText->setInsertPolicy(QComboBox::NoInsert);
  findText->setMinimumWidth(160);
  auto* findBuilder = Place(grid, kFindBuilder, MakeButton(QStringLiteral("…")), 0, 4);
  auto* findExpr = Place(grid, kFindByExpression, MakeQtChild<QCheckBox>(QStringLiteral("表达式查找")), 0, 5);
  auto* find = Place(grid, kFind, MakeButton(QStringLiteral("查找")), 0, 6);
  auto* filter = Place(grid, kFilter, MakeButton(QStringLiteral("筛选")), 0, 7);
  grid->addWidget(MakeLabel(QStringLiteral("替换:")), 1, 0);
  Place(grid, kReplaceField, MakeQtChild<QComboBox>(), 1, 1);
  Place(grid, kReplaceKind, MakeQtChild<QComboBox>(), 1, 2);
  auto* replaceText = Place(grid, kReplaceText, MakeQtChild<QComboBox>(), 1, 3);
  replaceText->setEditable(true);
  replaceText->setInsertPolicy(QComboBox::NoInsert);
  auto* replaceBuilder = Place(grid, kReplaceBuilder, MakeButton(QStringLiteral("…")), 1, 4);
  Place(grid, kReplaceByExpression, MakeQtChild<QCheckBox>(QStringLiteral("表达式替换")), 1, 5);
  auto* replace = Place(grid, kReplace, MakeButton(QStringLiteral("替换")), 1, 6);
  auto* cancelFilter = Place(grid, kCancelFilter, MakeButton(QStringLiteral("取消筛选")), 1, 7);
  findBuilder->setFixedWidth(28);
  replaceBuilder->setFixedWidth(28);
  find->setDefault(true);
  connect(find, &QPushButton::clicked, this, [this] { OnFind(); });
  connect(filter, &QPushButton::clicked, this, [this] { OnFilter(); });
  connect(replace, &QPushButton::clicked, this, [this] { OnReplace(); });
  connect(cancelFilter, &QPushButton::clicked, this, [this] { OnCancelFilter(); });
  connect(findBuilder, &QPushButton::clicked, this, [this] { OnFindBuilder(); });
  connect(replaceBuilder, &QPushButton::clicked, this, [this] { OnReplaceBuilder(); });
  // The clicked signal comes from the user's click, not from a tick set in code, so OnFindBuilder
  // has to call EnableFindLists itself.
  connect(findExpr, &QCheckBox::clicked, this, [this] { OnFindByExpression(); });
}

BOOL CFindReplaceDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* kinds = GetDlgItem<QComboBox>(kFindKind);
  // The kinds are added just once, even if initialization runs again. Their order must match
  // kKinds, because ReadQuery uses the entry's position as the index.
  if (kinds->count() == 0) {
    FillComboFromStringList(kinds, IDS_FIND_KINDS);
    GetDlgItem<QComboBox>(kReplaceKind)->addItem(ToQString(LoadResString(IDS_FIND_EQUAL)));
  }
  FillLists();
  EnableFindLists();
  return TRUE;
}

// The field and kind lists are not exchanged here; ReadQuery and OnReplace read them straight from
// the combo boxes.
void CFindReplaceDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kFindText, m_findText);
  DDX_Text(dx, kReplaceText, m_replaceText);
  DDX_Check(dx, kFindByExpression, m_findByExpression);
  DDX_Check(dx, kReplaceByExpression, m_replaceByExpression);
}

// A non-null result also means m_pGrid is set, which is why callers use m_pGrid without a test of
// its own after checking the table.
COTableDef* CFindReplaceDlg::GridTable() const { return m_pGrid ? m_pGrid->GetFindTable() : nullptr; }

void CFindReplaceDlg::TableGoing(COTableDef* table) {
  // Another table's going leaves the pointers alone. The database is dropped together with the
  // table, so the builder is not opened on either afterwards.
  if (m_pTable != table) return;
  m_pTable = nullptr;
  m_pDatabase = nullptr;
}

void CFindReplaceDlg::FillLists() {
  auto* findFields = GetDlgItem<QComboBox>(kFindField);
  auto* replaceFields = GetDlgItem<QComboBox>(kReplaceField);
  // The field lists name the columns of the table searched, and none without one: a
  // table of a closed document or another window is not offered.
  findFields->clear();
  replaceFields->clear();
  if (COTableDef* table = GridTable()) {
    for (int i = 0; i < table->GetFieldCount(); ++i) {
      const COField* field = table->GetField(i);
      if (field->GetType() == kFieldBinary || field->GetType() == kFieldSubTable) continue;
      // A column hidden from the user is neither searched nor offered; one he may only
      // read is not offered for replacing.
      if (!table->CanUserReadField(field->GetName())) continue;
      findFields->addItem(ToQString(field->GetName()));
      if (table->CanUserWriteField(field->GetName())) replaceFields->addItem(ToQString(field->GetName()));
    }
    const int initial = m_initialField.IsEmpty() ? -1 : findFields->findText(ToQString(m_initialField));
    // The find list falls back to its first column when the initial field is unset or not offered,
    // and to no choice when it is empty.
    findFields->setCurrentIndex(initial >= 0 ? initial : (findFields->count() > 0 ? 0 : -1));
    const int replaceInitial =
        m_initialField.IsEmpty() ? -1 : replaceFields->findText(ToQString(m_initialField));
    // Without a match the replace list stays on its first entry, which Qt chose when it was added.
    if (replaceInitial >= 0) replaceFields->setCurrentIndex(replaceInitial);
    GetDlgItem<QComboBox>(kFindKind)->setCurrentIndex(0);
    GetDlgItem<QComboBox>(kReplaceKind)->setCurrentIndex(0);
  }
  CWinApp* app = AfxGetApp();
  const struct {
    UINT id;
    const char* key;
  } histories[] = {{kFindText, "FindValue"}, {kReplaceText, "ReplaceValue"}};
  for (const auto& h : histories) {
    auto* list = GetDlgItem<QComboBox>(h.id);
    // Clearing and refilling an editable box changes its edit text, so what the user typed is
    // saved first and put back at the end.
    const QString typed = list->currentText();
    list->clear();
    for (int i = 0; app && i < kHistorySize; ++i) {
      const CString value = app->GetProfileString(kSection, FormatString("%s%d", h.key, i).GetString());
      // Empty profile values are skipped, so a gap among the stored keys closes up in the list.
      if (!value.IsEmpty()) list->addItem(ToQString(value));
    }
    list->setEditText(typed);
  }
}

void CFindReplaceDlg::RememberText(UINT id, const CString& text, const char* key) {
  auto* list = GetDlgItem<QComboBox>(id);
  const QString item = ToQString(text);
  // The comparison is exact and case-sensitive, so "abc" and "ABC" are two entries. A text already
  // listed keeps its place instead of moving to the top.
  if (!text.IsEmpty() && list->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
    list->insertItem(0, item);
    list->setEditText(item);
  }
  CWinApp* app = AfxGetApp();
  if (!app) return;
  // With eight entries loaded, a new text makes nine: the box shows them all, but the oldest is no
  // longer written.
  for (int i = 0; i < std::min(kHistorySize, list->count()); ++i)
    app->WriteProfileString(kSection, FormatString("%s%d", key, i).GetString(),
                            FromQString(list->itemText(i)).GetString());
}

FindQuery CFindReplaceDlg::ReadQuery() {
  UpdateData(TRUE);
  FindQuery query;
  query.field = FromQString(GetDlgItem<QComboBox>(kFindField)->currentText());
  const int entry = GetDlgItem<QComboBox>(kFindKind)->currentIndex();
  // Entry 0 gives kind 7 and entry 8 gives 16. No choice gives 0, which FindNext refuses.
  query.kind = entry >= 0 && entry < static_cast<int>(std::size(kKinds)) ? kKinds[entry] : 0;
  // The expression box overrides whatever kind the disabled list still shows.
  if (m_findByExpression) query.kind = 14;
  query.text = m_findText;
  return query;
}

void CFindReplaceDlg::OnFind() {
  UpdateData(TRUE);
  RememberText(kFindText, m_findText, "FindValue");
  // Variables cached by earlier formulas are dropped before a search the user starts. The searches
  // OnReplace makes call FindNext directly and keep the cache.
  FormulaVariableCache::RemoveAll();
  FindNext(-1);
}

void CFindReplaceDlg::FindNext(int start) {
  COTableDef* table = GridTable();
  if (!table) return;
  const FindQuery query = ReadQuery();
  // A field is needed even for an expression search, because the match is shown in that field's
  // column.
  if (query.field.IsEmpty() || query.kind <= 0) return;
  const int col = m_pGrid->FindColumnByFieldName(query.field);
  if (col < 0) return;
  if (start == -1) {
    int focus = -1;
    // With record 4 in the focus row the search starts at 5. A summary or group row reports -1 and
    // so starts at 0, as does a grid without a focus row.
    start = m_pGrid->GetFocusRecord(col, &focus) ? focus + 1 : 0;
  }
  const int found = FindMatchingRecord(table, query, start);
  // This result leaves m_currentRecord as it was, whereas a failed search stores its negative
  // result there.
  if (found == kNothingToFind) return;
  m_currentRecord = found;
  if (found < 0) {
    ShowMessage(IDS_FIND_NOT_FOUND);
    return;
  }
  const int row = m_pGrid->FindRowOfRecord(found, col);
  if (row >= 0) m_pGrid->ShowFoundCell(row, col);
}

void CFindReplaceDlg::OnFilter() {
  COTableDef* table = GridTable();
  if (!table) return;
  // ReadQuery fetches the controls itself, so no UpdateData is needed before it.
  if (FilterMatchingRecords(table, ReadQuery())) m_pGrid->RefreshGrid();
}

void CFindReplaceDlg::OnCancelFilter() {
  if (GridTable()) m_pGrid->CancelFilter();
}

void CFindReplaceDlg::OnReplace() {
  COTableDef* table = GridTable();
  if (!table) return;
  UpdateData(TRUE);
  // The text joins the history before the rights are checked, so it is remembered even when the
  // replacement is refused.
  RememberText(kReplaceText, m_replaceText, "ReplaceValue");
  // The right to modify is asked for only when the table belongs to a database.
  if (table->GetDatabase() && !table->CanModify(CString())) {
    ShowMessage(IDS_NO_REPLACE_RIGHT);
    return;
  }
  const CString field = FromQString(GetDlgItem<QComboBox>(kReplaceField)->currentText());
  if (field.IsEmpty()) return;
  const int a = m_currentRecord;
  // Searching from the current record finds that record itself if it still matches. Starting at -1
  // with record 4 in focus, the search begins at 5 and may stop at 7.
  FindNext(a);
  const int b = m_currentRecord;
  if (b < 0) return;
  FieldValue before;
  if (!ReplaceCellValue(table, field, b, m_replaceText, m_replaceByExpression, &before)) return;
  // The grid needs the old value for its undo, so ReplaceCellValue hands it out as it writes the
  // new one.
  m_pGrid->OnCellReplaced(field, b, before);
  m_pGrid->RefreshGrid();
  // If the search stayed on the starting record, the next one begins a record later: a = b = 9
  // goes on from 10, so a cell that still matches does not hold it there. If it moved, say from 5
  // to 7, the next search looks at 7 again and passes on once the new value no longer matches.
  if (b == a) m_currentRecord = b + 1;
  FindNext(m_currentRecord);
}

void CFindReplaceDlg::OnFindBuilder() {
  UpdateData(TRUE);
  CString formula = m_findText;
  if (RunFormulaBuilder(this, m_pTable, m_pDatabase, LoadResString(IDS_FIND_CONDITION_PROMPT), formula)) {
    m_findText = formula;
    // An empty result switches the expression mode off, since there is no expression left to
    // search by.
    m_findByExpression = formula.IsEmpty() ? 0 : 1;
    UpdateData(FALSE);
  }
  EnableFindLists();
}

void CFindReplaceDlg::OnReplaceBuilder() {
  UpdateData(TRUE);
  CString formula = m_replaceText;
  if (RunFormulaBuilder(this, m_pTable, m_pDatabase, LoadResString(IDS_REPLACE_FORMULA_PROMPT), formula)) {
    m_replaceText = formula;
    m_replaceByExpression = formula.IsEmpty() ? 0 : 1;
    UpdateData(FALSE);
  }
}

void CFindReplaceDlg::OnFindByExpression() {
  UpdateData(TRUE);
  EnableFindLists();
}

void CFindReplaceDlg::EnableFindLists() {
  // An expression replaces the choice of field and kind, so both lists are disabled while the box
  // is ticked.
  const bool lists = GetDlgItem<QCheckBox>(kFindByExpression)->isChecked() == false;
  GetDlgItem<QComboBox>(kFindField)->setEnabled(lists);
  GetDlgItem<QComboBox>(kFindKind)->setEnabled(lists);
}
