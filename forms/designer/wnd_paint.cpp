/*
 * Paints the objects of a window design on the canvas. DrawWndObj picks a helper by the object's
 * class and then inverts the handles of a selected object; a tab object leads back into DrawWndObj
 * for the objects of its first page, with the viewport moved to the page area. The helpers build
 * on a few imitated window parts and on CCanvasText, which sets text mode and font for a scope and
 * then puts the old ones back. Painting also writes to the model: a date-time object gets its
 * height here, and the objects on a tab's first page get their owner.
 */
#include "forms/designer/wnd_paint.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "controls/picture_cache.h"
#include "forms/designer/designer_ids.h"
#include "forms/designer/designer_resources.h"
#include "forms/designer/wnd_design_ctrl.h"
#include "forms/model/system_look.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_image_static.h"
#include "forms/model/wnd_static_objects.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "model/table_def.h"
#include "platform/base/date_time.h"
#include "platform/base/edit_styles.h"
#include "platform/base/fs_path.h"
#include "platform/base/string_table.h"
#include "platform/ui/colors.h"
#include "platform/ui/label_text.h"
#include "platform/ui/qt_text.h"

namespace wnd_paint {

namespace {

// Right and bottom are exclusive, so (10, 10, 20, 15) becomes a QRect 10 wide and 5 high.
QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// One ring of an edge: top and left in one colour, bottom and right in the other.
void Ring(QPainter* p, const CRect& r, COLORREF topLeft, COLORREF bottomRight, UINT sides) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  // The inner ring of a rectangle only two pixels wide or high has nothing left to fill and ends
  // here.
  if (w <= 0 || h <= 0) return;
  // Neighbouring sides share a corner pixel and the later fill wins: with all sides on, the top
  // right and bottom left corners end up in the bottomRight colour.
  if (sides & kLeft) p->fillRect(QRect(r.left, r.top, 1, h), ToQColor(topLeft));
  if (sides & kTop) p->fillRect(QRect(r.left, r.top, w, 1), ToQColor(topLeft));
  if (sides & kRight) p->fillRect(QRect(r.right - 1, r.top, 1, h), ToQColor(bottomRight));
  if (sides & kBottom) p->fillRect(QRect(r.left, r.bottom - 1, w, 1), ToQColor(bottomRight));
}

}  // namespace

// Draws two rings, each one pixel thick, the second one pixel further in. `sides` limits both, but
// the inner rectangle shrinks on all four sides regardless, so with kLeft alone the inner line
// still starts one pixel below the top and stops one above the bottom.
void DrawEdge(CDC* dc, const CRect& rect, Edge edge, UINT sides) {
  QPainter* p = dc->GetPainter();
  const CRect outer = rect.Normalized();
  CRect inner = outer;
  inner.DeflateRect(1, 1);
  const COLORREF light = GetSysColor(COLOR_3DLIGHT), hilight = GetSysColor(COLOR_3DHILIGHT);
  const COLORREF shadow = GetSysColor(COLOR_3DSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
  switch (edge) {
    case Edge::raised:
      Ring(p, outer, light, dark, sides);
      Ring(p, inner, hilight, shadow, sides);
      break;
    case Edge::sunken:
      Ring(p, outer, shadow, hilight, sides);
      Ring(p, inner, dark, light, sides);
      break;
    // The inner ring swaps the two colours of the outer one, which makes the line look like a
    // groove instead of a step.
    case Edge::etched:
      Ring(p, outer, shadow, hilight, sides);
      Ring(p, inner, hilight, shadow, sides);
      break;
  }
}

// The application's Qt style draws the frame, so its look follows that style, while the edges
// above use the system colours directly.
void DrawCheckFrame(CDC* dc, const CRect& rect, bool radio) {
  QStyleOptionButton option;
  option.rect = ToQRect(rect.Normalized());
  option.state = QStyle::State_Enabled | QStyle::State_Off;
  QApplication::style()->drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                                       &option, dc->GetPainter());
}

void DrawDropButton(CDC* dc, const CRect& rect) {
  const CRect r = rect.Normalized();
  QPainter* p = dc->GetPainter();
  p->fillRect(ToQRect(r), ToQColor(GetSysColor(COLOR_BTNFACE)));
  DrawEdge(dc, r, Edge::raised);
  // A small downward triangle in the middle.
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const QColor arrow = ToQColor(GetSysColor(COLOR_BTNTEXT));
  // Four rows, 7, 5, 3 and 1 pixels wide, each starting one pixel further right, so the point ends
  // up below the middle column.
  for (int row = 0; row < 4; ++row) p->fillRect(QRect(cx - 3 + row, cy - 2 + row, 7 - 2 * row, 1), arrow);
}

void DrawCloseBox(CDC* dc, const CRect& rect) {
  const CRect r = rect.Normalized();
  QPainter* p = dc->GetPainter();
  p->fillRect(ToQRect(r), ToQColor(GetSysColor(COLOR_BTNFACE)));
  DrawEdge(dc, r, Edge::raised);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const QColor cross = ToQColor(GetSysColor(COLOR_BTNTEXT));
  // Seven rows, each with one two-pixel piece of both diagonals; at d = 0 the pieces coincide and
  // form the centre of the cross.
  for (int d = -3; d <= 3; ++d) {
    p->fillRect(QRect(cx + d - 1, cy + d, 2, 1), cross);
    p->fillRect(QRect(cx - d - 1, cy + d, 2, 1), cross);
  }
}

}  // namespace wnd_paint

using namespace wnd_paint;

// The negative height asks for the height of the characters, not of the whole line cell, as GDI
// defines it. Points become pixels by size * dpi / 72: 9 points at 96 dpi give 12, stored as -12.
// The abs keeps the result from turning positive when the stored size is negative.
LOGFONT ObjLogFont(const CWndFontFields& fields, int dpiY) {
  LOGFONT lf;
  lf.SetFaceName(fields.m_fontName);
  lf.lfWeight = fields.m_fontWeight;
  lf.lfItalic = fields.m_fontItalic ? 1 : 0;
  lf.lfStrikeOut = fields.m_fontStrikeOut ? 1 : 0;
  lf.lfUnderline = fields.m_fontUnderline ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfHeight = -std::abs(MulDiv(fields.m_fontSize, dpiY, 72));
  return lf;
}

BOOL MakeObjFont(CDC* dc, const CWndFontFields& fields, CFont* font) {
  const LOGFONT lf = ObjLogFont(fields, dc->GetDeviceCaps(LOGPIXELSY));
  return font->CreateFontIndirect(&lf);
}

CString ResolvePicturePath(const CString& filesFolder, const CString& name) {
  if (name.IsEmpty()) return name;
  if (!filesFolder.IsEmpty()) {
    // A name from a design only ever names a file inside the folder.
    const std::filesystem::path inFolder = ToFsPath(filesFolder) / ToFsPath(name).filename();
    // Opening the file, not just looking for it, makes an unreadable file fall through to the
    // plain name as a missing one does. With folder "files" and name "pics/logo.bmp" the file
    // probed is "files/logo.bmp".
    std::ifstream probe(inFolder, std::ios::binary);
    if (probe.good()) return FromFsPath(inFolder);
  }
  return name;
}

void DrawTracker(CDC* dc, const CWndObj* obj) {
  QPainter* p = dc->GetPainter();
  p->save();
  // This mode flips the pixels already there and ignores the fill colour, so handles show on light
  // and dark ground alike. The save and restore around it keep the mode out of later drawing.
  p->setCompositionMode(QPainter::RasterOp_NotDestination);
  for (int handle = 1; handle <= obj->GetHandleCount(); ++handle) {
    BOOL valid = FALSE;
    // Handles count from 1; one that the object reports as not valid is skipped.
    const CPoint pt = obj->GetHandlePoint(handle, &valid);
    if (valid) p->fillRect(QRect(pt.x - 3, pt.y - 3, 7, 7), Qt::black);
  }
  p->restore();
}

namespace {

// Text drawn without a background, in the font of the canvas's window.
class CCanvasText {
 public:
  // Without a font of its own the text takes that of the canvas's parent. A font passed in must be
  // declared before this object: locals are destroyed in reverse order, so the old font is
  // selected again before the passed one goes away.
  CCanvasText(CWndDesignCtrl* canvas, CDC* dc, CFont* font = nullptr)
      : m_dc(dc),
        m_oldMode(dc->SetBkMode(TRANSPARENT)),
        m_oldFont(dc->SelectObject(font ? font : canvas->GetParentFont())) {}
  ~CCanvasText() {
    m_dc->SelectObject(m_oldFont);
    m_dc->SetBkMode(m_oldMode);
  }

 private:
  CDC* m_dc;
  int m_oldMode;
  CFont* m_oldFont;
};

void DrawLabel(CWndDesignCtrl* canvas, CDC* dc, CWndStaticText* label) {
  CFont font;
  MakeObjFont(dc, *label, &font);
  CCanvasText text(canvas, dc, &font);
  const QFont& face = font.GetQFont();
  if (LabelLineHeight(face) < QFontMetrics(face).height()) {
    // Lines as close as the run-time label draws them (platform/ui/label_text.h).
    const CRect r = label->GetRect().Normalized();
    QPainter* painter = dc->GetPainter();
    painter->save();
    painter->setPen(ToQColor(label->m_textColor));
    DrawLabelText(painter, QRect(r.left, r.top, r.Width(), r.Height()), ToQString(label->m_caption), face);
    painter->restore();
    return;
  }
  // CCanvasText restores only mode and font, so the text colour has to be put back by hand.
  const COLORREF oldColor = dc->SetTextColor(label->m_textColor);
  dc->DrawText(label->m_caption, label->GetRect().Normalized(), DT_WORDBREAK);
  dc->SetTextColor(oldColor);
}

void DrawGroupBox(CWndDesignCtrl* canvas, CDC* dc, CWndGroupBox* group) {
  CFont font;
  MakeObjFont(dc, *group, &font);
  CCanvasText text(canvas, dc, &font);
  const CRect r = group->GetRect().Normalized();
  // Measured after the group's font is selected, since both the frame's top and the gap for the
  // caption depend on it. A caption 16 pixels high moves the frame down by 8, so that its top line
  // runs through the middle of the text.
  const CSize extent = dc->GetTextExtent(group->m_caption);
  CRect frame = r;
  frame.top += extent.cy / 2;
  DrawEdge(dc, frame, Edge::etched);
  // The caption interrupts the frame line.
  if (!group->m_caption.IsEmpty()) {
    // This comes after the edge, to cover the piece of line behind the caption, and before the
    // text, which it would otherwise wipe out.
    dc->FillSolidRect(CRect(r.left + 8, r.top, r.left + 8 + extent.cx, r.top + extent.cy),
                      GetSysColor(COLOR_BTNFACE));
    dc->DrawText(group->m_caption, CRect(r.left + 8, r.top, r.right, r.bottom), DT_LEFT);
  }
}

// The frame is 12 pixels high around the vertical middle: for a box from 10 to 30 it runs from 14
// to 26. The caption starts two pixels right of it, at 14 for a radio button and 15 for the wider
// check box.
void DrawCheckLike(CWndDesignCtrl* canvas, CDC* dc, const CRect& rect, const CString& caption, bool radio) {
  const CRect r = rect.Normalized();
  const int middle = (r.top + r.bottom) / 2;
  const int width = radio ? 12 : 13;
  DrawCheckFrame(dc, CRect(r.left, middle - 6, r.left + width, middle + 6), radio);
  CCanvasText text(canvas, dc);
  dc->DrawText(caption, CRect(r.left + (radio ? 14 : 15), r.top, r.right, r.bottom),
               DT_VCENTER | DT_SINGLELINE);
}

void DrawEditBox(CWndDesignCtrl* canvas, CDC* dc, CWndEditBox* edit) {
  const CRect r = edit->GetRect().Normalized();
  dc->FillSolidRect(r, (edit->m_style & ES_READONLY) ? GetSysColor(COLOR_BTNFACE) : RGB(255, 255, 255));
  DrawEdge(dc, r, Edge::sunken);
  CFont font;
  MakeObjFont(dc, *edit, &font);
  CCanvasText text(canvas, dc, &font);
  // The text is the name of the bound field, as there is no record to show; the two pixels of
  // offset clear the edge.
  dc->TextOut(r.left + 2, r.top + 2, edit->m_fieldName);
}

// The edit part of a drop-down: white, sunken, with its arrow button at the right.
CRect DrawDropDownPart(CDC* dc, const CRect& rect) {
  const WndSystemLook& look = GetWndSystemLook();
  CRect r = rect.Normalized();
  // The stored height is ignored. The four extra pixels are the two-pixel edge above and below the
  // arrow button, so with an arrow height of 17 the part is 21 high and the button inside it
  // exactly 17.
  r.bottom = r.top + look.vScrollHeight + 4;
  dc->FillSolidRect(r, RGB(255, 255, 255));
  DrawEdge(dc, r, Edge::sunken);
  DrawDropButton(dc, CRect(r.right - 2 - look.vScrollWidth, r.top + 2, r.right - 2, r.bottom - 2));
  // Callers place their text by this rectangle, as the object's own may be taller.
  return r;
}

void DrawComboBox(CWndDesignCtrl* canvas, CDC* dc, CWndComboBox* combo) {
  const CRect r = DrawDropDownPart(dc, combo->GetRect());
  CCanvasText text(canvas, dc);
  dc->TextOut(r.left + 2, r.top + 2, combo->m_fieldName);
}

void DrawDateTime(CWndDesignCtrl* canvas, CDC* dc, CWndDateTimeCtrl* date) {
  // The table that decides the format is reached through the owner; an object without one is not
  // drawn at all, not even its frame.
  if (!date->GetOwner()) return;
  constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
  // The height follows the system's arrow size, whatever was stored.
  date->m_rect.bottom = date->m_rect.top + GetWndSystemLook().vScrollHeight + 4;
  const CRect r = DrawDropDownPart(dc, date->GetRect());
  DWORD styleBits = date->m_style & 0xFF;
  const COTableDef* table = date->GetOwner()->GetTable();
  const COField* field = table ? table->FindField(date->m_fieldName) : nullptr;
  // The field's date style is added to the object's own low style byte. Without a table or a
  // matching field the long date is shown.
  styleBits |= field ? static_cast<DWORD>(field->m_dateStyle) : DTS_LONGDATEFORMAT;
  const COleDateTime now = COleDateTime::GetCurrentTime();
  CString shown;
  // The long date is tested first, so a style that has this bit does not reach the time test. The
  // value shown is the current time, as a sample.
  if (styleBits & DTS_LONGDATEFORMAT) {
    shown = FormatString(LoadResString(34308).GetString(), now.GetYear(), now.GetMonth(), now.GetDay());
  } else if (styleBits & 0x9) {
    shown = FormatString("%d:%d:%d", now.GetHour(), now.GetMinute(), now.GetSecond());
  } else {
    shown = FormatString("%d-%d-%d", now.GetYear(), now.GetMonth(), now.GetDay());
  }
  CCanvasText text(canvas, dc);
  dc->DrawText(shown, CRect(r.left + 2, r.top, r.right, r.bottom), DT_VCENTER | DT_SINGLELINE);
}

void DrawPicture(CWndDesignCtrl* canvas, CDC* dc, CWndImageStatic* image) {
  const CRect r = image->GetRect().Normalized();
  // A bound field takes precedence: its name is drawn in place of the picture, even when a file is
  // set too.
  if (image->m_fieldName.IsEmpty() && !image->m_fileName.IsEmpty()) {
    const CString folder = image->GetOwner() ? image->GetOwner()->m_filesFolder : CString();
    // A picture that can't be loaded comes back null, and just the frame remains.
    if (const auto picture = LoadCachedPicture(ResolvePicturePath(folder, image->m_fileName)))
      picture->DrawFit(dc, r);
  }
  {
    CCanvasText text(canvas, dc);
    dc->DrawText(image->m_fieldName, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // Drawn last, so that the picture does not cover the frame.
  DrawEdge(dc, r, Edge::etched);
}

void DrawGrid(CWndDesignCtrl* canvas, CDC* dc, CWndDefGrid* grid) {
  const CRect r = grid->GetRect().Normalized();
  dc->FillSolidRect(r, RGB(255, 255, 255));
  QPainter* p = dc->GetPainter();
  const QColor line(192, 192, 192);
  for (int x = r.left + 60; x < r.right; x += 60) p->fillRect(QRect(x, r.top, 1, r.bottom - r.top), line);
  for (int y = r.top + 17; y < r.bottom; y += 17) p->fillRect(QRect(r.left, y, r.right - r.left, 1), line);
  DrawEdge(dc, r, Edge::sunken);
  CCanvasText text(canvas, dc);
  dc->TextOut(r.left + 2, r.top + 2, grid->m_fieldName);
}

void DrawButton(CWndDesignCtrl* canvas, CDC* dc, CWndButton* button) {
  const CRect r = button->GetRect().Normalized();
  dc->FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
  DrawEdge(dc, r, Edge::raised);
  CFont font;
  MakeObjFont(dc, *button, &font);
  CCanvasText text(canvas, dc, &font);
  const COLORREF oldColor = dc->SetTextColor(button->m_textColor);
  dc->DrawText(button->m_caption, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc->SetTextColor(oldColor);
}

void DrawTab(CWndDesignCtrl* canvas, CDC* dc, CWndTabCtrl* tab) {
  const CRect r = tab->GetRect().Normalized();
  {
    CCanvasText text(canvas, dc);
    dc->DrawText(LoadResString(IDS_TAB_OBJECT_TEXT), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // The code below takes page 0 for granted, so a tab without pages has to stop here.
  if (tab->GetPageCount() == 0) {
    DrawEdge(dc, r, Edge::etched);
    return;
  }
  // Only the left and bottom lines for now; where the top line starts depends on the width of the
  // first header.
  DrawEdge(dc, r, Edge::raised, kBottom | kLeft);
  int offset = 0;
  for (int i = 0; i < tab->GetPageCount(); ++i) {
    CWndDesignData* page = tab->GetPage(i);
    CCanvasText text(canvas, dc);
    const int width = dc->GetTextExtent(page->GetName()).cx;
    // The first header stands two pixels higher than the others, as the selected one does.
    const CRect header = i == 0 ? CRect(r.left, r.top, r.left + width + 10, r.top + 20)
                                : CRect(r.left + offset, r.top + 2, r.left + offset + width + 10, r.top + 20);
    DrawEdge(dc, header, Edge::raised, kTop | kRight);
    dc->DrawText(page->GetName(), header, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The page's top line begins where the first header ends, so that header opens into the page.
    if (i == 0)
      DrawEdge(dc, CRect(r.left + width + 10, r.top + 20, r.right, r.bottom), Edge::raised, kTop | kRight);
    // Ten pixels of padding and one of gap: captions 30 and 40 wide give headers from 0 to 40 and
    // from 41 to 91.
    offset += width + 11;
  }
  // The first page's objects, inside the tab area.
  CWndDesignData* first = tab->GetPage(0);
  // Objects on a page are placed relative to the page, which starts below the 20 pixel headers.
  // The shift adds to the present origin, so a tab inside a tab lands correctly, and the old
  // origin must be put back for the objects that follow.
  const CPoint old = dc->OffsetViewportOrg(r.left + 2, r.top + 23);
  for (int i = 0; i < first->GetObjectCount(); ++i) {
    CWndObj* obj = first->GetItem(i);
    // Must precede the drawing: the date-time and picture helpers read the table and the files
    // folder through the owner.
    obj->SetOwner(first);
    DrawWndObj(canvas, dc, obj);
  }
  dc->SetViewportOrg(old.x, old.y);
}

}  // namespace

// The first class that matches wins, so a class derived from another one in this chain has to be
// tested before its base. An object of a class not listed here gets no drawing, but still its
// handles.
void DrawWndObj(CWndDesignCtrl* canvas, CDC* dc, CWndObj* obj) {
  if (auto* label = DynamicDowncast<CWndStaticText>(obj)) {
    DrawLabel(canvas, dc, label);
  } else if (auto* group = DynamicDowncast<CWndGroupBox>(obj)) {
    DrawGroupBox(canvas, dc, group);
  } else if (auto* check = DynamicDowncast<CWndCheckbox>(obj)) {
    DrawCheckLike(canvas, dc, check->GetRect(), check->m_caption, false);
  } else if (auto* radio = DynamicDowncast<CWndRadioButton>(obj)) {
    DrawCheckLike(canvas, dc, radio->GetRect(), radio->m_caption, true);
  } else if (auto* edit = DynamicDowncast<CWndEditBox>(obj)) {
    DrawEditBox(canvas, dc, edit);
  } else if (auto* combo = DynamicDowncast<CWndComboBox>(obj)) {
    DrawComboBox(canvas, dc, combo);
  } else if (auto* date = DynamicDowncast<CWndDateTimeCtrl>(obj)) {
    DrawDateTime(canvas, dc, date);
  } else if (auto* image = DynamicDowncast<CWndImageStatic>(obj)) {
    DrawPicture(canvas, dc, image);
  } else if (auto* grid = DynamicDowncast<CWndDefGrid>(obj)) {
    DrawGrid(canvas, dc, grid);
  } else if (auto* button = DynamicDowncast<CWndButton>(obj)) {
    DrawButton(canvas, dc, button);
  } else if (auto* tab = DynamicDowncast<CWndTabCtrl>(obj)) {
    DrawTab(canvas, dc, tab);
  }
  // Comes last so that the handles lie on top of the object, and of the page contents in the case
  // of a tab.
  if (canvas->IsSelected(obj)) DrawTracker(dc, obj);
}
