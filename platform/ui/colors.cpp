/*
 * Answers system colour indexes from the application's QPalette, read afresh on each call so that
 * a palette change shows at the next one. Several indexes share a palette role, and the two
 * gradient captions are lightened from the highlight colour.
 */
#include "platform/ui/colors.h"

#include <QGuiApplication>
#include <QPalette>

COLORREF GetSysColor(int index) {
  QPalette p = QGuiApplication::palette();
  // Takes the role first, unlike QPalette::color, so that the group can default to Active.
  auto c = [&p](QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active) {
    return FromQColor(p.color(group, role));
  };
  switch (index) {
    case COLOR_SCROLLBAR: return c(QPalette::Button);
    case COLOR_BACKGROUND:
    case COLOR_APPWORKSPACE: return c(QPalette::Dark);
    case COLOR_ACTIVECAPTION:
    case COLOR_HIGHLIGHT:
    case COLOR_HOTLIGHT: return c(QPalette::Highlight);
    // A factor of 150 makes the colour half as bright again: an HSV value of 100 becomes 150.
    case COLOR_GRADIENTACTIVECAPTION: return FromQColor(p.color(QPalette::Highlight).lighter(150));
    case COLOR_INACTIVECAPTION: return c(QPalette::Highlight, QPalette::Inactive);
    case COLOR_GRADIENTINACTIVECAPTION:
      return FromQColor(p.color(QPalette::Inactive, QPalette::Highlight).lighter(150));
    case COLOR_CAPTIONTEXT:
    case COLOR_HIGHLIGHTTEXT: return c(QPalette::HighlightedText);
    case COLOR_INACTIVECAPTIONTEXT: return c(QPalette::HighlightedText, QPalette::Inactive);
    case COLOR_MENU:
    // COLOR_3DFACE has the same value, 15, and lands here too; a label of its own would be a
    // duplicate case.
    case COLOR_BTNFACE:
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER: return c(QPalette::Button);
    case COLOR_WINDOW: return c(QPalette::Base);
    case COLOR_WINDOWFRAME:
    case COLOR_3DDKSHADOW: return c(QPalette::Shadow);
    case COLOR_MENUTEXT:
    case COLOR_WINDOWTEXT: return c(QPalette::Text);
    case COLOR_BTNSHADOW: return c(QPalette::Dark);
    case COLOR_GRAYTEXT: return c(QPalette::Text, QPalette::Disabled);
    case COLOR_BTNTEXT: return c(QPalette::ButtonText);
    case COLOR_BTNHIGHLIGHT: return c(QPalette::Light);
    case COLOR_3DLIGHT: return c(QPalette::Midlight);
    case COLOR_INFOTEXT: return c(QPalette::ToolTipText);
    case COLOR_INFOBK: return c(QPalette::ToolTipBase);
    default: return RGB(0, 0, 0);
  }
}
