#include "controls/flat_style.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOption>

#include "platform/ui/colors.h"
#include "platform/ui/qt_owned.h"

namespace {

QColor Sys(int index) { return ToQColor(GetSysColor(index)); }

// A three-dimensional rectangle: top and left edges one pixel short of the far corner.
void Frame3d(QPainter* p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  p->fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
  p->fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
  p->fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
  p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
}

bool Active(const QStyleOption* option) {
  return option->state & (QStyle::State_MouseOver | QStyle::State_HasFocus);
}

// Two nested frames, the outer one and the one inside it.
void Frame2(QPainter* p, const QRect& r, const QColor& outerTopLeft, const QColor& outerBottomRight,
            const QColor& innerTopLeft, const QColor& innerBottomRight) {
  if (r.width() < 2 || r.height() < 2) return;
  Frame3d(p, r, outerTopLeft, outerBottomRight);
  if (r.width() > 3 && r.height() > 3) Frame3d(p, r.adjusted(1, 1, -1, -1), innerTopLeft, innerBottomRight);
}

// A raised part (an arrow, a thumb, a header item): sunk into its frame while active,
// a plain raised frame while idle.
void PartFrame(QPainter* p, const QRect& r, bool active) {
  if (active) {
    Frame2(p, r, Sys(COLOR_BTNFACE), Sys(COLOR_3DDKSHADOW), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW));
  } else {
    Frame2(p, r, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNFACE), Sys(COLOR_BTNFACE));
  }
}

// An item that rises under the mouse (a header item, the thumb of a track bar).
void ItemFrame(QPainter* p, const QRect& r, bool hot) {
  if (hot) {
    Frame2(p, r, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DLIGHT), Sys(COLOR_BTNSHADOW));
  } else {
    Frame2(p, r, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNFACE), Sys(COLOR_BTNFACE));
  }
}

// The box of a check box: 13 x 13, sunk; rimmed in the dark shadow while hot.
void DrawCheckBox(QPainter* p, const QStyleOption* option) {
  const bool disabled = !(option->state & QStyle::State_Enabled);
  const bool hot = !disabled && (option->state & QStyle::State_MouseOver);
  const QRect box(option->rect.left(), option->rect.top() + (option->rect.height() - 13) / 2, 13, 13);
  const bool indeterminate = option->state & QStyle::State_NoChange;
  const QColor inside = disabled        ? Sys(COLOR_BTNFACE)
                        : indeterminate ? Sys(COLOR_BTNHIGHLIGHT)
                                        : Sys(COLOR_WINDOW);
  p->fillRect(box, inside);
  if (hot) {
    Frame2(p, box, Sys(COLOR_3DDKSHADOW), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNFACE));
  } else {
    Frame2(p, box, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT), disabled ? Sys(COLOR_BTNFACE) : inside,
           disabled ? Sys(COLOR_BTNFACE) : inside);
  }
  if (option->state & (QStyle::State_On | QStyle::State_NoChange)) {
    p->save();
    p->setPen(QPen(disabled ? Sys(COLOR_GRAYTEXT) : Sys(COLOR_BTNTEXT), 2));
    p->drawPolyline(QPolygon({QPoint(box.left() + 3, box.top() + 6), QPoint(box.left() + 5, box.top() + 9),
                              QPoint(box.left() + 9, box.top() + 3)}));
    p->restore();
  }
}

// The 12 x 12 circle of a radio button, pixel by pixel as the platform draws it: the
// upper arcs in shadow and (hot) dark shadow, the lower ones in face and window colour.
void DrawRadioButton(QPainter* p, const QStyleOption* option) {
  static constexpr QPoint kOuterUpper[] = {{1, 9}, {1, 8}, {0, 7}, {0, 6}, {0, 5}, {0, 4}, {1, 3}, {1, 2},
                                           {2, 1}, {3, 1}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 1}, {9, 1}};
  static constexpr QPoint kInnerUpper[] = {{2, 8}, {1, 7}, {1, 6}, {1, 5}, {1, 4}, {2, 3}, {2, 2},
                                           {3, 2}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 2}, {9, 2}};
  static constexpr QPoint kInnerLower[] = {{2, 9}, {3, 9}, {4, 10}, {5, 10}, {6, 10}, {7, 10}, {8, 9},
                                           {9, 9}, {9, 8}, {10, 7}, {10, 6}, {10, 5}, {10, 4}, {9, 3}};
  static constexpr QPoint kOuterLower[] = {{2, 10}, {3, 10}, {4, 11}, {5, 11}, {6, 11}, {7, 11},
                                           {8, 10}, {9, 10}, {10, 9}, {10, 8}, {11, 7}, {11, 6},
                                           {11, 5}, {11, 4}, {10, 3}, {10, 2}};
  const bool disabled = !(option->state & QStyle::State_Enabled);
  const bool hot = !disabled && (option->state & QStyle::State_MouseOver);
  const QPoint origin(option->rect.left() + 1, option->rect.top() + (option->rect.height() - 12) / 2);
  // The inside, row by row between the inner arcs.
  const QColor inside = disabled ? Sys(COLOR_BTNFACE) : Sys(COLOR_WINDOW);
  static constexpr int kRows[][2] = {{4, 7}, {3, 8}, {2, 9}, {2, 9}, {2, 9}, {2, 9}, {3, 8}, {4, 7}};
  for (int y = 0; y < 8; ++y)
    p->fillRect(QRect(origin + QPoint(kRows[y][0], y + 2), QSize(kRows[y][1] - kRows[y][0] + 1, 1)), inside);
  auto arc = [&](const auto& points, const QColor& colour) {
    for (const QPoint& point : points) p->fillRect(QRect(origin + point, QSize(1, 1)), colour);
  };
  arc(kOuterUpper, Sys(COLOR_BTNSHADOW));
  arc(kInnerUpper, hot ? Sys(COLOR_3DDKSHADOW) : disabled ? Sys(COLOR_BTNFACE) : Sys(COLOR_WINDOW));
  arc(kInnerLower, Sys(COLOR_BTNFACE));
  arc(kOuterLower, disabled ? Sys(COLOR_BTNHIGHLIGHT) : Sys(COLOR_WINDOW));
  if (option->state & QStyle::State_On)
    p->fillRect(QRect(origin + QPoint(4, 4), QSize(4, 4)),
                disabled ? Sys(COLOR_GRAYTEXT) : Sys(COLOR_BTNTEXT));
}

// Whether `element` is part of the look of a check box or a radio button.
bool IsCheckOrRadio(QStyle::PrimitiveElement element, const QWidget* widget) {
  if (element != QStyle::PE_IndicatorCheckBox && element != QStyle::PE_IndicatorRadioButton &&
      element != QStyle::PE_FrameFocusRect)
    return false;
  return qobject_cast<const QCheckBox*>(widget) != nullptr ||
         qobject_cast<const QRadioButton*>(widget) != nullptr;
}

}  // namespace

CFlatControlPainter::CFlatControlPainter() = default;

void CFlatControlPainter::Install() { QApplication::setStyle(MakeQtChild<CFlatControlPainter>()); }

bool CFlatControlPainter::InDialog(const QWidget* widget) {
  return widget && qobject_cast<const QDialog*>(widget->window()) != nullptr;
}

void CFlatControlPainter::polish(QWidget* widget) {
  QProxyStyle::polish(widget);
  // Hover states come from the style's state only when the widget asks for them.
  widget->setAttribute(Qt::WA_Hover);
}

void CFlatControlPainter::DrawBasicFrame(QPainter* p, const QRect& r, bool disabled) const {
  const bool small = r.height() < 30;
  Frame3d(p, r, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT));
  const QRect inner = r.adjusted(1, 1, -1, -1);
  if (disabled) {
    Frame3d(p, inner, Sys(COLOR_BTNFACE), Sys(COLOR_BTNFACE));
  } else {
    Frame3d(p, inner, small ? Sys(COLOR_BTNHIGHLIGHT) : Sys(COLOR_3DLIGHT), Sys(COLOR_3DLIGHT));
  }
}

void CFlatControlPainter::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                        QPainter* painter, const QWidget* widget) const {
  if (InDialog(widget) && IsCheckOrRadio(element, widget)) {
    // Check boxes and radio buttons rise under the mouse only: the focus changes nothing,
    // neither their box nor a frame around their text.
    if (element == PE_FrameFocusRect) return;
    return element == PE_IndicatorCheckBox ? DrawCheckBox(painter, option) : DrawRadioButton(painter, option);
  }
  if (!InDialog(widget) || Active(option))
    return QProxyStyle::drawPrimitive(element, option, painter, widget);
  const bool disabled = !(option->state & State_Enabled);
  switch (element) {
    case PE_FrameLineEdit: {
      const auto* edit = qobject_cast<const QLineEdit*>(widget);
      DrawBasicFrame(painter, option->rect, disabled || (edit && edit->isReadOnly()));
      return;
    }
    case PE_Frame:
    case PE_FrameWindow:
      DrawBasicFrame(painter, option->rect, disabled);
      return;
    case PE_PanelButtonCommand: {
      painter->fillRect(option->rect, Sys(COLOR_BTNFACE));
      const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
      if (button && (button->features & QStyleOptionButton::DefaultButton) && !disabled) {
        Frame3d(painter, option->rect, Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DDKSHADOW));
        Frame3d(painter, option->rect.adjusted(1, 1, -1, -1), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW));
      } else if (option->state & State_On) {
        Frame3d(painter, option->rect, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT));
      } else {
        Frame3d(painter, option->rect, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW));
      }
      return;
    }
    case PE_IndicatorCheckBox: DrawCheckBox(painter, option); return;
    case PE_IndicatorRadioButton: DrawRadioButton(painter, option); return;
    default: return QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
}

void CFlatControlPainter::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const {
  QProxyStyle::drawControl(element, option, painter, widget);
  if (!InDialog(widget)) return;
  // Header items of lists and grids in dialogs: flat, raised under the mouse.
  if (element == CE_HeaderSection) ItemFrame(painter, option->rect, option->state & State_MouseOver);
}

void CFlatControlPainter::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                             QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  if (!InDialog(widget)) return;
  const bool disabled = !(option->state & State_Enabled);
  const bool active = Active(option) && !disabled;
  switch (control) {
    case CC_ScrollBar: {
      // The arrows, and the thumb when the bar can move, are drawn as flat parts.
      const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
      PartFrame(painter, subControlRect(control, option, SC_ScrollBarSubLine, widget), active);
      PartFrame(painter, subControlRect(control, option, SC_ScrollBarAddLine, widget), active);
      if (!disabled && bar != nullptr && bar->maximum > bar->minimum) {
        PartFrame(painter, subControlRect(control, option, SC_ScrollBarSlider, widget), active);
      }
      return;
    }
    case CC_Slider: {
      // The channel sunk into the face, the thumb raised.
      const QRect groove = subControlRect(control, option, SC_SliderGroove, widget);
      if (active) {
        Frame2(painter, groove, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_3DDKSHADOW),
               Sys(COLOR_3DLIGHT));
      } else {
        Frame2(painter, groove, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNFACE),
               Sys(COLOR_BTNFACE));
      }
      const QRect thumb = subControlRect(control, option, SC_SliderHandle, widget);
      painter->fillRect(thumb, Sys(COLOR_BTNFACE));
      ItemFrame(painter, thumb, active);
      return;
    }
    case CC_ToolButton: {
      // Buttons of dialog tool bars: checked ones sunk, the one under the mouse raised.
      const bool checked = option->state & State_On;
      const bool hot = (option->state & State_MouseOver) && !disabled;
      const QRect r = option->rect;
      if (hot && !checked) {
        ItemFrame(painter, r, true);
      } else if (checked && !hot) {
        Frame2(painter, r, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNFACE),
               Sys(COLOR_BTNFACE));
      } else if (checked) {
        Frame2(painter, r, Sys(COLOR_3DDKSHADOW), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW),
               Sys(COLOR_BTNSHADOW));
      }
      return;
    }
    case CC_SpinBox: {
      // The frame flat while idle; the two halves of the up-down buttons flat parts that
      // sink while the control is active, each with its arrow on the face.
      if (!Active(option)) DrawBasicFrame(painter, option->rect, disabled);
      const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
      if (spin == nullptr || spin->buttonSymbols == QAbstractSpinBox::NoButtons) return;
      const std::pair<SubControl, PrimitiveElement> halves[] = {{SC_SpinBoxUp, PE_IndicatorSpinUp},
                                                                {SC_SpinBoxDown, PE_IndicatorSpinDown}};
      for (const auto& [part, arrow] : halves) {
        const QRect half = subControlRect(control, option, part, widget);
        if (!half.isValid()) continue;
        painter->fillRect(half, Sys(COLOR_BTNFACE));
        QStyleOption arrowOption(*option);
        arrowOption.rect = half.adjusted(2, 1, -2, -1);
        const bool stepEnabled = spin->stepEnabled & (part == SC_SpinBoxUp ? QAbstractSpinBox::StepUpEnabled
                                                                             : QAbstractSpinBox::StepDownEnabled);
        arrowOption.state.setFlag(State_Enabled, !disabled && stepEnabled);
        arrowOption.state &= ~(State_Sunken | State_MouseOver);
        proxy()->drawPrimitive(arrow, &arrowOption, painter, widget);
        PartFrame(painter, half, active);
      }
      return;
    }
    default: break;
  }
  if (Active(option)) return;
  if (control != CC_ComboBox) return;
  // The flat frame over the base drawing, and a flat drop button.
  DrawBasicFrame(painter, option->rect, disabled);
  if (control == CC_ComboBox) {
    const QRect arrow = subControlRect(control, option, SC_ComboBoxArrow, widget);
    Frame3d(painter, arrow.adjusted(0, 0, -2, 0), disabled ? Sys(COLOR_BTNFACE) : Sys(COLOR_BTNHIGHLIGHT),
            disabled ? Sys(COLOR_BTNFACE) : Sys(COLOR_BTNSHADOW));
  }
}
