/*
 * Offers three sort keys, each with a field list and a pair of direction buttons. The constructor
 * builds the groups from kKeys, and OnInitDialog fills the lists from m_pTable, which must be set
 * before the dialog opens, and resets the directions. The button handlers write m_ascending at
 * once, while the field names are read only in OnOK.
 */
#include "tabletools/sort_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"

CSortDlg::CSortDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("排序"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  const char* titles[] = {" 主要关键字", " 次要关键字", " 第三关键字"};
  for (int k = 0; k < 3; ++k) {
    auto* group = MakeQtChild<QGroupBox>(QString::fromUtf8(titles[k]));
    layout->addWidget(group);
    // Radio buttons exclude each other among the children of one parent, so each key's pair needs
    // its own group box; in a shared parent the three keys could have only one checked button
    // between them.
    auto* row = MakeQtChild<QHBoxLayout>(group);
    AddControl(row, kKeys[k].list, MakeQtChild<QComboBox>());
    auto* up = AddControl(row, kKeys[k].ascending, MakeQtChild<QRadioButton>(QStringLiteral("&A.递增")));
    auto* down = AddControl(row, kKeys[k].descending, MakeQtChild<QRadioButton>(QStringLiteral("&D.递减")));
    // k is captured by value because the loop variable is gone when a click arrives. The clicked
    // signal does not come from setChecked, which is why OnInitDialog sets m_ascending itself.
    connect(up, &QRadioButton::clicked, this, [this, k] { m_ascending[k] = 1; });
    connect(down, &QRadioButton::clicked, this, [this, k] { m_ascending[k] = 0; });
  }
  auto* options = AddControl(layout, kOptions, MakeQtChild<QPushButton>(QStringLiteral("&O.选项...")));
  options->hide();
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CSortDlg::OnInitDialog() {
  for (int k = 0; k < 3; ++k) {
    auto* list = GetDlgItem<QComboBox>(kKeys[k].list);
    list->clear();
    if (k > 0) list->addItem(QString());
    if (m_pTable != nullptr) {
      // A column hidden from the user orders nothing for him.
      for (const auto& field : m_pTable->m_fields) {
        if (m_pTable->CanUserReadField(field->GetName())) list->addItem(ToQString(field->GetName()));
      }
    }
    // Entry 0 is the first readable field for the primary key and the empty entry for the other
    // two; -1 is left for a primary list without fields.
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    GetDlgItem<QRadioButton>(kKeys[k].ascending)->setChecked(true);
    m_ascending[k] = 1;
  }
  return CDialog::OnInitDialog();
}

void CSortDlg::OnOK() {
  for (int k = 0; k < 3; ++k) m_fields[k] = FromQString(GetDlgItem<QComboBox>(kKeys[k].list)->currentText());
  EndDialog(IDOK);
}
