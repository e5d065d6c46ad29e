/*
 * Keeps copies of icons in one table for the whole program, filed under numbers that only count
 * up, so a destroyed handle is not given to a later icon.
 */
#include "platform/ui/icon_handles.h"

#include <unordered_map>

namespace {

struct IconTable {
  std::intptr_t next = 1;
  std::unordered_map<std::intptr_t, QIcon> icons;
};

// Windows live on the one user-interface thread, and so do their icons.
IconTable& Table() {
  static IconTable table;
  return table;
}

}  // namespace

std::intptr_t MakeIconHandle(const QIcon& icon) {
  IconTable& table = Table();
  // The first icon gets 1 and the next 2, which leaves 0 free to mean no icon.
  const std::intptr_t handle = table.next++;
  table.icons.emplace(handle, icon);
  return handle;
}

QIcon IconOfHandle(std::intptr_t handle) {
  const IconTable& table = Table();
  auto it = table.icons.find(handle);
  return it != table.icons.end() ? it->second : QIcon();
}

void DestroyIconHandle(std::intptr_t handle) { Table().icons.erase(handle); }
