/*
 * Gives four table-operation dialogs one shared body; the derived constructors only pass ids,
 * captions and switches. OnInitDialog lists the readable tables with none chosen. A pick in a
 * combo goes straight to m_table1 or m_table2, while the result name travels through
 * DoDataExchange. OnOK compares the structures where the operation needs it, and the dialog itself
 * changes no table.
 */
#include "tabletools/two_table_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/database.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/ops/table_copy.h"
#include "tabletools/tabletools_strings.h"

CTwoTableDlg::CTwoTableDlg(UINT dialogId, const QString& caption, UINT resultId, const QString& resultLabel,
                           const QString& sign, bool needsSameStructure, bool note, QWidget* parent)
    : CDialog(dialogId, parent), m_resultId(resultId), m_needsSameStructure(needsSameStructure) {
  setWindowTitle(caption);
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  auto* first = MakeQtChild<QComboBox>();
  SetControlId(first, kTable1);
  form->addRow(QStringLiteral("数据表1："), first);
  auto* second = MakeQtChild<QComboBox>();
  SetControlId(second, kTable2);
  form->addRow(QStringLiteral("数据表2："), second);
  auto* result = MakeQtChild<QLineEdit>();
  SetControlId(result, resultId);
  form->addRow(resultLabel, result);
  if (!sign.isEmpty()) {
    // The operation as a formula: result = table 1 (sign) table 2.
    auto* formula = MakeLabel(QString());
    layout->addWidget(formula);
    auto update = [formula, result, first, second, sign] {
      // With result "R", tables "A" and "B" and the sign "-", the line reads "R = A - B".
      formula->setText(result->text() + " = " + first->currentText() + " " + sign + " " + second->currentText());
    };
    connect(first, &QComboBox::currentTextChanged, this, update);
    connect(second, &QComboBox::currentTextChanged, this, update);
    connect(result, &QLineEdit::textChanged, this, update);
  }
  if (note) layout->addWidget(MakeLabel(QStringLiteral("注意：两个数据表的字段结构必须一致。")));
  layout->addWidget(CreateOkCancelButtons());
  // activated is emitted for the user's picks only, so filling the combos in code leaves m_table1
  // and m_table2 alone. Code that selects an entry has to set the member as well.
  connect(first, &QComboBox::activated, this, [this, first] { m_table1 = FromQString(first->currentText()); });
  connect(second, &QComboBox::activated, this, [this, second] { m_table2 = FromQString(second->currentText()); });
}

BOOL CTwoTableDlg::OnInitDialog() {
  for (UINT id : {kTable1, kTable2}) {
    auto* list = GetDlgItem<QComboBox>(id);
    list->clear();
    if (m_pDatabase != nullptr) {
      for (const CString& name : m_pDatabase->TableNamesToRead()) list->addItem(ToQString(name));
    }
    // QComboBox makes the first item added to an empty list current, so the choice is taken back
    // here.
    list->setCurrentIndex(-1);
  }
  // Matches the blank combos; names set before the dialog opened are dropped.
  m_table1.Empty();
  m_table2.Empty();
  return CDialog::OnInitDialog();
}

// The edit's id differs by operation, for example 1018 for the union and 1513 for the
// intersection.
void CTwoTableDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, m_resultId, m_resultName); }

void CTwoTableDlg::OnOK() {
  // Without a database the check is skipped and OK goes through.
  if (m_needsSameStructure && m_pDatabase != nullptr) {
    COTableDef* a = m_pDatabase->FindTableToRead(m_table1, true);
    COTableDef* b = m_pDatabase->FindTableToRead(m_table2, true);
    // A name that finds no table is refused like a mismatch, and the null tests come first so that
    // HaveSameStructure gets two real tables.
    if (a == nullptr || b == nullptr || !HaveSameStructure(a, b)) {
      ShowMessage(IDS_STRUCTURES_DIFFER);
      return;
    }
  }
  CDialog::OnOK();
}

// The empty sign leaves out the formula line.
CUnionDlg::CUnionDlg(QWidget* parent)
    : CTwoTableDlg(IDD, QStringLiteral("两表并集"), 1018, QStringLiteral("并集名称："), QString(), true, true,
                   parent) {}

CIntersectDlg::CIntersectDlg(QWidget* parent)
    : CTwoTableDlg(IDD, QStringLiteral("两表交集"), 1513, QStringLiteral("交集名称："), QStringLiteral("n"), true,
                   true, parent) {}

CDifferenceDlg::CDifferenceDlg(QWidget* parent)
    : CTwoTableDlg(IDD, QStringLiteral("两表差集"), 1513, QStringLiteral("差集名称："), QStringLiteral("-"), true,
                   true, parent) {}

// The two false switches accept tables of different structure and leave out the note about it.
CCartesianDlg::CCartesianDlg(QWidget* parent)
    : CTwoTableDlg(IDD, QStringLiteral("笛卡尔积运算"), 1512, QStringLiteral("积集名称："), QStringLiteral("×"),
                   false, false, parent) {}
