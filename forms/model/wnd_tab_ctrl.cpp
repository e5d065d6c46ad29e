/*
 * Keeps the pages of a tab object, which owns them, and lends them out as raw pointers. Removing
 * or reordering pages changes their indexes, so an index must not be kept across either. A pointer
 * from GetPage outlives a reordering, which moves only the ownership, but not the removal of its
 * page.
 */
#include "forms/model/wnd_tab_ctrl.h"

#include "forms/model/wnd_design_data.h"

IMPLEMENT_SERIAL(CWndTabCtrl, CWndObj, 2002)

CWndTabCtrl::~CWndTabCtrl() {
  while (!m_pages.empty()) m_pages.pop_back();  // the last page first
}

void CWndTabCtrl::Serialize(CArchive& ar) {
  CWndObj::Serialize(ar);
  SerializeObArray(ar, m_pages);
}

void CWndTabCtrl::CopyFrom(const CWndObj* src) {
  CWndObj::CopyFrom(src);
  const auto* tab = DynamicDowncast<CWndTabCtrl>(src);
  // Copying from itself would append to the array that the loop below is walking.
  if (!tab || tab == this) return;
  for (const auto& page : tab->m_pages) AddPage(page->Clone());
}

void CWndTabCtrl::AddPage(std::unique_ptr<CWndDesignData> page) {
  if (page) m_pages.push_back(std::move(page));
}

CWndDesignData* CWndTabCtrl::GetPage(int index) const {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  CWndDesignData* page = m_pages[index].get();
  // Without an owner the page keeps the table and folder it last had.
  if (m_owner) {
    page->SetTable(m_owner->GetTable());
    page->m_filesFolder = m_owner->m_filesFolder;
  }
  return page;
}

BOOL CWndTabCtrl::RemovePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  m_pages.erase(m_pages.begin() + index);
  return TRUE;
}

BOOL CWndTabCtrl::ReorderPages(const std::vector<CWndDesignData*>& order) {
  if (order.size() != m_pages.size()) return FALSE;
  std::vector<int> indexes;
  std::vector<bool> taken(m_pages.size(), false);
  for (const CWndDesignData* page : order) {
    int index = -1;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
      if (m_pages[i].get() == page) index = static_cast<int>(i);
    }
    // With pages A and B, the order A, A passes the size test but is refused here at the second A.
    if (index < 0 || taken[index]) return FALSE;
    taken[index] = true;
    indexes.push_back(index);
  }
  COwnedArray<CWndDesignData> reordered;
  // Pages move only after the whole order has passed, since a refusal halfway would leave empty
  // slots.
  for (int index : indexes) reordered.push_back(std::move(m_pages[index]));
  m_pages = std::move(reordered);
  return TRUE;
}
