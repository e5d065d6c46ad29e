/*
 * Supplies the helpers dialogs call while building controls, filling lists and checking formulas.
 * The list helpers turn one separator-delimited text into items, and the check list pair converts
 * between rows and a flag vector. RunFormulaBuilder and CheckFormulaText both take a table and an
 * optional database, and settle on the database in the same way. None of them keeps state of its
 * own between calls.
 */
#include "tabletools/dialog_util.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QListWidget>

#include "formula/builder/formula_builder_dlg.h"
#include "formula/db_expression.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

void AddToLayout(QBoxLayout* layout, QWidget* control) { layout->addWidget(control); }

QLabel* MakeLabel(const QString& text) {
  auto* label = MakeQtChild<QLabel>(text);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// Items lie between separators and are numbered from 1: "|a|b|" has three separators, so items 1
// and 2 are read. With one separator or none the count is zero or less and the result is empty.
CStringArray ListItemsOf(const CString& list) {
  CStringArray items;
  const int count = CountListSeparators(list) - 1;
  for (int i = 1; i <= count; ++i) items.push_back(GetListItem(list, i));
  return items;
}

void FillComboFromStringList(QComboBox* combo, UINT stringId) {
  if (combo == nullptr) return;
  // Qt chooses the first item added to an empty box; filling must choose nothing.
  const int chosen = combo->currentIndex();
  for (const CString& item : ListItemsOf(LoadResString(stringId))) combo->addItem(ToQString(item));
  // An empty box had index -1 and goes back to it; a box with a choice keeps that choice.
  combo->setCurrentIndex(chosen);
}

BOOL RunFormulaBuilder(QWidget* parent, COTableDef* table, CODatabase* database, const CString& prompt,
                       CString& formula, const CString& column) {
  CFormulaBuilderDlg dlg(parent);
  dlg.m_pTableDef = table;
  // A database passed in wins over the table's own; with neither, the builder gets null.
  dlg.m_pDatabase = database != nullptr ? database : (table != nullptr ? table->GetDatabase() : nullptr);
  dlg.m_strColumn = column;
  dlg.m_strPrompt = prompt;
  dlg.m_strFormula = formula;
  if (dlg.DoModal() != IDOK) return FALSE;
  formula = dlg.m_strFormula;
  return TRUE;
}

void FillCheckList(QListWidget* list, const CStringArray& names, const std::vector<UINT>& flags) {
  list->clear();
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto* item = MakeQtChild<QListWidgetItem>(ToQString(names[i]), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The flags may be fewer than the names; a name without one starts unchecked.
    item->setCheckState(i < flags.size() && flags[i] != 0 ? Qt::Checked : Qt::Unchecked);
  }
}

// Rows are matched by text, so their order need not follow the names: for names A, B and rows B
// (checked), A (unchecked) the flags become 0, 1. A name without a row gets 0, and of rows with
// equal text the first decides.
void ReadCheckList(const QListWidget* list, const CStringArray& names, std::vector<UINT>& flags) {
  flags.assign(names.size(), 0);
  for (std::size_t i = 0; i < names.size(); ++i) {
    QString text = ToQString(names[i]);
    for (int row = 0; row < list->count(); ++row) {
      if (list->item(row)->text() == text) {
        flags[i] = list->item(row)->checkState() == Qt::Checked ? 1 : 0;
        break;
      }
    }
  }
}

CStringArray CheckedItems(const QListWidget* list) {
  CStringArray out;
  for (int row = 0; row < list->count(); ++row) {
    if (list->item(row)->checkState() == Qt::Checked) out.push_back(FromQString(list->item(row)->text()));
  }
  return out;
}

void ShowMessage(UINT id, const CString& arg) {
  AfxMessageBox(FormatResString(id, arg), MB_OK | MB_ICONEXCLAMATION);
}

bool AskYesNo(UINT id, const CString& arg) {
  return AfxMessageBox(FormatResString(id, arg), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CheckFormulaText(COTableDef* table, CODatabase* database, const CString& formula, const CString& column,
                      UINT failureMessage, bool onlyWhenSilent) {
  if (formula.IsEmpty()) return true;
  CDBExpression expression(table, 0);
  expression.m_pDatabase =
      database != nullptr ? database : (table != nullptr ? table->GetDatabase() : nullptr);
  expression.m_strColumn = column;
  expression.m_bCheckSelfReference = !column.IsEmpty();
  // The checker's result for a good formula is -1, so 0 counts as a refusal too.
  if (expression.CheckFormula(formula) == -1) return true;
  if (!onlyWhenSilent || expression.m_strError.IsEmpty()) ShowMessage(failureMessage);
  return false;
}
