/*
 * Builds a dialog of one multi-line text box above OK and Cancel, and exchanges its text with
 * m_opinion by the control number 1029, which constructor and exchange must share.
 */
#include "workflow/judge_opinion_dlg.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "workflow/workflow_controls.h"
#include "workflow/workflow_ids.h"

CJudgeOpinionDlg::CJudgeOpinionDlg(QWidget* parent) : CDialog(IDD_JUDGE_OPINION, parent) {
  setWindowTitle(WorkflowText(IDD_JUDGE_OPINION, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* edit = MakeQtChild<QPlainTextEdit>();
  SetControlId(edit, 1029);
  // Tab moves on to the buttons instead of putting a tab character in the opinion.
  edit->setTabChangesFocus(true);
  layout->addWidget(edit, 1);
  layout->addWidget(CreateOkCancelButtons());
  resize(320, 200);
}

void CJudgeOpinionDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, 1029, m_opinion); }
