/*
 * Lets the user reorder a list of names and reports where each line came from. OnInitDialog tags
 * the items with their starting index, MoveSelection moves whole items, and OnOK reads texts and
 * tags back in list order. The members change only on OK, so a cancelled dialog leaves the
 * caller's names as they were.
 */
#include "tabletools/order_adjust_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"

COrderAdjustDlg::COrderAdjustDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("顺序调整"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  AddControl(row, kList, MakeQtChild<QListWidget>());
  auto* buttons = MakeQtChild<QVBoxLayout>();
  row->addLayout(buttons);
  auto* up = AddControl(buttons, kUp, MakeQtChild<QPushButton>(QStringLiteral("↑")));
  auto* down = AddControl(buttons, kDown, MakeQtChild<QPushButton>(QStringLiteral("↓")));
  buttons->addStretch();
  connect(up, &QPushButton::clicked, this, [this] { MoveSelection(-1); });
  connect(down, &QPushButton::clicked, this, [this] { MoveSelection(1); });
  layout->addWidget(MakeLabel(QStringLiteral("注：如出现手形，请按右键。")));
  layout->addWidget(CreateOkCancelButtons());
}

BOOL COrderAdjustDlg::OnInitDialog() {
  auto* list = GetDlgItem<QListWidget>(kList);
  list->clear();
  for (int i = 0; i < static_cast<int>(m_names.size()); ++i) {
    auto* item = MakeQtChild<QListWidgetItem>(ToQString(m_names[i]), list);
    // The index is stored in the item itself, so it travels with the line through later moves.
    item->setData(Qt::UserRole, i);
  }
  return CDialog::OnInitDialog();
}

void COrderAdjustDlg::MoveSelection(int step) {
  auto* list = GetDlgItem<QListWidget>(kList);
  int row = list->currentRow();
  int target = row + step;
  if (row < 0 || target < 0 || target >= list->count()) return;
  // takeItem hands the item over without deleting it, so its text and index survive until
  // insertItem gives it back to the list.
  QListWidgetItem* item = list->takeItem(row);
  list->insertItem(target, item);
  // Selecting the line again lets repeated clicks carry the same line further.
  list->setCurrentRow(target);
}

void COrderAdjustDlg::OnOK() {
  auto* list = GetDlgItem<QListWidget>(kList);
  CStringArray names;
  std::vector<int> order;
  for (int i = 0; i < list->count(); ++i) {
    names.push_back(FromQString(list->item(i)->text()));
    // With A, B, C and C moved up once, the names become A, C, B and the order 0, 2, 1.
    order.push_back(list->item(i)->data(Qt::UserRole).toInt());
  }
  m_names = std::move(names);
  m_order = std::move(order);
  EndDialog(IDOK);
}
