/*
 * Builds the dialog for one alarm's condition and text, which DoDataExchange copies between the
 * edits and the members. OnBuild passes m_condition through the formula builder and shows the
 * result.
 */
#include "tabletools/alarm_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CAlarmDlg::CAlarmDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("报警设置"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* grid = MakeQtChild<QGridLayout>();
  layout->addLayout(grid);
  grid->addWidget(MakeLabel(QStringLiteral("报警条件:")), 0, 0);
  auto* condition = MakeQtChild<QLineEdit>();
  SetControlId(condition, kCondition);
  grid->addWidget(condition, 0, 1);
  auto* build = MakeQtChild<QPushButton>(QStringLiteral("…"));
  SetControlId(build, kBuild);
  grid->addWidget(build, 0, 2);
  connect(build, &QPushButton::clicked, this, [this] { OnBuild(); });
  grid->addWidget(MakeLabel(QStringLiteral("报警文本:")), 1, 0);
  auto* text = MakeQtChild<QLineEdit>();
  SetControlId(text, kText);
  grid->addWidget(text, 1, 1);
  layout->addWidget(CreateOkCancelButtons());
}

void CAlarmDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kCondition, m_condition);
  DDX_Text(dx, kText, m_text);
}

void CAlarmDlg::OnBuild() {
  // Without a table the button does nothing, and the condition can still be typed by hand.
  if (m_pTable == nullptr) return;
  // Typed text must reach the members first: the UpdateData(FALSE) below rewrites both edits, and
  // would otherwise put back an older alarm text.
  UpdateData(TRUE);
  if (RunFormulaBuilder(this, m_pTable, nullptr, LoadResString(IDS_ALARM_PROMPT), m_condition)) UpdateData(FALSE);
}
