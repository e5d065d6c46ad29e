#pragma once
// The drawing of report objects on a DC, on the design canvas and on paper alike. The
// canvas (a CReportPrinter) supplies the zoom that turns units into pixels, the files
// folder, the selection and, on paper, the texts of each record. Before an object draws,
// the DC's origin lies at its parent's top-left corner (the band's or the table's).
//
// On paper (a printer, or a page of the print preview) objects that are not printed
// are left out, boxes show their texts for the record set on them and nothing of the
// designer (handles, grey table lines, focus frames) is drawn.

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "reports/model/report_rect.h"

class CDC;
class CReportCanvas;
class CReportObj;
class CReportPrinter;
class CReportRgn;

// Whether the DC draws on paper.
bool IsPrintingDC(const CDC* dc);

// Draws the object: a band with its objects, a box, a line or a table with its cells.
void DrawReportObject(CReportPrinter& canvas, CDC* dc, const CReportObj& object);
// A band's objects on paper, 150 units to the left so that the label strip is not
// printed and x = 150 lands on the left margin.
void DrawBandForPrint(CReportPrinter& canvas, CDC* dc, const CReportRgn& band);

// A picture file (units, the DC's origin at the parent): placement 0 centred at its
// natural size (its middle part when larger), 1 tiled from the top-left corner, 2
// stretched. The natural size is the picture's size at 96 dots per inch, on the screen
// and on paper alike. Nothing when the file holds no picture.
void DrawReportPicture(CReportPrinter& canvas, CDC* dc, const CRect& rect, const CString& path, int placement);

// A rectangle border (pixels) in a report pen style, its width in units (the canvas
// converts it; without one it is taken as pixels).
void DrawRectBorder(const CReportCanvas* canvas, CDC* dc, const CRect& rect, int style, int width, COLORREF color);
// A line (pixels) in a report pen style.
void DrawReportLine(const CReportCanvas* canvas, CDC* dc, int x1, int y1, int x2, int y2, int style, int width,
                    COLORREF color);

// The selection handles of a selected object on the screen: 7 x 7 inverted squares.
void DrawTracker(const CReportCanvas& canvas, CDC* dc, const CReportObj& object);
// Inverts the colours of the rectangle (pixels) on the DC.
void InvertArea(CDC* dc, const CRect& rect);

// Whether a text names a picture file by its extension (.BMP, .DIB, .EMF, .GIF, .ICO,
// .JPG, .PNG, .WMF in any case).
bool IsPictureName(const CString& text);
