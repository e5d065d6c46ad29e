/*
 * Lets the user put together a column formula from lists of columns and functions and a keypad,
 * then checks it before it is accepted. Double clicks and keys all end in InsertText, which writes
 * at the caret of the formula line. Choosing a category fills the function list, and choosing a
 * function shows its tip, both read from the catalog file that OnInitDialog installs. OK and Apply
 * share CheckFormula; Apply also writes the formula to the column and keeps the dialog open.
 */
#include "formula/builder/formula_builder_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "formula/builder/function_catalog.h"
#include "formula/db_expression.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/profile.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

constexpr UINT IDS_TEXT_NOT_IN_CODEPAGE = 34996;  // the text holds characters the program cannot keep

// One keypad button: caption is what it shows, text what it inserts, caretBack how many places the
// caret then steps left. "( )" inserts "()" and steps back 1, between the brackets. A caption
// doubles its ampersand because Qt takes a single one as a shortcut mark.
struct Key {
  UINT id;
  const char* caption;
  const char* text;
  int caretBack;
};

// The keypad, in its grid order.
const Key kKeys[] = {
    {1037 + 3, "7", "7", 0}, {1037 + 4, "8", "8", 0}, {1037 + 5, "9", "9", 0}, {1022, "/", "/", 0},
    {1023, "==", "==", 0},   {1024, "<>", "<>", 0},   {1037, "4", "4", 0},     {1037 + 1, "5", "5", 0},
    {1037 + 2, "6", "6", 0}, {1033, "*", "*", 0},     {1025, ">", ">", 0},     {1026, ">=", ">=", 0},
    {1019, "1", "1", 0},     {1020, "2", "2", 0},     {1021, "3", "3", 0},     {1032, "-", "-", 0},
    {1027, "<", "<", 0},     {1028, "<=", "<=", 0},   {1043, "0", "0", 0},     {1044, ".", ".", 0},
    {1045, ",", ",", 0},     {1031, "+", "+", 0},     {1034, "^", "^", 0},     {1035, "%", "%", 0},
    {1048, "( )", "()", 1},  {1036, "\"\"", "\"\"", 1}, {1046, "&&\"\"", "&\"\"", 1}, {1050, "And", "And", 0},
    {1049, "Or", "Or", 0},   {1051, "!", "!", 0},
};

// Converts to the program's own string and back: a character that the conversion cannot hold comes
// back changed, so the texts differ.
bool FitsCodePage936(const QString& text) { return ToQString(FromQString(text)) == text; }

}  // namespace

CFormulaBuilderDlg::CFormulaBuilderDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("公式生成器"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* prompt = MakeQtChild<QLabel>();
  SetControlId(prompt, kPrompt);
  layout->addWidget(prompt);
  m_edit = MakeQtChild<QLineEdit>();
  SetControlId(m_edit, kFormulaEdit);
  layout->addWidget(m_edit);

  auto* lists = MakeQtChild<QGridLayout>();
  layout->addLayout(lists);
  auto addList = [&](int column, const QString& caption, UINT id) {
    lists->addWidget(MakeQtChild<QLabel>(caption), 0, column);
    auto* list = MakeQtChild<QListWidget>();
    SetControlId(list, id);
    lists->addWidget(list, 1, column);
    return list;
  };
  m_columns = addList(0, QStringLiteral("列/变量列表:"), kColumnList);
  m_categories = addList(1, QStringLiteral("函数分类:"), kCategoryList);
  m_functions = addList(2, QStringLiteral("函数列表:"), kFunctionList);
  auto* tip = MakeQtChild<QPlainTextEdit>();
  tip->setReadOnly(true);
  tip->setMaximumHeight(60);
  SetControlId(tip, kTipEdit);
  layout->addWidget(tip);

  auto* pad = MakeQtChild<QGridLayout>();
  layout->addLayout(pad);
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    auto* button = MakeQtChild<QPushButton>(QString::fromUtf8(kKeys[i].caption));
    SetControlId(button, kKeys[i].id);
    // Neither default nor focusable: Enter in the formula line must not press a key, and a click
    // must leave the caret in that line.
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    const UINT id = kKeys[i].id;
    connect(button, &QPushButton::clicked, this, [this, id] { PressKey(id); });
    // Six keys to a row: index 8, the key 6, lands in row 1, column 2. Reordering the table moves
    // the buttons.
    pad->addWidget(button, static_cast<int>(i / 6), static_cast<int>(i % 6));
  }

  QDialogButtonBox* buttons = CreateOkCancelButtons();
  auto* apply = buttons->addButton(QStringLiteral("&A应用"), QDialogButtonBox::ApplyRole);
  SetControlId(apply, kApply);
  connect(apply, &QPushButton::clicked, this, &CFormulaBuilderDlg::OnApply);
  layout->addWidget(buttons);

  connect(m_columns, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { InsertColumn(m_columns->row(item)); });
  connect(m_functions, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { InsertFunction(m_functions->row(item)); });
  connect(m_categories, &QListWidget::currentRowChanged, this, &CFormulaBuilderDlg::SelectCategory);
  connect(m_functions, &QListWidget::currentRowChanged, this, &CFormulaBuilderDlg::SelectFunction);
}

void CFormulaBuilderDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kFormulaEdit, m_strFormula);
  DDX_Text(dx, kPrompt, m_strPrompt);
  DDX_Text(dx, kTipEdit, m_strTip);
}

BOOL CFormulaBuilderDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_columns->clear();
  m_categories->clear();
  m_functions->clear();
  if (m_pTableDef) {
    for (int i = 0; i < m_pTableDef->GetFieldCount(); ++i) {
      // The column the formula belongs to is left out too. Own columns are listed as "[Price]",
      // those of other tables as "[Orders@Price]", which is exactly the text a double click
      // inserts.
      const CString name = m_pTableDef->GetField(i)->m_name;
      // Columns the user's rights hide are offered to no formula of his.
      if (name != m_strColumn && m_pTableDef->CanUserReadField(name))
        m_columns->addItem(ToQString("[" + name + "]"));
    }
    for (const char* special : {"Row", "Rows", "FirstRow", "LastRow", "ColName"}) m_columns->addItem(special);
    if (m_pDatabase) {
      for (const COTableDef* table : m_pDatabase->TablesToRead()) {
        if (table == m_pTableDef) continue;
        for (int i = 0; i < table->GetFieldCount(); ++i) {
          if (table->CanUserReadField(table->GetField(i)->m_name))
            m_columns->addItem(
                ToQString("[" + table->GetTableName() + "@" + table->GetField(i)->m_name + "]"));
        }
      }
    }
  }
  // The catalog is read as a profile in three steps: FunctionType lists the categories, Function
  // lists the names under a category, and FunctionTip holds the text for a name.
  m_catalog = InstallFunctionCatalog();
  for (const CString& category :
       CatalogList(GetPrivateProfileString("FunctionType", "FunctionType", "", m_catalog)))
    m_categories->addItem(ToQString(category));
  GetDlgItem(kApply)->setVisible(!m_bHideApply);
  // Selecting the row fires currentRowChanged, which fills the function list through
  // SelectCategory.
  if (m_categories->count() > 0) m_categories->setCurrentRow(0);
  m_edit->setFocus();
  return TRUE;
}

void CFormulaBuilderDlg::SelectCategory(int row) {
  m_functions->clear();
  // Qt reports row -1 when the list has no current item; the function list then stays empty.
  if (row < 0 || row >= m_categories->count()) return;
  const CString category = FromQString(m_categories->item(row)->text());
  if (category.IsEmpty()) return;
  for (const CString& name : CatalogList(GetPrivateProfileString("Function", category.GetString(), "", m_catalog)))
    m_functions->addItem(ToQString(name));
}

void CFormulaBuilderDlg::SelectFunction(int row) {
  if (row < 0 || row >= m_functions->count()) return;
  m_strTip = GetPrivateProfileString("FunctionTip", FromQString(m_functions->item(row)->text()).GetString(), "",
                                     m_catalog);
  GetDlgItem<QPlainTextEdit>(kTipEdit)->setPlainText(ToQString(m_strTip));
}

void CFormulaBuilderDlg::InsertText(const CString& text, int caretBack) {
  // Replaces a selection if there is one and leaves the caret behind the new text, which is where
  // the steps back are counted from.
  m_edit->insert(ToQString(text));
  m_edit->setFocus();
  for (int i = 0; i < caretBack; ++i) m_edit->cursorBackward(false);
}

void CFormulaBuilderDlg::InsertColumn(int row) {
  if (row >= 0 && row < m_columns->count()) InsertText(FromQString(m_columns->item(row)->text()), 0);
}

// Returns the call with empty arguments and sets caretBack to the steps from its end to the place
// to type first. "Left(,)" steps back 2, to just after the bracket; DSumIf with two empty strings
// steps back 5, into the first pair of quotes. Cell and CellInTable go into their last quotes
// instead. A name not listed gets "()" and 1. Changing a template means recounting its steps.
CString CFormulaBuilderDlg::FunctionTemplate(const CString& name, int* caretBack) {
  auto among = [&](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (name == n) return true;
    return false;
  };
  if (among({"Left", "Right", "Digit", "Years", "Days", "WeekDay", "Compare", "CompareNoCase"}))
    return *caretBack = 2, name + "(,)";
  if (among({"Mid", "ReplaceAll", "Insert"})) return *caretBack = 3, name + "(,,)";
  if (among({"PageSum", "DSum", "DMax", "DMin", "DAverage", "DProduct", "DCountIf"}))
    return *caretBack = 2, name + "(\"\")";
  if (among({"DSumIf", "DMaxIf", "DMinIf", "DAverageIf", "DProductIf"})) return *caretBack = 5, name + "(\"\",\"\")";
  if (name == "Find") return *caretBack = 4, CString("Find(,,0)");
  if (name == "Cell") return *caretBack = 2, CString("Cell(0,\"\")");
  if (name == "CellInTable") return *caretBack = 2, CString("CellInTable(0,\"\",\"\")");
  return *caretBack = 1, name + "()";
}

void CFormulaBuilderDlg::InsertFunction(int row) {
  if (row < 0 || row >= m_functions->count()) return;
  int back = 0;
  const CString text = FunctionTemplate(FromQString(m_functions->item(row)->text()), &back);
  InsertText(text, back);
}

void CFormulaBuilderDlg::PressKey(UINT id) {
  for (const Key& key : kKeys)
    if (key.id == id) InsertText(key.text, key.caretBack);
}

bool CFormulaBuilderDlg::TakeFormula() {
  // Tested on the control's own text, before UpdateData converts it into m_strFormula and the lost
  // characters could no longer be noticed.
  if (!FitsCodePage936(m_edit->text())) {
    AfxMessageBox(LoadResString(IDS_TEXT_NOT_IN_CODEPAGE), MB_ICONEXCLAMATION);
    m_edit->setFocus();
    return false;
  }
  return UpdateData(TRUE) != FALSE;
}

// False with refused unset means the text could not be taken from the controls, so the callers add
// no formula error. errorShown tells whether the reason for a refusal was already given. The
// trimmed text stays in m_strFormula for the caller. An empty formula passes, which is how Apply
// clears one.
bool CFormulaBuilderDlg::CheckFormula(bool* refused, bool* errorShown) {
  *refused = *errorShown = false;
  if (!TakeFormula()) return false;
  m_strFormula.Trim(' ');
  if (m_strFormula.IsEmpty()) return true;
  CDBExpression expression(m_pTableDef, 0);
  expression.m_strColumn = m_strCheckColumn;
  // The self-reference check needs a column to check against, so it is off when none was given.
  expression.m_bCheckSelfReference = !m_strCheckColumn.IsEmpty();
  expression.m_pDatabase = m_pDatabase;
  if (expression.CheckFormula(m_strFormula) != -1) {
    *refused = true;
    *errorShown = !expression.m_strError.IsEmpty();
    return false;
  }
  // A formula the user writes reads no column his rights hide from him.
  const CString hidden = FindHiddenColumn(m_pTableDef, m_strFormula);
  if (!hidden.IsEmpty()) {
    AfxMessageBox(LoadResString(IDS_FORMULA_ERROR) + "\n[" + hidden + "]", MB_ICONEXCLAMATION);
    *refused = true;
    *errorShown = true;
    return false;
  }
  return true;
}

void CFormulaBuilderDlg::OnOK() {
  bool refused, errorShown;
  if (!CheckFormula(&refused, &errorShown)) {
    if (refused) AfxMessageBox(LoadResString(IDS_FORMULA_ERROR), MB_ICONEXCLAMATION);
    return;
  }
  EndDialog(IDOK);
}

// Nothing is written unless the check passes and the column is found in the table. The definition
// is saved after the formula is set, and the grid is refreshed last so that it shows the result.
void CFormulaBuilderDlg::OnApply() {
  bool refused, errorShown;
  if (!CheckFormula(&refused, &errorShown)) {
    if (refused && !errorShown) AfxMessageBox(LoadResString(IDS_FORMULA_ERROR), MB_ICONEXCLAMATION);
    return;
  }
  if (!m_pTableDef) return;
  COField* field = m_pTableDef->FindField(m_strColumn);
  if (!field) return;
  field->SetFormula(m_strFormula);
  m_pTableDef->SaveTableDef();
  if (m_strFormula.IsEmpty()) m_pTableDef->StoreColumn(field);
  if (m_pGrid) m_pGrid->RefreshGrid();
}
