#pragma once
// CDirectoryNameDlg (dialog 313, "目录名称"): a folder, typed (edit 1079) or chosen in the
// folder tree (1099), which writes the chosen folder's path into the edit. OK refuses an
// empty name (33938).

#include "platform/ui/dialog.h"

class CDirectoryNameDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 313;
  static constexpr UINT kName = 1079, kTree = 1099;

  explicit CDirectoryNameDlg(QWidget* parent = nullptr);

  CString m_directoryName;

  // A folder of the tree was chosen: its path becomes the name.
  void OnFolderSelected(const CString& path);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
