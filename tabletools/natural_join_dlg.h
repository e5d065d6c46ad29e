#pragma once
// CNaturalJoinDlg (dialog 196, "自然连接"): the table joined to the current one (list
// 1544), under the caller's prompt (label 1514, usually 34281 with the current table's
// name). OK refuses no choice (33882), a table the database lacks (34282) and a table
// sharing no field of the same name and type with the current one (33883).

#include "platform/ui/dialog.h"

class CODatabase;
class COTableDef;

class CNaturalJoinDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 196;
  static constexpr UINT kPrompt = 1514, kTable = 1544;

  explicit CNaturalJoinDlg(QWidget* parent = nullptr);

  COTableDef* m_pTable = nullptr;     // the current table; not owned
  CODatabase* m_pDatabase = nullptr;  // not owned
  CString m_prompt;
  CString m_joinTable;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
