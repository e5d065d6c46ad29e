/*
 * Offers a few date and time styles as sample texts and keeps the code of the chosen one in
 * m_style. Each item stores its code as user data, so the row position has no meaning of its own.
 */
#include "tabletools/date_time_style_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CDateTimeStyleDlg::CDateTimeStyleDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("日期时间样式"));
  auto* layout = MakeQtChild<QHBoxLayout>(this);
  layout->addWidget(MakeLabel(QStringLiteral("选择样式")));
  auto* list = AddControl(layout, kList, MakeQtChild<QListWidget>());
  connect(list, &QListWidget::currentRowChanged, this, [this, list](int row) {
    // Row -1 means no current item; it is skipped, so m_style keeps its value.
    if (row >= 0) m_style = list->item(row)->data(Qt::UserRole).toInt();
  });
  auto* buttons = MakeQtChild<QVBoxLayout>();
  layout->addLayout(buttons);
  buttons->addWidget(CreateOkCancelButtons());
}

BOOL CDateTimeStyleDlg::OnInitDialog() {
  auto* list = GetDlgItem<QListWidget>(kList);
  // Clearing and preselecting do not reach the row handler, so m_style stays fixed while the loop
  // compares with it.
  const QSignalBlocker quiet(list);
  list->clear();
  CString monthDay;
  monthDay.Format(LoadResString(IDS_MONTH_DAY).GetString(), 1, 29);
  // Rows and codes differ: the third row, 17:06, stands for 9 and the fourth for 100.
  const std::pair<CString, int> entries[] = {
      {"1999-01-29", 0}, {LoadResString(IDS_DATE_STYLE_CHINESE), 4}, {"17:06", 9}, {monthDay, 100}};
  for (const auto& [text, code] : entries) {
    auto* item = MakeQtChild<QListWidgetItem>(ToQString(text), list);
    item->setData(Qt::UserRole, code);
    if (code == m_style) list->setCurrentItem(item);
  }
  return CDialog::OnInitDialog();
}
