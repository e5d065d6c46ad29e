// The tab-order and tab-pages dialogs, and a tab object's pages designed in a nested
// designer.

#include "forms/designer/tab_dialogs.h"

#include <QListWidget>
#include <QPushButton>

#include "forms/designer/designer_ids.h"
#include "forms/designer/tests/designer_fixture.h"
#include "forms/designer/wnd_obj_properties.h"
#include "forms/model/wnd_tab_ctrl.h"

namespace {

using TabDialogsTest = DesignerTest;

// The texts come in row order, so comparing the result checks the sequence of the rows as well as
// their wording.
QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// Buttons are looked up by their control id written in decimal, so the id passed must belong to a
// button of that dialog.
void Click(QDialog* dialog, UINT id) { dialog->findChild<QPushButton*>(QString::number(id))->click(); }

// Only b gets a name beforehand. Showing the dialog is enough to name a, and rejecting it keeps
// that name and leaves a first in the design.
TEST_F(TabDialogsTest, TabOrderNamesTheObjectsEvenWhenCancelled) {
  CWndObj* a = AddLabel(0, 0, 10, 10);
  CWndObj* b = AddLabel(0, 0, 10, 10);
  b->SetName("B");
  CTabOrderDlg dialog(&m_design, Canvas());
  RunModal(dialog, [&dialog] {
    EXPECT_EQ(Items(dialog.findChild<QListWidget*>("1494")), QStringList({QString::fromUtf8("控件1"), "B"}));
    dialog.reject();
  });
  EXPECT_EQ(a->GetName(), CString::FromUtf8("控件1"));
  EXPECT_EQ(m_design.GetItem(0), a);
}

// The order goes a b c, then a c b, then c a b after the two moves up, and back to a c b after the
// move down. That leaves c on row 1.
TEST_F(TabDialogsTest, MovingTheLastObjectUpMakesItSecondToLast) {
  CWndObj* a = AddLabel(0, 0, 10, 10);
  CWndObj* b = AddLabel(0, 0, 10, 10);
  CWndObj* c = AddLabel(0, 0, 10, 10);
  // The handler is set up before the command is sent, because the dialog runs inside SendCommand.
  WhenDialogShows(IDD_TAB_ORDER, [this, c](QDialog* dialog) {
    auto* list = dialog->findChild<QListWidget*>("1494");
    list->setCurrentRow(2);
    EXPECT_EQ(Canvas()->GetSelection(), (CWndObjList{c}));  // the canvas shows the object
    Click(dialog, CTabOrderDlg::kUp);
    Click(dialog, CTabOrderDlg::kUp);
    Click(dialog, CTabOrderDlg::kDown);
    EXPECT_EQ(list->currentRow(), 1);
    dialog->accept();
  });
  m_dialog->SendCommand(ID_TAB_ORDER);
  EXPECT_EQ(m_design.GetItem(0), a);
  EXPECT_EQ(m_design.GetItem(1), c);
  EXPECT_EQ(m_design.GetItem(2), b);
}

TEST_F(TabDialogsTest, PagesAreAddedDeletedAndReordered) {
  CWndTabCtrl tab;
  for (const char* name : {"P1", "P2"}) {
    auto page = std::make_unique<CWndDesignData>();
    page->SetName(name);
    tab.AddPage(std::move(page));
  }
  // Kept to show later that reordering moves the page object itself: the same pointer must turn up
  // at its new index.
  CWndDesignData* p1 = tab.GetPage(0);
  {
    CTabPagesDlg dialog(&tab);
    // The handler only clicks Add, yet the run ends with IDOK and the new page as the chosen one.
    EXPECT_EQ(RunModal(dialog, [&dialog] { Click(&dialog, CTabPagesDlg::kAdd); }), IDOK);
    ASSERT_EQ(tab.GetPageCount(), 3);
    EXPECT_EQ(tab.GetPage(2)->GetName(), CString::FromUtf8("录入页面3"));
    EXPECT_EQ(dialog.m_chosen, tab.GetPage(2));
  }
  {
    CTabPagesDlg dialog(&tab);
    RunModal(dialog, [&dialog] {
      auto* list = dialog.findChild<QListWidget*>("1062");
      // P1 P2 and the new page become P2, P1, new after one step and P2, new, P1 after two. Row 0
      // is then P2, so deleting it leaves the new page and P1.
      list->setCurrentRow(0);
      Click(&dialog, CTabPagesDlg::kDown);  // the pages follow at once
      Click(&dialog, CTabPagesDlg::kDown);
      list->setCurrentRow(0);
      Click(&dialog, CTabPagesDlg::kDelete);
      dialog.reject();  // what was done stays done
    });
    ASSERT_EQ(tab.GetPageCount(), 2);
    EXPECT_EQ(tab.GetPage(0)->GetName(), CString::FromUtf8("录入页面3"));
    EXPECT_EQ(tab.GetPage(1), p1);
  }
  {
    CTabPagesDlg dialog(&tab);
    RunModal(dialog, [&dialog] {
      auto* list = dialog.findChild<QListWidget*>("1062");
      // No row is selected by hand here, so a row must be current on opening and again after the
      // first deletion for both clicks to count.
      Click(&dialog, CTabPagesDlg::kDelete);
      Click(&dialog, CTabPagesDlg::kDelete);
      EXPECT_EQ(list->count(), 0);
      dialog.accept();  // no page: the dialog says so and stays
      EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_EQ(tab.GetPageCount(), 0);
    EXPECT_EQ(dialog.m_chosen, nullptr);
  }
  // The single message comes from accepting the empty list; the adding, moving and deleting before
  // it must stay silent.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], Text(IDS_CHOOSE_A_PAGE));
}

TEST_F(TabDialogsTest, ATabObjectWithoutPagesGetsOneAndANestedDesignerThatRefusesButtons) {
  auto made = std::make_unique<CWndTabCtrl>();
  CWndTabCtrl* tab = made.get();
  made->SetRect(10, 10, 200, 150);
  m_design.AddObject(std::move(made));
  // Set only inside the handler, so the later check also fails if no designer was shown.
  bool nested = false;
  WhenDialogShows(IDD_WND_DESIGN, [&nested](QDialog* dialog) {
    auto* designer = static_cast<CWndDesignDlg*>(dialog);
    nested = designer->m_tabPageMode && designer->m_table != nullptr;
    designer->SendCommand(ID_INSERT_BUTTON);
    dialog->reject();
  });
  EditWndObjProperties(Canvas(), tab);
  EXPECT_TRUE(nested);
  ASSERT_EQ(tab->GetPageCount(), 1);
  EXPECT_EQ(tab->GetPage(0)->GetName(), CString::FromUtf8("录入页面1"));
  EXPECT_EQ(Messages(), std::vector<CString>{Text(IDS_NO_BUTTON_IN_TAB)});

  // Without a table the page is made and nothing opens.
  m_design.SetTable(nullptr);
  auto other = std::make_unique<CWndTabCtrl>();
  CWndTabCtrl* second = other.get();
  m_design.AddObject(std::move(other));
  EditWndObjProperties(Canvas(), second);
  EXPECT_EQ(second->GetPageCount(), 1);
}

}  // namespace
