#pragma once
// Controls of the shell's dialogs, made the same way everywhere: each carries its id as
// its object name (platform/ui/dialog.h) and its text from the dialog texts.

#include "platform/ui/dialog.h"
#include "platform/ui/file_dialog.h"

class QBoxLayout;
class QLineEdit;
class QPushButton;

// A line edit `id`, with hidden characters for a password. The caller gives it a parent.
QLineEdit* MakeEdit(UINT id, bool password = false);
// A button `id` with its text of `dialogId`, appended to `layout`.
QPushButton* AddButton(QBoxLayout* layout, UINT dialogId, UINT id);
// Asks for a file as `request` says; on OK the dialog's controls are read, `member`
// becomes the path and the controls are written again. FALSE when cancelled.
BOOL BrowseInto(CDialog* dialog, const FileDialogRequest& request, CString& member);
