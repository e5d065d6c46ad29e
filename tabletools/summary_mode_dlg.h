#pragma once
// CSummaryModeDlg (dialog 171, "设置汇总模式"): which summary rows a table shows below its
// data (sum, average, minimum, maximum, count, first and last value: rows -2 to -8),
// which columns each summarises (list 1501) and each row's caption (edit 1610). The
// dialog works on copies of the rows; OK replaces the table's summary rows by the
// checked kinds' copies, in kind order; Cancel leaves the table as it was.

#include <array>
#include <memory>

#include "model/collect_row.h"
#include "platform/ui/dialog.h"

class COTableDef;
class QListWidget;

class CSummaryModeDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 171;
  static constexpr UINT kKinds = 1493, kColumns = 1501, kCaption = 1610;
  static constexpr int kKindCount = 7;

  explicit CSummaryModeDlg(QWidget* parent = nullptr);

  COTableDef* m_pTable = nullptr;  // not owned

  // The kind list's selection or a kind's check box changed.
  void OnKindChanged();
  // A column's check box changed.
  void OnColumnChecked(int row);
  // The caption box lost the focus.
  void OnCaptionKillFocus();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  // The selected kind's copy, made when missing; nullptr without a selection.
  CCollectRow* SelectedRow();

  std::array<std::unique_ptr<CCollectRow>, kKindCount> m_rows;
  QListWidget* m_kinds = nullptr;
  QListWidget* m_columns = nullptr;
  bool m_filling = false;
  CString m_caption;
};
