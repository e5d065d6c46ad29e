/*
 * Asks for a field name and keeps the dialog open until the name passes. OnOK reads the edit,
 * deals with an empty name itself, and leaves the other naming rules to CheckFieldName, run
 * against m_pTable.
 */
#include "tabletools/field_name_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"
#include "tabletools/ops/design_names.h"
#include "tabletools/tabletools_strings.h"

CFieldNameDlg::CFieldNameDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("字段名称"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  row->addWidget(MakeLabel(QStringLiteral("请输入字段名称：")));
  AddControl(row, kName, MakeQtChild<QLineEdit>());
  layout->addWidget(CreateOkCancelButtons());
}

void CFieldNameDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kName, m_name); }

void CFieldNameDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_name.IsEmpty()) {
    ShowMessage(IDS_FIELD_NAME_EMPTY);
    return;
  }
  // Zero means the name is accepted; otherwise the value is the refusal that ShowNameMessage
  // reports together with the name.
  if (UINT refusal = CheckFieldName(m_pTable, nullptr, m_name)) {
    ShowNameMessage(refusal, m_name);
    return;
  }
  EndDialog(IDOK);
}
