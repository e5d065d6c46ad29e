/*
 * Builds a department's pop-ups into the menu bar and later finds the command text or bitmap
 * behind an entry's id. No table of ids is kept: the functions repeat the same Walk, and its
 * counter gives each entry the same number again. This holds only while the menu tree is unchanged
 * between building the bar and looking up an id.
 */
#include "app/business_menu.h"

#include <functional>

#include "model/menu_item.h"

namespace {

// Walks the entries below a pop-up in menu order: its child pop-ups first (between
// `enter` and `leave`), then its map entries, each numbered with the next id.
struct Walk {
  UINT next = ID_BUSINESS_MENU_FIRST;
  std::function<void(const CString& key, const CString& command, UINT id)> entry;
  std::function<void(const COMenuItem& child)> enter;
  std::function<void()> leave;

  void Items(const COMenuItem& item) {
    for (const auto& child : item.m_children) {
      if (enter) enter(*child);
      Items(*child);
      if (leave) leave();
    }
    // A pop-up with one entry of its own and a child holding two gives the child's entries 33255
    // and 33256 and its own 33257. The counter runs on past the last id, so visitors check the
    // range.
    item.m_properties.ForEach(
        [this](const CString& key, const CString& command) { entry(key, command, next++); });
  }
};

}  // namespace

void InsertBusinessMenu(MenuData& bar, const COMenuItem* root) {
  if (root == nullptr || root->m_children.empty()) return;
  // These pointers stay valid because a list grows only after the pop-ups inside it have been left
  // and their pointers removed.
  std::vector<MenuItemData*> open;  // the pop-ups being filled, innermost last
  MenuData popups;
  Walk walk;
  walk.enter = [&](const COMenuItem& child) {
    std::vector<MenuItemData>& into = open.empty() ? popups : open.back()->items;
    CString caption = open.empty() ? child.m_caption : child.m_caption + "  ";
    into.push_back(MenuItemData::Popup(caption, {}));
    open.push_back(&into.back());
  };
  walk.leave = [&] { open.pop_back(); };
  walk.entry = [&](const CString& key, const CString&, UINT id) {
    if (id <= ID_BUSINESS_MENU_LAST && !open.empty())
      open.back()->items.push_back(MenuItemData::Command(id, key));
  };
  // Starting at the children keeps the root's own entries from being numbered; the lookups below
  // start the same way.
  for (const auto& child : root->m_children) {
    walk.enter(*child);
    walk.Items(*child);
    walk.leave();
  }
  // With five pop-ups in the bar the new ones go in at index 4, before the fifth.
  std::size_t at = bar.empty() ? 0 : bar.size() - 1;
  bar.insert(bar.begin() + static_cast<std::ptrdiff_t>(at), popups.begin(), popups.end());
}

CString FindBusinessMenuCommand(const COMenuItem* root, UINT id) {
  CString found;
  if (root == nullptr) return found;
  Walk walk;
  walk.entry = [&](const CString&, const CString& command, UINT number) {
    if (number == id) found = command;
  };
  for (const auto& child : root->m_children) walk.Items(*child);
  return found;
}

UINT BusinessMenuBitmap(const CString& command) {
  CString upper = command;
  upper.MakeUpper();
  // The order decides for a text with several of these words: an input window wins over a table,
  // and a table over a report.
  if (upper.Find("OPENINPUTWND") >= 0) return 384;
  if (upper.Find("OPENTABLE") >= 0) return 385;
  if (upper.Find("OPENREPORT") >= 0) return 386;
  return 0;
}

std::vector<std::pair<UINT, UINT>> BusinessMenuBitmaps(const COMenuItem* root) {
  std::vector<std::pair<UINT, UINT>> out;
  if (root == nullptr) return out;
  Walk walk;
  walk.entry = [&out](const CString&, const CString& command, UINT id) {
    const UINT bitmap = BusinessMenuBitmap(command);
    if (id <= ID_BUSINESS_MENU_LAST && bitmap != 0) out.emplace_back(id, bitmap);
  };
  for (const auto& child : root->m_children) walk.Items(*child);
  return out;
}
