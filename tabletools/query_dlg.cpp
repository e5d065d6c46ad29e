/*
 * Searches one table or the readable tables of a database with up to three joined conditions, and
 * lists the matching records in a grid. BuildCondition turns the boxes into one formula text,
 * RowsWhereConditionHolds finds the records, and ShowMatches binds the grid and appends them.
 * Saving, picking and printing then work from the grid's table and rows, not from the boxes.
 * Handlers that use the row members call UpdateData(TRUE) first, because UpdateData(FALSE) writes
 * those members back over the controls.
 */
#include "tabletools/query_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <iterator>

#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/field_condition.h"
#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/ops/condition_rows.h"
#include "tabletools/ops/row_scopes.h"
#include "tabletools/tabletools_strings.h"

namespace {

// The comparison codes of the entries of list 34178, in order.
constexpr int kKindCodes[] = {kCompareContains,   kCompareNotContains, kCompareEqual,
                              kCompareGreater,    kCompareLess,        kCompareNotEqual,
                              kCompareNotGreater, kCompareNotLess,     kComparePinyin};

constexpr UINT kPrintSetupCommand = 33600;

// Gives the control its id, by which GetDlgItem finds it later, and returns it with its own type
// so that calls can be chained.
template <class T>
T* Place(QGridLayout* grid, UINT id, T* control, int row, int col, int span = 1) {
  CDialog::SetControlId(control, id);
  grid->addWidget(control, row, col, 1, span);
  return control;
}

// Binary and sub-table fields are left out of the field boxes; a null field is refused as well.
bool IsOfferedField(const COField* field) {
  return field != nullptr && field->GetType() != kFieldBinary && field->GetType() != kFieldSubTable;
}

}  // namespace

CQueryDlg::CQueryDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("查询"));
  auto* top = MakeQtChild<QVBoxLayout>(this);

  auto* scope = MakeQtChild<QHBoxLayout>();
  top->addLayout(scope);
  auto* oneTable = AddControl(scope, kOneTable, MakeQtChild<QRadioButton>(QStringLiteral("指定数据表:")));
  AddControl(scope, kTableList, MakeQtChild<QComboBox>())->setMinimumWidth(160);
  auto* allTables = AddControl(scope, kAllTables, MakeQtChild<QRadioButton>(QStringLiteral("所有数据表")));
  scope->addStretch(1);
  // Qt makes radio buttons with the same parent exclude each other. The explicit groups keep the
  // scope choice apart from the two and/or choices, which sit in the same dialog.
  auto* scopeGroup = MakeQtChild<QButtonGroup>(this);
  scopeGroup->addButton(oneTable);
  scopeGroup->addButton(allTables);
  // clicked is not emitted by setChecked, so code that checks one of these buttons must set
  // m_bOneTable itself, as OnInitDialog does.
  connect(oneTable, &QRadioButton::clicked, this, [this] { m_bOneTable = TRUE; });
  connect(allTables, &QRadioButton::clicked, this, [this] { m_bOneTable = FALSE; });
  connect(GetDlgItem<QComboBox>(kTableList), &QComboBox::activated, this, [this] { OnSelectTable(); });

  auto* rows = MakeQtChild<QGridLayout>();
  top->addLayout(rows);
  // The first row has no join before it; its zero ids are never used, as the loop places join
  // buttons from r = 1.
  const UINT joinIds[3][2] = {{0, 0}, {kAnd2, kOr2}, {kAnd3, kOr3}};
  for (int r = 0; r < 3; ++r) {
    if (r > 0) {
      auto* andButton = Place(rows, joinIds[r][0], MakeQtChild<QRadioButton>(QStringLiteral("与")), r, 0);
      auto* orButton = Place(rows, joinIds[r][1], MakeQtChild<QRadioButton>(QStringLiteral("或")), r, 1);
      auto* group = MakeQtChild<QButtonGroup>(this);
      group->addButton(andButton);
      group->addButton(orButton);
      connect(andButton, &QRadioButton::clicked, this, [this, r] { OnJoin(r, TRUE); });
      connect(orButton, &QRadioButton::clicked, this, [this, r] { OnJoin(r, FALSE); });
    }
    Place(rows, kField[r], MakeQtChild<QComboBox>(), r, 2)->setMinimumWidth(110);
    FillComboFromStringList(Place(rows, kKind[r], MakeQtChild<QComboBox>(), r, 3), IDS_FIND_KINDS);
    auto* kinds = GetDlgItem<QComboBox>(kKind[r]);
    // Each entry carries its comparison code as item data, so BuildCondition does not depend on
    // the position: entry 2 holds kCompareEqual. The order of kKindCodes must follow the string
    // list, and the loop stops at the shorter of the two.
    for (int i = 0; i < kinds->count() && i < static_cast<int>(std::size(kKindCodes)); ++i)
      kinds->setItemData(i, kKindCodes[i]);
    Place(rows, kText[r], MakeQtChild<QLineEdit>(), r, 4)->setMinimumWidth(160);
    auto* builder = Place(rows, kBuilder[r], MakeQtChild<QPushButton>(QStringLiteral("…")), r, 5);
    builder->setFixedWidth(28);
    // Push buttons in a Qt dialog are auto-default, so a focused one would take the Enter key.
    // Switching this off leaves Enter to the query button.
    builder->setAutoDefault(false);
    auto* isFormula = Place(rows, kIsFormula[r], MakeQtChild<QCheckBox>(QStringLiteral("表达式")), r, 6);
    connect(builder, &QPushButton::clicked, this, [this, r] { OnBuilder(r); });
    connect(isFormula, &QCheckBox::clicked, this, [this, r] { OnIsFormula(r); });
  }

  auto* results = MakeQtChild<QHBoxLayout>();
  top->addLayout(results, 1);
  auto* matched = AddControl(results, kMatchedTables, MakeQtChild<QListWidget>());
  matched->setMaximumWidth(140);
  // This signal also fires when code changes the current row, which is why RunQuery blocks the
  // list's signals while it fills it.
  connect(matched, &QListWidget::currentRowChanged, this, [this] { OnSelectMatchedTable(); });
  m_pGrid = MakeQtChild<COTableDefCtrl>(0, 0, 0, 0);
  SetControlId(m_pGrid, kGrid);
  m_pGrid->setMinimumSize(480, 220);
  results->addWidget(m_pGrid, 1);

  auto* status = MakeQtChild<QLabel>();
  status->setTextFormat(Qt::PlainText);
  SetControlId(status, kStatus);
  top->addWidget(status);

  auto* buttons = MakeQtChild<QHBoxLayout>();
  top->addLayout(buttons);
  const std::pair<UINT, const char*> printButtons[] = {
      {kPreview, "预览"}, {kPrint, "打印"}, {kPrintSetup, "设置"}};
  for (const auto& [id, text] : printButtons) {
    auto* button = AddControl(buttons, id, MakeQtChild<QPushButton>(QString::fromUtf8(text)));
    button->setAutoDefault(false);
  }
  connect(GetDlgItem<QPushButton>(kPreview), &QPushButton::clicked, this, [this] { OnPreview(); });
  connect(GetDlgItem<QPushButton>(kPrint), &QPushButton::clicked, this, [this] { OnPrint(); });
  connect(GetDlgItem<QPushButton>(kPrintSetup), &QPushButton::clicked, this, [this] { OnPrintSetup(); });
  buttons->addStretch(1);
  auto* run = AddControl(buttons, kRun, MakeQtChild<QPushButton>(QStringLiteral("查询")));
  run->setDefault(true);
  connect(run, &QPushButton::clicked, this, [this] { RunQuery(); });
  auto* pick = AddControl(buttons, kPick, MakeQtChild<QPushButton>(QStringLiteral("编辑选中行")));
  connect(pick, &QPushButton::clicked, this, [this] { OnPick(); });
  auto* save = AddControl(buttons, kSave, MakeQtChild<QPushButton>(QStringLiteral("保存查询结果")));
  connect(save, &QPushButton::clicked, this, [this] { SaveResultAsTable(); });
  auto* close = AddControl(buttons, IDCANCEL, MakeQtChild<QPushButton>(QStringLiteral("关闭")));
  connect(close, &QPushButton::clicked, this, [this] { reject(); });
  for (QPushButton* button : {pick, save, close}) button->setAutoDefault(false);
}

// Child widgets are destroyed after this body has run, so the grid lets go of its table before its
// own destruction.
CQueryDlg::~CQueryDlg() {
  if (m_pGrid != nullptr) m_pGrid->SetTableDef(nullptr);
}

// Without a database the name is ignored and the result is m_pTable, which may itself be null.
COTableDef* CQueryDlg::TableNamed(const CString& name) const {
  CODatabase* database = m_pTable != nullptr ? m_pTable->GetDatabase() : nullptr;
  return database != nullptr ? database->FindTable(name) : m_pTable;
}

// Returns null when no table is selected or the database does not find the name, so callers must
// test the result.
COTableDef* CQueryDlg::ChosenTable() const {
  auto* list = GetDlgItem<QComboBox>(kTableList);
  if (list->currentIndex() < 0) return nullptr;
  return TableNamed(FromQString(list->currentText()));
}

// Refills the three field boxes for a table and so drops earlier field choices; the typed values
// stay. A null table leaves the boxes empty.
void CQueryDlg::FillFieldBoxes(COTableDef* table) {
  for (UINT id : kField) {
    auto* box = GetDlgItem<QComboBox>(id);
    box->clear();
    if (table == nullptr) continue;
    for (int i = 0; i < table->GetFieldCount(); ++i) {
      const COField* field = table->GetField(i);
      // A column hidden from the user is no field of his to search.
      if (IsOfferedField(field) && table->CanUserReadField(field->GetName()))
        box->addItem(ToQString(field->GetName()));
    }
    // A combo box selects the first item added to it by itself. Resetting it leaves rows 2 and 3
    // without a field until the user picks one.
    box->setCurrentIndex(-1);
  }
  GetDlgItem<QComboBox>(kField[0])->setCurrentIndex(GetDlgItem<QComboBox>(kField[0])->count() > 0 ? 0 : -1);
  GetDlgItem<QComboBox>(kKind[0])->setCurrentIndex(0);
}

BOOL CQueryDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // No comparison is preselected in rows 2 and 3; BuildCondition reads such a box as kCompareNone.
  for (int r = 1; r < 3; ++r) GetDlgItem<QComboBox>(kKind[r])->setCurrentIndex(-1);
  // No result yet: the grid shows no table (an unbound grid would show a stray heading).
  m_pGrid->SetTableDef(nullptr);
  FillFieldBoxes(m_pTable);
  auto* tables = GetDlgItem<QComboBox>(kTableList);
  tables->clear();
  if (m_pTable != nullptr) {
    CODatabase* database = m_pTable->GetDatabase();
    if (database != nullptr) {
      for (const COTableDef* table : database->TablesToRead()) tables->addItem(ToQString(table->GetName()));
      // findText gives -1 when the caller's table is not among those listed. No table is selected
      // then, and RunQuery asks for one.
      tables->setCurrentIndex(tables->findText(ToQString(m_pTable->GetName()), Qt::MatchExactly));
    } else {
      tables->addItem(ToQString(m_pTable->GetName()));
      tables->setCurrentIndex(0);
      // A table outside a database has no others to search and nowhere to save a result, so both
      // controls are withdrawn.
      GetDlgItem(kAllTables)->setEnabled(false);
      GetDlgItem(kSave)->setVisible(false);
      m_strStatusText.Empty();
    }
  }
  GetDlgItem<QRadioButton>(kOneTable)->setChecked(true);
  m_bOneTable = TRUE;
  GetDlgItem(kPick)->setVisible(m_bShowPickButton != FALSE);
  // Rows 2 and 3 wait for their "与"/"或".
  for (int r = 1; r < 3; ++r) EnableRow(r, false);
  GetDlgItem(kAnd3)->setEnabled(false);
  GetDlgItem(kOr3)->setEnabled(false);
  return TRUE;
}

void CQueryDlg::DoDataExchange(CDataExchange* dx) {
  for (int r = 0; r < 3; ++r) {
    DDX_Text(dx, kText[r], m_strText[r]);
    DDX_Check(dx, kIsFormula[r], m_bIsFormula[r]);
  }
  // The status goes only from the member to the label; there is nothing to read back from it.
  if (!dx->m_bSaveAndValidate) GetDlgItem<QLabel>(kStatus)->setText(ToQString(m_strStatusText));
}

void CQueryDlg::EnableRow(int row, bool enable) {
  for (UINT id : {kField[row], kKind[row], kText[row], kBuilder[row], kIsFormula[row]})
    GetDlgItem(id)->setEnabled(enable);
}

// A row holding a formula does not use its field and comparison boxes. The decision is taken from
// m_bIsFormula, so the member must be up to date before the call.
void CQueryDlg::EnableFieldBoxes(int row) {
  const bool fieldCondition = m_bIsFormula[row] == FALSE;
  GetDlgItem(kField[row])->setEnabled(fieldCondition);
  GetDlgItem(kKind[row])->setEnabled(fieldCondition);
}

// Opens the rows one after another: choosing a join for row 2 enables that row and the join
// buttons of row 3, whose own boxes wait for their join.
void CQueryDlg::OnJoin(int row, BOOL conjunction) {
  if (row == 1) {
    m_bAnd2 = conjunction;
    EnableRow(1, true);
    GetDlgItem(kAnd3)->setEnabled(true);
    GetDlgItem(kOr3)->setEnabled(true);
  } else if (row == 2) {
    m_bAnd3 = conjunction;
    GetDlgItem<QRadioButton>(conjunction ? kAnd3 : kOr3)->setChecked(true);
    EnableRow(2, true);
  }
}

void CQueryDlg::OnIsFormula(int row) {
  UpdateData(TRUE);
  EnableFieldBoxes(row);
}

void CQueryDlg::OnBuilder(int row) {
  // The typed values of the other rows must be in the members before UpdateData(FALSE) below,
  // which would otherwise overwrite them with older texts.
  UpdateData(TRUE);
  if (m_pTable != nullptr) {
    CString formula = m_strText[row];
    if (RunFormulaBuilder(this, m_pTable, m_pTable->GetDatabase(), LoadResString(IDS_QUERY_CONDITION_PROMPT),
                          formula)) {
      m_strText[row] = formula;
      // An empty formula clears the mark, which makes the row an ordinary field condition again.
      m_bIsFormula[row] = formula.IsEmpty() ? FALSE : TRUE;
      UpdateData(FALSE);
    }
  }
  // Runs after a cancelled builder too, and then sets the boxes by the unchanged mark.
  EnableFieldBoxes(row);
}

void CQueryDlg::OnSelectTable() {
  COTableDef* table = ChosenTable();
  if (GetDlgItem<QComboBox>(kTableList)->currentIndex() < 0) {
    ShowMessage(IDS_CHOOSE_QUERY_TABLE);
    return;
  }
  FillFieldBoxes(table);
}

// Joins the rows from left to right into one formula. With A And B Or C, the text grows from (A)
// to ((A)AndB) and ends as ((A)AndB)OrC, so the first two rows are taken together before the
// third. An empty value in row 2 ends the condition there, and row 3 is not looked at.
CString CQueryDlg::BuildCondition(COTableDef* table) {
  if (table == nullptr) return CString();
  UpdateData(TRUE);
  auto rowCondition = [&](int row) {
    if (m_bIsFormula[row]) return m_strText[row];
    auto* field = GetDlgItem<QComboBox>(kField[row]);
    auto* kind = GetDlgItem<QComboBox>(kKind[row]);
    // The choices are read from the boxes directly, since DoDataExchange carries only the value
    // and the formula mark. A missing choice becomes an empty name or kCompareNone.
    const CString name = field->currentIndex() >= 0 ? FromQString(field->currentText()) : CString();
    const int code = kind->currentIndex() >= 0 ? kind->currentData().toInt() : kCompareNone;
    return BuildFieldCondition(table, name, code, m_strText[row]);
  };
  // An empty first value still compares through its field: every text contains the
  // empty text. An empty formula is no condition.
  if (m_strText[0].IsEmpty() && m_bIsFormula[0]) return CString();
  const CString first = rowCondition(0);
  if (first.IsEmpty() && m_strText[0].IsEmpty()) return CString();
  CString condition = "(" + first + ")";
  if (m_strText[1].IsEmpty()) return condition;
  condition = "(" + condition + (m_bAnd2 ? "And" : "Or") + rowCondition(1) + ")";
  if (!m_strText[2].IsEmpty()) condition += (m_bAnd3 ? "And" : "Or") + rowCondition(2);
  return condition;
}

// Binds the grid to the table, lists the matching records and returns their number. The grid stays
// bound when nothing matches, so callers must judge by the count.
int CQueryDlg::ShowMatches(COTableDef* table, const CString& condition) {
  m_pGrid->SetTableDef(table, 1);
  const std::vector<int> rows = RowsWhereConditionHolds(table, condition);
  for (int record : rows) m_pGrid->AppendRecordRow(record);
  return static_cast<int>(rows.size());
}

void CQueryDlg::UpdateStatus() {
  // Fixed rows are headings and do not count: 6 grid rows with 1 fixed row give 5 matches. An
  // unbound grid counts as 0.
  const int listed =
      m_pGrid->GetTableDef() != nullptr ? m_pGrid->GetRowCount() - m_pGrid->GetFixedRowCount() : 0;
  m_strStatusText = FormatResString(IDS_QUERY_MATCH_COUNT, listed);
  UpdateData(FALSE);
}

void CQueryDlg::RunQuery() {
  auto* matched = GetDlgItem<QListWidget>(kMatchedTables);
  {
    const QSignalBlocker quiet(matched);
    matched->clear();
  }
  // The old result goes before the checks, so a query that stops early does not leave earlier rows
  // on show.
  m_pGrid->SetTableDef(nullptr);
  if (GetDlgItem<QComboBox>(kTableList)->currentIndex() < 0) {
    ShowMessage(IDS_CHOOSE_QUERY_TABLE);
    return;
  }
  COTableDef* chosen = ChosenTable();
  const CString condition = BuildCondition(chosen);
  CODatabase* database = m_pTable != nullptr ? m_pTable->GetDatabase() : nullptr;
  // Without a database the single-table branch is taken whatever the scope says, as there is no
  // table list to walk.
  if (m_bOneTable || database == nullptr) {
    if (chosen != nullptr && ShowMatches(chosen, condition) > 0) {
      const QSignalBlocker quiet(matched);
      matched->addItem(ToQString(chosen->GetName()));
      matched->setCurrentRow(0);
    } else {
      ShowMessage(IDS_QUERY_NOTHING_FOUND);
    }
  } else {
    bool any = false;
    for (COTableDef* table : database->TablesToRead()) {
      if (!any) {
        // This call only asks whether the table has a match. The first table that has one is read
        // in full into the grid; later ones are just listed by name and read when the user selects
        // them.
        if (RowsWhereConditionHolds(table, condition, 1).empty()) continue;
        ShowMatches(table, condition);
        any = true;
      } else if (RowsWhereConditionHolds(table, condition, 1).empty()) {
        continue;
      }
      const QSignalBlocker quiet(matched);
      matched->addItem(ToQString(table->GetName()));
    }
    if (any) {
      // Without the blocker, selecting the row would call OnSelectMatchedTable and run the first
      // table's query a second time.
      const QSignalBlocker quiet(matched);
      matched->setCurrentRow(0);
    } else {
      m_pGrid->SetTableDef(nullptr);
      ShowMessage(IDS_QUERY_NOTHING_FOUND);
    }
  }
  UpdateStatus();
}

// Shows the matches of another table found by an all-tables query. In the single-table scope the
// grid already holds the only result, so nothing is done.
void CQueryDlg::OnSelectMatchedTable() {
  if (m_bOneTable || m_pTable == nullptr || m_pTable->GetDatabase() == nullptr) return;
  auto* matched = GetDlgItem<QListWidget>(kMatchedTables);
  if (matched->currentItem() == nullptr) return;
  COTableDef* table = TableNamed(FromQString(matched->currentItem()->text()));
  if (table == nullptr) return;
  // The condition is built again from the boxes as they stand now, for the table selected.
  if (ShowMatches(table, BuildCondition(table)) == 0) ShowMessage(IDS_QUERY_NOTHING_FOUND);
  UpdateStatus();
}

// Copies the listed rows into a new table, lets the user name it and adds it to the database of
// the table shown. Because the rows come from the grid, editing the conditions after a query does
// not change what is saved.
void CQueryDlg::SaveResultAsTable() {
  COTableDef* table = m_pGrid->GetTableDef();
  const int first = m_pGrid->GetFixedRowCount();
  if (table == nullptr || m_pGrid->GetRowCount() == first) {
    ShowMessage(IDS_NO_QUERY_RESULT);
    return;
  }
  CODatabase* database = table->GetDatabase();
  if (database == nullptr) {
    ShowMessage(IDS_QUERY_NO_DATABASE);
    return;
  }
  std::vector<UINT> records;
  records.reserve(static_cast<std::size_t>(m_pGrid->GetRowCount() - first));
  // Grid rows are turned into record indices, starting below the headings: with 1 fixed row out of
  // 4, rows 1 to 3 are collected.
  for (int row = first; row < m_pGrid->GetRowCount(); ++row)
    records.push_back(static_cast<UINT>(m_pGrid->GetRecordIndex(row)));
  std::unique_ptr<COTableDef> result =
      ExtractTableRows(table, kScopeListedRows, FALSE, CString(), &records, nullptr);
  if (!result) {
    ShowMessage(IDS_QUERY_SAVE_FAILED);
    return;
  }
  const CString proposed = table->GetName() + "_" + LoadResString(IDS_QUERY_SUFFIX);
  result->SetTableName(proposed);
  CNewTableNameDlg dlg(this);
  dlg.m_database = database;
  // The dialog only borrows the table. Until AddNewTable takes it, the unique_ptr owns it and
  // frees it when the user cancels.
  dlg.m_table = result.get();
  dlg.m_name = proposed;
  if (dlg.DoModal() != IDOK) return;
  // The name is kept in a local because result no longer holds the table after the move below, and
  // the closing message still needs it.
  const CString name = dlg.m_name;
  result->SetTableName(name);
  if (!database->AddNewTable(std::move(result))) return;
  ShowMessage(IDS_QUERY_SAVED, name);
}

void CQueryDlg::OnPick() {
  // The caller reads the picked record as one of its own table: a row listed from another
  // table of the database (the all-tables scope, or another table chosen) is none of its.
  m_nPickedRecord = m_pGrid->GetTableDef() == m_pTable ? m_pGrid->GetFocusRecordIndex() : -1;
  // -1 stands for a row of another table as well as for no chosen row; either way the dialog stays
  // open.
  if (m_nPickedRecord == -1) {
    ShowMessage(IDS_NO_ROW_CHOSEN);
    return;
  }
  EndDialog(IDOK);
}

void CQueryDlg::OnPreview() {
  // The test is for a bound table, not for listed rows; printing and print setup use the same
  // condition.
  if (m_pGrid->GetTableDef() == nullptr) {
    ShowMessage(IDS_NO_QUERY_TO_PRINT);
    return;
  }
  m_pGrid->StartPreview();
}

void CQueryDlg::OnPrint() {
  if (m_pGrid->GetTableDef() == nullptr) {
    ShowMessage(IDS_NO_QUERY_TO_PRINT);
    return;
  }
  m_pGrid->Print();
}

void CQueryDlg::OnPrintSetup() {
  if (m_pGrid->GetTableDef() == nullptr) {
    ShowMessage(IDS_NO_QUERY_TO_PRINT);
    return;
  }
  m_pGrid->SendCommand(kPrintSetupCommand);
}

// Tells the user to leave the preview and returns true while one is running. The preview belongs
// to the grid inside this dialog, so OnOK and OnCancel both ask here before they let the dialog
// close.
bool CQueryDlg::RefusedWhilePreviewing() {
  if (!m_pGrid->IsPreviewRunning()) return false;
  ShowMessage(IDS_LEAVE_PREVIEW_FIRST);
  return true;
}

void CQueryDlg::OnOK() {
  if (!RefusedWhilePreviewing()) CDialog::OnOK();
}

void CQueryDlg::OnCancel() {
  if (!RefusedWhilePreviewing()) CDialog::OnCancel();
}
