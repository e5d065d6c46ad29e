#pragma once
// CCandidateListDlg (dialog 206): where a column's drop-down candidates come from: the
// rows of another table (kind 1: list 1545, or a formula giving the table's name), the
// values of a column of another table (kind 2: lists 1543 and 1619, or a formula giving
// the column's name), a formula giving a "|"-list (kind 3: edit 1079), or a fixed list
// (kind 4: edit 1018, "|a|b|c|"). OK writes the choice into the field itself: its
// candidate kind, edit style (1 drop-down list, 8 table pick list, 0 none), source text,
// source formula, match-input flag and value list. "自动提取" builds the fixed list from
// the column's values; "删除候选值" removes every candidate setting (after 34274).

#include "platform/ui/dialog.h"

class CODatabase;
class COField;
class COTableDef;
class QComboBox;

class CCandidateListDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 206;
  static constexpr UINT kTableRadio = 1544, kTableList = 1545, kTableFormulaButton = 1532, kMatchInput = 1106,
                        kColumnRadio = 1541, kColumnTableList = 1543, kColumnList = 1619,
                        kColumnFormulaButton = 1533, kFormulaRadio = 1546, kFormulaEdit = 1079,
                        kFormulaButton = 1534, kListRadio = 1542, kListEdit = 1018, kPrompt = 1514,
                        kExtract = 33548, kRemove = 33549;

  explicit CCandidateListDlg(QWidget* parent = nullptr);

  CODatabase* m_pDatabase = nullptr;  // not owned
  COTableDef* m_pTable = nullptr;     // not owned
  COField* m_pField = nullptr;        // not owned; changed on OK
  int m_kind = 0;                     // 1 table, 2 table column, 3 formula, 4 fixed list, 0 none
  CString m_formula;                  // a formula giving a table name (1) or column name (2)
  CString m_columnName;
  CString m_prompt;
  CString m_listText;
  CString m_kind2Table;
  CString m_kind1Table;
  int m_matchInput = 1;
  CString m_kind3Formula;

  // The user's choices.
  void OnKindRadio(int kind);
  void OnTableChosen(int index);        // list 1545
  void OnColumnTableChosen(int index);  // list 1543
  void OnColumnChosen(int index);       // list 1619
  void OnBuild(UINT button);
  void OnExtract();
  void OnRemove();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  void CheckKind(int kind);
  void FillColumns(const CString& table);
  QComboBox* Combo(UINT id) const;
};
