#include "app/program_stat_formula_page.h"

#include <memory>

#include "forms/designer/wnd_obj_properties.h"
#include "tabletools/stat_formula_page.h"

namespace {

// The table tools' page as the designer sees it; the page reads its edit back into
// m_formula when the sheet's OK is pressed.
class CProgramStatFormulaPage : public IStatFormulaPage {
 public:
  CProgramStatFormulaPage(COTableDef* table, const CString& formula) {
    m_page.m_pTableDef = table;
    m_page.m_formula = formula;
  }
  CPropertyPage* GetPage() override { return &m_page; }
  CString GetFormula() const override { return m_page.m_formula; }

 private:
  CStatFormulaPage m_page;
};

}  // namespace

void InstallStatFormulaPage(bool install) {
  if (!install) {
    SetStatFormulaPageFactory(nullptr);
    return;
  }
  SetStatFormulaPageFactory(
      [](COTableDef* table, const CString& formula) -> std::unique_ptr<IStatFormulaPage> {
        return std::make_unique<CProgramStatFormulaPage>(table, formula);
      });
}
