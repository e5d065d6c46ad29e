#include "tabletools/sql_statement_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/database.h"
#include "model/user_query.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CSqlStatementDlg::CSqlStatementDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("SQL"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeLabel(QStringLiteral("请输入SQL语句：")));
  AddControl(layout, kStatement, MakeQtChild<QPlainTextEdit>());
  QDialogButtonBox* buttons = CreateOkCancelButtons();
  auto* verify = MakeQtChild<QPushButton>(QStringLiteral("验证"));
  SetControlId(verify, kVerify);
  buttons->addButton(verify, QDialogButtonBox::ActionRole);
  connect(verify, &QPushButton::clicked, this, [this] { OnVerify(); });
  layout->addWidget(buttons);
  resize(420, 260);
}

void CSqlStatementDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kStatement, m_statement); }

CSqlStatementDlg::Test CSqlStatementDlg::TestStatement() {
  if (m_pDatabase == nullptr || !m_pDatabase->EnsureConnection(FALSE)) return Test::kUntested;
  // Checked where and as the user may read, as the query table will run it, but not run:
  // a statement may take as long as it likes (or never end) once the table opens, where
  // it can be stopped; the test only tells whether it would open.
  return TestUserQuery(*m_pDatabase, m_statement) ? Test::kOpened : Test::kRefused;
}

void CSqlStatementDlg::OnVerify() {
  if (!UpdateData(TRUE)) return;
  if (TestStatement() == Test::kOpened)
    AfxMessageBox(IDS_SQL_CORRECT, MB_OK | MB_ICONINFORMATION);  // good news
}

void CSqlStatementDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (TestStatement() == Test::kRefused) return;
  EndDialog(IDOK);
}
