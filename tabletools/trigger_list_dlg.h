#pragma once
// CTriggerListDlg (dialog 393, "设置触发"): the database's triggers in a list view (1161),
// one row each. Adding (3), editing (1018 or a double click) and deleting (4, after 34274)
// change the database's trigger list at once; 确定 and 取消 only close.

#include "platform/ui/dialog.h"

class CODatabase;
class COTrigger;
class QTreeWidget;

class CTriggerListDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 393;
  static constexpr UINT kList = 1161, kAdd = 3, kDelete = 4, kEdit = 1018;

  explicit CTriggerListDlg(QWidget* parent = nullptr);

  CODatabase* m_pDatabase = nullptr;  // not owned

  void OnAdd();
  void OnEdit();
  void OnDelete();

 protected:
  BOOL OnInitDialog() override;

 private:
  static QStringList RowTexts(const COTrigger& trigger);
  QTreeWidget* m_list = nullptr;
};
