#pragma once
// CSortDlg (dialog 179, "排序"): up to three sort keys of a table, each a field and a
// direction: primary (list 1233, radios 1234/1235), secondary (1249, 1250/1251) and third
// (1252, 1253/1254). The secondary and third lists start on an empty entry, which gives an
// empty key. The same field may serve more than one key.

#include <array>

#include "platform/ui/dialog.h"

class COTableDef;

class CSortDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 179;
  struct KeyControls {
    UINT list, ascending, descending;
  };
  static constexpr std::array<KeyControls, 3> kKeys{{{1233, 1234, 1235}, {1249, 1250, 1251}, {1252, 1253, 1254}}};
  static constexpr UINT kOptions = 1256;

  explicit CSortDlg(QWidget* parent = nullptr);

  COTableDef* m_pTable = nullptr;  // not owned
  std::array<CString, 3> m_fields;
  std::array<int, 3> m_ascending{1, 1, 1};

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
