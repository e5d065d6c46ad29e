/*
 * Asks the user for a formula variable's value in a modal dialog and returns the answer to the
 * formula code. InstallVariablePrompt registers a callback that builds a new dialog for each
 * question, sets m_strPrompt before DoModal and reads m_strValue after it. DoDataExchange carries
 * both strings between the members and the controls.
 */
#include "app/prompt_dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/app_ids.h"
#include "app/app_resources.h"
#include "formula/formula_variables.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

CVariablePromptDlg::CVariablePromptDlg(QWidget* parent) : CDialog(IDD_VARIABLE_PROMPT, parent) {
  setWindowTitle(DialogText(IDD_VARIABLE_PROMPT, "caption"));
  auto* grid = MakeQtChild<QGridLayout>(this);
  auto* question = MakeQtChild<QLabel>(DialogText(IDD_VARIABLE_PROMPT, 1588));
  // DoDataExchange names its controls by number, so the ids set here and on the edit must stay
  // equal to the ones used there.
  SetControlId(question, 1588);
  grid->addWidget(question, 0, 0);
  auto* ok = MakeQtChild<QPushButton>(DialogText(IDD_VARIABLE_PROMPT, IDOK));
  SetControlId(ok, IDOK);
  ok->setDefault(true);
  grid->addWidget(ok, 0, 1);
  auto* cancel = MakeQtChild<QPushButton>(DialogText(IDD_VARIABLE_PROMPT, IDCANCEL));
  SetControlId(cancel, IDCANCEL);
  grid->addWidget(cancel, 1, 1);
  auto* answer = MakeQtChild<QLineEdit>();
  SetControlId(answer, 1587);
  grid->addWidget(answer, 2, 0, 1, 2);
  // The answer box comes first in the tab order and takes the focus: what the user types
  // at once is the answer, and Enter gives it to the default button.
  QWidget::setTabOrder(answer, ok);
  QWidget::setTabOrder(ok, cancel);
  answer->setFocus();
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CVariablePromptDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1587, m_strValue);
  DDX_Text(dx, 1588, m_strPrompt);
}

void InstallVariablePrompt(bool install) {
  if (!install) {
    SetVariablePrompt(nullptr);
    return;
  }
  SetVariablePrompt([](const CString& prompt, CString& answer) {
    CVariablePromptDlg dlg;
    dlg.m_strPrompt = prompt;
    // On any result but OK, `answer` keeps the caller's value and false tells that none was given.
    if (dlg.DoModal() != IDOK) return false;
    answer = dlg.m_strValue;
    return true;
  });
}
