#include "tableview/sub_table_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "grid/table_def_ctrl.h"
#include "model/cell.h"
#include "model/collect_row.h"
#include "model/database_view.h"
#include "model/display_format.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/summary_mode_dlg.h"
#include "tableview/table_view_ids.h"

namespace {

constexpr UINT ID_PERCENT_STYLE = 32835;
constexpr UINT ID_THOUSANDS_STYLE = 32836;
constexpr UINT ID_MORE_DECIMALS = 32837;
constexpr short kRenminbiStyle = 2;
constexpr short kEditBox = 0;
constexpr short kMoneyLedger = 7;
constexpr int kDefaultColumnWidth = 88;

// The two tool bars: print and edit, table and window commands; column styles and rows.
const std::array<UINT, 25> kBar1 = {57609, 57607, 33600, 0,     57635, 57634, 57637, 0, 57643,
                                    57644, 0,     33550, 0,     33465, 33696, 33508, 0, 33506,
                                    33107, 32895, 0,     33745, 32791, 33478, 33502};
const std::array<UINT, 27> kBar2 = {32832, 32833, 32821, 0,     32834, 32835, 32836, 32837, 32838,
                                    33736, 33763, 0,     33450, 33492, 33451, 0,     33524, 33532,
                                    33503, 0,     32823, 33444, 33445, 33612, 0,     33504};

template <std::size_t N>
ToolBarData BarData(const std::array<UINT, N>& ids) {
  ToolBarData data;
  for (UINT id : ids) data.push_back(ToolBarButtonData{id, std::string()});
  return data;
}

bool IsRenminbiCapital(const COField* field) {
  const auto* format = dynamic_cast<const CAttrib_Special*>(field->GetNumberFormat());
  return format != nullptr && format->m_style == kRenminbiStyle;
}

}  // namespace

CSubTableDlg::CSubTableDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  m_pGrid = MakeQtChild<COTableDefCtrl>(0, 0, 0, 0, this);
  m_pGrid->Create(CRect(0, 0, 400, 240), this, kGrid);
  SetControlId(m_pGrid, kGrid);
  for (int i = 0; i < 2; ++i) {
    QToolBar* bar = m_bars[i].Create(i == 0 ? BarData(kBar1) : BarData(kBar2), this);
    if (bar != nullptr) layout->addWidget(bar);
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
  connect(design, &QPushButton::clicked, this, [this] { SendCommand(kDesign); });
  resize(640, 420);
  MapCommands();
  AddIdleUpdate(this, [this] {
    for (COStarDialogBar& bar : m_bars) bar.OnIdleUpdateCmdUI(false);
  });
}

CSubTableDlg::~CSubTableDlg() {
  // The sub-table belongs to its cell, which outlives the window.
  if (m_pGrid != nullptr) m_pGrid->SetTableDef(nullptr);
}

BOOL CSubTableDlg::OnInitDialog() {
  m_pGrid->SetTableDef(m_pSubTable, 0, CString());
  m_pGrid->SetEditable(m_bEditable);
  setWindowTitle(QStringLiteral("格中表--") + ToQString(m_columnName));
  return CDialog::OnInitDialog();
}

void CSubTableDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kName, m_subTableName); }

bool CSubTableDlg::OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) {
  if (OnOwnCmdMsg(id, pass, ui)) return true;
  if (m_pGrid != nullptr && m_pGrid->GetTableDef() != nullptr && m_pGrid->OnCmdMsg(id, pass, ui)) return true;
  return CDialog::OnCmdMsg(id, pass, ui);
}

COField* CSubTableDlg::FocusedField() const {
  const CCellID focus = m_pGrid->GetFocusCell();
  return m_pGrid->IsValid(focus) ? m_pGrid->GetCellField(focus.row, focus.col) : nullptr;
}

std::vector<COTableDef*> CSubTableDlg::Siblings() const {
  std::vector<COTableDef*> out;
  if (m_pOwnerTable == nullptr || m_pSubTableField == nullptr) return out;
  const int rows = m_pOwnerTable->GetRowCount(TRUE);
  for (int row = 0; row < rows; ++row) {
    // Only sub-tables that exist: copying a setting makes none.
    const COCell* cell = m_pSubTableField->GetSubTableCell(row);
    if (cell == nullptr || cell->GetValue() == nullptr) continue;
    COTableDef* table = m_pSubTableField->GetSubTable(row, FALSE);
    if (table != nullptr && table != m_pSubTable) out.push_back(table);
  }
  return out;
}

COTableDef* CSubTableDlg::Template() {
  if (m_pSubTableField == nullptr) return nullptr;
  if (m_pSubTableField->m_subTableTemplate == nullptr) {
    m_pSubTableField->m_subTableTemplate = std::make_unique<COTableDef>(CString());
  }
  return m_pSubTableField->m_subTableTemplate.get();
}

template <class Copy>
BOOL CSubTableDlg::CopyToTables(Copy copy) {
  if (m_pSubTable == nullptr || m_pOwnerTable == nullptr) return FALSE;
  for (COTableDef* sibling : Siblings()) copy(sibling);
  if (COTableDef* templ = Template()) copy(templ);
  m_bStructureChanged = TRUE;
  return TRUE;
}

template <class Copy>
BOOL CSubTableDlg::CopyToSameNamedFields(Copy copy, bool structure) {
  COField* focused = FocusedField();
  if (m_pSubTable == nullptr || focused == nullptr || m_pOwnerTable == nullptr) return FALSE;
  std::vector<COTableDef*> targets = Siblings();
  targets.push_back(Template());
  for (COTableDef* table : targets) {
    COField* same = table != nullptr ? table->FindField(focused->GetName()) : nullptr;
    if (same != nullptr) copy(same, focused);
  }
  if (structure) m_bStructureChanged = TRUE;
  return TRUE;
}

void CSubTableDlg::OnNumberStyle(UINT id) {
  switch (id) {
    case ID_CURRENCY_STYLE: m_pGrid->ToggleCurrencyStyle(); break;
    case ID_PERCENT_STYLE: m_pGrid->TogglePercentStyle(); break;
    case ID_THOUSANDS_STYLE: m_pGrid->ToggleThousandsStyle(); break;
    case ID_MORE_DECIMALS: m_pGrid->IncreaseDecimals(); break;
    default: m_pGrid->DecreaseDecimals(); break;
  }
  CopyToSameNamedFields([](COField* target, COField* focused) {
    const CCell_Attrib* format = focused->GetNumberFormat();
    target->SetNumberFormat(format != nullptr ? format->Clone() : nullptr);
  });
}

void CSubTableDlg::OnRenminbiCapital() {
  // Each field toggles by its own format: one already showing capitals loses them.
  auto toggle = [](COField* field) {
    field->SetNumberFormat(IsRenminbiCapital(field) ? nullptr
                                                    : std::make_unique<CAttrib_Special>(kRenminbiStyle));
    field->m_editStyle = kEditBox;
  };
  COField* focused = FocusedField();
  if (focused == nullptr) return;
  CopyToSameNamedFields([&toggle](COField* target, COField*) { toggle(target); });
  toggle(focused);
  m_pGrid->RefreshGrid();
}

void CSubTableDlg::OnRenminbiLedger() {
  auto ledger = [](COField* field) {
    field->m_editStyle = kMoneyLedger;
    field->SetNumberFormat(nullptr);
  };
  COField* focused = FocusedField();
  if (focused == nullptr) return;
  ledger(focused);
  m_pGrid->RefreshGrid();
  CopyToSameNamedFields([&ledger](COField* target, COField*) { ledger(target); });
}

void CSubTableDlg::MapCommands() {
  for (UINT id : {static_cast<UINT>(kDesign), ID_DESIGN_TABLE}) {
    MapCommand(id, [this] {
      m_bDesignRequested = TRUE;
      OnOK();
    });
  }
  auto numberField = [this](CCmdUI* ui) {
    const COField* field = FocusedField();
    ui->Enable(field != nullptr && field->GetType() == kFieldDouble);
  };
  for (UINT id :
       {ID_CURRENCY_STYLE, ID_PERCENT_STYLE, ID_THOUSANDS_STYLE, ID_MORE_DECIMALS, ID_FEWER_DECIMALS}) {
    MapCommand(id, [this, id] { OnNumberStyle(id); });
    MapUpdate(id, numberField);
  }
  MapCommand(ID_RMB_CAPITAL, this, &CSubTableDlg::OnRenminbiCapital);
  MapUpdate(ID_RMB_CAPITAL, numberField);
  MapCommand(ID_RMB_LEDGER, this, &CSubTableDlg::OnRenminbiLedger);
  MapUpdate(ID_RMB_LEDGER, numberField);
  MapCommand(ID_LOCK_COLUMN, [this] {
    m_pGrid->OnLockColumn();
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
          target->m_columnWidth = focused->m_columnWidth < 1 ? kDefaultColumnWidth : focused->m_columnWidth;
        },
        false);
  });
  MapCommand(ID_SUMMARY_MODE, [this] {
    if (m_pSubTable == nullptr) return;
    CSummaryModeDlg dlg(this);
    dlg.m_pTable = m_pSubTable;
    if (dlg.DoModal() != IDOK) return;
    m_pGrid->RefreshGrid();
    CopyToTables([this](COTableDef* table) {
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
  MapUpdate(ID_MERGE_MODE,
            [this](CCmdUI* ui) { ui->SetCheck(m_pSubTable && m_pSubTable->m_displayMode == 1); });
  MapUpdate(ID_GROUP_STAT_MODE,
            [this](CCmdUI* ui) { ui->SetCheck(m_pSubTable && m_pSubTable->m_displayMode == 2); });
  MapCommand(ID_MANAGE_VIEWS, [this] {
    if (m_pSubTable == nullptr) return;
    m_pGrid->OnManageViews();
    COTableDef* templ = Template();
    CopyToTables([this, templ](COTableDef* table) {
      table->DeleteAllViews();
      for (const auto& view : m_pSubTable->m_views)
        table->AddView(std::make_unique<CDatabaseView>(view.get()));
      table->m_currentView = m_pSubTable->m_currentView;
      if (table == templ) table->m_displayMode = m_pSubTable->m_displayMode;
    });
  });
}
