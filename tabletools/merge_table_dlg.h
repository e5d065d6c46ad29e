#pragma once
// CMergeTableDlg (dialog 256, "合并数据表"): the table to merge (drop list 1031, in the
// database's order, unsorted). The first table is chosen at first; choosing an entry
// sets m_tableName.

#include "platform/ui/dialog.h"

class CODatabase;

class CMergeTableDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 256;
  static constexpr UINT kList = 1031;

  explicit CMergeTableDlg(QWidget* parent = nullptr);

  CODatabase* m_pDatabase = nullptr;  // not owned
  CString m_tableName;                // out

 protected:
  BOOL OnInitDialog() override;
};
