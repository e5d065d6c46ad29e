#pragma once
// CBrowsePictureDlg (dialog 214, "浏览图片"): shows a picture fitted into its frame (1548)
// and lets the user load another from a file ("打开", 1546) or clear it ("清除", 1547).
// The caller may give a copy of a cell's picture before the run and takes the picture
// after IDOK. A file that cannot be read is reported (40506) and the shown picture kept.

#include <memory>

#include "platform/ui/dialog.h"

class CDibmap;

class CBrowsePictureDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 214;
  static constexpr UINT kFrame = 1548, kOpen = 1546, kClear = 1547;

  explicit CBrowsePictureDlg(QWidget* parent = nullptr);
  ~CBrowsePictureDlg() override;

  std::unique_ptr<CDibmap> m_picture;  // owned; null for none

  void OnOpen();
  void OnClear();
};
