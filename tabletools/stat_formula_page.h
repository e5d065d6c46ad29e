#pragma once
// CStatFormulaPage (page 266, "统计公式"): the statistic formula of a static text of a
// business window (multi-line edit 1035), built in the formula builder behind "…"
// (1532) on the window's table. The formula is not checked here: the designer that owns
// the sheet evaluates it after OK and decides what an empty one shows.

#include "platform/ui/property_sheet.h"

class COTableDef;

class CStatFormulaPage : public CPropertyPage {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 266;
  static constexpr UINT kFormula = 1035, kBuilder = 1532;

  CStatFormulaPage();

  COTableDef* m_pTableDef = nullptr;  // the formula's context; not owned
  CString m_formula;

  // "…": the formula builder with prompt 33919; after its OK the page shows the result.
  void OnBuilder();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
