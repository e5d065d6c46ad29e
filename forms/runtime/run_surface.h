#pragma once
// The client area of a running window (and of each tab page): the parent of the live
// controls, painted with the design's background picture, under which labels, check
// boxes, radio buttons and group boxes show the picture through while edits and combos
// keep their own background.

#include <QWidget>

#include "grid/grid_defs.h"
#include "platform/base/cstring.h"

class CWndDesignData;

class CWndRunSurface : public QWidget, public IGridOwner {
  Q_OBJECT
 public:
  explicit CWndRunSurface(QWidget* parent = nullptr);

  // The picture drawn behind the controls (empty for none), found in filesFolder first,
  // in the design's picture mode.
  void SetPicture(const CString& picture, const CString& filesFolder, int mode);
  CString GetPicture() const { return m_picture; }

  // A grid of the window reports its focus record (WM_GRID_FOCUSRECORD).
  std::function<void(int record)> m_onRecordFocus;

  LRESULT OnGridNotify(CGridCtrl* grid, NMHDR* hdr) override;
  void OnGridMessage(CGridCtrl* grid, UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void childEvent(QChildEvent* event) override;

 private:
  // Transparent backgrounds for the controls drawn as statics and buttons.
  void StyleChild(QWidget* child) const;

  CString m_picture;
  CString m_filesFolder;
  int m_mode = 3;
};
