#pragma once
// The program's file dialogs. Filters are written as the string table keeps them:
// "name|pattern|name|pattern||". Tests answer the dialogs through a hook instead of a
// window.

#include <functional>
#include <optional>

#include "platform/base/cstring.h"

class QWidget;

struct FileDialogRequest {
  bool open = true;              // an open dialog, else a save dialog
  CString filter;                // "name|pattern|...||"
  CString defaultExtension;      // added to a typed name without one (no dot); empty: none
  CString initialName;           // proposed file name or path
  bool fileMustExist = false;    // open dialogs
  bool overwritePrompt = false;  // save dialogs: ask before replacing a file
};

// Shows the dialog; the chosen path, or empty when it was cancelled.
CString AskFileName(const FileDialogRequest& request, QWidget* parent = nullptr);

// While a hook is set, AskFileName asks it instead (nullopt: cancelled). Null removes it.
using FileDialogHook = std::function<std::optional<CString>(const FileDialogRequest&)>;
void SetFileDialogHook(FileDialogHook hook);

// "name|pattern|..." as Qt's name filters ("name (pattern);;...").
class QString;
QString ToQtFilter(const CString& filter);
