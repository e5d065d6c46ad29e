/*
 * Asks for the table to join with the current one and refuses choices that cannot be joined. A
 * pick in the combo box goes straight to m_joinTable, and OnOK tests that member, not the control.
 * The caller sets m_pTable and m_pDatabase beforehand; the join itself is not done here.
 */
#include "tabletools/natural_join_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "model/database.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/ops/table_algebra.h"
#include "tabletools/tabletools_strings.h"

CNaturalJoinDlg::CNaturalJoinDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("自然连接"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  AddControl(layout, kPrompt, MakeLabel(QStringLiteral("请选择连接到的数据表:")));
  auto* list = AddControl(layout, kTable, MakeQtChild<QComboBox>());
  connect(list, &QComboBox::activated, this, [this, list] { m_joinTable = FromQString(list->currentText()); });
  layout->addWidget(MakeLabel(QStringLiteral("注意：两个数据表必须有相同的主键。")));
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CNaturalJoinDlg::OnInitDialog() {
  auto* list = GetDlgItem<QComboBox>(kTable);
  list->clear();
  if (m_pDatabase != nullptr) {
    for (const CString& name : m_pDatabase->TableNamesToRead()) list->addItem(ToQString(name));
  }
  // Qt selects the first entry by itself when an empty combo box is filled. Resetting to -1 makes
  // the user choose, and keeps the box from showing a table that m_joinTable does not hold.
  list->setCurrentIndex(-1);
  if (!m_prompt.IsEmpty()) GetDlgItem<QLabel>(kPrompt)->setText(ToQString(m_prompt));
  return CDialog::OnInitDialog();
}

void CNaturalJoinDlg::OnOK() {
  if (m_joinTable.IsEmpty()) {
    ShowMessage(IDS_JOIN_TABLE_EMPTY);
    return;
  }
  // The tests run from cheap to costly: a name, then a table of that name, then fields in common.
  // Without a database the last two are skipped and a non-empty name is enough.
  if (m_pDatabase != nullptr) {
    COTableDef* other = m_pDatabase->FindTableToRead(m_joinTable, true);
    if (other == nullptr) {
      ShowMessage(IDS_TABLE_MISSING, m_joinTable);
      return;
    }
    CStringArray same;
    GetCommonFields(m_pTable, other, &same, nullptr);
    if (same.empty()) {
      ShowMessage(IDS_NO_COMMON_KEY);
      return;
    }
  }
  EndDialog(IDOK);
}
