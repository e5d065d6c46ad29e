#pragma once
// CWndTabCtrl: several pages of design objects in one area of a business window. Each
// page is a whole window design (CWndDesignData) owned by the tab object.
//
// Archive form (schema 2002), after the CWndObj part: the pages as an object array.
// Pages keep no run-time fields of their own in the archive; GetPage hands them the
// owner's bound table and files folder whenever a page is fetched.

#include <vector>

#include "forms/model/wnd_obj.h"
#include "platform/base/collections.h"

class CWndTabCtrl : public CWndObj {
  DECLARE_SERIAL(CWndTabCtrl)
 public:
  // Run time (wnd_grid_run.cpp): each page exchanges, validates and adds its condition
  // in turn; a refusing page is brought to the front.
  void ExchangeData(CWndDataExchange& dx, UINT id, COTableDef* table) override;
  BOOL Validate(CWndDataExchange& dx, UINT id, COTableDef* table) override;
  CString GetQueryCondition() const override;
  CWndTabCtrl() = default;
  ~CWndTabCtrl() override;

  void Serialize(CArchive& ar) override;
  // Copies the base part and appends a clone of every page of src; pages already here
  // stay.
  void CopyFrom(const CWndObj* src) override;

  // Appends a page; nullptr is ignored.
  void AddPage(std::unique_ptr<CWndDesignData> page);
  // The page at index (owned by the tab object), given the owner's table and files
  // folder; nullptr out of range.
  CWndDesignData* GetPage(int index) const;
  // Deletes the page at index; FALSE out of range.
  BOOL RemovePage(int index);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  // The pages take the given order, which must hold each page exactly once; FALSE (and
  // nothing changed) for anything else.
  BOOL ReorderPages(const std::vector<CWndDesignData*>& order);

 private:
  COwnedArray<CWndDesignData> m_pages;
};
