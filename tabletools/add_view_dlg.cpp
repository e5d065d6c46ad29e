/*
 * Builds the dialog that names a view and ticks its columns, and checks the entry before it closes
 * with IDOK. m_columns and m_flags are loaded into the check list once, in OnInitDialog, and read
 * back on each saving exchange; the name travels both ways through DDX_Text.
 */
#include "tabletools/add_view_dlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CAddViewDlg::CAddViewDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("增加视图"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  row->addWidget(MakeLabel(QStringLiteral("视图名称:")));
  AddControl(row, kName, MakeQtChild<QLineEdit>());
  auto* group = MakeQtChild<QGroupBox>(QStringLiteral("包含列"));
  layout->addWidget(group);
  AddControl(MakeQtChild<QVBoxLayout>(group), kColumns, MakeQtChild<QListWidget>());
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CAddViewDlg::OnInitDialog() {
  FillCheckList(GetDlgItem<QListWidget>(kColumns), m_columns, m_flags);
  return CDialog::OnInitDialog();
}

void CAddViewDlg::DoDataExchange(CDataExchange* dx) {
  if (dx->m_bSaveAndValidate) ReadCheckList(GetDlgItem<QListWidget>(kColumns), m_columns, m_flags);
  DDX_Text(dx, kName, m_name);
}

void CAddViewDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_name.IsEmpty()) {
    ShowMessage(IDS_ENTER_VIEW_NAME);
    return;
  }
  // none_of is also true for an empty vector, so a dialog without columns is refused here too.
  if (std::none_of(m_flags.begin(), m_flags.end(), [](UINT f) { return f != 0; })) {
    ShowMessage(IDS_CHECK_ONE_COLUMN);
    return;
  }
  // With "Sales" taken, "sales" is refused; an empty m_takenNames lets each name pass.
  if (std::any_of(m_takenNames.begin(), m_takenNames.end(),
                  [this](const CString& taken) { return taken.CompareNoCase(m_name) == 0; })) {
    ShowMessage(IDS_VIEW_NAME_EXISTS, m_name);
    return;
  }
  EndDialog(IDOK);
}
