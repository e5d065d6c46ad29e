/*
 * Collects a formula, a row scope and an optional condition for refilling one column. The controls
 * are exchanged with the members, except that the scope follows the radio buttons' clicks. OK and
 * Apply share ReadAndCheck; OK then only closes with the members set, while Apply also gathers the
 * selected records, fills the column and refreshes the grid.
 */
#include "tabletools/refresh_col_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "formula/db_expression.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/ops/row_scopes.h"
#include "tabletools/tabletools_strings.h"

CRefreshColDlg::CRefreshColDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("刷新列"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  AddControl(layout, kPrompt, MakeLabel(QStringLiteral("将当前列刷新为:")));
  auto* formulaRow = MakeQtChild<QHBoxLayout>();
  layout->addLayout(formulaRow);
  auto* formula = AddControl(formulaRow, kFormula, MakeQtChild<QComboBox>());
  formula->setEditable(true);
  formula->setMinimumWidth(280);
  auto* build = AddControl(formulaRow, kFormulaButton, MakeQtChild<QPushButton>(QStringLiteral("…")));
  connect(build, &QPushButton::clicked, this, [this] { OnBuild(false); });
  auto* group = MakeQtChild<QGroupBox>(QStringLiteral("范围"));
  layout->addWidget(group);
  auto* scopes = MakeQtChild<QVBoxLayout>(group);
  const std::pair<UINT, const char*> radios[] = {{kAll, "所有行"}, {kSelected, "选定行"}, {kWhere, "符合条件的行"}};
  int scope = 0;
  // The array order defines the meaning of m_scope (0, 1, 2) and must match the list in
  // DoDataExchange; each handler captures its own index by value.
  for (const auto& [id, text] : radios) {
    auto* radio = AddControl(scopes, id, MakeQtChild<QRadioButton>(QString::fromUtf8(text)));
    connect(radio, &QRadioButton::clicked, this, [this, scope] { m_scope = scope; });
    ++scope;
  }
  auto* conditionRow = MakeQtChild<QHBoxLayout>();
  scopes->addLayout(conditionRow);
  AddControl(conditionRow, kCondition, MakeQtChild<QLineEdit>());
  auto* buildCondition = AddControl(conditionRow, kConditionButton, MakeQtChild<QPushButton>(QStringLiteral("…")));
  connect(buildCondition, &QPushButton::clicked, this, [this] { OnBuild(true); });
  AddControl(scopes, kIncludeHidden, MakeQtChild<QCheckBox>(QStringLiteral("包括隐藏行")));
  auto* buttons = CreateOkCancelButtons();
  auto* apply = buttons->addButton(QStringLiteral("&A应用"), QDialogButtonBox::ApplyRole);
  SetControlId(apply, kApply);
  connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
  layout->addWidget(buttons);
}

BOOL CRefreshColDlg::OnInitDialog() {
  // Any scope set by the caller is dropped. This and the filling of the list precede the base
  // call, so that its exchange shows them together with m_formula.
  m_scope = 0;
  auto* formula = GetDlgItem<QComboBox>(kFormula);
  formula->clear();
  if (m_pTable != nullptr) {
    if (COField* field = m_pTable->FindField(m_column)) {
      for (const CString& remembered : field->m_refreshFormulas) formula->addItem(ToQString(remembered));
    }
  }
  if (!m_prompt.IsEmpty()) GetDlgItem<QLabel>(kPrompt)->setText(ToQString(m_prompt));
  return CDialog::OnInitDialog();
}

void CRefreshColDlg::DoDataExchange(CDataExchange* dx) {
  // A local copy, so saving never writes m_scope; only a click does. Checking a radio button from
  // code emits no clicked signal and would leave m_scope as it was.
  int scope = m_scope;
  DDX_Radio(dx, {kAll, kSelected, kWhere}, scope);
  DDX_Text(dx, kCondition, m_condition);
  DDX_Text(dx, kFormula, m_formula);
  DDX_Check(dx, kIncludeHidden, m_includeHidden);
}

void CRefreshColDlg::OnBuild(bool condition) {
  // Saves everything typed first, since the later UpdateData(FALSE) rewrites all controls from the
  // members. `target` refers to the member itself, so the builder's result lands there.
  UpdateData(TRUE);
  CString& target = condition ? m_condition : m_formula;
  UINT prompt = condition ? IDS_FILTER_PROMPT : IDS_REFRESH_FORMULA_PROMPT;
  if (RunFormulaBuilder(this, m_pTable, m_pDatabase, LoadResString(prompt), target)) UpdateData(FALSE);
}

bool CRefreshColDlg::ReadAndCheck() {
  if (!UpdateData(TRUE)) return false;
  // In the other scopes the condition is neither trimmed nor checked, so a wrong one left in its
  // box does not block the refresh.
  if (m_scope == 2) {
    m_condition.Trim();
    if (!CheckFormulaText(m_pTable, m_pDatabase, m_condition, CString(), IDS_REFRESH_CONDITION_WRONG, false)) {
      return false;
    }
  }
  m_formula.Trim();
  return CheckFormulaText(m_pTable, m_pDatabase, m_formula, CString(), IDS_FORMULA_ERROR, true);
}

void CRefreshColDlg::OnOK() {
  if (ReadAndCheck()) EndDialog(IDOK);
}

void CRefreshColDlg::OnApply() {
  if (m_pGrid == nullptr) return;
  if (!UpdateData(TRUE)) return;
  std::vector<UINT> records;
  // Without a valid selection Apply ends here, before any formula check can report an error.
  if (m_scope == 1 && !m_pGrid->GetSelectedRecords(&records)) return;
  if (!ReadAndCheck()) return;
  // `records` is filled only for scope 1 and stays empty otherwise.
  FillColumnByFormula(m_pTable, m_column, m_scope, m_formula, m_includeHidden, m_condition, &records);
  m_pGrid->RefreshGrid();
}
