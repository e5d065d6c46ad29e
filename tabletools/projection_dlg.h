#pragma once
// CProjectionDlg (dialog 194): the columns a projection keeps (check list 1501, exchanged
// with the caller's names and flags by item text) and the new table's name (edit 1018).
// OK refuses no chosen column (33880) and an empty name (33881).

#include <vector>

#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class CProjectionDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 194;
  static constexpr UINT kColumns = 1501, kName = 1018;

  explicit CProjectionDlg(QWidget* parent = nullptr);

  CStringArray m_columns;
  std::vector<UINT> m_flags;  // 1: the column is kept
  CString m_name;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
