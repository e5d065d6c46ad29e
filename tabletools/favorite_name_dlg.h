#pragma once
// CFavoriteNameDlg (dialog 230, "收藏夹名称"): the name of a favourites folder (edit 1016,
// at most 50 characters). OK refuses an empty name (33855) and the name of a folder
// beside it (40323).

#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class CFavoriteNameDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 230;
  static constexpr UINT kName = 1016;
  static constexpr int kMaxName = 50;

  explicit CFavoriteNameDlg(QWidget* parent = nullptr);

  CString m_name;
  // The names of the folders beside the new one.
  CStringArray m_siblings;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
