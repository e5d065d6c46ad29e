#pragma once
// The dialogs of files kept inside a database: how to edit a file (416), checking a file
// in (417) and its history (418), and the program's answers to what the file operations
// of the table ask (model/internal_file_ui.h).

#include "model/internal_file_ui.h"
#include "platform/ui/dialog.h"

class CCheckInfo;

// "编辑内部文件": radio 1024 "编辑副本" (m_choice 1, the default) or 1025 "出库到本地硬盘后
// 编辑" (m_choice 0).
class CEditInFileDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CEditInFileDlg(QWidget* parent = nullptr);
  int m_choice = 1;

 protected:
  BOOL OnInitDialog() override;
};

// "文件入库": the source path (read-only edit 1012), "保持出库" (check 1013) and the remark
// (multi-line edit 1009).
class CCheckInDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CCheckInDlg(QWidget* parent = nullptr);
  CString m_source;
  int m_keep = 0;
  CString m_remark;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// "历史记录": list 1018 with user, time ("%Y-%m-%d %H:%M") and action of every stored
// version, newest first; "关闭" ends it.
class CCheckHistoryDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CCheckHistoryDlg(QWidget* parent = nullptr);
  const CCheckInfo* m_info = nullptr;  // not owned

 protected:
  BOOL OnInitDialog() override;
};

// The dialogs above, the file-open dialog and a name prompt, as the file operations ask.
class CDialogInternalFileUi : public IInternalFileUi {
 public:
  CString AskFileToInsert() override;
  BOOL AskCheckIn(const CString& source, BOOL& keep, CString& remark) override;
  BOOL AskEditChoice(int& choice) override;
  void ShowHistory(const CCheckInfo& info) override;
  BOOL AskNewName(CString& name) override;
};
