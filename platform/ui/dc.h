#pragma once
// CDC: the platform's device context over a QPainter, for the windows that paint the
// way the framework's windows do (grids, bars, canvases, reports). Coordinates are
// logical units (pixels unless the painter was scaled); rectangles leave their right
// and bottom edges out. A new CDC draws aliased with the DC's defaults: black text on
// an opaque white background, the black pen, the white brush and the painter's font.
// Raster operations such as XOR are not available: drag feedback is drawn with
// CXorOverlay (xor_overlay.h) instead.

#include <QFont>
#include <QTransform>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/ui/font.h"
#include "platform/ui/gdi_objects.h"

class QPainter;
class QPaintEvent;
class QWidget;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// DrawText formats.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;  // with DT_SINGLELINE only
constexpr UINT DT_BOTTOM = 0x0008;   // with DT_SINGLELINE only
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_EXTERNALLEADING = 0x0200;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;  // drawn as DT_END_ELLIPSIS
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;  // drawn as DT_END_ELLIPSIS

// DrawEdge kinds and sides.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_RECT = 0x000F;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_SOFT = 0x1000;
constexpr UINT BF_ADJUST = 0x2000;
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;

// DrawFrameControl kinds and states.
constexpr UINT DFC_CAPTION = 1;
constexpr UINT DFC_MENU = 2;
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_SCROLLUP = 0x0000;
constexpr UINT DFCS_SCROLLDOWN = 0x0001;
constexpr UINT DFCS_SCROLLLEFT = 0x0002;
constexpr UINT DFCS_SCROLLRIGHT = 0x0003;
constexpr UINT DFCS_SCROLLCOMBOBOX = 0x0005;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_FLAT = 0x4000;
constexpr UINT DFCS_MONO = 0x8000;

// GetDeviceCaps indexes.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// Mapping modes.
constexpr int MM_TEXT = 1;
constexpr int MM_ANISOTROPIC = 8;

// GetClipBox results.
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;

struct TEXTMETRIC {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
};

class CDC {
 public:
  // Draws with `painter` (active, not owned); everything the DC changes on it is undone
  // when the DC goes away.
  explicit CDC(QPainter* painter);
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  QPainter* GetPainter() const { return m_painter; }
  // Whether the DC draws on a printer (or a print preview of one); painting code lays
  // out and colours some things differently then. Set by whoever makes a printer DC.
  BOOL IsPrinting() const { return m_bPrinting; }
  void SetPrinting(bool printing) { m_bPrinting = printing; }

  // Attributes; each setter returns the previous value.
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return m_state.textColor; }
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const { return m_state.bkColor; }
  int SetBkMode(int mode);  // TRANSPARENT or OPAQUE
  int GetBkMode() const { return m_state.bkMode; }
  // Selections return the object selected before (the stock black pen and white brush
  // at first, null for the initial font); the object must live while it is selected.
  CFont* SelectObject(CFont* font);
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  // Selects a stock pen or brush (gdi_objects.h).
  void SelectStockObject(int index);
  int GetDeviceCaps(int index) const;

  // Origins: a logical point p is drawn at p - window origin + viewport origin.
  CPoint SetViewportOrg(int x, int y);
  CPoint OffsetViewportOrg(int dx, int dy);
  CPoint GetViewportOrg() const { return m_state.viewportOrg; }
  CPoint SetWindowOrg(int x, int y);
  CPoint OffsetWindowOrg(int dx, int dy);
  CPoint GetWindowOrg() const { return m_state.windowOrg; }
  // Mapping: MM_TEXT draws a logical unit as a device unit; MM_ANISOTROPIC scales the
  // window extent onto the viewport extent, so a logical point p is drawn at
  // (p - window origin) * viewport extent / window extent + viewport origin. Fonts, wide
  // pens and text extents are in logical units; one-pixel pens stay one device pixel.
  // The setters return the previous value; extents of 0 are refused (kept).
  int SetMapMode(int mode);
  int GetMapMode() const { return m_state.mapMode; }
  CSize SetWindowExt(int cx, int cy);
  CSize GetWindowExt() const { return m_state.windowExt; }
  CSize SetViewportExt(int cx, int cy);
  CSize GetViewportExt() const { return m_state.viewportExt; }

  // Clipping. Returns NULLREGION when nothing is left to draw into, else SIMPLEREGION.
  int IntersectClipRect(const CRect& rect);
  int ExcludeClipRect(const CRect& rect);
  // Replaces the clip area by `rect` in device units (unmoved by the origins); null
  // removes clipping.
  int SelectClipRect(const CRect* rect);
  // The logical bounds of what can be drawn into: the clip area within the device (or
  // the area being painted, for a CPaintDC).
  int GetClipBox(CRect* rect) const;

  // Saves the attributes, selections, origins and clip area; returns the saved level
  // (1 for the first). RestoreDC(-1) restores the last save, RestoreDC(n) the n-th one
  // and drops those after it; FALSE for a level that was never saved.
  int SaveDC();
  BOOL RestoreDC(int level);

  // Fills with a colour, ignoring pen and brush. Like the platform's, it also makes the
  // colour the DC's background colour.
  void FillSolidRect(const CRect& rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  // Fills with a brush (nothing for the null brush).
  void FillRect(const CRect& rect, const CBrush* brush);
  // A one-pixel frame: top and left edges in `topLeft`, stopping one pixel short of the
  // far corners; right and bottom edges in `bottomRight`, full length. Sets the
  // background colour as FillSolidRect does.
  void Draw3dRect(const CRect& rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  // Outlined with the pen and filled with the brush, covering left..right-1 and
  // top..bottom-1; with the null pen the fill covers one pixel less each way.
  BOOL Rectangle(const CRect& rect);
  BOOL Rectangle(int left, int top, int right, int bottom);
  // Lines with the pen, from the current position; LineTo leaves the end point out and
  // moves the current position there. MoveTo returns the previous position.
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(const CPoint& p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(const CPoint& p) { return LineTo(p.x, p.y); }
  // Returns the colour set.
  COLORREF SetPixel(int x, int y, COLORREF color);

  // Text with the selected font and text colour, its cell filled with the background
  // colour in OPAQUE mode. TextOut places the cell's top-left corner at (x, y) and
  // turns the text by the font's escapement.
  BOOL TextOut(int x, int y, const CString& text);
  // Text laid out in `rect` by DT_* flags. Returns the height of the text, or with
  // DT_VCENTER or DT_BOTTOM the distance from rect's top to the bottom of the text.
  // With DT_CALCRECT nothing is drawn and `rect` is changed to bound the text: its
  // right edge to the widest line, its bottom to the last line. Empty text returns one
  // line's height (its bounds are empty unless DT_SINGLELINE).
  int DrawText(const CString& text, CRect* rect, UINT format);
  int DrawText(const CString& text, const CRect& rect, UINT format);
  CSize GetTextExtent(const CString& text) const;
  BOOL GetTextMetrics(TEXTMETRIC* tm) const;

  // The platform's 3-D edges (BDR_*/EDGE_* kinds, BF_* sides and options) in the system
  // colours; with BF_ADJUST `rect` shrinks by the edge drawn. TRUE.
  BOOL DrawEdge(CRect* rect, UINT edge, UINT flags);
  // The platform's standard control parts (frame_control.cpp): DFC_BUTTON with
  // DFCS_BUTTONCHECK (a check box in the largest square of `rect`, centred vertically),
  // DFC_SCROLL with DFCS_SCROLLUP/DOWN/LEFT/RIGHT/COMBOBOX (an arrow button), with the
  // DFCS_CHECKED, DFCS_PUSHED, DFCS_INACTIVE, DFCS_FLAT and DFCS_MONO states. FALSE for
  // another kind, which draws nothing.
  BOOL DrawFrameControl(CRect* rect, UINT type, UINT state);

 protected:
  // What GetClipBox and ExcludeClipRect start from, in device units (a CPaintDC's
  // update area).
  void SetDeviceBox(const CRect& box) { m_deviceBox = box; }
  // Makes the DC stand for another device, such as a printer page drawn scaled into a
  // preview: GetDeviceCaps answers these values and the device area is
  // (0, 0, horzRes, vertRes) in the units of the painter's transform at construction.
  void SetDeviceMetrics(int horzRes, int vertRes, int dpiX, int dpiY);

 private:
  struct State {
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    CFont* font = nullptr;
    CPen* pen = nullptr;
    CBrush* brush = nullptr;
    CPoint viewportOrg;
    CPoint windowOrg;
    CPoint position;
    int mapMode = MM_TEXT;
    CSize windowExt{1, 1};
    CSize viewportExt{1, 1};
  };
  struct DeviceMetrics {
    int horzRes = 0;
    int vertRes = 0;
    int dpiX = 0;
    int dpiY = 0;
  };
  // Logical to device units, before the painter's own transform.
  QTransform Mapping() const;
  void ApplyOrigins();
  void ApplyFont();
  const QFont& CurrentQFont() const;
  CRect LogicalDeviceBox() const;
  const CPen& CurrentPen() const;
  const CBrush& CurrentBrush() const;
  int ClipResult() const;

  QPainter* m_painter;
  bool m_bPrinting = false;
  QTransform m_baseTransform;
  QFont m_initialFont;
  CRect m_deviceBox;
  std::optional<DeviceMetrics> m_metrics;
  State m_state;
  std::vector<State> m_saved;
};

namespace dc_detail {
// Holds a CPaintDC's painter, so that it exists before the CDC part is built and ends
// after the CDC part has restored it.
struct CPainterOwner {
  explicit CPainterOwner(QWidget* widget);
  ~CPainterOwner();
  std::unique_ptr<QPainter> m_ownPainter;
};
}  // namespace dc_detail

// A DC for a widget's paint event: paints into the widget, and its clip box is the
// area being painted.
class CPaintDC : private dc_detail::CPainterOwner, public CDC {
 public:
  CPaintDC(QWidget* widget, const QPaintEvent* event);
};
