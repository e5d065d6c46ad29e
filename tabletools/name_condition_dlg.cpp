/*
 * Edits one condition as a name and a formula, both held in members that DoDataExchange moves to
 * and from the edits. The formula can be typed or built in the formula builder, which works on the
 * same m_condition. OnOK checks that both are filled in; storing the result is the caller's job.
 */
#include "tabletools/name_condition_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CNameConditionDlg::CNameConditionDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("命名条件"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* grid = MakeQtChild<QGridLayout>();
  layout->addLayout(grid);
  grid->addWidget(MakeLabel(QStringLiteral("名称:")), 0, 0);
  auto* name = MakeQtChild<QLineEdit>();
  SetControlId(name, kName);
  grid->addWidget(name, 0, 1);
  grid->addWidget(MakeLabel(QStringLiteral("条件:")), 1, 0);
  auto* condition = MakeQtChild<QPlainTextEdit>();
  SetControlId(condition, kCondition);
  grid->addWidget(condition, 1, 1);
  auto* build = MakeQtChild<QPushButton>(QStringLiteral("…"));
  SetControlId(build, kBuild);
  grid->addWidget(build, 1, 2, Qt::AlignTop);
  connect(build, &QPushButton::clicked, this, [this] { OnBuild(); });
  layout->addWidget(CreateOkCancelButtons());
}

void CNameConditionDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kName, m_name);
  DDX_Text(dx, kCondition, m_condition);
}

void CNameConditionDlg::OnBuild() {
  // The typed text is fetched first, so the builder starts from the current formula. It also saves
  // the name: the UpdateData(FALSE) below rewrites both edits, and a name not yet fetched would be
  // replaced by the old one.
  UpdateData(TRUE);
  if (RunFormulaBuilder(this, m_pTable, m_pDatabase, LoadResString(IDS_FILTER_PROMPT), m_condition)) {
    UpdateData(FALSE);
  }
}

void CNameConditionDlg::OnOK() {
  // A failed exchange keeps the dialog open. The name is tested before the condition, so with both
  // empty the user is told about the name.
  if (!UpdateData(TRUE)) return;
  if (m_name.IsEmpty()) {
    ShowMessage(IDS_ENTER_CONDITION_NAME);
    return;
  }
  if (m_condition.IsEmpty()) {
    ShowMessage(IDS_ENTER_CONDITION);
    return;
  }
  EndDialog(IDOK);
}
