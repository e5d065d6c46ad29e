/*
 * Picks a colour through the hook when one is set, otherwise through the system chooser, with
 * COLORREF converted to QColor and back around the dialog.
 */
#include "platform/ui/color_dialog.h"

#include "platform/base/command_unit.h"
#include "platform/base/lifted_rights.h"
#include "platform/ui/colors.h"
#include "platform/ui/event_loops.h"

namespace {

// A function-local static is built on first use, so static initialisation order cannot matter.
ColorPickHook& CurrentColorPickHook() {
  static ColorPickHook hook;
  return hook;
}

}  // namespace

std::optional<COLORREF> PickColor(COLORREF initial, QWidget* parent) {
  const CUserWait user;
  const CSuspendLiftedRights wait("colour dialog");
  if (CurrentColorPickHook()) return CurrentColorPickHook()(initial);
  const QColor chosen = RunColourDialog(ToQColor(initial), parent);
  if (!chosen.isValid()) return std::nullopt;
  return FromQColor(chosen);
}

void SetColorPickHook(ColorPickHook hook) { CurrentColorPickHook() = std::move(hook); }
