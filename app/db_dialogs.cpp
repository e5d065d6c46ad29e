/*
 * Asks for database logins and passwords in three dialogs whose controls are built in code, each
 * entry field with a numeric id. The data exchange moves text between those edits and the members
 * by the same ids, so an id changed in a constructor must change in DoDataExchange too. The
 * members hold the result once the dialog has closed.
 */
#include "app/db_dialogs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/app_ids.h"
#include "app/app_resources.h"
#include "app/dialog_controls.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"

CSqlServerLoginDlg::CSqlServerLoginDlg(QWidget* parent) : CDialog(IDD_SQLSERVER_LOGIN, parent) {
  setWindowTitle(DialogText(IDD_SQLSERVER_LOGIN, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  form->addRow(DialogText(IDD_SQLSERVER_LOGIN, 1021), MakeEdit(1021));
  form->addRow(DialogText(IDD_SQLSERVER_LOGIN, 1018), MakeEdit(1018, true));
  form->addRow(DialogText(IDD_SQLSERVER_LOGIN, 1081), MakeEdit(1081));
  form->addRow(DialogText(IDD_SQLSERVER_LOGIN, 1082), MakeEdit(1082));
  layout->addWidget(CreateOkCancelButtons());
  GetDlgItem<QPushButton>(IDOK)->setText(DialogText(IDD_SQLSERVER_LOGIN, IDOK));
}

// An id names a control only within its own dialog: 1018 is the masked password here and in the
// prompt below.
void CSqlServerLoginDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1021, m_user);
  DDX_Text(dx, 1018, m_password);
  DDX_Text(dx, 1081, m_server);
  DDX_Text(dx, 1082, m_initialCatalog);
}

CDbPasswordPromptDlg::CDbPasswordPromptDlg(QWidget* parent) : CDialog(IDD_DB_PASSWORD_PROMPT, parent) {
  setWindowTitle(DialogText(IDD_DB_PASSWORD_PROMPT, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeQtChild<QLabel>(DialogText(IDD_DB_PASSWORD_PROMPT, "label")));
  layout->addWidget(MakeEdit(1018, true));
  layout->addWidget(CreateOkCancelButtons());
}

void CDbPasswordPromptDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, 1018, m_password); }

CSetDbPasswordDlg::CSetDbPasswordDlg(QWidget* parent) : CDialog(IDD_SET_DB_PASSWORD, parent) {
  setWindowTitle(DialogText(IDD_SET_DB_PASSWORD, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* typed = MakeQtChild<QRadioButton>(DialogText(IDD_SET_DB_PASSWORD, 1014));
  SetControlId(typed, 1014);
  layout->addWidget(typed);
  QLineEdit* edit = MakeEdit(1079, true);
  layout->addWidget(edit);
  auto* fixed = MakeQtChild<QRadioButton>(DialogText(IDD_SET_DB_PASSWORD, 1015));
  SetControlId(fixed, 1015);
  layout->addWidget(fixed);
  layout->addWidget(MakeQtChild<QLabel>(DialogText(IDD_SET_DB_PASSWORD, "note")));
  layout->addWidget(CreateOkCancelButtons());
  // Qt does not emit clicked for setChecked, so the reset in OnInitDialog leaves
  // m_useTypedPassword as it was.
  connect(typed, &QRadioButton::clicked, this, [this, edit] {
    m_useTypedPassword = 1;
    edit->setEnabled(true);
  });
  connect(fixed, &QRadioButton::clicked, this, [this, edit] {
    m_useTypedPassword = 0;
    edit->setEnabled(false);
  });
}

BOOL CSetDbPasswordDlg::OnInitDialog() {
  // Neither radio is shown chosen at first.
  for (UINT id : {1014u, 1015u}) {
    // Qt will not uncheck the checked button of an exclusive group, so exclusivity is lifted for
    // the reset and then restored.
    auto* radio = GetDlgItem<QRadioButton>(id);
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
  }
  // Text can be typed before a radio is chosen; a click on 1015 disables the edit.
  GetDlgItem(1079)->setEnabled(true);
  return CDialog::OnInitDialog();
}

// Disabling the edit does not empty it, so text typed before a click on 1015 stays there;
// m_useTypedPassword tells whether it counts.
void CSetDbPasswordDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, 1079, m_typedPassword); }
