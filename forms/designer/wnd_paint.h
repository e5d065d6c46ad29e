#pragma once
// How design objects look on the design canvas: each class's drawing, the sizing
// handles of selected objects, object fonts, and the few standard window parts the
// canvas imitates (3-D edges, check and radio frames, drop-down and close buttons).

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/ui/dc.h"

class CWndDesignCtrl;
class CWndFontFields;
class CWndObj;

namespace wnd_paint {

// 3-D edges in the system colours, on the sides asked for.
enum class Edge { raised, sunken, etched };
constexpr UINT kLeft = 0x1, kTop = 0x2, kRight = 0x4, kBottom = 0x8, kAllSides = 0xF;
void DrawEdge(CDC* dc, const CRect& rect, Edge edge, UINT sides = kAllSides);

// A check box (or radio button) frame, unchecked.
void DrawCheckFrame(CDC* dc, const CRect& rect, bool radio);
// The button with the downward arrow of a drop-down.
void DrawDropButton(CDC* dc, const CRect& rect);
// The close box of a window caption.
void DrawCloseBox(CDC* dc, const CRect& rect);

}  // namespace wnd_paint

// The object's font for `dc`: its face, weight, italic, strike-out and underline, any
// character set, and its size in points at the DC's vertical resolution. FALSE (font
// unchanged) for an object that keeps no font fields.
BOOL MakeObjFont(CDC* dc, const CWndFontFields& fields, CFont* font);
// The same font as a LOGFONT for a device of dpiY dots per inch (live controls: 96).
LOGFONT ObjLogFont(const CWndFontFields& fields, int dpiY);

// Paints `obj` on the canvas's DC, which is already in design coordinates, then its
// sizing handles when it is selected.
void DrawWndObj(CWndDesignCtrl* canvas, CDC* dc, CWndObj* obj);

// Inverts a 7 x 7 square at each handle of `obj`.
void DrawTracker(CDC* dc, const CWndObj* obj);

// Where a picture named in a design is read from: the file of that name in the files
// folder when it can be read there, else the name as it is.
CString ResolvePicturePath(const CString& filesFolder, const CString& name);
