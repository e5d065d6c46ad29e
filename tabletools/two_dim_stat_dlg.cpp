/*
 * Builds the cross-table dialog and turns the user's choices into a result table for the grid and
 * the save command. OnInitDialog fills the check lists and the sum combo from m_pTable, so the
 * table has to be set before the dialog initialises. OnStart reads the controls, has the result
 * computed, shows it and keeps it in m_pResult, which OnSaveResult passes on. The grid works with
 * a table that the dialog owns, so the order of showing, replacing and destroying a result
 * matters.
 */
#include "tabletools/two_dim_stat_dlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "grid/table_def_ctrl.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/ops/item_stat_tables.h"
#include "tabletools/stat_result.h"
#include "tabletools/tabletools_strings.h"

CTwoDimStatDlg::CTwoDimStatDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("二维统计"));
  auto* top = MakeQtChild<QVBoxLayout>(this);
  auto* lists = MakeQtChild<QHBoxLayout>();
  top->addLayout(lists);
  const std::pair<UINT, const char*> fieldLists[] = {{kRowFields, "纵向统计项目:"},
                                                     {kColumnFields, "横向统计项目:"}};
  for (const auto& [id, caption] : fieldLists) {
    auto* column = MakeQtChild<QVBoxLayout>();
    column->addWidget(MakeLabel(QString::fromUtf8(caption)));
    AddControl(column, id, MakeQtChild<QListWidget>());
    lists->addLayout(column);
  }
  auto* kinds = MakeQtChild<QGroupBox>(QStringLiteral("结果分类"));
  auto* kindLayout = MakeQtChild<QVBoxLayout>(kinds);
  auto* count = AddControl(kindLayout, kCount, MakeQtChild<QRadioButton>(QStringLiteral("计数")));
  auto* sum = AddControl(kindLayout, kSum, MakeQtChild<QRadioButton>(QStringLiteral("汇总")));
  AddControl(kindLayout, kSumField, MakeQtChild<QComboBox>());
  // clicked reports user clicks, not setChecked, so OnInitDialog has to call SetKind itself to
  // bring the combo into line.
  connect(count, &QRadioButton::clicked, this, [this] { SetKind("COUNT"); });
  connect(sum, &QRadioButton::clicked, this, [this] { SetKind("SUM"); });
  lists->addWidget(kinds);

  auto* rangeRow = MakeQtChild<QHBoxLayout>();
  top->addLayout(rangeRow);
  rangeRow->addWidget(MakeLabel(QStringLiteral("统计范围:")));
  AddControl(rangeRow, kRange, MakeQtChild<QLineEdit>());
  auto* builder = AddControl(rangeRow, kRangeBuilder, MakeQtChild<QPushButton>(QStringLiteral("…")));
  connect(builder, &QPushButton::clicked, this, [this] { OnRangeBuilder(); });

  m_pGrid = MakeQtChild<COTableDefCtrl>(0, 0, 0, 0);
  SetControlId(m_pGrid, kGrid);
  m_pGrid->SetTableDef(nullptr);  // no result yet: no stray heading
  m_pGrid->setMinimumSize(520, 200);
  top->addWidget(m_pGrid, 1);

  auto* actions = MakeQtChild<QHBoxLayout>();
  top->addLayout(actions);
  auto* start = AddControl(actions, kStart, MakeQtChild<QPushButton>(QStringLiteral("开始统计")));
  connect(start, &QPushButton::clicked, this, [this] { OnStart(); });
  auto* save = AddControl(actions, kSaveResult, MakeQtChild<QPushButton>(QStringLiteral("保存结果")));
  connect(save, &QPushButton::clicked, this, [this] { OnSaveResult(); });
  auto* close = AddControl(actions, IDOK, MakeQtChild<QPushButton>(QStringLiteral("关闭")));
  connect(close, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
}

CTwoDimStatDlg::~CTwoDimStatDlg() {
  // m_pResult is destroyed after this body, and the grid, a child widget, later still; detaching
  // it here keeps it from holding a pointer to a freed table.
  if (m_pGrid != nullptr) m_pGrid->SetTableDef(nullptr);
}

BOOL CTwoDimStatDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* sumField = GetDlgItem<QComboBox>(kSumField);
  sumField->clear();
  if (m_pTable != nullptr) {
    CStringArray names;
    // A readable double field lands in both check lists and in the sum combo, a readable field of
    // another type in the check lists only, and a sub-table field in none.
    for (const auto& field : m_pTable->m_fields) {
      if (field->GetType() == kFieldSubTable || !m_pTable->CanUserReadField(field->GetName())) continue;
      names.push_back(field->GetName());
      if (field->GetType() == kFieldDouble) sumField->addItem(ToQString(field->GetName()));
    }
    const std::vector<UINT> unchecked(names.size(), 0);
    FillCheckList(GetDlgItem<QListWidget>(kRowFields), names, unchecked);
    FillCheckList(GetDlgItem<QListWidget>(kColumnFields), names, unchecked);
  }
  // With no double field the index is -1 and OnStart passes an empty field name.
  sumField->setCurrentIndex(sumField->count() > 0 ? 0 : -1);
  GetDlgItem<QRadioButton>(m_strKind == "SUM" ? kSum : kCount)->setChecked(true);
  SetKind(m_strKind);
  return TRUE;
}

// Only the range goes through data exchange; OnStart reads the check lists and the combo directly.
void CTwoDimStatDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kRange, m_strRange); }

void CTwoDimStatDlg::SetKind(const CString& kind) {
  m_strKind = kind;
  GetDlgItem<QComboBox>(kSumField)->setEnabled(kind == "SUM");
}

void CTwoDimStatDlg::OnRangeBuilder() {
  if (m_pTable == nullptr) return;
  if (RunFormulaBuilder(this, m_pTable, nullptr, LoadResString(IDS_CONDITION_FORMULA_PROMPT), m_strRange))
    UpdateData(FALSE);
}

void CTwoDimStatDlg::OnStart() {
  // Has to come first: it brings the typed range into m_strRange, which is passed on below.
  UpdateData(TRUE);
  const CStringArray rows = CheckedItems(GetDlgItem<QListWidget>(kRowFields));
  const CStringArray columns = CheckedItems(GetDlgItem<QListWidget>(kColumnFields));
  auto* sumField = GetDlgItem<QComboBox>(kSumField);
  // The combo's field is passed for COUNT too; m_strKind tells the builder which statistic is
  // wanted.
  const CString summed = sumField->currentIndex() >= 0 ? FromQString(sumField->currentText()) : CString();
  std::unique_ptr<COTableDef> result =
      BuildTwoDimStatTable(m_pTable, &rows, &columns, m_strKind, summed, TRUE, m_strRange);
  // The grid moves to the new table before the assignment below destroys the previous one.
  ShowStatResult(m_pGrid, result.get());
  m_pResult = std::move(result);
  UpdateData(FALSE);
}

// The dialog keeps ownership of the result; the pointer is null until OnStart has built one.
void CTwoDimStatDlg::OnSaveResult() { SaveStatResult(this, m_pTable, m_pResult.get()); }
