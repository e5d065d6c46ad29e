/*
 * Asks which sub-table field to merge and which other fields go along as links. OnInitDialog sorts
 * the readable fields of m_table into two controls by type, and OnOK copies the choices to the
 * output members. The merge itself is left to the caller, which must set m_table first. With no
 * table, or no sub-table field to offer, OnOK does not close the dialog.
 */
#include "tabletools/merge_sub_table_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"

CMergeSubTableDlg::CMergeSubTableDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("合并格中表"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeLabel(QStringLiteral("请选择需要合并的格中表字段:")));
  AddControl(layout, kSubTableField, MakeQtChild<QComboBox>());
  layout->addWidget(MakeLabel(QStringLiteral("请选择合并表与原表关联的字段：")));
  AddControl(layout, kLinkFields, MakeQtChild<QListWidget>());
  auto* buttons = MakeQtChild<QDialogButtonBox>();
  auto* merge = buttons->addButton(QStringLiteral("合并"), QDialogButtonBox::AcceptRole);
  auto* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
  // The buttons are custom ones, so they are given the standard ids by hand and their box's
  // signals are wired to OnOK and OnCancel.
  SetControlId(merge, IDOK);
  SetControlId(close, IDCANCEL);
  merge->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
  connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
  layout->addWidget(buttons);
}

BOOL CMergeSubTableDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* fields = GetDlgItem<QComboBox>(kSubTableField);
  auto* links = GetDlgItem<QListWidget>(kLinkFields);
  if (m_table) {
    CStringArray others;
    for (int i = 0; i < m_table->GetFieldCount(); ++i) {
      const COField* field = m_table->GetField(i);
      // Fields the user may not read appear in neither control. With a text field A, a viewable
      // sub-table B and a sub-table C whose content is withheld, the combo box gets B, the check
      // list gets A, and C is left out.
      if (!m_table->CanUserReadField(field->GetName())) continue;
      // A column whose contents are not his to see is not offered (the merge would refuse it).
      if (field->GetType() == kFieldSubTable) {
        if (m_table->MayViewFieldContent(field)) fields->addItem(ToQString(field->GetName()));
      } else {
        others.push_back(field->GetName());
      }
    }
    FillCheckList(links, others, {});
  }
  // Index -1 stands for "nothing to merge", and OnOK relies on it.
  fields->setCurrentIndex(fields->count() > 0 ? 0 : -1);
  return TRUE;
}

void CMergeSubTableDlg::OnOK() {
  const auto* fields = GetDlgItem<QComboBox>(kSubTableField);
  // Without a sub-table field there is nothing to merge: the dialog stays open.
  if (fields->currentIndex() < 0) return;
  // No tick is required: m_linkFields may be empty on OK, and the caller has to cope with that.
  m_linkFields = CheckedItems(GetDlgItem<QListWidget>(kLinkFields));
  m_subTableField = FromQString(fields->currentText());
  EndDialog(IDOK);
}
