/*
 * Shows the names of a table's input windows and hands back the one picked. OnInitDialog fills the
 * list from m_pTableDef, and OK or a double click goes through OnOK, which stores the name in
 * m_name before closing. The caller must set m_pTableDef before running the dialog, otherwise the
 * list stays empty.
 */
#include "tabletools/input_wnd_list_dlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

#include "model/design_links.h"
#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CInputWndListDlg::CInputWndListDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("录入窗口列表"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeLabel(QStringLiteral("请选择录入窗口:")));
  auto* list = AddControl(layout, kList, MakeQtChild<QListWidget>());
  layout->addWidget(CreateOkCancelButtons());
  connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

BOOL CInputWndListDlg::OnInitDialog() {
  auto* list = GetDlgItem<QListWidget>(kList);
  list->clear();
  if (m_pTableDef != nullptr) {
    // Only the windows the table has: asking must not create a default one.
    for (int i = 0; i < static_cast<int>(m_pTableDef->m_inputWindows.size()); ++i) {
      // A window that comes back null is skipped, so a list row need not equal the window's index;
      // the result is therefore a name.
      if (CWndDesignDataBase* window = m_pTableDef->GetInputWindow(i, FALSE))
        list->addItem(ToQString(window->GetName()));
    }
  }
  return CDialog::OnInitDialog();
}

void CInputWndListDlg::OnOK() {
  auto* list = GetDlgItem<QListWidget>(kList);
  QListWidgetItem* item = list->currentItem();
  // A Qt list can have a current item that is not selected, for instance after a Ctrl+click
  // deselects it, so both are tested.
  if (item == nullptr || !item->isSelected()) {
    ShowMessage(IDS_PLEASE_CHOOSE);
    return;
  }
  m_name = FromQString(item->text());
  EndDialog(IDOK);
}
