/*
 * Lets the user type a folder path or pick one in a tree, with the edit having the last word. The
 * tree is filled when the dialog initializes, and a pick goes through OnFolderSelected into both
 * the member and the edit. OnOK reads the edit again, so text typed after a pick replaces it.
 */
#include "tabletools/directory_name_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/folder_tree.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CDirectoryNameDlg::CDirectoryNameDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("目录名称"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  auto* name = MakeQtChild<QLineEdit>();
  // AddControl takes box layouts only, and this row goes into a form layout, so the id is set by
  // hand.
  SetControlId(name, kName);
  form->addRow(QStringLiteral("目录名称:"), name);
  auto* tree = AddControl(layout, kTree, MakeQtChild<CShellFolderTree>());
  layout->addWidget(CreateOkCancelButtons());
  connect(tree, &CShellFolderTree::folderSelected, this,
          [this](const QString& path) { OnFolderSelected(FromQString(path)); });
  resize(360, 420);
}

BOOL CDirectoryNameDlg::OnInitDialog() {
  auto* tree = GetDlgItem<CShellFolderTree>(kTree);
  tree->SetSystemImageList();
  tree->FillFromDesktop();
  return CDialog::OnInitDialog();
}

void CDirectoryNameDlg::OnFolderSelected(const CString& path) {
  // A pick that carries no path leaves the name already entered alone.
  if (path.IsEmpty()) return;
  m_directoryName = path;
  GetDlgItem<QLineEdit>(kName)->setText(ToQString(path));
}

void CDirectoryNameDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kName, m_directoryName); }

void CDirectoryNameDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_directoryName.IsEmpty()) {
    ShowMessage(IDS_DIRECTORY_NAME_EMPTY);
    return;
  }
  EndDialog(IDOK);
}
