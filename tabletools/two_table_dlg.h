#pragma once
// The dialogs of the operations on two tables of the document: union (191, "两表并集"),
// intersection (192, "两表交集"), difference (193, "两表差集", table 1 minus table 2) and
// Cartesian product (195, "笛卡尔积运算"). Each chooses table 1 (list 1510), table 2
// (list 1511) and the result's name; none is chosen at first. Union, intersection and
// difference refuse on OK two tables that are missing or not of the same structure
// (33879); an empty result name is accepted (the command names the result).

#include "platform/ui/dialog.h"

class CODatabase;

class CTwoTableDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT kTable1 = 1510, kTable2 = 1511;

  CODatabase* m_pDatabase = nullptr;  // not owned
  CString m_table1;
  CString m_table2;
  CString m_resultName;

  UINT ResultNameId() const { return m_resultId; }

 protected:
  // `needsSameStructure`: OK checks the two tables; `sign`: the operation shown between
  // them (empty: no formula line).
  CTwoTableDlg(UINT dialogId, const QString& caption, UINT resultId, const QString& resultLabel,
               const QString& sign, bool needsSameStructure, bool note, QWidget* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  UINT m_resultId;
  bool m_needsSameStructure;
};

class CUnionDlg : public CTwoTableDlg {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 191;
  explicit CUnionDlg(QWidget* parent = nullptr);
};

class CIntersectDlg : public CTwoTableDlg {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 192;
  explicit CIntersectDlg(QWidget* parent = nullptr);
};

class CDifferenceDlg : public CTwoTableDlg {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 193;
  explicit CDifferenceDlg(QWidget* parent = nullptr);
};

class CCartesianDlg : public CTwoTableDlg {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 195;
  explicit CCartesianDlg(QWidget* parent = nullptr);
};
