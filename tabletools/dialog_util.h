#pragma once
// What the design, query and analysis dialogs share: controls made with their ids, the
// formula builder behind a "…" button, check lists exchanged by item text, lists filled
// from the string table, and the messages they format.

#include <QLabel>
#include <vector>

#include "platform/base/collections.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/dialog.h"
#include "tabletools/ops/res_text.h"

class QBoxLayout;
class QComboBox;
class QListWidget;
class CODatabase;
class COTableDef;

void AddToLayout(QBoxLayout* layout, QWidget* control);
// Gives `control` its id and appends it to `layout`; the layout's widget owns it.
template <class T>
T* AddControl(QBoxLayout* layout, UINT id, T* control) {
  CDialog::SetControlId(control, id);
  AddToLayout(layout, control);
  return control;
}
// A static text (plain, never markup), owned by the layout it is added to.
QLabel* MakeLabel(const QString& text);

// FillComboFromStringList: adds the items of the "|"-list `stringId` to the combo box, in
// order (nothing for a null box or a text without "|"); nothing gets selected.
void FillComboFromStringList(QComboBox* combo, UINT stringId);
// The items of a "|"-list text, in order.
CStringArray ListItemsOf(const CString& list);

// Opens the formula builder on `table` (and `database`, else the table's) with the
// prompt and `formula` as its text; after OK `formula` takes the built text. FALSE when
// cancelled. `column` names the column whose formula it is (empty: none).
BOOL RunFormulaBuilder(QWidget* parent, COTableDef* table, CODatabase* database, const CString& prompt,
                       CString& formula, const CString& column = CString());

// A checkable list of `names` whose item i is checked when flags[i] is non-zero; reading
// back sets each flag by the item of exactly that text (1 checked, 0 not).
void FillCheckList(QListWidget* list, const CStringArray& names, const std::vector<UINT>& flags);
void ReadCheckList(const QListWidget* list, const CStringArray& names, std::vector<UINT>& flags);
// The texts of the checked items, in list order.
CStringArray CheckedItems(const QListWidget* list);

// Message boxes: a string-table text, formatted with one text when it holds "%s".
void ShowMessage(UINT id, const CString& arg = CString());
// The Yes/No question `id`; true for Yes.
bool AskYesNo(UINT id, const CString& arg = CString());

// Checks `formula` as the formula of `column` of `table` (row 0; a formula naming its
// own column is refused when `column` is given). On failure shows `failureMessage`:
// always, or with `onlyWhenSilent` only when the checker showed no message of its own.
// An empty formula passes.
bool CheckFormulaText(COTableDef* table, CODatabase* database, const CString& formula, const CString& column,
                      UINT failureMessage, bool onlyWhenSilent);
