#include "platform/ui/color_dialog.h"

#include <QColorDialog>

#include "platform/ui/colors.h"

namespace {

ColorPickHook& Hook() {
  static ColorPickHook hook;
  return hook;
}

}  // namespace

std::optional<COLORREF> PickColor(COLORREF initial, QWidget* parent) {
  if (Hook()) return Hook()(initial);
  const QColor chosen = QColorDialog::getColor(ToQColor(initial), parent);
  if (!chosen.isValid()) return std::nullopt;
  return FromQColor(chosen);
}

void SetColorPickHook(ColorPickHook hook) { Hook() = std::move(hook); }
