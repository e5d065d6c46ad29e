#pragma once
// CWndObj: the base of every object a business window is made of (labels, buttons,
// edit boxes, grids ...). It holds the object's rectangle in design pixels (which are
// also the client pixels of the running window) and the window style its live control
// is created with, and answers the geometry the designer needs: eight sizing handles,
// hit tests, moves and rubber-band intersection.
//
// Archive form (schema 2002): left, top, right, bottom, style, five 32-bit values.
// Derived classes append their own fields after it.
//
// The rectangle is kept as the user drew it, not normalised; NormalizeRect does that on
// request. Drawing, property sheets, live controls and data exchange belong to the
// designer and the run-time host, which work on these objects.

#include <memory>

#include "forms/model/wnd_runtime.h"
#include "model/field_condition.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/object.h"

class CWndDesignData;

// Window style bits the design objects store.
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_TABSTOP = 0x00010000;

// The system cursors of the sizing handles (GetHandleCursor).
constexpr int IDC_SIZENWSE = 32642;
constexpr int IDC_SIZENESW = 32643;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;

class CWndObj : public CObject {
  DECLARE_SERIAL(CWndObj)
 public:
  static constexpr DWORD kDefaultStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;  // 0x50010000
  static constexpr int kHandleCount = 8;

  CWndObj() = default;
  CWndObj(int left, int top, int right, int bottom) : m_rect(left, top, right, bottom) {}

  void Serialize(CArchive& ar) override;

  // A new object of the same class with every stored and copied field of this one (see
  // CopyFrom); no owner, no name. nullptr when memory runs out. Owned by the caller.
  virtual std::unique_ptr<CWndObj> Clone() const;
  // Copies the rectangle and the style. Derived classes copy their own fields too when
  // src is of their class. Neither the owner nor the name is copied.
  virtual void CopyFrom(const CWndObj* src);

  virtual void SetRect(int left, int top, int right, int bottom);
  virtual CRect GetRect() const { return m_rect; }
  // The rectangle of hit tests and intersection; the stored rectangle in every class.
  virtual CRect GetBoundRect() const { return m_rect; }

  virtual int GetHandleCount() const { return kHandleCount; }
  // Handle 1 is the top-left corner, then counter-clockwise: 2 middle of the left edge,
  // 3 bottom-left, 4 middle of the bottom, 5 bottom-right, 6 middle of the right edge,
  // 7 top-right, 8 middle of the top. Any other number gives (0, 0) and *valid FALSE.
  virtual CPoint GetHandlePoint(int handle, BOOL* valid = nullptr) const;
  // The 6 x 6 square around the handle point; an empty rectangle for an invalid handle.
  virtual CRect GetHandleRect(int handle) const;
  // The system cursor shown over a handle: IDC_SIZEWE for 2 and 6, IDC_SIZENESW for 3
  // and 7, IDC_SIZENS for 4 and 8, IDC_SIZENWSE for any other number.
  virtual int GetHandleCursor(int handle) const;
  // Moves the edges the handle controls to (x, y); an unknown handle moves left and top.
  virtual void MoveHandleTo(int handle, int x, int y);
  // TRUE when r (normalised) meets the normalised bounding rectangle, a zero width or
  // height of the object counting as one pixel (rubber-band selection).
  virtual BOOL Intersects(const CRect& r) const;
  // The lowest handle number (1..8) whose handle square holds pt; 0 for none.
  virtual int HitTest(const CPoint& pt) const;
  virtual void NormalizeRect() { m_rect.NormalizeRect(); }
  // Moves the object; when the top edge ends above 0 the object is moved down to 0 (the
  // left edge is not limited).
  virtual void MoveBy(int dx, int dy);
  virtual void OffsetRect(int dx, int dy) { m_rect.OffsetRect(dx, dy); }

  // The transient display name of the designer's tab-order list.
  virtual CString GetName() const { return m_name; }
  virtual void SetName(const CString& name) { m_name = name; }

  // Font and text colour. The base keeps none: setters are ignored and getters answer
  // the defaults (no face, weight 400, 9 points, no flags, black).
  virtual void SetFontName(const CString& /*face*/) {}
  virtual CString GetFontName() const { return CString(); }
  virtual void SetFontWeight(int /*weight*/) {}
  virtual int GetFontWeight() const { return 400; }
  virtual BOOL GetFontItalic() const { return FALSE; }
  virtual void SetFontItalic(BOOL /*italic*/) {}
  virtual void SetFontSize(int /*points*/) {}
  virtual int GetFontSize() const { return 9; }
  virtual BOOL GetFontStrikeOut() const { return FALSE; }
  virtual void SetFontStrikeOut(BOOL /*strikeOut*/) {}
  virtual BOOL GetFontUnderline() const { return FALSE; }
  virtual void SetFontUnderline(BOOL /*underline*/) {}
  virtual void SetTextColor(COLORREF /*color*/) {}
  virtual COLORREF GetTextColor() const { return 0; }

  // The comparison of the object's query condition; kCompareNone in the base.
  virtual int GetCompareKind() const { return kCompareNone; }
  virtual void SetCompareKind(int /*kind*/) {}
  // The object's part of a query window's condition; empty when it adds none.
  virtual CString GetQueryCondition() const { return CString(); }

  // ---- run time (wnd_runtime.h) -------------------------------------------------------
  // Moves the value between the live control and the owner's current record of table,
  // in the direction of dx; a refusal fails dx. Nothing in the base.
  virtual void ExchangeData(CWndDataExchange& dx, UINT id, COTableDef* table);
  // Checks (and may store tentatively) the control's value before a save writes
  // anything; FALSE, after telling the user why, when the value is refused. TRUE in the
  // base.
  virtual BOOL Validate(CWndDataExchange& dx, UINT id, COTableDef* table);
  // Runs the object's command (a click on its control); FALSE when not handled.
  virtual BOOL ExecuteCommand() { return FALSE; }

  // The live control; nullptr while the window does not run.
  CWndRunControl* GetControl() const { return m_control.get(); }
  void SetControl(std::unique_ptr<CWndRunControl> control);
  // Deletes the live control.
  virtual void DestroyControl();

  CWndDesignData* GetOwner() const { return m_owner; }
  void SetOwner(CWndDesignData* owner) { m_owner = owner; }

  CRect m_rect;
  CWndDesignData* m_owner = nullptr;  // the design holding the object; not owned, not stored
  DWORD m_style = kDefaultStyle;
  CString m_name;  // not stored, not copied
  std::unique_ptr<CWndRunControl> m_control;  // the live control; not stored, not copied
};
