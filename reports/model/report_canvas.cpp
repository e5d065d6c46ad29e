#include "reports/model/report_canvas.h"

#include <cassert>

namespace {
// a * b / c rounded to nearest, halves away from zero, without overflow.
int MulDivRound(int a, int b, int c) {
  LONGLONG n = static_cast<LONGLONG>(a) * b;
  LONGLONG half = c / 2;
  LONGLONG q = n >= 0 ? (n + half) / c : -((-n + half) / c);
  return static_cast<int>(q);
}
}  // namespace

void CReportCanvas::SetZoom(int dotsPerInch) {
  assert(dotsPerInch > 0);
  if (dotsPerInch > 0) m_zoom = dotsPerInch;
}

int CReportCanvas::ToPixels(int units) const { return MulDivRound(units, m_zoom, 254); }

int CReportCanvas::ToUnits(int pixels) const { return MulDivRound(pixels, 254, m_zoom); }
