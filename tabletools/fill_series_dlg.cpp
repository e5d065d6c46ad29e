/*
 * Shows a fixed range of string-table texts in a list, for reading only. The constructor builds
 * the list and one closing button, and OnInitDialog fills the rows.
 */
#include "tabletools/fill_series_dlg.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/base/string_table.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"

CFillSeriesDlg::CFillSeriesDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("填充序列"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeLabel(QStringLiteral("填充序列:")));
  auto* list = AddControl(layout, kList, MakeQtChild<QListWidget>());
  list->setMinimumWidth(420);
  auto* close = MakeQtChild<QPushButton>(QStringLiteral("关闭"));
  SetControlId(close, IDOK);
  // As the default button it also answers Enter.
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
  layout->addWidget(close, 0, Qt::AlignRight);
}

BOOL CFillSeriesDlg::OnInitDialog() {
  auto* list = GetDlgItem<QListWidget>(kList);
  list->clear();
  // Both ends are included: 34223 to 34238 gives 16 rows, one per string. Moving either bound
  // needs the strings in between to exist.
  for (UINT id = kFirstText; id <= kLastText; ++id) list->addItem(ToQString(LoadResString(id)));
  return CDialog::OnInitDialog();
}
