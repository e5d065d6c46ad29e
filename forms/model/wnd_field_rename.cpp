// A renamed field as the objects of a business window name it: the field an object shows
// or edits (also as a condition of a query window) and a label's statistic formula; and
// the files the window shows from the document's files folder.

#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_image_static.h"
#include "forms/model/wnd_static_objects.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "model/field_rename.h"

// Walks the objects once, goes down into tab pages by recursion, and returns TRUE when at least
// one name or formula was replaced.
BOOL CWndDesignData::RenameFields(const FieldRenames& renames, const COTableDef* table) {
  // Tells whether the renames concern this table. When they don't, the field names stay untouched,
  // but formulas are still handed to RenameFieldsInFormula along with the table.
  const bool own = renames.Renames(table);
  bool changed = false;
  auto rename = [&](CString& name) {
    // Each name gets one lookup and the answer is not looked up again; a null answer leaves both
    // the name and the flag alone.
    const CString* renamed = own ? renames.NewNameOf(name) : nullptr;
    if (renamed == nullptr) return;
    name = *renamed;
    changed = true;
  };
  for (int i = 0; i < GetObjectCount(); ++i) {
    CWndObj* obj = GetItem(i);
    if (auto* box = DynamicDowncast<CWndEditBox>(obj)) rename(box->m_fieldName);
    if (auto* combo = DynamicDowncast<CWndComboBox>(obj)) rename(combo->m_fieldName);
    if (auto* date = DynamicDowncast<CWndDateTimeCtrl>(obj)) rename(date->m_fieldName);
    if (auto* check = DynamicDowncast<CWndCheckbox>(obj)) rename(check->m_fieldName);
    if (auto* image = DynamicDowncast<CWndImageStatic>(obj)) rename(image->m_fieldName);
    if (auto* grid = DynamicDowncast<CWndDefGrid>(obj)) rename(grid->m_fieldName);
    if (auto* label = DynamicDowncast<CWndStaticText>(obj); label != nullptr && !label->m_formula.IsEmpty()) {
      CString formula = RenameFieldsInFormula(label->m_formula, table, renames);
      // The comparison keeps an unaffected formula from being reported as a change.
      if (formula != label->m_formula) {
        label->m_formula = formula;
        changed = true;
      }
    }
    if (auto* tabs = DynamicDowncast<CWndTabCtrl>(obj)) {
      for (int page = 0; page < tabs->GetPageCount(); ++page) {
        // A null page is skipped. The |= below runs its right side even when changed is already
        // set, so later pages are still renamed; a short-circuiting || would pass them over.
        if (CWndDesignData* design = tabs->GetPage(page))
          changed |= design->RenameFields(renames, table) != FALSE;
      }
    }
  }
  return changed ? TRUE : FALSE;
}

// Appends to the caller's list without clearing it or dropping duplicates: a file shown by two
// pictures is listed twice.
void CWndDesignData::AddNamedFiles(std::vector<CString>& names) const {
  if (!m_picture.IsEmpty()) names.push_back(m_picture);
  for (int i = 0; i < GetObjectCount(); ++i) {
    const CWndObj* obj = GetItem(i);
    if (const auto* image = DynamicDowncast<CWndImageStatic>(obj);
        image != nullptr && !image->m_fileName.IsEmpty())
      names.push_back(image->m_fileName);
    if (const auto* tabs = DynamicDowncast<CWndTabCtrl>(obj)) {
      for (int page = 0; page < tabs->GetPageCount(); ++page) {
        if (const CWndDesignData* design = tabs->GetPage(page)) design->AddNamedFiles(names);
      }
    }
  }
}
