/*
 * Collects a name, a row scope, a condition and the hidden-row flag for copying a table. Clicking
 * a radio sets m_scope at once; the other values travel through DoDataExchange. OnOK ends the
 * dialog only after the exchange succeeds and a name is present, so the caller can count on a
 * non-empty name after IDOK.
 */
#include "tabletools/copy_table_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CCopyTableDlg::CCopyTableDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("复制数据表"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* nameRow = MakeQtChild<QHBoxLayout>();
  layout->addLayout(nameRow);
  nameRow->addWidget(MakeLabel(QStringLiteral("表名:")));
  AddControl(nameRow, kName, MakeQtChild<QLineEdit>());
  const std::pair<UINT, const char*> scopes[] = {
      {kAll, "所有行"}, {kSelected, "选定行"}, {kSummary, "汇总行"}, {kEmpty, "空白表"}, {kWhere, "符合条件的行"}};
  // The position in scopes becomes the m_scope value: the fifth entry, kWhere, gives 4. The id
  // list in DDX_Radio must keep the same order.
  int scope = 0;
  for (const auto& [id, text] : scopes) {
    auto* radio = AddControl(layout, id, MakeQtChild<QRadioButton>(QString::fromUtf8(text)));
    // scope is captured by value, so each button keeps its own number while the counter moves on.
    connect(radio, &QRadioButton::clicked, this, [this, scope] { m_scope = scope; });
    ++scope;
  }
  auto* conditionRow = MakeQtChild<QHBoxLayout>();
  layout->addLayout(conditionRow);
  AddControl(conditionRow, kCondition, MakeQtChild<QLineEdit>());
  auto* build = AddControl(conditionRow, kBuild, MakeQtChild<QPushButton>(QStringLiteral("…")));
  connect(build, &QPushButton::clicked, this, [this] { OnBuildCondition(); });
  AddControl(layout, kIncludeHidden, MakeQtChild<QCheckBox>(QStringLiteral("包括隐藏行")));
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CCopyTableDlg::OnInitDialog() {
  // Any scope the caller set before opening is replaced by "all rows"; the base call comes after,
  // so the radios show it.
  m_scope = 0;
  return CDialog::OnInitDialog();
}

void CCopyTableDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kName, m_name);
  // DDX_Radio works on a copy, which leaves the click handlers as the only way the radios change
  // m_scope.
  int scope = m_scope;
  DDX_Radio(dx, {kAll, kSelected, kSummary, kEmpty, kWhere}, scope);
  DDX_Check(dx, kIncludeHidden, m_includeHidden);
  DDX_Text(dx, kCondition, m_condition);
}

void CCopyTableDlg::OnBuildCondition() {
  // Brings the typed condition into m_condition first, so the builder starts from it.
  UpdateData(TRUE);
  if (RunFormulaBuilder(this, m_pTable, m_pDatabase, LoadResString(IDS_FILTER_PROMPT), m_condition)) {
    UpdateData(FALSE);
  }
}

void CCopyTableDlg::OnOK() {
  // A failed exchange keeps the dialog open before the name is looked at.
  if (!UpdateData(TRUE)) return;
  if (m_name.IsEmpty()) {
    ShowMessage(IDS_ENTER_TABLE_NAME);
    return;
  }
  EndDialog(IDOK);
}
