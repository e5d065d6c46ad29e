#pragma once
// CGroupStatDlg (dialog 189, "分组统计"): how a table is grouped and summarised. Grid 1604
// lists the fields as check cells (a date-time field with a drop-down of 年/季/月/周/日
// beside it), grid 1605 the fields with the statistic of each (累计值, 平均值, 最小值,
// 最大值, 记录个数); the sort buttons and the captions of the subtotal and total rows
// complete it. The caller presets the members (copies of the table's settings) and reads
// them after OK; the dialog checks nothing, the caller decides what an empty choice means.

#include <vector>

#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class CGridCtrl;
class COTableDef;

class CGroupStatDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 189;
  static constexpr UINT kGroupGrid = 1604, kStatGrid = 1605, kAscending = 1608, kDescending = 1607,
                        kUnsorted = 1609, kSubtotalCaption = 1606, kTotalCaption = 1569;

  explicit CGroupStatDlg(QWidget* parent = nullptr);

  COTableDef* m_pTable = nullptr;  // the table whose fields the user may read are offered; not owned
  CStringArray m_groupFields;      // grouping columns, in field order
  std::vector<UINT> m_dateUnits;   // parallel: 0 day, 1 week, 2 month, 3 quarter, 4 year
  CStringArray m_statFields;       // summarised columns, in field order
  CStringArray m_statKeywords;     // parallel: "SUM", "AVERAGE", "MIN", "MAX", "COUNT"
  int m_nSortMode = 1;             // 1 ascending, 0 descending, -1 no sorting
  CString m_strSubtotalCaption;    // 33870 "小计" until the caller sets it
  CString m_strTotalCaption;       // 33871 "总计"

  CGridCtrl* GroupGrid() const { return m_pGroupGrid; }
  CGridCtrl* StatGrid() const { return m_pStatGrid; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  CGridCtrl* m_pGroupGrid = nullptr;
  CGridCtrl* m_pStatGrid = nullptr;
  std::vector<int> m_offered;  // the fields the grids list, row by row, as indexes in m_pTable
};
