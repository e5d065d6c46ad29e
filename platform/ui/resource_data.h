#pragma once
// Menus, tool bars and accelerator tables as data, and the text form they are kept in
// (UTF-8 files, e.g. in the program's Qt resources). One entry per line; leading
// blanks are ignored; fields are separated by tabs; blank lines and lines starting
// with "#" are skipped. In texts, "\t" stands for a tab and "\\" for a backslash.
//
// Menu:                              Tool bar:             Accelerators:
//   popup<TAB>文件(&F)                  57600<TAB>:/tb/new.png   57600<TAB>Ctrl+N
//     57600<TAB>新建(&N)\tCtrl+N       separator              57634<TAB>Ctrl+Ins
//     separator                       57603
//     popup<TAB>发送                   (an id without an icon shows its tip text)
//       57612<TAB>邮件(&M)...
//     end
//   end
//
// Captions mark the mnemonic with "&" ("&&" is a literal "&") and put the accelerator
// text after a tab; the accelerator table, not the caption, binds the keys. Keys are
// written as Qt's portable key names ("Ctrl+Shift+S", "Del", "F1"); "Enter" means both
// Enter keys.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/cstring.h"

struct MenuItemData {
  enum class Kind { command, separator, popup };
  Kind kind = Kind::command;
  UINT id = 0;                      // commands only
  CString caption;                  // code page 936; commands and pop-ups
  std::vector<MenuItemData> items;  // a pop-up's items

  static MenuItemData Command(UINT id, const CString& caption) { return {Kind::command, id, caption, {}}; }
  static MenuItemData Separator() { return {Kind::separator, 0, CString(), {}}; }
  static MenuItemData Popup(const CString& caption, std::vector<MenuItemData> items) {
    return {Kind::popup, 0, caption, std::move(items)};
  }
};
// The entries of a menu bar, or the items of one pop-up.
using MenuData = std::vector<MenuItemData>;

struct ToolBarButtonData {
  UINT id = 0;       // 0: a separator
  std::string icon;  // a file or Qt resource path; empty for none
};
using ToolBarData = std::vector<ToolBarButtonData>;

struct AcceleratorData {
  UINT id = 0;
  std::string keys;  // portable key text, e.g. "Ctrl+N"
};
using AcceleratorTable = std::vector<AcceleratorData>;

// Each parser fills `out` and returns true; on malformed input it returns false, leaves
// `out` empty and sets `error` to "line N: what is wrong".
bool ParseMenuData(std::string_view utf8, MenuData& out, std::string& error);
bool ParseToolBarData(std::string_view utf8, ToolBarData& out, std::string& error);
bool ParseAcceleratorTable(std::string_view utf8, AcceleratorTable& out, std::string& error);
