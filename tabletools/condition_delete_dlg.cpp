/*
 * Lets the user pick the rows a delete applies to and, for the conditional choice, type or build a
 * formula. The radio handlers write m_scope as soon as they are clicked, while the condition text
 * moves only through UpdateData. The dialog just collects the choice; the caller reads the members
 * afterwards.
 */
#include "tabletools/condition_delete_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CConditionDeleteDlg::CConditionDeleteDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("条件删除行"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  const std::pair<UINT, int> radios[] = {{kAll, 0}, {kSelected, 1}, {kWhere, 4}};
  const char* texts[] = {"所有行", "选定行", "符合条件的行"};
  for (int i = 0; i < 3; ++i) {
    auto [id, scope] = radios[i];
    auto* radio = AddControl(layout, id, MakeQtChild<QRadioButton>(QString::fromUtf8(texts[i])));
    connect(radio, &QRadioButton::clicked, this, [this, scope = scope] { m_scope = scope; });
  }
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  AddControl(row, kCondition, MakeQtChild<QLineEdit>());
  connect(AddControl(row, kBuild, MakeQtChild<QPushButton>(QStringLiteral("…"))), &QPushButton::clicked, this,
          [this] { OnBuild(); });
  // The box is hidden but still takes part in the exchange, so m_includeHidden keeps what the
  // caller set.
  AddControl(layout, kIncludeHidden, MakeQtChild<QCheckBox>(QStringLiteral("包括隐藏行")))->hide();
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CConditionDeleteDlg::OnInitDialog() {
  m_scope = 1;
  return CDialog::OnInitDialog();
}

void CConditionDeleteDlg::DoDataExchange(CDataExchange* dx) {
  // DDX_Radio counts buttons and m_scope holds codes: code 4 is the third button, index 2. The
  // local copy keeps an index from being written back into m_scope.
  int radio = m_scope == 4 ? 2 : m_scope;
  DDX_Radio(dx, {kAll, kSelected, kWhere}, radio);
  DDX_Check(dx, kIncludeHidden, m_includeHidden);
  DDX_Text(dx, kCondition, m_condition);
}

void CConditionDeleteDlg::OnBuild() {
  UpdateData(TRUE);
  if (!RunFormulaBuilder(this, m_pTable, m_pDatabase, LoadResString(IDS_FILTER_PROMPT), m_condition)) return;
  // A formula that was built also selects the conditional scope; the UpdateData below then marks
  // its radio.
  if (!m_condition.IsEmpty()) m_scope = 4;
  UpdateData(FALSE);
}
