/*
 * Builds the print-range dialog and keeps its five options, record edits and condition in step. A
 * click on an option, focus entering an edit and a confirmed formula all go through OnRangeOption,
 * which stores the mode and updates the checks. The numbers and the condition travel between edits
 * and members through DoDataExchange, while the mode is not part of that exchange. OK reads and
 * checks the edits, puts the two record numbers in order and closes the dialog.
 */
#include "grid/print_range_dlg.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

#include "formula/builder/formula_builder_dlg.h"
#include "grid/grid_dialog_text.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"

namespace {

// The option buttons in mode order (0 to 4).
constexpr UINT kOptions[] = {CPrintRangeDlg::kAll, CPrintRangeDlg::kCurrent, CPrintRangeDlg::kFromTo,
                             CPrintRangeDlg::kShown, CPrintRangeDlg::kCondition};

}  // namespace

CPrintRangeDlg::CPrintRangeDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(GridDialogText(IDD, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* grid = MakeQtChild<QGridLayout>();
  layout->addLayout(grid);
  auto addOption = [&](short mode, int row) {
    const UINT id = kOptions[mode];
    // Option buttons are checked and cleared by the dialog alone, as a group of their own.
    auto* radio = MakeQtChild<QRadioButton>(GridDialogText(IDD, id));
    radio->setAutoExclusive(false);
    SetControlId(radio, id);
    grid->addWidget(radio, row, 0);
    connect(radio, &QRadioButton::clicked, this, [this, mode] { OnRangeOption(mode); });
  };
  auto addEdit = [&](UINT id) {
    auto* edit = MakeQtChild<QLineEdit>();
    SetControlId(edit, id);
    // Lets eventFilter see the focus entering this edit and pick the option it belongs to.
    edit->installEventFilter(this);
    return edit;
  };
  addOption(0, 0);
  addOption(1, 1);
  addOption(2, 2);
  auto* range = MakeQtChild<QHBoxLayout>();
  range->addWidget(addEdit(kFromEdit));
  range->addWidget(MakeQtChild<QLabel>(GridDialogText(IDD, "to")));
  range->addWidget(addEdit(kToEdit));
  grid->addLayout(range, 2, 1);
  addOption(3, 3);
  addOption(4, 4);
  auto* condition = MakeQtChild<QHBoxLayout>();
  condition->addWidget(addEdit(kConditionEdit), 1);
  auto* build = MakeQtChild<QPushButton>(GridDialogText(IDD, kBuildCondition));
  SetControlId(build, kBuildCondition);
  // Otherwise Qt could make this the default button, and Enter would open the formula builder.
  build->setAutoDefault(false);
  condition->addWidget(build);
  grid->addLayout(condition, 4, 1);
  connect(build, &QPushButton::clicked, this, &CPrintRangeDlg::OnBuildCondition);
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CPrintRangeDlg::OnInitDialog() {
  // Set ahead of the base call, so an exchange done there already shows the last record as the
  // upper end.
  m_toRecord = m_maxRecord;
  CDialog::OnInitDialog();
  CheckOption(0);
  return TRUE;
}

void CPrintRangeDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kFromEdit, m_fromRecord);
  DDV_MinMaxUInt(dx, m_fromRecord, 0, m_maxRecord);
  DDX_Text(dx, kToEdit, m_toRecord);
  DDV_MinMaxUInt(dx, m_toRecord, 0, m_maxRecord);
  DDX_Text(dx, kConditionEdit, m_condition);
}

void CPrintRangeDlg::CheckOption(short mode) {
  // Auto-exclusion is off, so each button is set here; setChecked does not emit clicked, so
  // OnRangeOption is not re-entered.
  for (short i = 0; i < 5; ++i) GetDlgItem<QRadioButton>(kOptions[i])->setChecked(i == mode);
}

void CPrintRangeDlg::OnRangeOption(short mode) {
  m_rangeMode = mode;
  CheckOption(mode);
}

bool CPrintRangeDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    const UINT id = GetControlId(qobject_cast<QWidget*>(watched));
    if (id == kFromEdit || id == kToEdit) OnRangeOption(2);
    if (id == kConditionEdit) OnRangeOption(4);
  }
  // Selecting the option does not consume the event; it still goes to the base class.
  return CDialog::eventFilter(watched, event);
}

void CPrintRangeDlg::OnBuildCondition() {
  CFormulaBuilderDlg builder(this);
  builder.m_pTableDef = m_pTableDef;
  builder.m_pDatabase = m_pTableDef ? m_pTableDef->GetDatabase() : nullptr;
  builder.m_strPrompt = LoadResString(IDS_CONDITION_PROMPT);
  // What was typed into the condition edit is the formula to start from.
  CDataExchange read(this, TRUE);
  // Only this edit is exchanged, so a record number out of range elsewhere cannot stop the
  // builder. The typed text stays in m_condition even if the builder is cancelled.
  DDX_Text(&read, kConditionEdit, m_condition);
  builder.m_strFormula = m_condition;
  if (builder.DoModal() != IDOK) return;
  m_condition = builder.m_strFormula;
  CDataExchange write(this, FALSE);
  DDX_Text(&write, kConditionEdit, m_condition);
  OnRangeOption(4);
}

void CPrintRangeDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Runs after the edits are read: 12 to 5 becomes 5 to 12.
  if (m_toRecord < m_fromRecord) std::swap(m_fromRecord, m_toRecord);
  EndDialog(IDOK);
}
