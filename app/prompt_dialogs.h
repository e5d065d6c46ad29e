#pragma once
// Small modal dialogs of the shell's commands: the favourite-folder name (230), the
// order of folders or entries (419), the name of a new table (326), and the question
// for a formula variable's value (130).

#include <vector>

#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class CODatabase;
class COTableDef;

// "收藏夹名称": one name (edit 1016, at most 50 characters).
class CFavoriteNameDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr int kMaxName = 50;
  explicit CFavoriteNameDlg(QWidget* parent = nullptr);
  CString m_name;
  // The names of the folders beside the new one: OK refuses them, and
  // an empty name.
  CStringArray m_siblings;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};

// "顺序调整": the lines of list 1215 moved up (1505) and down (1506). The caller fills
// m_names; after OK m_names holds the new order and m_order the former index of each
// line, so objects that belong to the lines can follow them.
class COrderAdjustDlg : public CDialog {
  Q_OBJECT
 public:
  explicit COrderAdjustDlg(QWidget* parent = nullptr);
  CStringArray m_names;
  std::vector<int> m_order;

  // Moves the selected line one up (-1) or down (+1); nothing at the ends or without a
  // selection.
  void MoveSelection(int step);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

// "请输入数据表名称:": the name of a new table (edit 1079). OK refuses an empty name
// (33855) and a name that another table of the database has exactly (34260).
class CNewTableNameDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CNewTableNameDlg(QWidget* parent = nullptr);
  CODatabase* m_database = nullptr;  // not owned
  COTableDef* m_table = nullptr;     // the new table; not owned
  CString m_name;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};

// "青格舟" with the question in static 1588 ("请输入变量:" until the caller sets
// m_strPrompt) and the answer in edit 1587; OK and Cancel beside them.
class CVariablePromptDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CVariablePromptDlg(QWidget* parent = nullptr);
  CString m_strValue;
  CString m_strPrompt;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// Makes formula variables ask through CVariablePromptDlg (nullptr parent); `install`
// false gives the question back to the UI sink.
void InstallVariablePrompt(bool install);
