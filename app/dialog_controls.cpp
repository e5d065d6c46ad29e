/*
 * Creates id-bearing edits and buttons for dialogs and puts a chosen file path into a dialog
 * member.
 */
#include "app/dialog_controls.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/app_resources.h"
#include "platform/ui/qt_owned.h"

QLineEdit* MakeEdit(UINT id, bool password) {
  auto* edit = MakeQtChild<QLineEdit>();
  CDialog::SetControlId(edit, id);
  if (password) edit->setEchoMode(QLineEdit::Password);
  return edit;
}

QPushButton* AddButton(QBoxLayout* layout, UINT dialogId, UINT id) {
  auto* button = MakeQtChild<QPushButton>(DialogText(dialogId, id));
  CDialog::SetControlId(button, id);
  layout->addWidget(button);
  return button;
}

BOOL BrowseInto(CDialog* dialog, const FileDialogRequest& request, CString& member) {
  CString path = AskFileName(request, dialog);
  if (path.IsEmpty()) return FALSE;
  // Reading first keeps what was typed in the other controls; read after the assignment, the old
  // text would overwrite the new path.
  dialog->UpdateData(TRUE);
  member = path;
  dialog->UpdateData(FALSE);
  return TRUE;
}
