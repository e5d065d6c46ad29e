/*
 * Offers the names in m_names and keeps the chosen one in m_firstTable. The caller fills both
 * before the dialog is shown, and OnInitDialog selects the entry equal to m_firstTable.
 */
#include "tabletools/first_table_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"

CFirstTableDlg::CFirstTableDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("设置首次打开数据表"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeLabel(QStringLiteral("请选择首次打开的数据表")));
  auto* list = AddControl(layout, kList, MakeQtChild<QComboBox>());
  layout->addWidget(CreateOkCancelButtons());
  // The activated signal comes from the user's choice alone, so filling the list does not
  // overwrite m_firstTable. The choice is stored at once, not at OK.
  connect(list, &QComboBox::activated, this,
          [this, list] { m_firstTable = FromQString(list->currentText()); });
}

BOOL CFirstTableDlg::OnInitDialog() {
  auto* list = GetDlgItem<QComboBox>(kList);
  list->clear();
  int chosen = -1;
  for (const CString& name : m_names) {
    // The exact name only: a prefix would show another table as the first one.
    if (chosen < 0 && name == m_firstTable) chosen = list->count();
    list->addItem(ToQString(name));
  }
  // With no match this sets -1 and undoes the first entry Qt chose while filling.
  list->setCurrentIndex(chosen);
  return CDialog::OnInitDialog();
}
