#include "platform/ui/color_dialog.h"

#include <QColorDialog>

#include "platform/base/lifted_rights.h"
#include "platform/ui/colors.h"

namespace {

ColorPickHook& CurrentColorPickHook() {
  static ColorPickHook hook;
  return hook;
}

}  // namespace

std::optional<COLORREF> PickColor(COLORREF initial, QWidget* parent) {
  CheckNoLiftedRights("colour dialog");
  if (CurrentColorPickHook()) return CurrentColorPickHook()(initial);
  const QColor chosen = QColorDialog::getColor(ToQColor(initial), parent);
  if (!chosen.isValid()) return std::nullopt;
  return FromQColor(chosen);
}

void SetColorPickHook(ColorPickHook hook) { CurrentColorPickHook() = std::move(hook); }
