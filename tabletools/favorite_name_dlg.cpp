/*
 * Asks for one name and closes with OK only when it is filled in and differs from the names in
 * m_siblings. The caller fills that list before showing the dialog; left empty, it refuses no
 * name.
 */
#include "tabletools/favorite_name_dlg.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CFavoriteNameDlg::CFavoriteNameDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("收藏夹名称"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeLabel(QStringLiteral("收藏夹名称:")));
  AddControl(layout, kName, MakeQtChild<QLineEdit>())->setMaxLength(kMaxName);
  layout->addWidget(CreateOkCancelButtons());
}

void CFavoriteNameDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kName, m_name);
  DDV_MaxChars(dx, m_name, kMaxName);
}

void CFavoriteNameDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Trimming comes before both tests, so a name of spaces counts as empty and " Work " clashes
  // with a sibling "Work".
  m_name.Trim();
  if (m_name.IsEmpty()) {
    ShowMessage(IDS_ENTER_NAME);
    return;
  }
  for (const CString& sibling : m_siblings) {
    if (sibling == m_name) {
      ShowMessage(IDS_FOLDER_NAME_EXISTS, m_name);
      return;
    }
  }
  EndDialog(IDOK);
}
