/*
 * Lets the user choose one of the tables the database lists as readable and keeps the name in
 * m_tableName. The name is set once on opening and again at each pick, so it is ready when OK
 * closes the dialog.
 */
#include "tabletools/merge_table_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "model/database.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"

CMergeTableDlg::CMergeTableDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("合并数据表"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeLabel(QStringLiteral("请选择数据表:")));
  auto* list = AddControl(layout, kList, MakeQtChild<QComboBox>());
  layout->addWidget(CreateOkCancelButtons());
  connect(list, &QComboBox::activated, this,
          [this, list] { m_tableName = FromQString(list->currentText()); });
}

BOOL CMergeTableDlg::OnInitDialog() {
  auto* list = GetDlgItem<QComboBox>(kList);
  list->clear();
  if (m_pDatabase != nullptr) {
    const CStringArray names = m_pDatabase->TableNamesToRead();
    for (const CString& name : names) list->addItem(ToQString(name));
    if (!names.empty()) {
      // The combo box emits activated for user picks, not for setCurrentIndex, so the first name
      // has to be stored here; otherwise OK without a pick would return no table.
      m_tableName = names.front();
      list->setCurrentIndex(0);
    }
  }
  return CDialog::OnInitDialog();
}
