#pragma once
// The main frame's docking bars. CCoolBar is a QDockWidget (which stands in for the
// sizing-bar kit: created with a title, a default size and an id, docked on any side,
// sized and floated) with the program's own caption: a gripper of two raised lines, or
// a caption bar in the active caption colours showing the bar's title, and in both a
// close button that hides the bar. The caption runs down the left side while the bar is
// docked at the top or bottom, across the top otherwise; a floating bar shows the
// floating frame's caption instead.
//
// The bars of the main frame: CNoteBar (a note edit), CImageBar (a picture box),
// CGridBar (a sub-table grid), CFindBar (the find panel) and CTabSizingBar
// (tab_sizing_bar.h). Their contents belong to the windows that fill them.

#include <QDockWidget>
#include <QPointer>
#include <algorithm>

#include "platform/base/cstring.h"

class QPlainTextEdit;
class CPictureBoxStatic;
class CCoolBarCaption;

class CCoolBar : public QDockWidget {
  Q_OBJECT

 public:
  static constexpr int kGripperSize = 12;
  static constexpr int kCloseButtonSize = 13;

  // `title` is the window text; `id` the bar's control id (its object name).
  CCoolBar(const CString& title, QSize defaultSize, UINT id, QWidget* parent);

  UINT GetBarId() const { return m_id; }
  // TRUE while docked at the top or the bottom of the frame.
  BOOL IsHorzDocked() const;
  BOOL IsFloating() const { return isFloating() ? TRUE : FALSE; }
  // The caption area with its close button (null while floating).
  QWidget* CaptionWidget() const;
  // Hides the bar, as its close button does.
  void OnCloseButton() { hide(); }

  QSize sizeHint() const override;
  // The size the bar takes beside the bars of its row or column when one of them is shown:
  // its default size, or the size the user last dragged it to.
  QSize OwnSize() const { return m_draggedSize.isValid() ? m_draggedSize : sizeHint(); }

  // Whether the caption area paints its gripper or caption bar and its close button (and
  // the button takes clicks). Every bar does; a collapsible tabbed bar only while wider
  // than 20 pixels.
  virtual bool ShowsCaptionParts() const { return true; }
  // Whether the caption area keeps room for its parts in the bar's least width; a
  // collapsed bar gives it up.
  virtual bool KeepsCaptionRoom() const { return true; }

  // 1: a gripper beside the client area; 0: a caption bar with the window text.
  BOOL m_bGripper = TRUE;
  CString m_captionFontName;  // the default font name (string 34122)

 protected:
  // The client area; the bar keeps it filled.
  void SetClient(QWidget* client);
  // The default size becomes at least `least` high (what the client needs to show whole).
  void KeepDefaultHeightAtLeast(int least) {
    m_defaultSize.setHeight(std::max(m_defaultSize.height(), least));
  }
  // The caption area measures and paints itself again (after KeepsCaptionRoom changed).
  void UpdateCaption();
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnDockAreaChanged(Qt::DockWidgetArea area);
  void OnFloatingChanged(bool floating);

  UINT m_id;
  QSize m_defaultSize;
  QSize m_draggedSize;  // invalid until the user resizes the bar
  Qt::DockWidgetArea m_area = Qt::LeftDockWidgetArea;
  QPointer<CCoolBarCaption> m_caption;
};

// The note bar: one multi-line edit (control 1234) over the client area.
class CNoteBar : public CCoolBar {
  Q_OBJECT
 public:
  CNoteBar(const CString& title, QSize defaultSize, UINT id, QWidget* parent);
  QPlainTextEdit* Edit() const { return m_edit; }

 private:
  QPlainTextEdit* m_edit;
};

// The image bar, the picture window: a picture box (id 65535) over the client area that
// draws through the picture drawing every window shares, fills its background first and,
// once it shows a picture field's file, offers the display modes (pop-up 1 of menu 160).
class CImageBar : public CCoolBar {
  Q_OBJECT
 public:
  CImageBar(const CString& title, QSize defaultSize, UINT id, QWidget* parent);

  // Shows the file `picture` names (in `filesFolder` when a file of that name is there, else
  // as given) from the picture field `fieldName`; an empty picture shows none.
  void ShowPicture(const CString& picture, const CString& fieldName, const CString& filesFolder);
  CPictureBoxStatic* GetPictureBox() const { return m_pBox; }

 private:
  CPictureBoxStatic* m_pBox = nullptr;  // child widget
};

// A grid bar: one of the four sub-table windows or the record window. Its grid (control
// 1680) is made from the grid class the bar is given; until the grid windows exist no
// class can be given and the client stays empty. The data-table view sets the owner
// window and the cell (field and record index) written back after an edit.
class CGridBar : public CCoolBar {
  Q_OBJECT
 public:
  CGridBar(const CString& title, QSize defaultSize, UINT id, QWidget* parent);

  // Puts `grid` (made with the bar as its parent) in place of the client; the bar owns
  // it. GetGrid: null until then.
  void SetGrid(QWidget* grid);
  QWidget* GetGrid() const { return m_pGrid; }

  QWidget* m_pOwner = nullptr;  // not owned
  int m_nField = -1;
  int m_nRecord = -1;

 private:
  QPointer<QWidget> m_pGrid;  // child widget
};

// The find bar: the find-and-replace panel (template 399) fills it.
class CFindReplaceDlg;
class CFindBar : public CCoolBar {
  Q_OBJECT
 public:
  CFindBar(const CString& title, QSize defaultSize, UINT id, QWidget* parent);
  // The panel; lives as long as the bar.
  CFindReplaceDlg* GetForm() const { return m_pForm; }

 private:
  CFindReplaceDlg* m_pForm = nullptr;
};
