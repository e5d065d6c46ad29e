#pragma once
// CFirstTableDlg (dialog 356, "设置首次打开数据表"): the table shown first when the
// document opens (drop list 1138 of m_names). The entry of exactly m_firstTable is shown
// chosen, none when no entry has that name; choosing an entry sets m_firstTable.

#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class CFirstTableDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 356;
  static constexpr UINT kList = 1138;

  explicit CFirstTableDlg(QWidget* parent = nullptr);

  CStringArray m_names;  // the database's table names, in order
  CString m_firstTable;  // in and out

 protected:
  BOOL OnInitDialog() override;
};
