#pragma once
// Icons handed through Qt-free code as numbers (the shell's icon handles of the model's
// desktop services): a handle names an icon kept here until it is destroyed. A handle
// that was never made, or was destroyed, names the null icon.

#include <QIcon>
#include <cstdint>

// A new handle for `icon`; the caller owns it and destroys it with DestroyIconHandle.
std::intptr_t MakeIconHandle(const QIcon& icon);
// The icon the handle names; the null icon for 0 or an unknown handle.
QIcon IconOfHandle(std::intptr_t handle);
// Forgets the handle's icon; unknown handles are ignored.
void DestroyIconHandle(std::intptr_t handle);
