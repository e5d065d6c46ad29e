/*
 * Edits one statistics item. The name and the condition travel through the data exchange, the kind
 * lives in m_strKind and follows the button clicks, and the sum field is read from its list only
 * in OnOK. OnInitDialog reads m_pTable, m_strKind, m_strSumField and m_bRowMode, so they must be
 * set before the dialog opens.
 */
#include "tabletools/stat_item_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/field.h"
#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CStatItemDlg::CStatItemDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("统计项目设置"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  auto* name = MakeQtChild<QLineEdit>();
  SetControlId(name, kName);
  form->addRow(QStringLiteral("名称:"), name);
  auto* conditionRow = MakeQtChild<QHBoxLayout>();
  auto* condition = AddControl(conditionRow, kCondition, MakeQtChild<QLineEdit>());
  condition->setMinimumWidth(260);
  auto* builder = AddControl(conditionRow, kBuilder, MakeQtChild<QPushButton>(QStringLiteral("…")));
  connect(builder, &QPushButton::clicked, this, [this] { OnBuilder(); });
  form->addRow(QStringLiteral("条件:"), conditionRow);
  auto* kindRow = MakeQtChild<QHBoxLayout>();
  auto* count = AddControl(kindRow, kCount, MakeQtChild<QRadioButton>(QStringLiteral("计数")));
  auto* sum = AddControl(kindRow, kSum, MakeQtChild<QRadioButton>(QStringLiteral("汇总")));
  auto* field = AddControl(kindRow, kSumField, MakeQtChild<QComboBox>());
  connect(count, &QRadioButton::clicked, this, [this, field] {
    // Each click keeps m_strKind and the enabled state of the field list in step; OnOK goes by
    // m_strKind and does not ask the buttons.
    m_strKind = "COUNT";
    field->setEnabled(false);
  });
  connect(sum, &QRadioButton::clicked, this, [this, field] {
    m_strKind = "SUM";
    field->setEnabled(true);
  });
  form->addRow(QStringLiteral("类型:"), kindRow);
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CStatItemDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Any kind other than SUM, an empty one included, is shown as a count, and OnOK treats it the
  // same way.
  const bool sum = m_strKind == "SUM";
  GetDlgItem<QRadioButton>(sum ? kSum : kCount)->setChecked(true);
  auto* field = GetDlgItem<QComboBox>(kSumField);
  field->setEnabled(sum);
  // With both buttons locked in row mode, m_strKind leaves the dialog with the value it came in
  // with.
  GetDlgItem<QRadioButton>(kCount)->setEnabled(!m_bRowMode);
  GetDlgItem<QRadioButton>(kSum)->setEnabled(!m_bRowMode);
  field->clear();
  if (m_pTable != nullptr) {
    for (const auto& f : m_pTable->m_fields) {
      if (f->GetType() == kFieldDouble && m_pTable->CanUserReadField(f->GetName()))
        field->addItem(ToQString(f->GetName()));
    }
  }
  // findText gives -1 when the stored field is not among the entries, for example because it is no
  // longer a double or the user may not read it. The list then shows no choice, and OnOK holds a
  // sum back until one is made.
  field->setCurrentIndex(field->findText(ToQString(m_strSumField)));
  return TRUE;
}

void CStatItemDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kName, m_strName);
  DDX_Text(dx, kCondition, m_strCondition);
}

void CStatItemDlg::OnBuilder() {
  // Reads both edits first: the builder starts from the typed condition, and the write-back after
  // it, which covers the name too, does not undo a freshly typed name.
  UpdateData(TRUE);
  if (RunFormulaBuilder(this, m_pTable, nullptr, LoadResString(IDS_CONDITION_FORMULA_PROMPT), m_strCondition))
    UpdateData(FALSE);
}

void CStatItemDlg::OnOK() {
  UpdateData(TRUE);
  if (m_strKind == "SUM") {
    auto* field = GetDlgItem<QComboBox>(kSumField);
    if (field->currentIndex() < 0) return;
    m_strSumField = FromQString(field->currentText());
  } else {
    // A count carries no field, so one left from an earlier sum is cleared.
    m_strSumField.Empty();
  }
  if (m_strName.IsEmpty()) {
    ShowMessage(IDS_ENTER_NAME);
    return;
  }
  if (!m_bRowMode && m_strCondition.IsEmpty()) {
    ShowMessage(IDS_FILTER_PROMPT);
    return;
  }
  EndDialog(IDOK);
}
