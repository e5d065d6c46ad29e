#include "forms/designer/tab_dialogs.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/designer/designer_ids.h"
#include "forms/designer/designer_resources.h"
#include "forms/designer/wnd_design_ctrl.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

template <class T>
T* ItemObject(const QListWidgetItem* item) {
  return item ? reinterpret_cast<T*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

QListWidgetItem* MakeItem(const CString& text, const void* object) {
  auto* item = MakeQtChild<QListWidgetItem>(ToQString(text));  // the list takes it when inserted
  item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
  return item;
}

QListWidget* MakeList(UINT id) {
  auto* list = MakeQtChild<QListWidget>();
  CDialog::SetControlId(list, id);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

QPushButton* AddButton(QBoxLayout* column, UINT dialogId, UINT id) {
  auto* button = MakeQtChild<QPushButton>(DesignerText(dialogId, id));
  CDialog::SetControlId(button, id);
  button->setAutoDefault(false);
  column->addWidget(button);
  return button;
}

// Exchanges the list's item at `row` with its neighbour `step` away; the selection stays
// on the moved item. FALSE at the ends.
bool SwapItems(QListWidget* list, int row, int step) {
  const int other = row + step;
  if (row < 0 || other < 0 || other >= list->count()) return false;
  QListWidgetItem* item = list->takeItem(row);
  list->insertItem(other, item);
  list->setCurrentRow(other);
  return true;
}

}  // namespace

// ---- tab order -------------------------------------------------------------------------------

CTabOrderDlg::CTabOrderDlg(CWndDesignData* design, CWndDesignCtrl* canvas, QWidget* parent)
    : CDialog(IDD_TAB_ORDER, parent), m_design(design), m_canvas(canvas) {
  setWindowTitle(DesignerText(IDD_TAB_ORDER, "caption"));
  auto* layout = MakeQtChild<QHBoxLayout>(this);
  m_list = MakeList(kList);
  layout->addWidget(m_list);
  auto* column = MakeQtChild<QVBoxLayout>();
  layout->addLayout(column);
  QPushButton* up = AddButton(column, IDD_TAB_ORDER, kUp);
  up->setDefault(true);
  connect(up, &QPushButton::clicked, this, [this] { MoveItem(-1); });
  connect(AddButton(column, IDD_TAB_ORDER, kDown), &QPushButton::clicked, this, [this] { MoveItem(1); });
  column->addStretch();
  column->addWidget(CreateOkCancelButtons());
  connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
    if (CWndObj* obj = ItemObject<CWndObj>(m_list->item(row)); obj && m_canvas) {
      m_canvas->Select(obj, FALSE);
      m_canvas->viewport()->update();
    }
  });
}

BOOL CTabOrderDlg::OnInitDialog() {
  m_list->clear();
  for (int i = 0; m_design && i < m_design->GetObjectCount(); ++i) {
    CWndObj* obj = m_design->GetItem(i);
    if (obj->GetName().IsEmpty())
      obj->SetName(FormatString(LoadResString(IDS_CONTROL_NAME).GetString(), i + 1));
    m_list->addItem(MakeItem(obj->GetName(), obj));
  }
  return CDialog::OnInitDialog();
}

void CTabOrderDlg::MoveItem(int step) { SwapItems(m_list, m_list->currentRow(), step); }

void CTabOrderDlg::OnOK() {
  std::vector<CWndObj*> order;
  for (int row = 0; row < m_list->count(); ++row) order.push_back(ItemObject<CWndObj>(m_list->item(row)));
  if (m_canvas) {
    m_canvas->SetObjectOrder(order);
    m_canvas->viewport()->update();
  } else if (m_design) {
    m_design->ReorderObjects(order);
  }
  CDialog::OnOK();
}

// ---- tab pages -------------------------------------------------------------------------------

CTabPagesDlg::CTabPagesDlg(CWndTabCtrl* tab, QWidget* parent) : CDialog(IDD_TAB_PAGES, parent), m_tab(tab) {
  setWindowTitle(DesignerText(IDD_TAB_PAGES, "caption"));
  auto* layout = MakeQtChild<QHBoxLayout>(this);
  auto* left = MakeQtChild<QVBoxLayout>();
  layout->addLayout(left);
  left->addWidget(MakeQtChild<QLabel>(DesignerText(IDD_TAB_PAGES, "prompt")));
  m_list = MakeList(kList);
  left->addWidget(m_list);
  auto* column = MakeQtChild<QVBoxLayout>();
  layout->addLayout(column);
  QDialogButtonBox* buttons = CreateOkCancelButtons();
  buttons->setOrientation(Qt::Vertical);
  column->addWidget(buttons);
  connect(AddButton(column, IDD_TAB_PAGES, kAdd), &QPushButton::clicked, this, [this] { AddPage(); });
  connect(AddButton(column, IDD_TAB_PAGES, kDelete), &QPushButton::clicked, this, [this] { DeletePage(); });
  connect(AddButton(column, IDD_TAB_PAGES, kUp), &QPushButton::clicked, this, [this] { MovePage(-1); });
  connect(AddButton(column, IDD_TAB_PAGES, kDown), &QPushButton::clicked, this, [this] { MovePage(1); });
  column->addStretch();
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

BOOL CTabPagesDlg::OnInitDialog() {
  m_list->clear();
  for (int i = 0; i < m_tab->GetPageCount(); ++i) {
    CWndDesignData* page = m_tab->GetPage(i);
    m_list->addItem(MakeItem(page->GetName(), page));
  }
  if (m_list->count() > 0) m_list->setCurrentRow(0);
  return CDialog::OnInitDialog();
}

void CTabPagesDlg::AddPage() {
  auto page = std::make_unique<CWndDesignData>();
  page->SetName(FormatString(LoadResString(IDS_TAB_PAGE_NAME).GetString(), m_tab->GetPageCount() + 1));
  CWndDesignData* added = page.get();
  m_tab->AddPage(std::move(page));
  m_tab->GetPage(m_tab->GetPageCount() - 1);  // gives the page the window's table and files folder
  m_list->addItem(MakeItem(added->GetName(), added));
  m_list->setCurrentRow(m_list->count() - 1);
  // The new page is the one to design.
  OnOK();
}

void CTabPagesDlg::DeletePage() {
  const int row = m_list->currentRow();
  if (row < 0) return;
  const CWndDesignData* page = ItemObject<CWndDesignData>(m_list->item(row));
  for (int i = 0; i < m_tab->GetPageCount(); ++i) {
    if (m_tab->GetPage(i) == page) {
      m_tab->RemovePage(i);
      break;
    }
  }
  std::unique_ptr<QListWidgetItem> removed(m_list->takeItem(row));
  m_list->setCurrentRow(m_list->count() > 0 ? 0 : -1);
}

void CTabPagesDlg::MovePage(int step) {
  if (SwapItems(m_list, m_list->currentRow(), step)) ApplyOrder();
}

void CTabPagesDlg::ApplyOrder() {
  std::vector<CWndDesignData*> order;
  for (int row = 0; row < m_list->count(); ++row)
    order.push_back(ItemObject<CWndDesignData>(m_list->item(row)));
  m_tab->ReorderPages(order);
}

void CTabPagesDlg::OnOK() {
  QListWidgetItem* item = m_list->currentItem();
  if (!item || m_list->currentRow() < 0) {
    AfxMessageBox(IDS_CHOOSE_A_PAGE);
    return;
  }
  m_chosen = ItemObject<CWndDesignData>(item);
  EndDialog(IDOK);
}
