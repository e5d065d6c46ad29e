#pragma once
// The program's file dialogs. Filters are written as the string table keeps them:
// "name|pattern|name|pattern||". Tests answer the dialogs through a hook instead of a
// window.

#include <functional>
#include <optional>
#include <utility>

#include "platform/base/cstring.h"

class QWidget;

struct FileDialogRequest {
  bool open = true;              // an open dialog, else a save dialog
  CString filter;                // "name|pattern|...||"
  CString defaultExtension;      // added to a typed name without one (no dot); empty: none
  CString initialName;           // proposed file name or path
  bool fileMustExist = false;    // open dialogs
  bool overwritePrompt = false;  // save dialogs: ask before replacing a file
  // Save dialogs: a name typed without an extension is used as typed, no type's extension
  // added (for a dialog whose one type is what is written whatever the name).
  bool keepTypedName = false;
  // The folder the dialog shows first when `initialName` is no absolute path; AskFileName
  // fills it from the program's folder source when the caller left it empty.
  CString folder;
};

// What a file dialog answered: the path, and which type of its filter was chosen
// (counted from 0; the dialog starts on the first).
struct FileDialogAnswer {
  FileDialogAnswer(CString chosen, int type = 0) : path(std::move(chosen)), filterIndex(type) {}
  CString path;
  int filterIndex = 0;
};

// Shows the dialog; the chosen path, or empty when it was cancelled. In a save dialog the
// chosen type decides the extension of a name typed without one ("订单" with "CSV文件
// (*.csv)" chosen is "订单.csv"); a type without one ("*.*") leaves it to
// `defaultExtension`; `keepTypedName` adds none.
CString AskFileName(const FileDialogRequest& request, QWidget* parent = nullptr);

// While a hook is set, AskFileName asks it instead (nullopt: cancelled). Null removes it.
using FileDialogHook = std::function<std::optional<FileDialogAnswer>(const FileDialogRequest&)>;
void SetFileDialogHook(FileDialogHook hook);

// Where a dialog whose caller named no folder opens: the program's answer (the active
// document's folder; empty when it has none), else the folder of the last file chosen in
// a file dialog. Null removes the source.
void SetFileDialogFolderSource(std::function<CString()> source);

// The extension (no dot) of type `index` of `filter` when its first pattern names one
// ("*.csv" gives "csv"); empty for a pattern with a wildcard in it ("*.*") or no such type.
CString FilterTypeExtension(const CString& filter, int index);

// "name|pattern|..." as Qt's name filters ("name (pattern);;...").
class QString;
QString ToQtFilter(const CString& filter);
