#pragma once
// COrderAdjustDlg (dialog 419, "顺序调整"): the lines of list 1215 moved up (1505) and
// down (1506). The caller fills m_names; after OK m_names holds the new order and m_order
// the former index of each line, so objects that belong to the lines follow them.

#include <vector>

#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class COrderAdjustDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 419;
  static constexpr UINT kList = 1215, kUp = 1505, kDown = 1506;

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
