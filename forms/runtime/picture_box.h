#pragma once
// CPictureBoxStatic: the live control that shows a picture file in a running window and
// in the main frame's picture window, in one of five modes, through the picture drawing
// every window shares (controls/picture_cache.h). A box bound to a picture field shows a
// pop-up of menu 160 on a click: set or delete the picture (pop-up 0), or the display
// modes (pop-up 1, the picture window's); a free box switches between fitted and scaled
// on a double-click.

#include <QWidget>

#include "platform/base/cstring.h"
#include "platform/base/types.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/resource_data.h"

class CPictureBoxStatic : public QWidget, public CCmdTarget {
  Q_OBJECT
 public:
  // Display modes.
  static constexpr int kCentered = 0, kTiled = 1, kStretched = 2, kFit = 3, kScaled = 4;
  // Commands of menu 160.
  static constexpr UINT ID_SET_PICTURE = 33731, ID_DELETE_PICTURE = 33732;
  static constexpr UINT ID_MODE_FIT = 33161, ID_MODE_SCALED = 33162, ID_MODE_STRETCHED = 33163;

  explicit CPictureBoxStatic(QWidget* parent = nullptr);

  // Menu 160: its pop-ups, the one a click shows chosen by m_menuIndex.
  static const MenuData& Menus();

  // Runs a command of menu 160; the box repaints. The menu's items send their ids to the
  // box (SendCommand), which maps them here.
  void RunCommand(UINT id);
  // The path the picture is read from: the files folder's file when it can be read.
  CString ResolvedPath() const;

  CString m_filesFolder;
  CString m_picture;
  int m_displayMode = kFit;
  CString m_fieldName;
  BOOL m_menuAllowed = TRUE;
  int m_menuIndex = 0;  // which pop-up of menu 160 a click shows
  BOOL m_alwaysFill = FALSE;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};
