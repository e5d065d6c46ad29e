#pragma once
// CGroupDisplayDlg (324, "分组显示"): up to two grouping levels for the group display of a
// table (the third is kept hidden), each a column or the year, month or day of a date
// column, as group codes 10 × (field index + 1) + unit (0 the value or day, 2 the month,
// 4 the year); 0 is no level.
//
// COneDimStatDlg (325, "一维统计"): the rows of a table counted per value of one column,
// within a range condition and with sums of chosen number columns
// (BuildOneDimStatTable, ops/item_stat_tables.h); the result is shown in a table grid
// (1111) and can be saved as a new table of the database.

#include <memory>

#include "platform/ui/dialog.h"

class COTableDef;
class COTableDefCtrl;

class CGroupDisplayDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 324;
  static constexpr UINT kLevel[3] = {1102, 1103, 1104};
  static constexpr UINT kClear[3] = {3, 4, 5};

  explicit CGroupDisplayDlg(QWidget* parent = nullptr);

  COTableDef* m_pTable = nullptr;  // not owned
  int m_nLevel[3] = {0, 0, 0};     // in and out: the group codes

  // "清除" of level `index` (0..2).
  void OnClear(int index);

 protected:
  BOOL OnInitDialog() override;
};

class COneDimStatDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 325;
  static constexpr UINT kItem = 1107, kRange = 1079, kRangeBuilder = 1532, kSumFields = 1109,
                        kAddSummaryRow = 1113, kGrid = 1111, kItemCount = 1052, kSaveResult = 1097,
                        kStart = 1112;

  explicit COneDimStatDlg(QWidget* parent = nullptr);
  ~COneDimStatDlg() override;

  COTableDef* m_pTable = nullptr;  // the table to count; not owned
  UINT m_nItemCount = 0;           // rows of the result
  CString m_strRange;
  BOOL m_bAddSummaryRow = FALSE;

  void OnStart();
  void OnSaveResult();
  void OnRangeBuilder();
  COTableDef* GetResult() const { return m_pResult.get(); }
  COTableDefCtrl* ResultGrid() const { return m_pGrid; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  COTableDefCtrl* m_pGrid = nullptr;
  std::unique_ptr<COTableDef> m_pResult;  // the table the grid shows
};
