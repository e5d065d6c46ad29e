/*
 * Asks for three differing column names for a pivot table. OnInitDialog fills the editable boxes
 * from the readable fields of m_pTable, DoDataExchange carries their texts to the members, and
 * OnOK compares those members before closing. The caller sets m_pTable before the dialog opens;
 * without it the boxes start empty.
 */
#include "tabletools/pivot_table_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CPivotTableDlg::CPivotTableDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("生成透视表"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  const std::pair<UINT, const char*> boxes[] = {
      {kRowField, "排序字段:"}, {kColumnField, "表头字段:"}, {kValueField, "透视字段:"}};
  for (const auto& [id, text] : boxes) {
    auto* combo = MakeQtChild<QComboBox>();
    combo->setEditable(true);
    SetControlId(combo, id);
    form->addRow(QString::fromUtf8(text), combo);
  }
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CPivotTableDlg::OnInitDialog() {
  const UINT ids[] = {kRowField, kColumnField, kValueField};
  for (int i = 0; i < 3; ++i) {
    auto* combo = GetDlgItem<QComboBox>(ids[i]);
    combo->clear();
    if (m_pTable != nullptr) {
      for (const auto& field : m_pTable->m_fields) {
        if (m_pTable->CanUserReadField(field->GetName())) combo->addItem(ToQString(field->GetName()));
      }
    }
    // Box i preselects field i, so the three start out different. With two readable fields the
    // third box gets index -1 and an empty text.
    combo->setCurrentIndex(i < combo->count() ? i : -1);
    if (i >= combo->count()) combo->setEditText(QString());
  }
  // The boxes show the preselected fields; the members are what OK reads.
  return TRUE;
}

void CPivotTableDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kRowField, m_rowField);
  DDX_Text(dx, kColumnField, m_columnField);
  DDX_Text(dx, kValueField, m_valueField);
}

void CPivotTableDlg::OnOK() {
  // The comparison below works on the members, so the typed texts must be fetched first.
  if (!UpdateData(TRUE)) return;
  if (m_rowField == m_columnField || m_rowField == m_valueField || m_columnField == m_valueField) {
    ShowMessage(IDS_PIVOT_FIELDS_EQUAL);
    // Returning without EndDialog keeps the dialog open with the entries in place.
    return;
  }
  EndDialog(IDOK);
}
