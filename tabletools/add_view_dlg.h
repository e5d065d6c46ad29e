#pragma once
// CAddViewDlg (dialog 212, "增加视图"): one view's name (edit 1018) and the columns it shows
// (check list 1501, exchanged with the caller's names and flags by item text). OK refuses
// an empty name (33896), no checked column (33865) and, when the caller lists the names
// other views have, a name among them ignoring case (40503).

#include <vector>

#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class CAddViewDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 212;
  static constexpr UINT kColumns = 1501, kName = 1018;

  explicit CAddViewDlg(QWidget* parent = nullptr);

  CStringArray m_columns;
  std::vector<UINT> m_flags;  // non-zero: shown in the view
  CString m_name;
  CStringArray m_takenNames;  // the other views' names (and 原始视图)

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
