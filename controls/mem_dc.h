#pragma once
// CMemDC: the off-screen DC windows paint through to avoid flicker. Qt widgets are
// double-buffered already, so it draws straight onto its target: a caller constructs it
// on the target DC, paints every pixel of the clip box through it, and lets it go. It
// starts from the DC defaults, drawing at the target's origins.

#include "platform/ui/dc.h"

class CMemDC : public CDC {
 public:
  // The target (not owned) must outlive it.
  explicit CMemDC(CDC* target) : CDC(target->GetPainter()) { SetPrinting(target->IsPrinting()); }
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;
};
