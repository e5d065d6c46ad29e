// The table window end to end: a document opened, a table chosen in the tree, worked on
// through the menus' command ids, saved and read back.

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>

#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "document/document_file.h"
#include "grid/check_cell.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/group_stat_dlg.h"
#include "tabletools/query_dlg.h"
#include "tabletools/record_wnd_dlg.h"

namespace {

class TableViewTest : public AppTest {
 protected:
  void SetUp() override {
    SkipFirstRun();
    m_path = Scratch("shop.odb");
    std::vector<std::unique_ptr<COTableDef>> tables;
    tables.push_back(MakeTable("Clients", 2));
    tables.push_back(MakeTable("Goods", 3));
    WriteDocument(m_path, std::move(tables));
    ASSERT_TRUE(Start({ToQString(m_path)}));
    m_frame = m_app->GetMainFrame();
    ASSERT_NE(m_frame->GetActiveChildFrame(), nullptr);
    m_frame->GetActiveChildFrame()->showMaximized();
    ProcessEvents();
  }
  CDataView* View() const { return m_frame->GetActiveDataView(); }
  COTableDefCtrl* Grid() const { return View()->GetGrid(); }
  // Whether the item of `id` is enabled along the window's route.
  bool Enabled(UINT id) {
    struct Probe : CCmdUI {
      using CCmdUI::CCmdUI;
      void DoEnable(bool on) override { enabled = on; }
      bool enabled = true;
    } probe(id);
    probe.DoUpdate(m_frame, true);
    return probe.enabled;
  }
  // The values of the first field of `table` in the saved document, in table order.
  std::vector<CString> SavedNames(const char* table) {
    CDocumentData data;
    CScriptedLoginPrompt login;
    CScopedLoginPrompt scope(&login);
    LoadDocumentFile(m_path, data);
    std::vector<CString> names;
    COTableDef* t = data.m_database ? data.m_database->FindTable(table) : nullptr;
    if (t == nullptr) return names;
    for (int r = 0; r < t->GetRowCount(FALSE); ++r) names.push_back(t->m_fields[0]->GetCellText(r, 0));
    return names;
  }

  CString m_path;
  CMainFrame* m_frame = nullptr;
};

TEST_F(TableViewTest, ATableChosenInTheTreeShowsInTheGridOfTheWindow) {
  EXPECT_EQ(Grid()->GetTableDef(), View()->GetTableDef()) << "the first table is shown at once";
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
  ProcessEvents();
  COTableDef* goods = View()->GetTableDef();
  ASSERT_NE(goods, nullptr);
  EXPECT_EQ(goods->GetName(), "Goods");
  EXPECT_EQ(Grid()->GetTableDef(), goods);
  EXPECT_EQ(Grid()->GetRowCount(), 1 + 3) << "one header row and a row per record";
  EXPECT_EQ(Grid()->GetItemText(2, 1), "Goods 1");
  EXPECT_GT(Grid()->width(), View()->width()) << "the grid's border lies outside the view";
}

TEST_F(TableViewTest, RowsAreAddedEditedSortedAndKeptThroughSaveAndReopen) {
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
  ProcessEvents();
  CDataDoc* doc = View()->GetDataDoc();
  ASSERT_FALSE(doc->IsModified());

  ASSERT_TRUE(m_frame->SendCommand(ID_ADD_ROW));
  ProcessEvents();
  EXPECT_TRUE(doc->IsModified()) << "adding a row changes the document";
  ASSERT_EQ(Grid()->GetRowCount(), 1 + 4);

  Grid()->SetFocusCell(CCellID(4, 1));
  ASSERT_TRUE(Grid()->ValidateEdit(4, 1, "Zed"));
  Grid()->OnEndEditCell(4, 1, "Zed");
  ProcessEvents();
  EXPECT_EQ(Grid()->GetItemText(4, 1), "Zed");

  Grid()->SetFocusCell(CCellID(1, 1));
  ASSERT_TRUE(Enabled(ID_SORT_DESCENDING));
  ASSERT_TRUE(m_frame->SendCommand(ID_SORT_DESCENDING));
  ProcessEvents();
  EXPECT_EQ(Grid()->GetItemText(1, 1), "Zed");

  QImage shot = m_frame->grab().toImage();
  EXPECT_TRUE(shot.save(QStringLiteral(TV_BINARY_DIR "/app/table_view.png")));

  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_SAVE));
  ProcessEvents();
  EXPECT_FALSE(doc->IsModified());
  std::vector<CString> expected = {"Zed", "Goods 2", "Goods 1", "Goods 0"};
  EXPECT_EQ(SavedNames("Goods"), expected) << "the added, edited and sorted rows were saved";

  m_app->CloseAllDocuments();
  ProcessEvents();
  ASSERT_NE(m_app->OpenDocumentFile(m_path), nullptr);
  ProcessEvents();
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
  ProcessEvents();
  EXPECT_EQ(Grid()->GetItemText(1, 1), "Zed");
  EXPECT_EQ(Grid()->GetItemText(4, 1), "Goods 0");
}

TEST_F(TableViewTest, TheGridsCommandsAreDisabledWhileNoTableIsShown) {
  Grid()->SetFocusCell(CCellID(1, 1));
  EXPECT_TRUE(Enabled(ID_SORT_ASCENDING));
  ASSERT_TRUE(View()->ShowTable(View()->GetDatabase(), CDataView::kNoTable));
  EXPECT_EQ(Grid()->GetTableDef(), nullptr);
  for (UINT id : {ID_SORT_ASCENDING, ID_ADD_ROW, ID_FILTER_EQUAL, ID_CANCEL_FILTER}) {
    EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(m_frame->SendCommand(id)) << id;
  }
}

TEST_F(TableViewTest, CopyingCellsLeavesTheDocumentUnmodified) {
  Grid()->SetFocusCell(CCellID(1, 1));
  Grid()->SetSelectedRange(1, 1, 1, 1);
  m_frame->SendCommand(ID_EDIT_COPY);
  ProcessEvents();
  EXPECT_FALSE(View()->GetDataDoc()->IsModified());
}

// ---- the dialogs the grid's commands open ----

TEST_F(TableViewTest, TheQueryCommandOpensTheQueryDialogOnTheShownTableWithoutPicking) {
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
  ProcessEvents();
  Grid()->SetFocusCell(CCellID(1, 1));
  COTableDef* shown = nullptr;
  bool pickOffered = true;
  WhenDialogShows(CQueryDlg::IDD, [&](QDialog* dialog) {
    auto* query = dynamic_cast<CQueryDlg*>(dialog);
    ASSERT_NE(query, nullptr);
    shown = query->m_pTable;
    pickOffered = query->GetDlgItem(CQueryDlg::kPick)->isVisibleTo(query);
    dialog->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_QUERY_WINDOW));
  ProcessEvents();
  EXPECT_EQ(shown, View()->GetTableDef());
  EXPECT_FALSE(pickOffered) << "the grid's query only shows rows; picking one is for the business windows";
}

TEST_F(TableViewTest, TheRecordWindowStartsAtTheFocusRecordAndItsNewRecordShowsInTheGrid) {
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
  ProcessEvents();
  Grid()->SetFocusCell(CCellID(3, 1));
  QString number;
  QPointer<CGridCtrl> owner;
  WhenDialogShows(CRecordWndDlg::IDD, [&](QDialog* dialog) {
    auto* records = dynamic_cast<CRecordWndDlg*>(dialog);
    ASSERT_NE(records, nullptr);
    number = records->GetDlgItem<QLineEdit>(CRecordWndDlg::kNumber)->text();
    owner = records->m_pOwnerGrid;
    records->OnNewRecord();
    dialog->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_RECORD_WINDOW));
  ProcessEvents();
  EXPECT_EQ(number, QStringLiteral("3")) << "the third row had the focus";
  EXPECT_EQ(owner.data(), Grid()) << "moves and changed cells are told to the grid";
  EXPECT_EQ(View()->GetTableDef()->GetRowCount(TRUE), 4);
  EXPECT_EQ(Grid()->GetRowCount(), 1 + 4) << "the added record shows once the window closes";
}

TEST_F(TableViewTest, GroupStatisticsShowTheTablesSettingsAndKeepTheChoice) {
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
  ProcessEvents();
  COTableDef* goods = View()->GetTableDef();
  goods->m_groupFields = {"Name"};
  goods->m_dateUnits = {0};
  goods->m_groupSort = 0;
  goods->m_totalLabel = "All";
  bool nameGrouped = false, descending = false;
  QString total;
  WhenDialogShows(CGroupStatDlg::IDD, [&](QDialog* dialog) {
    auto* groups = dynamic_cast<CGroupStatDlg*>(dialog);
    ASSERT_NE(groups, nullptr);
    auto* name = dynamic_cast<CCheckCell*>(groups->GroupGrid()->GetCell(0, 0));
    auto* note = dynamic_cast<CCheckCell*>(groups->StatGrid()->GetCell(1, 0));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(note, nullptr);
    nameGrouped = name->GetCheck() != FALSE;
    descending = groups->GetDlgItem<QRadioButton>(CGroupStatDlg::kDescending)->isChecked();
    total = groups->GetDlgItem<QLineEdit>(CGroupStatDlg::kTotalCaption)->text();
    note->SetCheck(TRUE);  // "Note" counted with the first statistic, 累计值
    groups->GetDlgItem<QRadioButton>(CGroupStatDlg::kAscending)->click();
    dialog->accept();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_GROUP_STAT_MODE));
  ProcessEvents();
  EXPECT_TRUE(nameGrouped);
  EXPECT_TRUE(descending);
  EXPECT_EQ(total, QStringLiteral("All"));
  EXPECT_EQ(goods->m_groupFields, (CStringArray{"Name"}));
  EXPECT_EQ(goods->m_dateUnits, (CIntArray{0}));
  EXPECT_EQ(goods->m_statFields, (CStringArray{"Note"}));
  EXPECT_EQ(goods->m_statKinds, (CStringArray{"SUM"}));
  EXPECT_EQ(goods->m_groupSort, 1);
  EXPECT_EQ(goods->m_totalLabel, "All");
  EXPECT_EQ(goods->m_displayMode, 2) << "grouped rows with statistics are shown";
  EXPECT_TRUE(View()->GetDataDoc()->IsModified());
}

}  // namespace
