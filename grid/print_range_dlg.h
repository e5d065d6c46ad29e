#pragma once
// CPrintRangeDlg (dialog 240 "打印范围"): which records a report prints. The caller sets
// m_pTableDef (for the formula builder) and m_maxRecord (the last record position
// allowed), shows it modally and reads m_rangeMode, m_fromRecord, m_toRecord and
// m_condition after OK:
//   0 all records, 1 the current record, 2 the records from m_fromRecord to m_toRecord
//   (positions counted from 0, from <= to after OK), 3 the records the table grid shows,
//   4 the records for which m_condition evaluates to 1.

#include "platform/ui/dialog.h"

class COTableDef;
class QLineEdit;

class CPrintRangeDlg : public CDialog {
  Q_OBJECT

 public:
  static constexpr UINT IDD = 240;
  static constexpr UINT kAll = 1014;
  static constexpr UINT kCurrent = 1028;
  static constexpr UINT kFromTo = 1015;
  static constexpr UINT kShown = 1530;
  static constexpr UINT kCondition = 1531;
  static constexpr UINT kFromEdit = 1016;
  static constexpr UINT kToEdit = 1017;
  static constexpr UINT kConditionEdit = 1079;
  static constexpr UINT kBuildCondition = 1168;
  // The prompt of the formula builder: "请输入条件打印公式:".
  static constexpr UINT IDS_CONDITION_PROMPT = 34219;

  explicit CPrintRangeDlg(QWidget* parent = nullptr);

  // An option button: the mode it stands for (0 to 4).
  void OnRangeOption(short mode);
  // The condition button "…": the formula builder on the table, starting from the
  // condition; on OK the condition and its option are taken.
  void OnBuildCondition();

  UINT m_maxRecord = 0;
  short m_rangeMode = 0;
  COTableDef* m_pTableDef = nullptr;
  UINT m_fromRecord = 0;
  UINT m_toRecord = 0;
  CString m_condition;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Checks the option of `mode` and clears the other four.
  void CheckOption(short mode);
};
