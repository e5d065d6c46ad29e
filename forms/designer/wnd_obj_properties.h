#pragma once
// The property sheets of the design objects and of the window. Each sheet is modal,
// without an Apply button; OK stores the edited values into the object and repaints it,
// Cancel changes nothing. Property changes record no undo action.

#include <functional>
#include <memory>

#include "platform/base/cstring.h"

class COTableDef;
class CPropertyPage;
class CWndDesignCtrl;
class CWndObj;

// Shows the sheet of `obj`'s class. The sheets of field-bound objects (edit box, combo
// box, date-time object, grid) need the window's table and show nothing without one;
// the check box's too. A tab object lists its pages (or makes the first) and opens the
// designer on the chosen page.
void EditWndObjProperties(CWndDesignCtrl* canvas, CWndObj* obj);

// The window's sheet: name, size, background picture and display mode. TRUE after OK.
bool EditWindowProperties(CWndDesignCtrl* canvas);

// The statistic formula page of a label's sheet, which the table tools make: the page
// for a table and a formula, and the formula it holds after OK.
class IStatFormulaPage {
 public:
  virtual ~IStatFormulaPage() = default;
  virtual CPropertyPage* GetPage() = 0;
  virtual CString GetFormula() const = 0;
};
using StatFormulaPageFactory =
    std::function<std::unique_ptr<IStatFormulaPage>(COTableDef* table, const CString& formula)>;
// Until a factory is set the label's sheet shows its general page only.
void SetStatFormulaPageFactory(StatFormulaPageFactory factory);
