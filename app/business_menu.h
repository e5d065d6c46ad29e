#pragma once
// The business menu of a department in a document's menu bar: its pop-ups, the command
// ids of their entries (33255 to 33404, in one depth-first order) and the command text
// behind an id.

#include <utility>
#include <vector>

#include "platform/base/collections.h"
#include "platform/ui/resource_data.h"

class COMenuItem;

constexpr UINT ID_BUSINESS_MENU_FIRST = 33255;
constexpr UINT ID_BUSINESS_MENU_LAST = 33404;

// Inserts one pop-up per child of `root` (titled with its caption) just before the last
// pop-up of `bar`; inside each, the child pop-ups come first (their captions followed by
// two blanks), then one command per map entry. The root's own entries are not shown.
// Entries past the id range are left out, so that none takes another command's id.
// Nothing for a null root.
void InsertBusinessMenu(MenuData& bar, const COMenuItem* root);
// The command text of the entry numbered `id` in that order; empty when none.
CString FindBusinessMenuCommand(const COMenuItem* root, UINT id);
// The bitmap of an entry by its command text: 384 for one that opens an input window
// ("OPENINPUTWND" in the upper-cased text), else 385 for a table ("OPENTABLE"), else 386
// for a report ("OPENREPORT"); 0 for none.
UINT BusinessMenuBitmap(const CString& command);
// The bitmap of every entry in the id range that has one, by id.
std::vector<std::pair<UINT, UINT>> BusinessMenuBitmaps(const COMenuItem* root);
