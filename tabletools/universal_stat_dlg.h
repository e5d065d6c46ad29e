#pragma once
// CUniversalStatDlg (dialog 327, "万能统计"): statistics over items the user defines.
// Column items (list 1129: name, kind, summed field, condition) count or sum the rows
// where their condition holds; row items (list 1130: name, condition) split the rows
// again; the range (1079) holds for every counted row. "开始统计" (1122) shows the table
// of BuildUniversalStatTable (ops/item_stat_tables.h) in the grid (1111); "保存结果"
// (1097) adds a copy of it to the database under a name the user confirms. The items
// and the range are kept in a settings file ("读取设置" 1123, "保存设置" 3;
// ops/stat_settings.h). Items are edited in CStatItemDlg.

#include <memory>

#include "platform/ui/dialog.h"
#include "tabletools/ops/stat_settings.h"

class COTableDef;
class COTableDefCtrl;
class QTreeWidget;

class CUniversalStatDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 327;
  static constexpr UINT kGrid = 1111, kColumnItems = 1129, kRowItems = 1130, kRange = 1079,
                        kRangeBuilder = 1124, kAddSummaryRow = 1113, kAddColumn = 1115, kEditColumn = 1116,
                        kDeleteColumn = 1117, kAddRow = 1119, kEditRow = 1120, kDeleteRow = 1121,
                        kStart = 1122, kReadSettings = 1123, kSaveSettings = 3, kSaveResult = 1097;

  explicit CUniversalStatDlg(QWidget* parent = nullptr);
  ~CUniversalStatDlg() override;

  COTableDef* m_pTable = nullptr;  // the table to analyse; not owned
  CString m_strRange;
  BOOL m_bAddSummaryRow = FALSE;
  // The settings file; empty: "dsetting.ini" in the per-user data folder.
  CString m_strSettingsPath;

  void OnAddItem(bool row);
  void OnEditItem(bool row);
  void OnDeleteItem(bool row);
  void OnRangeBuilder();
  void OnStart();
  void OnReadSettings();
  void OnSaveSettings();
  void OnSaveResult();

  // The items as the lists hold them.
  CStatSettings CurrentSettings() const;
  COTableDef* GetResult() const { return m_pResult.get(); }
  COTableDefCtrl* ResultGrid() const { return m_pGrid; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  QTreeWidget* List(bool row) const;
  CString SettingsPath() const;

  COTableDefCtrl* m_pGrid = nullptr;
  std::unique_ptr<COTableDef> m_pResult;
};
