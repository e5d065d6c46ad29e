#pragma once
// What the operations on files kept inside a database (COTableDef::InsertInternalFile and
// its sisters) ask of the user: a file to insert, the check-in dialog, the way of editing,
// the history and a new name. The application installs its dialogs; until then (and in
// tests) a default answers as a user who cancels every dialog.

#include "platform/base/cstring.h"

class CCheckInfo;

class IInternalFileUi {
 public:
  virtual ~IInternalFileUi() = default;
  // The file-open dialog (every file, the file must exist): the chosen path; empty when
  // cancelled.
  virtual CString AskFileToInsert() = 0;
  // The check-in dialog (417) with the source path shown, "keep checked out" and the
  // remark as given; FALSE when cancelled, else TRUE with keep and remark as confirmed.
  virtual BOOL AskCheckIn(const CString& source, BOOL& keep, CString& remark) = 0;
  // The edit dialog (416): `choice` 1 edit a copy, 0 check out first; FALSE when cancelled.
  virtual BOOL AskEditChoice(int& choice) = 0;
  // The history dialog (418) over the record.
  virtual void ShowHistory(const CCheckInfo& info) = 0;
  // The rename prompt (168) filled with `name`; FALSE when cancelled, else TRUE with the new name.
  virtual BOOL AskNewName(CString& name) = 0;
};

// The installed dialogs (never null).
IInternalFileUi& InternalFileUi();
// Installs dialogs, not owned; nullptr restores the default that cancels.
void SetInternalFileUi(IInternalFileUi* ui);

// Where checked-out files go: the documents folder (GetDocumentsFolder) and the folder
// named by the last part of string 34350, ending with "/".
CString GetCheckOutFolder();
