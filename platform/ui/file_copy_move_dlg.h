#pragma once
// CFileCopyMoveDlg (dialog 239): before an outside file is placed into a picture or file
// cell, a record window or a business-window object, asks whether to copy the file or
// move it into the document's files folder. The caller sets both paths; after IDOK it
// copies (m_move 0) or moves (1) the file itself.

#include "platform/ui/dialog.h"

class CFileCopyMoveDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 239;
  static constexpr UINT kSource = 1010, kTarget = 1013, kCopy = 1012, kMove = 1011;

  explicit CFileCopyMoveDlg(QWidget* parent = nullptr);

  CString m_source;
  CString m_target;
  int m_move = 0;  // 0 copy, 1 move

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};
