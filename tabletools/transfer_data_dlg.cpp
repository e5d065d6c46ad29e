/*
 * Collects the settings for a row transfer and checks that the target table shares a field with
 * the source; no data is moved here. The caller sets m_pDatabase and m_pSource before the dialog
 * opens, because OnInitDialog fills both lists from them. The target name and the row scope are
 * stored by handlers at the moment of the user's choice, while the condition and the ticked fields
 * are read from the controls in DoDataExchange.
 */
#include "tabletools/transfer_data_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/database.h"
#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/ops/table_algebra.h"
#include "tabletools/tabletools_strings.h"

namespace {
// Indexed by radio position. The values skip 3, so the fourth radio, at position 3, gives scope 4.
constexpr int kScopeOfRadio[] = {0, 1, 2, 4};
}  // namespace

CTransferDataDlg::CTransferDataDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("转移数据"));
  auto* layout = MakeQtChild<QHBoxLayout>(this);
  auto* group = MakeQtChild<QGroupBox>(QStringLiteral("设置"));
  layout->addWidget(group);
  auto* settings = MakeQtChild<QVBoxLayout>(group);
  settings->addWidget(MakeLabel(QStringLiteral("请选择目标数据表:")));
  auto* target = AddControl(settings, kTarget, MakeQtChild<QComboBox>());
  connect(target, &QComboBox::activated, this, [this](int i) { OnTargetChosen(i); });
  const std::pair<UINT, const char*> radios[] = {
      {kAll, "所有行"}, {kSelected, "选定行"}, {kSummary, "汇总行"}, {kWhere, "符合条件的行"}};
  int position = 0;
  for (const auto& [id, text] : radios) {
    auto* radio = AddControl(settings, id, MakeQtChild<QRadioButton>(QString::fromUtf8(text)));
    int scope = kScopeOfRadio[position++];
    connect(radio, &QRadioButton::clicked, this, [this, scope] { m_scope = scope; });
  }
  auto* row = MakeQtChild<QHBoxLayout>();
  settings->addLayout(row);
  AddControl(row, kCondition, MakeQtChild<QLineEdit>());
  connect(AddControl(row, kBuild, MakeQtChild<QPushButton>(QStringLiteral("…"))), &QPushButton::clicked, this,
          [this] { OnBuild(); });
  // The box is hidden, so the user cannot change it and m_includeHidden keeps the value the caller
  // gave it.
  AddControl(settings, kIncludeHidden, MakeQtChild<QCheckBox>(QStringLiteral("包括隐藏行")))->hide();
  auto* right = MakeQtChild<QVBoxLayout>();
  layout->addLayout(right);
  right->addWidget(MakeLabel(QStringLiteral("转移数据字段:")));
  AddControl(right, kFields, MakeQtChild<QListWidget>());
  right->addWidget(MakeLabel(QStringLiteral("注：如需要生成新的目标数据表，请使用复制数据表功能。")));
  right->addWidget(CreateOkCancelButtons());
}

BOOL CTransferDataDlg::OnInitDialog() {
  auto* target = GetDlgItem<QComboBox>(kTarget);
  target->clear();
  CStringArray names;
  if (m_pDatabase != nullptr && m_pSource != nullptr) {
    for (const CString& name : m_pDatabase->TableNamesToRead()) {
      if (name != m_pSource->GetName()) target->addItem(ToQString(name));
    }
    for (const auto& field : m_pSource->m_fields) {
      if (m_pSource->CanUserReadField(field->GetName())) names.push_back(field->GetName());
    }
  }
  // QComboBox selects the first item added to an empty box; clearing that makes the user pick a
  // target.
  target->setCurrentIndex(-1);
  FillCheckList(GetDlgItem<QListWidget>(kFields), names, std::vector<UINT>(names.size(), 1));
  m_scope = 0;
  return CDialog::OnInitDialog();
}

void CTransferDataDlg::DoDataExchange(CDataExchange* dx) {
  // Reverses kScopeOfRadio: scope 4 shows radio 3, the others show their own number. On saving,
  // the result stays in this local, as the click handlers have already set m_scope.
  int radio = m_scope == 4 ? 3 : m_scope;
  DDX_Radio(dx, {kAll, kSelected, kSummary, kWhere}, radio);
  DDX_Check(dx, kIncludeHidden, m_includeHidden);
  DDX_Text(dx, kCondition, m_condition);
  if (dx->m_bSaveAndValidate) m_fields = CheckedItems(GetDlgItem<QListWidget>(kFields));
}

void CTransferDataDlg::OnTargetChosen(int index) {
  auto* target = GetDlgItem<QComboBox>(kTarget);
  CString name = index >= 0 ? FromQString(target->itemText(index)) : CString();
  COTableDef* table = m_pDatabase != nullptr ? m_pDatabase->FindTableToRead(name, true) : nullptr;
  CStringArray same;
  // The name is stored only if at least one common field is found. Resetting the box below does
  // not call this handler again, since activated is emitted for user choices only.
  if (table != nullptr) GetCommonFields(m_pSource, table, &same, nullptr);
  if (!same.empty()) {
    m_targetName = name;
    return;
  }
  ShowMessage(IDS_NO_COMMON_FIELDS);
  target->setCurrentIndex(-1);
}

void CTransferDataDlg::OnBuild() {
  // Saving first gives the builder the condition as typed and keeps the load at the end from
  // undoing other edits. A non-empty condition also moves the scope to 4, which that load shows as
  // the fourth radio.
  UpdateData(TRUE);
  if (!RunFormulaBuilder(this, m_pSource, m_pDatabase, LoadResString(IDS_FILTER_PROMPT), m_condition)) return;
  if (!m_condition.IsEmpty()) m_scope = 4;
  UpdateData(FALSE);
}

void CTransferDataDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_targetName.IsEmpty()) {
    ShowMessage(IDS_CHOOSE_TARGET_TABLE);
    return;
  }
  EndDialog(IDOK);
}
