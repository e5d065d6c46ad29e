/*
 * Keeps one table of pop-up menus, keyed by resource id, for the whole program. The first lookup
 * or registration fills it: two menus are parsed from text held here, the third from a resource
 * file. Because a registration also goes through that filling step, a menu set by a caller
 * replaces the built-in one and is not overwritten by it later.
 */
#include "grid/grid_menus.h"

#include <map>

#include "grid/grid_dialog_text.h"
#include "platform/ui/command_ids.h"

namespace {

std::map<UINT, MenuData>& Menus() {
  // The lambda runs once, on the first call, so the resource file is read only when some menu is
  // first looked up or set.
  static std::map<UINT, MenuData> menus = [] {
    std::map<UINT, MenuData> m;
    std::string error;
    MenuData data;
    // Captions as the menus of the program show them (UTF-8 here, code page 936 inside).
    ParseMenuData("popup\tRecordGrid\n"
                  "  57635\t\xE5\x89\xAA\xE5\x88\x87(&T)\n"  // 剪切
                  "  57634\t\xE5\xA4\x8D\xE5\x88\xB6(&C)\n"  // 复制
                  "  57637\t\xE7\xB2\x98\xE8\xB4\xB4(&P)\n"  // 粘贴
                  "end\n",
                  data, error);
    m[359] = data;
    ParseMenuData("popup\tInFile\n"
                  "  33781\t\xE7\xBC\x96\xE8\xBE\x91\xE6\x96\x87\xE4\xBB\xB6...\n"                    // 编辑文件...
                  "  33633\t\xE6\x8F\x92\xE5\x85\xA5\xE6\x96\x87\xE4\xBB\xB6...\n"                    // 插入文件...
                  "  32775\t\xE6\x96\x87\xE4\xBB\xB6\xE5\x87\xBA\xE5\xBA\x93\n"                      // 文件出库
                  "  32776\t\xE6\x96\x87\xE4\xBB\xB6\xE5\x85\xA5\xE5\xBA\x93...\n"                    // 文件入库...
                  "  32777\t\xE6\x92\xA4\xE6\xB6\x88\xE5\x87\xBA\xE5\xBA\x93...\n"                    // 撤消出库...
                  "  32774\t\xE5\x8F\x96\xE6\x9C\x80\xE6\x96\xB0\xE7\x89\x88\xE6\x9C\xAC...\n"        // 取最新版本...
                  "  32778\t\xE6\x9F\xA5\xE7\x9C\x8B\xE5\x8E\x86\xE5\x8F\xB2\xE8\xAE\xB0\xE5\xBD\x95...\n"  // 查看历史记录...
                  "  32779\t\xE5\x88\xA0\xE9\x99\xA4...\n"                                            // 删除...
                  "  32780\t\xE9\x87\x8D\xE5\x91\xBD\xE5\x90\x8D...\n"                                // 重命名...
                  "end\n",
                  data, error);
    m[415] = data;
    const QByteArray cellMenu = GridResourceFile("menu_134.txt");
    data.clear();
    // If the text does not parse, no entry is made, and FindGridMenu(134) returns null until
    // SetGridMenu supplies a menu.
    if (ParseMenuData(std::string_view(cellMenu.constData(), static_cast<std::size_t>(cellMenu.size())), data,
                      error))
      m[134] = data;
    return m;
  }();
  return menus;
}

}  // namespace

const MenuData* FindGridMenu(UINT id) {
  auto it = Menus().find(id);
  // The pointer leads into the map itself: adding other ids leaves it valid, while SetGridMenu for
  // the same id changes the menu it shows.
  return it == Menus().end() ? nullptr : &it->second;
}

void SetGridMenu(UINT id, MenuData menu) { Menus()[id] = std::move(menu); }
