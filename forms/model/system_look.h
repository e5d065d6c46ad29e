#pragma once
// The system settings that design objects read without a window: the button-face colour
// that a new label, group box or button records as its background, the size of the
// vertical scroll-bar arrow, which fixes the height of the edit part of combo and date
// objects, and the caption height of the designer's simulated window frame. The program
// sets them from its desktop style at start-up; until then they hold the usual desktop
// values (a light grey face, 17-pixel arrows, a 23-pixel caption).

#include "platform/base/types.h"

struct WndSystemLook {
  COLORREF buttonFace = RGB(240, 240, 240);  // COLOR_BTNFACE
  int vScrollWidth = 17;                     // SM_CXVSCROLL
  int vScrollHeight = 17;                    // SM_CYVSCROLL
  int captionHeight = 23;                    // SM_CYCAPTION, the simulated window's caption
};

// The settings in force.
const WndSystemLook& GetWndSystemLook();
// Replaces the settings; objects made later read the new values.
void SetWndSystemLook(const WndSystemLook& look);
