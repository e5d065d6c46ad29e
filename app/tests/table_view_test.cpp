// The table window end to end: a document opened, a table chosen in the tree, worked on
// through the menus' command ids, saved and read back.

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "document/document_file.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_text.h"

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

}  // namespace
