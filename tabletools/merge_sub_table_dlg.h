#pragma once
// CMergeSubTableDlg (dialog 335, "合并格中表"): which sub-table field of a table to merge
// into one new table (list 1133) and which other fields link the merged rows back to
// their owning rows (check list 1501). The caller sets m_table, runs the dialog and, on
// OK, reads m_subTableField and m_linkFields.

#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class COTableDef;

class CMergeSubTableDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 335;
  static constexpr UINT kSubTableField = 1133, kLinkFields = 1501;

  explicit CMergeSubTableDlg(QWidget* parent = nullptr);

  COTableDef* m_table = nullptr;  // observed
  CString m_subTableField;        // out
  CStringArray m_linkFields;      // out: the ticked fields, in list order

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
