// Rows of a table a trigger watches come through its input window: the four adding
// commands open the table's default input window, asking for it first when the table has
// none, and a trigger added while the table is shown takes the grid's editing away.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <optional>

#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/trigger.h"
#include "platform/ui/qt_text.h"
#include "tabletools/input_wnd_list_dlg.h"
#include "tabletools/trigger_list_dlg.h"
#include "tabletools/trigger_prop_dlg.h"

namespace {

constexpr UINT kAddingCommands[] = {33450, 33492, 33524, 33532};  // add, insert, add many, insert many

void ClickOk(QDialog* dialog) { dialog->findChild<QPushButton*>(QString::number(IDOK))->click(); }

// The user picks `text` in box `id` of `dialog`.
void Pick(QDialog* dialog, UINT id, const char* text) {
  auto* box = dialog->findChild<QComboBox*>(QString::number(id));
  ASSERT_NE(box, nullptr) << id;
  const int index = box->findText(QString::fromUtf8(text));
  ASSERT_GE(index, 0) << text;
  box->setCurrentIndex(index);
  emit box->activated(index);
}

class WatchedTableTest : public DocumentWindowTest {
 protected:
  void SetUp() override { OpenWindow("watched.odb", Tables(MakeTableWithWindow("Goods", 3), MakeTable("Clients", 2))); }
  COTableDef* Goods() const { return View()->GetTableDef(); }
  CODatabase* Db() const { return Goods()->GetDatabase(); }
  void Watch() {
    auto trigger = std::make_unique<COTrigger>();
    trigger->m_name = "stock";
    trigger->m_activeTable = "Goods";
    trigger->m_passiveTable = "Clients";
    trigger->m_activeField = "Name";
    trigger->m_passiveField = "Note";
    trigger->m_passiveResult = "Equal";
    Db()->AddTrigger(std::move(trigger));
  }
  // Sends `command`. When the input-window list is expected, answers it with `choice`
  // (empty: Cancel); closes the input window that opens. The title of that window, empty
  // when none opened.
  QString SendAnswering(UINT command, std::optional<QString> choice, bool* listShown) {
    *listShown = false;
    if (choice) {
      WhenDialogShows(CInputWndListDlg::IDD, [listShown, choice](QDialog* dialog) {
        *listShown = true;
        auto* list = dialog->findChild<QListWidget*>(QString::number(CInputWndListDlg::kList));
        const QList<QListWidgetItem*> found =
            list && !choice->isEmpty() ? list->findItems(*choice, Qt::MatchExactly) : QList<QListWidgetItem*>();
        if (found.isEmpty()) return dialog->reject();
        list->setCurrentItem(found.front());
        ClickOk(dialog);
      });
    }
    QString opened;
    WhenDialogShows(CWndRunDlg::kDialogId, [&](QDialog* dialog) {
      opened = dialog->windowTitle();
      dialog->reject();
    });
    m_frame->SendCommand(command);
    ProcessEvents();
    return opened;
  }
};

class WatchedTableCommandTest : public WatchedTableTest, public ::testing::WithParamInterface<UINT> {};

TEST_P(WatchedTableCommandTest, AsksForTheMissingWindowAndOpensTheOneChosen) {
  const QString window = QString::fromUtf8("录入");
  Watch();
  bool listShown = false;
  EXPECT_EQ(SendAnswering(GetParam(), window, &listShown), window);
  EXPECT_TRUE(listShown);
  EXPECT_EQ(Goods()->GetDefaultInputWnd(), CString::FromUtf8("录入")) << "OK makes the choice the default";
  EXPECT_EQ(Goods()->GetRowCount(TRUE), 3) << "no grid row is added";
  EXPECT_TRUE(View()->GetDataDoc()->IsModified()) << "the default is part of the table";

  // With its default window the table asks nothing more (on a cell the user clicks again:
  // the window's refresh leaves no selection for 插入行).
  View()->GetGrid()->SetFocusCell(CCellID(1, 1));
  View()->GetGrid()->SetSelectedRange(1, 1, 1, 1);
  EXPECT_EQ(SendAnswering(GetParam(), std::nullopt, &listShown), window);
  EXPECT_EQ(Goods()->GetRowCount(TRUE), 3);
}

INSTANTIATE_TEST_SUITE_P(AddingCommands, WatchedTableCommandTest, ::testing::ValuesIn(kAddingCommands));

TEST_F(WatchedTableTest, CancellingTheListAddsNothingAndOpensNothing) {
  Watch();
  const auto generation = Db()->GetChangeGeneration();
  bool listShown = false;
  EXPECT_TRUE(SendAnswering(kAddingCommands[0], QString(), &listShown).isEmpty());
  EXPECT_TRUE(listShown);
  EXPECT_TRUE(Goods()->GetDefaultInputWnd().IsEmpty());
  EXPECT_EQ(Goods()->GetRowCount(TRUE), 3);
  EXPECT_EQ(Db()->GetChangeGeneration(), generation) << "a cancelled command changes nothing";
}

TEST_F(WatchedTableTest, ATriggerAddedWhileTheTableIsShownLocksItsGridAtOnce) {
  COTableDefCtrl* grid = View()->GetGrid();
  ASSERT_TRUE(grid->IsEditable());
  // The passive table is one related to the watched one.
  Db()->AddRelation("Goods@Name", "Clients@Name", FALSE);
  WhenDialogShows(CTriggerListDlg::IDD, [](QDialog* list) {
    WhenDialogShows(CTriggerPropDlg::IDD, [](QDialog* shown) {
      auto* prop = static_cast<CTriggerPropDlg*>(shown);
      prop->GetDlgItem<QLineEdit>(CTriggerPropDlg::kName)->setText("stock");
      Pick(prop, CTriggerPropDlg::kActiveTable, "Goods");
      Pick(prop, CTriggerPropDlg::kActiveField, "Name");
      Pick(prop, CTriggerPropDlg::kPassiveTable, "Clients");
      Pick(prop, CTriggerPropDlg::kPassiveField, "Note");
      ClickOk(prop);
      if (prop->isVisible()) prop->reject();
    });
    list->findChild<QPushButton*>(QString::number(CTriggerListDlg::kAdd))->click();
    list->accept();
  });
  m_frame->SendCommand(ID_TRIGGERS);
  ProcessEvents();
  ASSERT_TRUE(Db()->HasTrigger("Goods"));
  EXPECT_FALSE(grid->IsEditable()) << "the watched table's grid no longer edits in place";
  EXPECT_FALSE(grid->IsCellEditable(1, 1));
}

}  // namespace
