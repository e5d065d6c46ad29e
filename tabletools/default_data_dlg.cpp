/*
 * Edits the default text of a column, typed or made with the formula builder. The table pointer
 * decides how much is done: with a table the builder works and OK checks the text, without one the
 * button does nothing and OK takes the text as it is.
 */
#include "tabletools/default_data_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CDefaultDataDlg::CDefaultDataDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("青格舟"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* label = MakeLabel(QStringLiteral("请输入默认数据:"));
  SetControlId(label, 1508);
  layout->addWidget(label);
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  AddControl(row, kText, MakeQtChild<QPlainTextEdit>());
  auto* build = AddControl(row, kBuild, MakeQtChild<QPushButton>(QStringLiteral("…")));
  connect(build, &QPushButton::clicked, this, [this] { OnBuild(); });
  layout->addWidget(MakeLabel(QStringLiteral("提示：默认数据可以是任意文字、数字或公式，新增的行将自动填入默认数据。")));
  layout->addWidget(CreateOkCancelButtons());
}

void CDefaultDataDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kText, m_text); }

void CDefaultDataDlg::OnBuild() {
  if (m_pTable == nullptr) return;
  UpdateData(TRUE);
  // The edit is refreshed only if the builder was accepted; otherwise it keeps the typed text.
  if (RunFormulaBuilder(this, m_pTable, nullptr, LoadResString(IDS_DEFAULT_FORMULA_PROMPT), m_text)) UpdateData(FALSE);
}

void CDefaultDataDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_pTable != nullptr) {
    // Trimming comes before the check, so the text checked is the text kept. A failed check leaves
    // the dialog open for correction.
    m_text.Trim();
    if (!CheckFormulaText(m_pTable, nullptr, m_text, CString(), IDS_DEFAULT_DATA_WRONG, false)) return;
    // Shows the trimmed text, so the edit and m_text agree when the dialog ends.
    UpdateData(FALSE);
  }
  EndDialog(IDOK);
}
