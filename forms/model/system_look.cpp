/*
 * Keeps one process-wide copy of the look settings, built on first use.
 */
#include "forms/model/system_look.h"

namespace {
WndSystemLook& Look() {
  static WndSystemLook look;
  return look;
}
}  // namespace

const WndSystemLook& GetWndSystemLook() { return Look(); }

void SetWndSystemLook(const WndSystemLook& look) { Look() = look; }
