/*
 * Lets the user pick grouping levels for a table, and counts a table's rows per value of one
 * column. Both dialogs fill their lists in OnInitDialog from m_pTable, so the caller sets it
 * before the dialog opens, and both leave out columns the current user may not read. The grouping
 * dialog hands its choice back as codes in m_nLevel. The statistics dialog reads its controls in
 * OnStart, has BuildOneDimStatTable make the result, shows it in the grid and keeps it in
 * m_pResult, from where OnSaveResult takes it.
 */
#include "tabletools/one_dim_stat_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "grid/long_operation.h"
#include "grid/table_def_ctrl.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/ops/item_stat_tables.h"
#include "tabletools/stat_result.h"
#include "tabletools/tabletools_strings.h"

namespace {

constexpr UINT kYearText = 33872, kMonthText = 33874, kDayText = 33876;

// The number types whose columns are offered for summing; a column of another type can still be
// the counted item.
bool IsSummedType(FieldType type) {
  return type == kFieldInteger || type == kFieldLong || type == kFieldDouble || type == kFieldFloat;
}

}  // namespace

// ---- CGroupDisplayDlg ------------------------------------------------------------------------

CGroupDisplayDlg::CGroupDisplayDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("分组显示"));
  auto* top = MakeQtChild<QVBoxLayout>(this);
  const char* captions[3] = {"第一分组", "第二分组", "第三分组"};
  for (int i = 0; i < 3; ++i) {
    auto* box = MakeQtChild<QGroupBox>(QString::fromUtf8(captions[i]));
    auto* row = MakeQtChild<QHBoxLayout>(box);
    auto* list = AddControl(row, kLevel[i], MakeQtChild<QComboBox>());
    list->setMinimumWidth(160);
    // The signal activated comes only from a choice by the user, not from setCurrentIndex, so
    // filling and clearing the list in code leaves m_nLevel alone.
    connect(list, &QComboBox::activated, this,
            [this, i, list] { m_nLevel[i] = list->currentData().toInt(); });
    auto* clear = AddControl(row, kClear[i], MakeQtChild<QPushButton>(QStringLiteral("清除")));
    // Keeps Enter from pressing the button and wiping a chosen level.
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, [this, i] { OnClear(i); });
    top->addWidget(box);
    // The third level is kept out of sight.
    if (i == 2) box->setVisible(false);
  }
  top->addWidget(CreateOkCancelButtons());
}

BOOL CGroupDisplayDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_pTable == nullptr) return TRUE;
  for (int level = 0; level < 3; ++level) {
    auto* list = GetDlgItem<QComboBox>(kLevel[level]);
    list->clear();
    for (int i = 0; i < m_pTable->GetFieldCount(); ++i) {
      const COField* field = m_pTable->GetField(i);
      // Built from the position among all fields, not among the listed ones, so a skipped column
      // leaves a gap and shifts no code. For field index 2 the base is 30: a date column there
      // gives 34 for the year, 32 for the month and 30 for the day.
      const int code = 10 * (i + 1);
      const QString name = ToQString(field->GetName());
      if (!m_pTable->CanUserReadField(field->GetName())) continue;
      // A double or text column is grouped by its value under the bare code. A date column is
      // offered as three parts, and only with date style 0 or 4; columns of other types are not
      // listed.
      if (field->GetType() == kFieldDouble || field->GetType() == kFieldText) {
        list->addItem(name, code);
      } else if (field->GetType() == kFieldDateTime && (field->m_dateStyle == 0 || field->m_dateStyle == 4)) {
        list->addItem(name + "-" + ToQString(LoadResString(kYearText)), code + 4);
        list->addItem(name + "-" + ToQString(LoadResString(kMonthText)), code + 2);
        list->addItem(name + "-" + ToQString(LoadResString(kDayText)), code);
      }
    }
    // Shows the level the caller passed in by looking up its code; 0 selects nothing.
    list->setCurrentIndex(m_nLevel[level] != 0 ? list->findData(m_nLevel[level]) : -1);
  }
  return TRUE;
}

// Resets the code and the list together, since setCurrentIndex does not run the handler that
// stores a choice.
void CGroupDisplayDlg::OnClear(int index) {
  m_nLevel[index] = 0;
  GetDlgItem<QComboBox>(kLevel[index])->setCurrentIndex(-1);
}

// ---- COneDimStatDlg ------------------------------------------------------------------------

COneDimStatDlg::COneDimStatDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("一维统计"));
  auto* top = MakeQtChild<QHBoxLayout>(this);
  auto* settings = MakeQtChild<QVBoxLayout>();
  top->addLayout(settings);
  settings->addWidget(MakeLabel(QStringLiteral("统计项目:")));
  AddControl(settings, kItem, MakeQtChild<QComboBox>());
  settings->addWidget(MakeLabel(QStringLiteral("统计范围:")));
  auto* rangeRow = MakeQtChild<QHBoxLayout>();
  settings->addLayout(rangeRow);
  AddControl(rangeRow, kRange, MakeQtChild<QLineEdit>());
  auto* builder = AddControl(rangeRow, kRangeBuilder, MakeQtChild<QPushButton>(QStringLiteral("…")));
  builder->setFixedWidth(28);
  builder->setAutoDefault(false);
  connect(builder, &QPushButton::clicked, this, [this] { OnRangeBuilder(); });
  settings->addWidget(MakeLabel(QStringLiteral("汇总字段")));
  AddControl(settings, kSumFields, MakeQtChild<QListWidget>());
  AddControl(settings, kAddSummaryRow, MakeQtChild<QCheckBox>(QStringLiteral("附加汇总栏")));

  auto* results = MakeQtChild<QGroupBox>(QStringLiteral("统计结果"));
  auto* resultLayout = MakeQtChild<QVBoxLayout>(results);
  // The grid is a Qt child of the dialog, while the table it shows belongs to m_pResult; the
  // destructor and OnStart have to keep the two in step.
  m_pGrid = MakeQtChild<COTableDefCtrl>(0, 0, 0, 0);
  SetControlId(m_pGrid, kGrid);
  m_pGrid->setMinimumSize(380, 240);
  resultLayout->addWidget(m_pGrid, 1);
  auto* countRow = MakeQtChild<QHBoxLayout>();
  resultLayout->addLayout(countRow);
  countRow->addWidget(MakeLabel(QStringLiteral("项目数量:")));
  AddControl(countRow, kItemCount, MakeQtChild<QLineEdit>())->setReadOnly(true);
  auto* save = AddControl(countRow, kSaveResult, MakeQtChild<QPushButton>(QStringLiteral("保存结果")));
  connect(save, &QPushButton::clicked, this, [this] { OnSaveResult(); });
  top->addWidget(results, 1);

  auto* buttons = MakeQtChild<QHBoxLayout>();
  settings->addStretch(1);
  settings->addLayout(buttons);
  auto* start = AddControl(buttons, kStart, MakeQtChild<QPushButton>(QStringLiteral("统计")));
  connect(start, &QPushButton::clicked, this, [this] { OnStart(); });
  auto* close = AddControl(buttons, IDOK, MakeQtChild<QPushButton>(QStringLiteral("关闭")));
  connect(close, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
  // With no automatic default, Enter typed in the range edit presses none of these buttons.
  for (QPushButton* button : {save, start, close}) button->setAutoDefault(false);
}

COneDimStatDlg::~COneDimStatDlg() {
  // m_pResult is destroyed right after this body, but the grid lives until the base class deletes
  // its children. Unbinding first keeps the grid from holding a table that is gone.
  if (m_pGrid != nullptr) m_pGrid->SetTableDef(nullptr);
}

BOOL COneDimStatDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // No result yet: the grid shows no table (an unbound grid would show a stray heading).
  m_pGrid->SetTableDef(nullptr);
  auto* items = GetDlgItem<QComboBox>(kItem);
  auto* sums = GetDlgItem<QListWidget>(kSumFields);
  items->clear();
  CStringArray summed;
  if (m_pTable != nullptr) {
    for (int i = 0; i < m_pTable->GetFieldCount(); ++i) {
      const COField* field = m_pTable->GetField(i);
      // A sub-table column cannot be the counted item, and a column hidden from the user is
      // offered neither for counting nor for summing.
      if (field->GetType() == kFieldSubTable || !m_pTable->CanUserReadField(field->GetName())) continue;
      items->addItem(ToQString(field->GetName()));
      if (IsSummedType(field->GetType())) summed.push_back(field->GetName());
    }
    items->setCurrentIndex(items->count() > 0 ? 0 : -1);
    // The result is saved as a table of the same database, so without one there is nowhere to put
    // it.
    if (m_pTable->GetDatabase() == nullptr) GetDlgItem(kSaveResult)->setEnabled(false);
  }
  FillCheckList(sums, summed, std::vector<UINT>(summed.size(), 0));
  return TRUE;
}

void COneDimStatDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kRange, m_strRange);
  DDX_Text(dx, kItemCount, m_nItemCount);
  DDX_Check(dx, kAddSummaryRow, m_bAddSummaryRow);
}

void COneDimStatDlg::OnRangeBuilder() {
  if (m_pTable == nullptr) return;
  // Takes over what is typed in the edit, so the formula builder starts from the current text. The
  // edit is written again only when the builder returns true.
  UpdateData(TRUE);
  if (RunFormulaBuilder(this, m_pTable, m_pTable->GetDatabase(), LoadResString(IDS_CONDITION_FORMULA_PROMPT),
                        m_strRange))
    UpdateData(FALSE);
}

void COneDimStatDlg::OnStart() {
  // Brings the range and the summary row box into the members that are passed on below.
  UpdateData(TRUE);
  auto* items = GetDlgItem<QComboBox>(kItem);
  // Also covers a missing table: OnInitDialog then leaves the list empty and nothing is selected,
  // so m_pTable is not used further down.
  if (items->currentIndex() < 0) return;
  const CStringArray sums = CheckedItems(GetDlgItem<QListWidget>(kSumFields));
  std::unique_ptr<COTableDef> result;
  {
    // Many rows or items take seconds: shown, and a stop keeps the result shown before.
    CWaitCursor wait;
    CLongOperation operation(this, LoadResString(IDS_STATISTICS_RUNNING));
    result = BuildOneDimStatTable(m_pTable, FromQString(items->currentText()), &sums, m_bAddSummaryRow,
                                  m_strRange, operation.Progress());
    // Leaves before the grid, m_pResult and the item count are touched, so all three still
    // describe the previous run; the local result is dropped.
    if (operation.WasCancelled()) return;
  }
  ShowStatResult(m_pGrid, result.get());
  if (result) m_nItemCount = static_cast<UINT>(result->GetRowCount(TRUE));
  // The grid shows the new table before the old one goes.
  m_pResult = std::move(result);
  UpdateData(FALSE);
}

void COneDimStatDlg::OnSaveResult() {
  // Repeats the condition that disables the button, because this method is public and can be
  // called without it.
  if (m_pTable == nullptr || m_pTable->GetDatabase() == nullptr) return;
  SaveStatResult(this, m_pTable, m_pResult.get());
}
