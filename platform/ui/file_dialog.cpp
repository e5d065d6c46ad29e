#include "platform/ui/file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "platform/ui/qt_text.h"

namespace {
FileDialogHook& CurrentFileDialogHook() {
  static FileDialogHook hook;
  return hook;
}
}  // namespace

void SetFileDialogHook(FileDialogHook hook) { CurrentFileDialogHook() = std::move(hook); }

QString ToQtFilter(const CString& filter) {
  QStringList parts = ToQString(filter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString name = parts[i];
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    // A name that already shows its patterns keeps them as they are.
    if (!name.endsWith('(' + patterns + ')')) name += " (" + patterns + ")";
    filters << name;
  }
  return filters.join(QStringLiteral(";;"));
}

CString AskFileName(const FileDialogRequest& request, QWidget* parent) {
  if (CurrentFileDialogHook()) {
    std::optional<CString> answer = CurrentFileDialogHook()(request);
    return answer ? *answer : CString();
  }
  if (parent == nullptr) parent = QApplication::activeWindow();
  QFileDialog dialog(parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog, false);
  dialog.setNameFilter(ToQtFilter(request.filter));
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(request.open && request.fileMustExist ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
  if (!request.defaultExtension.IsEmpty()) dialog.setDefaultSuffix(ToQString(request.defaultExtension));
  if (!request.initialName.IsEmpty()) {
    QFileInfo info(ToQString(request.initialName));
    if (info.isAbsolute()) dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return CString();
  return FromQString(dialog.selectedFiles().first());
}
