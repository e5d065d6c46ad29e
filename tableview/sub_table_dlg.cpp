/*
 * Shows one cell's sub-table in a grid under two tool bars and carries changes made there over to
 * the other sub-tables of the same column. The constructor builds the widgets and maps the
 * commands; the caller then fills the public members, and OnInitDialog hands the table to the
 * grid. A typical handler checks the focused column, lets the grid or a dialog alter the shown
 * table, and then has CopyToTables or CopyToSameNamedFields repeat the result on the tables
 * Following returns. The focus cell is read afresh at each step, so it has to stay on the changed
 * column until the copy is done.
 */
#include "tableview/sub_table_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "forms/designer/design_window.h"
#include "forms/designer/wnd_design_dlg.h"
#include "forms/model/wnd_design_data.h"
#include "grid/table_def_ctrl.h"
#include "model/cell.h"
#include "model/collect_row.h"
#include "model/database_view.h"
#include "model/definitions.h"
#include "model/display_format.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/candidate_list_dlg.h"
#include "tabletools/date_time_style_dlg.h"
#include "tableview/table_view_ids.h"
#include "tableview/table_view_link_ids.h"

namespace {

constexpr UINT ID_PERCENT_STYLE = 32835;
constexpr UINT ID_THOUSANDS_STYLE = 32836;
constexpr UINT ID_MORE_DECIMALS = 32837;
constexpr short kRenminbiStyle = 2;
constexpr short kEditBox = 0;
constexpr short kMoneyLedger = 7;
constexpr int kDefaultColumnWidth = 88;
constexpr UINT kAlwaysEnabled = 33109;

// The two tool bars: print and edit, table and window commands; column styles and rows.
const std::array<UINT, 25> kBar1 = {57609, 57607, 33600, 0,     57635, 57634, 57637, 0, 57643,
                                    57644, 0,     33550, 0,     33465, 33696, 33508, 0, 33506,
                                    33107, 32895, 0,     33745, 32791, 33478, 33502};
const std::array<UINT, 27> kBar2 = {32832, 32833, 32821, 0,     32834, 32835, 32836, 32837, 32838,
                                    33736, 33763, 0,     33450, 33492, 33451, 0,     33524, 33532,
                                    33503, 0,     32823, 33444, 33445, 33612, 0,     33504};

// Keeps the array's order and its zero entries, pairing each id with an empty string; N is
// deduced, so the two bars may differ in length.
template <std::size_t N>
ToolBarData BarData(const std::array<UINT, N>& ids) {
  ToolBarData data;
  for (UINT id : ids) data.push_back(ToolBarButtonData{id, std::string()});
  return data;
}

// A field without a number format gives false too, since dynamic_cast of a null pointer is null.
bool IsRenminbiCapital(const COField* field) {
  const auto* format = dynamic_cast<const CAttrib_Special*>(field->GetNumberFormat());
  return format != nullptr && format->m_style == kRenminbiStyle;
}

constexpr short kComboBox = 1;
constexpr UINT IDS_COLUMN_OR_CELL = 34129;  // 选择“是”设置表列计算公式，选择“否”设置表元计算公式。
constexpr UINT IDS_CANDIDATE_EDIT_ONLY = 34288;
constexpr UINT IDS_CANDIDATE_PROMPT = 34289;     // [%s]候选值列表来源:
constexpr UINT IDS_LEAVE_PREVIEW_FIRST = 33926;  // 请先退出打印预览。
constexpr UINT kIdsNoDesignRight = 34007;        // 你无权进行数据表设计。

// The table's first input window; with `create` a new one when it has none, filled with
// the default input window when `generate`. Null when none (or not a window this program
// designs).
CWndDesignData* FirstInputWindow(COTableDef* table, bool create, bool generate) {
  // An existing window of another class is not replaced, even with `create`: the branch below is
  // skipped and the final downcast gives null, so callers must check the result.
  CWndDesignDataBase* base = table->GetInputWindow(0, FALSE);
  if (base == nullptr && create) {
    auto made = std::make_unique<CWndDesignData>();
    made->SetAuthor(SessionAuthor(table->GetDatabase()));
    // The plain pointer is taken before the move, because ownership then passes to the table and
    // `made` is left empty.
    auto* window = made.get();
    table->AddInputWindow(std::move(made));
    if (generate) window->GenerateInputWindow();
    return window;
  }
  return DynamicDowncast<CWndDesignData>(base);
}

}  // namespace

// Runs before the caller has set any table, so it only builds widgets and maps commands. The grid
// is created first but added to the layout after the bars, which puts it below them; its stretch
// of 1 gives it the spare height.
CSubTableDlg::CSubTableDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  m_pGrid = MakeQtChild<COTableDefCtrl>(0, 0, 0, 0, this);
  m_pGrid->Create(CRect(0, 0, 400, 240), this, kGrid);
  SetControlId(m_pGrid, kGrid);
  for (int i = 0; i < 2; ++i) {
    QToolBar* bar = m_bars[i].Create(i == 0 ? BarData(kBar1) : BarData(kBar2), this);
    if (bar == nullptr) continue;
    // Small buttons, as the table window's bars: every one in sight at the default size.
    bar->setIconSize(QSize(16, 16));
    layout->addWidget(bar);
  }
  layout->addWidget(m_pGrid, 1);
  auto* bottom = MakeQtChild<QHBoxLayout>();
  auto* design = MakeQtChild<QPushButton>(QStringLiteral("设计格中表"), this);
  SetControlId(design, kDesign);
  design->hide();
  auto* name = MakeQtChild<QLineEdit>(this);
  SetControlId(name, kName);
  auto* close = MakeQtChild<QPushButton>(QStringLiteral("关闭"), this);
  SetControlId(close, IDOK);
  close->setDefault(true);
  bottom->addWidget(design);
  bottom->addStretch(1);
  bottom->addWidget(name);
  bottom->addWidget(close);
  layout->addLayout(bottom);
  connect(close, &QPushButton::clicked, this, [this] { OnOK(); });
  // Goes through the command route rather than closing directly, so the button and ID_DESIGN_TABLE
  // share the handler mapped in MapCommands, with its preview check.
  connect(design, &QPushButton::clicked, this, [this] { SendCommand(kDesign); });
  resize(640, 420);
  MapCommands();
  // Lets the bars ask the update handlers again at idle time, so buttons follow the focus cell
  // without each handler having to refresh them.
  AddIdleUpdate(this, [this] {
    for (COStarDialogBar& bar : m_bars) bar.OnIdleUpdateCmdUI(false);
  });
}

// The grid is a child widget, deleted by the QWidget base destructor after this body, so it is
// still there to be parted from its table.
CSubTableDlg::~CSubTableDlg() {
  // The sub-table belongs to its cell, which outlives the window.
  if (m_pGrid != nullptr) m_pGrid->SetTableDef(nullptr);
}

// The column is dropped along with the owning table it belongs to. From then on Following returns
// an empty list and the copy helpers return FALSE, so commands no longer reach siblings.
void CSubTableDlg::TableGoing(COTableDef* table) {
  if (m_pSubTable == table) m_pSubTable = nullptr;
  if (m_pOwnerTable == table) {
    m_pOwnerTable = nullptr;
    m_pSubTableField = nullptr;
  }
}

// The table, the editable flag and the column name are set by the caller between construction and
// DoModal, so they can be applied no earlier than here.
BOOL CSubTableDlg::OnInitDialog() {
  m_pGrid->SetTableDef(m_pSubTable, 0, CString());
  m_pGrid->SetEditable(m_bEditable);
  setWindowTitle(QStringLiteral("格中表--") + ToQString(m_columnName));
  return CDialog::OnInitDialog();
}

void CSubTableDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kName, m_subTableName); }

// Puts up the message itself when it refuses, so it suits an action the user has just asked for,
// not a silent test such as an update handler.
BOOL CSubTableDlg::RefusedWhilePreviewing() const {
  if (m_pGrid == nullptr || !m_pGrid->IsPreviewRunning()) return FALSE;
  AfxMessageBox(IDS_LEAVE_PREVIEW_FIRST);
  return TRUE;
}

void CSubTableDlg::OnOK() {
  if (!RefusedWhilePreviewing()) CDialog::OnOK();
}

void CSubTableDlg::OnCancel() {
  if (!RefusedWhilePreviewing()) CDialog::OnCancel();
}

// A command handled by this window stops here and does not reach the grid, which is why the
// handlers below call the grid's own method outright. The grid is asked only while it holds a
// table.
bool CSubTableDlg::OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) {
  if (OnOwnCmdMsg(id, pass, ui)) return true;
  if (m_pGrid != nullptr && m_pGrid->GetTableDef() != nullptr && m_pGrid->OnCmdMsg(id, pass, ui)) return true;
  return CDialog::OnCmdMsg(id, pass, ui);
}

COField* CSubTableDlg::FocusedField() const {
  const CCellID focus = m_pGrid->GetFocusCell();
  return m_pGrid->IsValid(focus) ? m_pGrid->GetCellField(focus.row, focus.col) : nullptr;
}

// An empty `column` asks about the table as a whole; a name asks about that column. The row of
// each entry is dropped here, so OnDesignInputWindow, which needs it, calls SubTablesFollowing
// itself.
std::vector<COTableDef*> CSubTableDlg::Following(const CString& column) const {
  std::vector<COTableDef*> out;
  if (m_pOwnerTable == nullptr || m_pSubTableField == nullptr) return out;
  // The model decides which: none of a row barred to the user, none whose column he may
  // only read, the template only for a designer of the owning table.
  for (const auto& following : m_pOwnerTable->SubTablesFollowing(m_pSubTableField, m_pSubTable, column))
    out.push_back(following.table);
  return out;
}

// Meant for the start of a command, since a refusal may show a message. The update handlers use
// FocusedField, which stays silent.
COField* CSubTableDlg::WritableFocusedField() const {
  COField* field = FocusedField();
  if (field == nullptr || m_pSubTable == nullptr) return nullptr;
  return m_pSubTable->MayWrite(TableWrite::SubTableSiblings, field) ? field : nullptr;
}

template <class Copy>
BOOL CSubTableDlg::CopyToTables(Copy copy) {
  if (m_pSubTable == nullptr || m_pOwnerTable == nullptr) return FALSE;
  for (COTableDef* table : Following(CString())) copy(table);
  // Set even when Following gave no table to copy to, because the shown sub-table itself may have
  // changed and the caller still has to store it.
  m_bStructureChanged = TRUE;
  return TRUE;
}

// Each sub-table has field objects of its own, so the match is by name. Call this after the shown
// field has its new value if `copy` reads `focused`: it takes whatever the field holds at that
// moment.
template <class Copy>
BOOL CSubTableDlg::CopyToSameNamedFields(Copy copy, bool structure) {
  COField* focused = FocusedField();
  if (m_pSubTable == nullptr || focused == nullptr || m_pOwnerTable == nullptr) return FALSE;
  for (COTableDef* table : Following(focused->GetName())) {
    COField* same = table->FindField(focused->GetName());
    if (same != nullptr) copy(same, focused);
  }
  if (structure) m_bStructureChanged = TRUE;
  return TRUE;
}

// The grid changes the focused field first, and the finished format is then copied. Siblings thus
// end with the same format as the shown column instead of each being toggled or stepped from its
// own state.
void CSubTableDlg::OnNumberStyle(UINT id) {
  if (WritableFocusedField() == nullptr) return;
  switch (id) {
    case ID_CURRENCY_STYLE: m_pGrid->ToggleCurrencyStyle(); break;
    case ID_PERCENT_STYLE: m_pGrid->TogglePercentStyle(); break;
    case ID_THOUSANDS_STYLE: m_pGrid->ToggleThousandsStyle(); break;
    case ID_MORE_DECIMALS: m_pGrid->IncreaseDecimals(); break;
    // Of the ids mapped to this handler, only ID_FEWER_DECIMALS gets here; an id added to that
    // loop needs its own case.
    default: m_pGrid->DecreaseDecimals(); break;
  }
  CopyToSameNamedFields([](COField* target, COField* focused) {
    const CCell_Attrib* format = focused->GetNumberFormat();
    // Each target gets its own clone, as a field owns its format; a null format clears the
    // target's.
    target->SetNumberFormat(format != nullptr ? format->Clone() : nullptr);
  });
}

void CSubTableDlg::OnRenminbiCapital() {
  // Each field toggles by its own format: one already showing capitals loses them.
  auto toggle = [](COField* field) {
    field->SetNumberFormat(IsRenminbiCapital(field) ? nullptr
                                                    : std::make_unique<CAttrib_Special>(kRenminbiStyle));
    // The edit style goes back to the plain edit box in both directions, so a ledger column (7)
    // that is switched to capitals stops being a ledger.
    field->m_editStyle = kEditBox;
  };
  COField* focused = WritableFocusedField();
  if (focused == nullptr) return;
  CopyToSameNamedFields([&toggle](COField* target, COField*) { toggle(target); });
  toggle(focused);
  m_pGrid->RefreshGrid();
}

// The ledger is an edit style, not a number format, so any format is removed. Unlike the capitals
// command it does not toggle: running it twice leaves the same result.
void CSubTableDlg::OnRenminbiLedger() {
  auto ledger = [](COField* field) {
    field->m_editStyle = kMoneyLedger;
    field->SetNumberFormat(nullptr);
  };
  COField* focused = WritableFocusedField();
  if (focused == nullptr) return;
  ledger(focused);
  m_pGrid->RefreshGrid();
  CopyToSameNamedFields([&ledger](COField* target, COField*) { ledger(target); });
}

void CSubTableDlg::MapCommands() {
  for (UINT id : {static_cast<UINT>(kDesign), ID_DESIGN_TABLE}) {
    MapCommand(id, [this] {
      // Tested before the flag is set, so a refused close leaves m_bDesignRequested clear.
      // CDialog::OnOK is then called directly, as this class's OnOK would only repeat the test.
      if (RefusedWhilePreviewing()) return;
      m_bDesignRequested = TRUE;
      CDialog::OnOK();
    });
  }
  MapDialogCommands();
  auto numberField = [this](CCmdUI* ui) {
    const COField* field = FocusedField();
    ui->Enable(field != nullptr && field->GetType() == kFieldDouble);
  };
  for (UINT id :
       {ID_CURRENCY_STYLE, ID_PERCENT_STYLE, ID_THOUSANDS_STYLE, ID_MORE_DECIMALS, ID_FEWER_DECIMALS}) {
    // `id` is captured by value because the handler runs long after the loop has ended.
    MapCommand(id, [this, id] { OnNumberStyle(id); });
    MapUpdate(id, numberField);
  }
  MapCommand(ID_RMB_CAPITAL, this, &CSubTableDlg::OnRenminbiCapital);
  MapUpdate(ID_RMB_CAPITAL, numberField);
  MapCommand(ID_RMB_LEDGER, this, &CSubTableDlg::OnRenminbiLedger);
  MapUpdate(ID_RMB_LEDGER, numberField);
  MapCommand(ID_LOCK_COLUMN, [this] {
    if (WritableFocusedField() == nullptr) return;
    m_pGrid->OnLockColumn();
    // Copies the whole flags value, not just the lock, so the targets' other flags are overwritten
    // by those of the shown column.
    CopyToSameNamedFields([](COField* target, COField* focused) { target->SetFlags(focused->GetFlags()); });
  });
  MapUpdate(ID_LOCK_COLUMN, [this](CCmdUI* ui) {
    ui->Enable(m_pGrid->IsValid(m_pGrid->GetFocusCell()));
    ui->SetCheck(m_pGrid->IsFocusColumnLocked() ? 1 : 0);
  });
  MapCommand(ID_COLUMN_WIDTH, [this] {
    m_pGrid->OnColumnWidth();
    // A width is a matter of display: the caller need not store the column for it.
    CopyToSameNamedFields(
        [](COField* target, COField* focused) {
          // A width below 1 is written to the targets as the default: 0 becomes 88, while 120
          // stays 120. The shown column keeps its own value.
          target->m_columnWidth = focused->m_columnWidth < 1 ? kDefaultColumnWidth : focused->m_columnWidth;
        },
        false);
  });
  MapCommand(ID_SUMMARY_MODE, [this] {
    if (m_pSubTable == nullptr) return;
    // The grid's own command, with its dialog; the siblings follow whatever came of it.
    m_pGrid->OnSummaryMode();
    CopyToTables([this](COTableDef* table) {
      // Emptied first so that rows do not pile up: a sibling with three summary rows ends with two
      // if the shown table has two. The shown table must not be among the targets, or the loop
      // would read the list just cleared.
      table->DeleteAllSummaryRows();
      for (const auto& row : m_pSubTable->m_summaryRows)
        table->AddSummaryRow(std::make_unique<CCollectRow>(row.get()));
    });
  });
  MapCommand(ID_MERGE_MODE, [this] {
    if (m_pSubTable == nullptr) return;
    m_pGrid->OnMergeMode();
    CopyToTables([this](COTableDef* table) { table->m_displayMode = m_pSubTable->m_displayMode; });
  });
  // Enabled whenever the window shows: it has no handler of its own here.
  MapUpdate(kAlwaysEnabled, [](CCmdUI* ui) { ui->Enable(TRUE); });
  MapUpdate(ID_MERGE_MODE,
            [this](CCmdUI* ui) { ui->SetCheck(m_pSubTable && m_pSubTable->m_displayMode == 1); });
  // Merge and group statistics are values 1 and 2 of the same m_displayMode, so at most one of the
  // two buttons is checked.
  MapUpdate(ID_GROUP_STAT_MODE,
            [this](CCmdUI* ui) { ui->SetCheck(m_pSubTable && m_pSubTable->m_displayMode == 2); });
  MapCommand(ID_MANAGE_VIEWS, [this] {
    if (m_pSubTable == nullptr) return;
    m_pGrid->OnManageViews();
    CopyToTables([this](COTableDef* table) {
      // Safe to dereference the column here: Following returns no tables when it is null, so this
      // body does not run.
      const COTableDef* templ = m_pSubTableField->m_subTableTemplate.get();
      table->DeleteAllViews();
      for (const auto& view : m_pSubTable->m_views)
        table->AddView(std::make_unique<CDatabaseView>(view.get()));
      table->m_currentView = m_pSubTable->m_currentView;
      // The template alone takes the display mode with the views; sub-tables in rows keep the mode
      // they have.
      if (table == templ) table->m_displayMode = m_pSubTable->m_displayMode;
    });
  });
}

void CSubTableDlg::MapDialogCommands() {
  // Makes an update handler for one field type; `type` is copied into the inner lambda, which
  // outlives this call.
  auto typed = [this](FieldType type) {
    return [this, type](CCmdUI* ui) {
      const COField* field = FocusedField();
      ui->Enable(field != nullptr && field->GetType() == type);
    };
  };
  MapCommand(ID_COLUMN_FORMULA, this, &CSubTableDlg::OnColumnFormula);
  MapCommand(ID_CELL_FORMULA, this, &CSubTableDlg::OnCellFormula);
  MapCommand(ID_GROUP_STAT_MODE, this, &CSubTableDlg::OnGroupStatMode);
  MapCommand(ID_DATE_TIME_STYLE, this, &CSubTableDlg::OnDateTimeStyle);
  MapUpdate(ID_DATE_TIME_STYLE, typed(kFieldDateTime));
  MapCommand(ID_LOGIC_STYLE, [this] {
    // Here a false result from the grid ends the command, so nothing is copied and the structure
    // flag is not set.
    if (WritableFocusedField() == nullptr || !m_pGrid->SetLogicStyle()) return;
    CopyToSameNamedFields(
        [](COField* target, COField* focused) { target->m_valueList = focused->m_valueList; });
  });
  MapUpdate(ID_LOGIC_STYLE, typed(kFieldLogical));
  MapCommand(ID_CANDIDATE_LIST, this, &CSubTableDlg::OnCandidateList);
  MapCommand(ID_DESIGN_INPUT_WINDOW, this, &CSubTableDlg::OnDesignInputWindow);
  MapUpdate(ID_SHOW_INPUT_WINDOW, [this](CCmdUI* ui) {
    ui->Enable(m_pSubTable != nullptr && m_pSubTable->GetInputWindow(0, FALSE) != nullptr);
  });
}

void CSubTableDlg::OnColumnFormula() {
  if (m_pSubTable == nullptr || WritableFocusedField() == nullptr) return;
  // Any answer but Yes leads to the cell formula, which makes its own check of the focused column
  // again.
  if (AfxMessageBox(IDS_COLUMN_OR_CELL, MB_YESNO | MB_ICONQUESTION) != IDYES) {
    OnCellFormula();
    return;
  }
  m_pGrid->OnColumnFormula();
  CopyToSameNamedFields([](COField* target, COField* focused) { target->SetFormula(focused->GetFormula()); });
}

void CSubTableDlg::OnCellFormula() {
  if (m_pSubTable == nullptr || WritableFocusedField() == nullptr) return;
  m_pGrid->OnCellFormula();
  if (m_pOwnerTable == nullptr) return;
  // A summary or statistics row has no cell formula: the grid has said so (34126).
  const int record = m_pGrid->GetFocusRecordIndex();
  if (record < 0) return;
  // A cell formula belongs to one row: the caller need not store the column for it.
  CopyToSameNamedFields(
      [record](COField* target, COField* focused) {
        target->SetCellFormula(record, focused->GetCellFormula(record));
      },
      false);
}

void CSubTableDlg::OnGroupStatMode() {
  if (m_pSubTable == nullptr) return;
  m_pGrid->OnGroupStatMode();
  // Captured by reference below, which holds because CopyToTables runs the lambda before it
  // returns.
  const COTableDef& shown = *m_pSubTable;
  CopyToTables([&shown](COTableDef* table) {
    table->m_displayMode = shown.m_displayMode;
    table->m_groupSort = shown.m_groupSort;
    table->m_totalLabel = shown.m_totalLabel;
    table->m_subtotalLabel = shown.m_subtotalLabel;
    table->m_groupFields = shown.m_groupFields;
    table->m_dateUnits = shown.m_dateUnits;
    table->m_statFields = shown.m_statFields;
    table->m_statKinds = shown.m_statKinds;
  });
}

void CSubTableDlg::OnDateTimeStyle() {
  COField* field = WritableFocusedField();
  if (m_pSubTable == nullptr || field == nullptr) return;
  CDateTimeStyleDlg dialog(this);
  dialog.m_style = field->m_dateStyle;
  if (dialog.DoModal() == IDOK) {
    field->m_dateStyle = static_cast<short>(dialog.m_style);
    m_pGrid->RefreshGrid();
  }
  // Also brings siblings that differ into line after a cancel: with style 3 shown and 1 in a
  // sibling, the sibling gets 3.
  CopyToSameNamedFields(
      [](COField* target, COField* focused) { target->m_dateStyle = focused->m_dateStyle; });
}

void CSubTableDlg::OnCandidateList() {
  COField* field = WritableFocusedField();
  if (m_pSubTable == nullptr || field == nullptr) return;
  // Passes edit styles 0 and 1 only; a ledger column (7), for example, is turned away before the
  // dialog opens.
  if (field->m_editStyle != kEditBox && field->m_editStyle != kComboBox) {
    AfxMessageBox(IDS_CANDIDATE_EDIT_ONLY);
    return;
  }
  CCandidateListDlg dialog(this);
  dialog.m_pDatabase = m_pSubTable->GetDatabase();
  dialog.m_pTable = m_pSubTable;
  dialog.m_pField = field;
  dialog.m_prompt =
      FormatString(LoadResString(IDS_CANDIDATE_PROMPT).GetString(), field->GetName().GetString());
  if (dialog.DoModal() == IDOK) m_pGrid->RefreshGrid();
  CopyToSameNamedFields([](COField* target, COField* focused) {
    // The five settings are assigned inside one callback so that StoreCandidateList handles them
    // as a single change. The inner `field` is the target's and hides the local of the same name.
    target->StoreCandidateList([focused](COField& field) {
      field.m_valueList = focused->m_valueList;
      field.m_candidateSource = focused->m_candidateSource;
      field.m_candidateFormula = focused->m_candidateFormula;
      field.m_candidateKind = focused->m_candidateKind;
      field.m_editStyle = focused->m_editStyle;
    });
  });
}

void CSubTableDlg::OnDesignInputWindow() {
  if (m_pSubTable == nullptr) return;
  // The window is part of the definition of the table holding the sub-tables.
  if (!m_pSubTable->RightsTable()->CanDesign(CString())) {
    AfxMessageBox(kIdsNoDesignRight);
    return;
  }
  // Null here means that the table's first window is of another class, since a missing one would
  // have been made.
  CWndDesignData* design = FirstInputWindow(m_pSubTable, true, true);
  if (design == nullptr) return;
  design->m_filesFolder = m_pGrid->GetFilesFolder();
  RunWindowDesigner(this, m_pSubTable, design);
  m_pGrid->RefreshGrid();
  if (m_pOwnerTable == nullptr || m_pSubTableField == nullptr) return;
  // Looked up again instead of reusing the old pointer, as the table may no longer hold that
  // window after the designer; nothing is created this time, and without a window there is nothing
  // to copy.
  design = FirstInputWindow(m_pSubTable, false, false);
  if (design == nullptr) return;
  // Every row of the user's takes the window, the rows without a sub-table getting one
  // for it, and the template.
  for (const auto& following :
       m_pOwnerTable->SubTablesFollowing(m_pSubTableField, m_pSubTable, CString(), true)) {
    // A missing window is made without generating its default content, because CopyFrom fills it.
    if (CWndDesignData* window = FirstInputWindow(following.table, true, false)) window->CopyFrom(design);
    // A negative row marks an entry that is no row of the owning table, so it has no cell to
    // store; the template is kept with the definition saved below.
    if (following.row >= 0) m_pOwnerTable->StoreCell(m_pSubTableField->GetName(), following.row);
  }
  m_pOwnerTable->SaveTableDef();
  m_bStructureChanged = TRUE;
}
