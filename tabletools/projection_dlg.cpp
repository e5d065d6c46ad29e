/*
 * Collects the columns to keep and a name for the new table. The check list is filled once from
 * m_columns and m_flags in OnInitDialog and read back through DoDataExchange, and OnOK validates
 * the resulting members before it closes.
 */
#include "tabletools/projection_dlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CProjectionDlg::CProjectionDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("青格舟"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeLabel(QStringLiteral("选择要投影的字段:")));
  AddControl(layout, kColumns, MakeQtChild<QListWidget>());
  layout->addWidget(MakeLabel(QStringLiteral("新表名称:")));
  AddControl(layout, kName, MakeQtChild<QPlainTextEdit>())->setMaximumHeight(60);
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CProjectionDlg::OnInitDialog() {
  FillCheckList(GetDlgItem<QListWidget>(kColumns), m_columns, m_flags);
  return CDialog::OnInitDialog();
}

void CProjectionDlg::DoDataExchange(CDataExchange* dx) {
  // The list is read only in the saving direction, since OnInitDialog has already filled it.
  if (dx->m_bSaveAndValidate) ReadCheckList(GetDlgItem<QListWidget>(kColumns), m_columns, m_flags);
  DDX_Text(dx, kName, m_name);
}

void CProjectionDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Only a flag of exactly 1 counts as chosen; an empty flag vector is refused too.
  if (std::none_of(m_flags.begin(), m_flags.end(), [](UINT f) { return f == 1; })) {
    ShowMessage(IDS_CHOOSE_ONE_FIELD);
    return;
  }
  if (m_name.IsEmpty()) {
    ShowMessage(IDS_ENTER_NEW_TABLE_NAME);
    return;
  }
  EndDialog(IDOK);
}
