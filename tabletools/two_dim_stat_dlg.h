#pragma once
// CTwoDimStatDlg (dialog 329, "二维统计"): a cross-table of a table. The checked fields of
// 1130 ("纵向统计项目") give the result's rows, those of 1110 ("横向统计项目") its columns;
// each cell counts (1014 "计数") or sums the double field of 1126 (1015 "汇总") over the
// rows holding both values and satisfying the range (1079, "…" 1532). "开始统计" (1112)
// shows BuildTwoDimStatTable (ops/item_stat_tables.h), always with its "总计" row, in
// the grid (1111); "保存结果" (1097) adds it to the database as a new table.

#include <memory>

#include "platform/ui/dialog.h"

class COTableDef;
class COTableDefCtrl;

class CTwoDimStatDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 329;
  static constexpr UINT kGrid = 1111, kRowFields = 1130, kColumnFields = 1110, kCount = 1014, kSum = 1015,
                        kSumField = 1126, kRange = 1079, kRangeBuilder = 1532, kStart = 1112,
                        kSaveResult = 1097;

  explicit CTwoDimStatDlg(QWidget* parent = nullptr);
  ~CTwoDimStatDlg() override;

  COTableDef* m_pTable = nullptr;  // the table to analyse; not owned
  CString m_strKind = "COUNT";     // "COUNT" or "SUM"
  CString m_strRange;

  void OnStart();
  void OnSaveResult();
  void OnRangeBuilder();
  COTableDef* GetResult() const { return m_pResult.get(); }
  COTableDefCtrl* ResultGrid() const { return m_pGrid; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void SetKind(const CString& kind);

  COTableDefCtrl* m_pGrid = nullptr;
  std::unique_ptr<COTableDef> m_pResult;
};
