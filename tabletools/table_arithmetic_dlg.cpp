/*
 * Collects and checks the choices for combining two tables; the arithmetic itself is not done
 * here. OnInitDialog fills the boxes from m_pDatabase, so the caller sets that before running the
 * dialog. A choice in either table box leads to OnTableChosen, which stores both names and
 * rebuilds the check list, while the operation box writes m_operation directly. OnOK pulls in the
 * checked fields and the new name through DoDataExchange.
 */
#include "tabletools/table_arithmetic_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/ops/related_tables.h"
#include "tabletools/ops/table_copy.h"
#include "tabletools/tabletools_strings.h"

CTableArithmeticDlg::CTableArithmeticDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("层叠运算"));
  m_newTableName = LoadResString(IDS_CASCADE_TABLE_NAME);
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  // The combo starts without a parent; adding it to the form, already part of the dialog's layout,
  // makes it a child of the dialog.
  auto addCombo = [this, form](UINT id, const QString& label) {
    auto* combo = MakeQtChild<QComboBox>();
    SetControlId(combo, id);
    form->addRow(label, combo);
    return combo;
  };
  QComboBox* first = addCombo(kTable1, QStringLiteral("数据表1:"));
  QComboBox* operation = addCombo(kOperation, QStringLiteral("运算方式:"));
  QComboBox* second = addCombo(kTable2, QStringLiteral("数据表2:"));
  auto* name = MakeQtChild<QLineEdit>();
  SetControlId(name, kNewName);
  form->addRow(QStringLiteral("新数据表:"), name);
  layout->addWidget(MakeLabel(QStringLiteral("层叠字段:")));
  AddControl(layout, kFields, MakeQtChild<QListWidget>());
  layout->addWidget(CreateOkCancelButtons());
  // Qt emits activated for user choices only, not for setCurrentIndex, so OnInitDialog resets
  // m_operation itself. The row index is the code: the third row stores 2.
  connect(operation, &QComboBox::activated, this,
          [this](int index) { m_operation = static_cast<short>(index); });
  connect(first, &QComboBox::activated, this, [this] { OnTableChosen(); });
  connect(second, &QComboBox::activated, this, [this] { OnTableChosen(); });
}

BOOL CTableArithmeticDlg::OnInitDialog() {
  auto* operation = GetDlgItem<QComboBox>(kOperation);
  operation->clear();
  FillComboFromStringList(operation, IDS_ARITHMETIC_OPERATIONS);
  operation->setCurrentIndex(0);
  m_operation = 0;
  // Both table lists keep their entries sorted.
  CStringArray names;
  if (m_pDatabase != nullptr) names = m_pDatabase->TableNamesToRead();
  std::stable_sort(names.begin(), names.end(),
                   [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
  for (UINT id : {kTable1, kTable2}) {
    auto* list = GetDlgItem<QComboBox>(id);
    list->clear();
    for (const CString& name : names) list->addItem(ToQString(name));
    // Adding to an empty combo makes its first item current; -1 undoes that, and OnTableChosen
    // reads it as no choice yet.
    list->setCurrentIndex(-1);
  }
  GetDlgItem<QListWidget>(kFields)->clear();
  return CDialog::OnInitDialog();
}

void CTableArithmeticDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kNewName, m_newTableName);
  if (dx->m_bSaveAndValidate) m_fields = CheckedItems(GetDlgItem<QListWidget>(kFields));
}

void CTableArithmeticDlg::OnTableChosen() {
  auto* fields = GetDlgItem<QListWidget>(kFields);
  // Emptied before the checks, so an early return leaves nothing to tick and OnOK then stops at
  // its empty m_fields test.
  fields->clear();
  auto* first = GetDlgItem<QComboBox>(kTable1);
  auto* second = GetDlgItem<QComboBox>(kTable2);
  if (first->currentIndex() < 0 || second->currentIndex() < 0 || m_pDatabase == nullptr) return;
  m_table1 = FromQString(first->currentText());
  m_table2 = FromQString(second->currentText());
  if (!AreTablesExactlyRelated(*m_pDatabase, m_table1, m_table2)) {
    ShowMessage(IDS_TABLES_NOT_RELATED);
    return;
  }
  COTableDef* table1 = m_pDatabase->FindTableToRead(m_table1, true);
  COTableDef* table2 = m_pDatabase->FindTableToRead(m_table2, true);
  if (table1 == nullptr || table2 == nullptr || !HaveSameStructure(table1, table2)) {
    ShowMessage(IDS_CASCADE_STRUCTURES_DIFFER);
    return;
  }
  CStringArray names;
  // Table 1 alone is scanned, as the structures were found to match. The type must be exactly
  // kFieldDouble, so a text field is skipped.
  for (const auto& field : table1->m_fields) {
    if (field->GetType() == kFieldDouble && table1->CanUserReadField(field->GetName()))
      names.push_back(field->GetName());
  }
  FillCheckList(fields, names, {});
}

void CTableArithmeticDlg::OnOK() {
  // Runs first because it fills m_fields and m_newTableName, which the tests below read.
  if (!UpdateData(TRUE)) return;
  if (m_fields.empty()) {
    ShowMessage(IDS_NO_CASCADE_FIELD);
    return;
  }
  if (m_newTableName.IsEmpty()) {
    ShowMessage(IDS_NEW_TABLE_NAME_EMPTY);
    return;
  }
  EndDialog(IDOK);
}
