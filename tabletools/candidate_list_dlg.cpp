/*
 * Builds the dialog that chooses a column's candidate source, loads the field's stored settings
 * into it and writes the accepted choice back. m_kind ties the parts together: CheckKind sets it
 * along with the radio buttons, the handlers of the lists and buttons go through CheckKind, and
 * OnOK switches on m_kind to decide what is stored. Kinds 1 and 2 share m_formula, while kind 3
 * keeps its own m_kind3Formula. The database, field and prompt must be set before the dialog runs,
 * because OnInitDialog reads them.
 */
#include "tabletools/candidate_list_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/ops/candidate_values.h"
#include "tabletools/tabletools_strings.h"

namespace {
// The order matters: the radio at index i stands for kind i + 1, which CheckKind relies on.
constexpr UINT kRadios[] = {CCandidateListDlg::kTableRadio, CCandidateListDlg::kColumnRadio,
                            CCandidateListDlg::kFormulaRadio, CCandidateListDlg::kListRadio};
// Recognises the "by formula" entry by its position, so that entry must be added last. The count
// test is needed for an empty list, where currentIndex() is -1 and count() - 1 is -1 as well.
bool IsLastEntry(const QComboBox* list) { return list->count() > 0 && list->currentIndex() == list->count() - 1; }
}  // namespace

CCandidateListDlg::CCandidateListDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("青格舟"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  AddControl(layout, kPrompt, MakeLabel(QStringLiteral("候选值列表来源:")));
  auto* grid = MakeQtChild<QGridLayout>();
  layout->addLayout(grid);
  auto radio = [&](UINT id, const char* text, int row, int kind) {
    auto* r = MakeQtChild<QRadioButton>(QString::fromUtf8(text));
    SetControlId(r, id);
    grid->addWidget(r, row, 0);
    // kind is captured by value because the click comes after this helper has returned and its
    // arguments are gone.
    connect(r, &QRadioButton::clicked, this, [this, kind] { OnKindRadio(kind); });
  };
  auto control = [&](QWidget* w, UINT id, int row, int column) {
    SetControlId(w, id);
    grid->addWidget(w, row, column);
    return w;
  };
  auto button = [&](UINT id, int row, int column) {
    auto* b = static_cast<QPushButton*>(control(MakeQtChild<QPushButton>(QStringLiteral("…")), id, row, column));
    b->setFixedWidth(28);
    connect(b, &QPushButton::clicked, this, [this, id] { OnBuild(id); });
  };
  radio(kTableRadio, "数据表:", 0, 1);
  auto* tables = static_cast<QComboBox*>(control(MakeQtChild<QComboBox>(), kTableList, 0, 1));
  button(kTableFormulaButton, 0, 3);
  control(MakeQtChild<QCheckBox>(QStringLiteral("匹配输入")), kMatchInput, 0, 4);
  radio(kColumnRadio, "数据表字段:", 1, 2);
  auto* columnTables = static_cast<QComboBox*>(control(MakeQtChild<QComboBox>(), kColumnTableList, 1, 1));
  auto* columns = static_cast<QComboBox*>(control(MakeQtChild<QComboBox>(), kColumnList, 1, 2));
  button(kColumnFormulaButton, 1, 3);
  radio(kFormulaRadio, "候选值公式:", 2, 3);
  control(MakeQtChild<QLineEdit>(), kFormulaEdit, 2, 1);
  // Placing the edit again moves it from its single cell to one spanning columns 1 and 2, the
  // width of the two lists in the row above.
  grid->addWidget(GetDlgItem(kFormulaEdit), 2, 1, 1, 2);
  button(kFormulaButton, 2, 3);
  radio(kListRadio, "以下列表项目:", 3, 4);
  auto* list = MakeQtChild<QPlainTextEdit>();
  SetControlId(list, kListEdit);
  grid->addWidget(list, 4, 0, 1, 5);
  layout->addWidget(MakeLabel(QStringLiteral(
      "提示：各列表项目之间请用“|”间隔，例如：“|数值1|数值2|数值3|”。按“自动提取”可根据本列内容生成列表。")));
  auto* buttons = CreateOkCancelButtons();
  // ActionRole buttons make the button box emit neither accepted nor rejected, so what happens to
  // the dialog is left to OnExtract and OnRemove.
  auto* extract = buttons->addButton(QStringLiteral("自动提取"), QDialogButtonBox::ActionRole);
  SetControlId(extract, kExtract);
  auto* remove = buttons->addButton(QStringLiteral("删除候选值"), QDialogButtonBox::ActionRole);
  SetControlId(remove, kRemove);
  connect(extract, &QPushButton::clicked, this, [this] { OnExtract(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
  layout->addWidget(buttons);
  // activated fires only on a user's pick, so the setCurrentIndex calls in OnInitDialog and
  // FillColumns do not run these handlers.
  connect(tables, &QComboBox::activated, this, [this](int i) { OnTableChosen(i); });
  connect(columnTables, &QComboBox::activated, this, [this](int i) { OnColumnTableChosen(i); });
  connect(columns, &QComboBox::activated, this, [this](int i) { OnColumnChosen(i); });
}

QComboBox* CCandidateListDlg::Combo(UINT id) const { return GetDlgItem<QComboBox>(id); }

void CCandidateListDlg::CheckKind(int kind) {
  m_kind = kind;
  for (int i = 0; i < 4; ++i) {
    auto* radio = GetDlgItem<QRadioButton>(kRadios[i]);
    // Qt refuses to uncheck the checked button of an auto-exclusive group, so exclusivity is
    // suspended around each change. Without this, kind 0 could not clear all four radios. Kind 3,
    // for example, checks only index 2.
    radio->setAutoExclusive(false);
    radio->setChecked(i + 1 == kind);
    radio->setAutoExclusive(true);
  }
}

void CCandidateListDlg::FillColumns(const CString& table) {
  QComboBox* columns = Combo(kColumnList);
  columns->clear();
  COTableDef* source = m_pDatabase != nullptr ? m_pDatabase->FindTableToRead(table, true) : nullptr;
  // Columns the user may not read are left out. When no table is found, the list holds just the
  // formula entry.
  if (source != nullptr) {
    for (const auto& field : source->m_fields) {
      if (source->CanUserReadField(field.get())) columns->addItem(ToQString(field->GetName()));
    }
  }
  columns->addItem(ToQString(LoadResString(IDS_FIELD_BY_FORMULA)));
  // Adding an item to an empty combo box selects it, so the selection is cleared to keep the first
  // column from looking chosen.
  columns->setCurrentIndex(-1);
}

BOOL CCandidateListDlg::OnInitDialog() {
  for (UINT id : {kTableList, kColumnTableList, kColumnList}) Combo(id)->clear();
  if (m_pDatabase != nullptr) {
    const CStringArray names = m_pDatabase->TableNamesToRead();
    for (const CString& name : names) {
      Combo(kTableList)->addItem(ToQString(name));
      Combo(kColumnTableList)->addItem(ToQString(name));
    }
    if (COTableDef* first = names.empty() ? nullptr : m_pDatabase->FindTableExact(names.front())) {
      for (const auto& field : first->m_fields) {
        if (first->CanUserReadField(field.get())) Combo(kColumnList)->addItem(ToQString(field->GetName()));
      }
    }
    // The formula entries go in after the names to stay last for IsLastEntry. The table list of
    // kind 2 gets none, since only its column can come from a formula.
    Combo(kTableList)->addItem(ToQString(LoadResString(IDS_TABLE_BY_FORMULA)));
    Combo(kColumnList)->addItem(ToQString(LoadResString(IDS_FIELD_BY_FORMULA)));
    // These are starting positions; the field's stored choice, handled further down, replaces
    // them.
    Combo(kTableList)->setCurrentIndex(0);
    Combo(kColumnTableList)->setCurrentIndex(Combo(kColumnTableList)->count() > 0 ? 0 : -1);
  }
  if (!m_prompt.IsEmpty()) GetDlgItem<QLabel>(kPrompt)->setText(ToQString(m_prompt));
  CheckKind(0);
  if (m_pField != nullptr) {
    m_kind = m_pField->m_candidateKind;
    m_matchInput = m_pField->m_matchInput;
    auto selectText = [](QComboBox* box, const CString& text) {
      // The match is on the whole text and case-sensitive. A stored name that is not in the list
      // gives index -1, and the box shows no selection.
      box->setCurrentIndex(box->findText(ToQString(text), Qt::MatchFixedString | Qt::MatchCaseSensitive));
    };
    switch (m_kind) {
      case 4:
        if (!m_pField->m_valueList.empty()) {
          m_listText = "|";
          // Items a and b become "|a|b|", the form the list edit shows.
          for (const CString& item : m_pField->m_valueList) m_listText += item + "|";
        }
        break;
      case 1:
        // A stored formula takes precedence over a stored table name and selects the last entry of
        // the list.
        if (!m_pField->m_candidateFormula.IsEmpty()) {
          Combo(kTableList)->setCurrentIndex(Combo(kTableList)->count() - 1);
          m_formula = m_pField->m_candidateFormula;
        } else {
          m_kind1Table = m_pField->m_candidateSource;
          selectText(Combo(kTableList), m_kind1Table);
        }
        break;
      case 2: {
        // The source holds table and column joined by "@". For "Orders@Price", at is 6, Left(6)
        // gives "Orders" and Mid(7) gives "Price".
        int at = m_pField->m_candidateSource.Find('@');
        if (at >= 0) {
          m_kind2Table = m_pField->m_candidateSource.Left(at);
          m_columnName = m_pField->m_candidateSource.Mid(at + 1);
          selectText(Combo(kColumnTableList), m_kind2Table);
        }
        if (!m_pField->m_candidateFormula.IsEmpty()) {
          Combo(kColumnList)->setCurrentIndex(Combo(kColumnList)->count() - 1);
          m_formula = m_pField->m_candidateFormula;
          m_columnName.Empty();
        } else if (m_pDatabase != nullptr && m_pDatabase->FindTableExact(m_kind2Table) != nullptr) {
          // The column list still holds the first table's columns, so it is refilled for the
          // stored table before the stored column can be selected.
          FillColumns(m_kind2Table);
          selectText(Combo(kColumnList), m_columnName);
        }
        break;
      }
      case 3: m_formula = m_kind3Formula = m_pField->m_candidateFormula; break;
      default: break;
    }
    CheckKind(m_kind);
  }
  return CDialog::OnInitDialog();
}

void CCandidateListDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kListEdit, m_listText);
  DDX_Text(dx, kFormulaEdit, m_kind3Formula);
  DDX_Check(dx, kMatchInput, m_matchInput);
  // The table "数据表:" shows is the one chosen, also when the list was never opened: it
  // starts on the first table.
  QComboBox* tables = Combo(kTableList);
  // The formula entry is skipped because its text is a label and not a table's name. At index -1,
  // m_kind1Table keeps the name loaded from the field.
  if (dx->m_bSaveAndValidate && tables->currentIndex() >= 0 && !IsLastEntry(tables))
    m_kind1Table = FromQString(tables->currentText());
}

void CCandidateListDlg::OnKindRadio(int kind) { CheckKind(kind); }

void CCandidateListDlg::OnTableChosen(int index) {
  QComboBox* tables = Combo(kTableList);
  // Sets the index itself so that a direct call acts like a pick; setCurrentIndex does not emit
  // activated, so the handler is not entered again.
  tables->setCurrentIndex(index);
  CheckKind(1);
  bool formulaEntry = IsLastEntry(tables);
  GetDlgItem(kTableFormulaButton)->setEnabled(formulaEntry);
  if (formulaEntry) {
    OnBuild(kTableFormulaButton);
    // Emptied after the builder has run, whether or not it was accepted, because a table given by
    // formula has no fixed name.
    m_kind1Table.Empty();
  } else {
    m_kind1Table = FromQString(tables->currentText());
    // A fixed table replaces the formula; OnOK stores both members for kind 1, so a leftover
    // formula would be stored with the name.
    m_formula.Empty();
  }
}

void CCandidateListDlg::OnColumnTableChosen(int index) {
  QComboBox* tables = Combo(kColumnTableList);
  tables->setCurrentIndex(index);
  CheckKind(2);
  m_kind2Table = index >= 0 ? FromQString(tables->currentText()) : CString();
  // The old column entries belong to the previous table, so the list is rebuilt and no column is
  // selected until the user picks one.
  FillColumns(m_kind2Table);
}

void CCandidateListDlg::OnColumnChosen(int index) {
  QComboBox* columns = Combo(kColumnList);
  columns->setCurrentIndex(index);
  CheckKind(2);
  bool formulaEntry = IsLastEntry(columns);
  GetDlgItem(kColumnFormulaButton)->setEnabled(formulaEntry);
  if (formulaEntry) {
    OnBuild(kColumnFormulaButton);
    m_columnName.Empty();
  } else {
    // m_formula is left alone here: for kind 2, OnOK stores it only while the formula entry is the
    // selected one.
    m_columnName = FromQString(columns->currentText());
  }
}

void CCandidateListDlg::OnBuild(UINT button) {
  // Reached from a click on a builder button and also from OnTableChosen and OnColumnChosen when
  // their last entry is picked. Any button other than those two means kind 3.
  int kind = button == kTableFormulaButton ? 1 : button == kColumnFormulaButton ? 2 : 3;
  CheckKind(kind);
  // Saves the typed text before the builder starts, so it opens on the current kind 3 formula and
  // the later UpdateData(FALSE) does not restore old text in the other controls.
  UpdateData(TRUE);
  CString& target = kind == 3 ? m_kind3Formula : m_formula;
  if (RunFormulaBuilder(this, m_pTable, m_pDatabase, LoadResString(IDS_FORMULA_PROMPT), target)) UpdateData(FALSE);
}

void CCandidateListDlg::OnExtract() {
  if (m_pField == nullptr) return;
  UpdateData(TRUE);
  CheckKind(4);
  // A column without values keeps the list already typed, though the kind has switched to 4. The
  // extracted list goes only into the edit; the field changes on OK.
  if (m_pField->GetValueCount() > 0) m_listText = ExtractDistinctValues(m_pField);
  UpdateData(FALSE);
}

void CCandidateListDlg::OnRemove() {
  if (!AskYesNo(IDS_CONFIRM_DELETE)) return;
  m_kind = 0;
  if (m_pField != nullptr) {
    // Writes to the field at once and then closes with IDOK, without passing through OnOK. Without
    // a field, only m_kind is reset.
    m_pField->StoreCandidateList([](COField& field) {
      field.m_candidateFormula.Empty();
      field.m_candidateSource.Empty();
      field.m_valueList.clear();
      field.m_editStyle = 0;
    });
  }
  EndDialog(IDOK);
}

void CCandidateListDlg::OnOK() {
  // With no field to write to, the dialog ends before UpdateData, so the members hold what the
  // last exchange or handler left in them.
  if (m_pField == nullptr) {
    EndDialog(IDOK);
    return;
  }
  if (!UpdateData(TRUE)) return;
  // The list is stored whole through the table's gate: a formula it refuses leaves the
  // field's list as it was, and the dialog open.
  const BOOL stored = m_pField->StoreCandidateList([this](COField& field) {
    // Cleared for each kind, so only kind 4 ends up with stored items.
    field.m_valueList.clear();
    switch (m_kind) {
      case 4:
        for (const CString& item : ListItemsOf(m_listText)) field.AddListItem(item);
        // Style 1 needs at least one stored item; with none, the column gets style 0.
        field.m_editStyle = field.m_valueList.empty() ? 0 : 1;
        field.m_candidateSource.Empty();
        field.m_candidateFormula.Empty();
        break;
      case 2: {
        QComboBox* tables = Combo(kColumnTableList);
        if (tables->currentIndex() < 0) break;
        CString table = FromQString(tables->currentText());
        if (!table.IsEmpty()) field.m_editStyle = 1;
        // Table "Orders" and column "Price" give "Orders@Price", the form OnInitDialog splits
        // again. With a column formula the source stays "Orders@", so the table is still known on
        // reopening.
        field.m_candidateSource = table + "@";
        QComboBox* columns = Combo(kColumnList);
        if (IsLastEntry(columns)) {
          field.m_candidateFormula = m_formula;
        } else {
          field.m_candidateSource += FromQString(columns->currentText());
          field.m_candidateFormula.Empty();
        }
        break;
      }
      case 1:
        field.m_candidateSource = m_kind1Table;
        if (!m_kind1Table.IsEmpty()) field.m_editStyle = 8;
        // The match-input flag is written for kind 1 only; the other kinds leave the field's value
        // as it was.
        field.m_matchInput = m_matchInput;
        field.m_candidateFormula = m_formula;
        break;
      case 3:
        field.m_candidateFormula = m_kind3Formula;
        // An empty formula yields no candidates, so the style falls back to 0, as it does for an
        // empty fixed list.
        field.m_editStyle = m_kind3Formula.IsEmpty() ? 0 : 1;
        break;
      default: break;
    }
    field.m_candidateKind = m_kind;
  });
  if (!stored) return;
  EndDialog(IDOK);
}
