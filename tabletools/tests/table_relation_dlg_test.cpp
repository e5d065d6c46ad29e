// The relations editor: relations shown in the grid, edited, and stored only as valid,
// distinct joins of two tables by fields of one type; Cancel keeps them as they were.

#include "tabletools/table_relation_dlg.h"

#include <gtest/gtest.h>

#include "grid/check_cell.h"
#include "grid/grid_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/codepage.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"

namespace {

using Col = CTableRelationDlg::Column;

class RelationDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"A", "B", "C"}) {
      auto table = std::make_unique<COTableDef>(name);
      table->AddField("id", kFieldLong, FALSE);
      table->AddField("name", kFieldText, FALSE);
      if (std::string(name) == "C") table->AddField(m_code, kFieldLong, FALSE);
      ASSERT_TRUE(m_database.AddTable(std::move(table)));
    }
  }
  // Fills the row as the user does: a table chosen (which empties its field), then a field.
  static void Fill(CTableRelationDlg& dlg, int row, const char* t1, const char* f1, const char* t2,
                   const char* f2) {
    CGridCtrl* grid = dlg.Grid();
    grid->SetItemText(row, Col::kTable1, t1);
    dlg.OnTableChosen(row, Col::kTable1);
    grid->SetItemText(row, Col::kField1, f1);
    grid->SetItemText(row, Col::kTable2, t2);
    dlg.OnTableChosen(row, Col::kTable2);
    grid->SetItemText(row, Col::kField2, f2);
  }
  static std::vector<CString> Options(CTableRelationDlg& dlg, int row, int col) {
    auto* cell = dynamic_cast<CComboCell*>(dlg.Grid()->GetCell(row, col));
    return cell != nullptr ? cell->GetOptions() : std::vector<CString>{"<no combo>"};
  }

  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
  CODatabase m_database;
  const CString m_code{cp936::FromUtf8("编号")};
};

TEST_F(RelationDialogTest, AFreshDatabaseOpensOnePreparedRowAndKeepsNothingUnfilled) {
  CTableRelationDlg dlg;
  dlg.m_pDatabase = &m_database;
  int result = RunModal(dlg, [&] {
    CGridCtrl* grid = dlg.Grid();
    ASSERT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(grid->GetItemText(1, Col::kTable1), "A");
    EXPECT_EQ(grid->GetItemText(1, Col::kTable2), "A");
    EXPECT_EQ(Options(dlg, 1, Col::kTable2), (std::vector<CString>{"A", "B", "C"}));
    EXPECT_EQ(Options(dlg, 1, Col::kField1), (std::vector<CString>{"id", "name", ""}));
    EXPECT_NE(dynamic_cast<CCheckCell*>(grid->GetCell(1, Col::kCascade)), nullptr);
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_TRUE(m_database.m_relations.empty());
}

TEST_F(RelationDialogTest, OnlyValidDistinctRelationsAreStored) {
  CTableRelationDlg dlg;
  dlg.m_pDatabase = &m_database;
  int result = RunModal(dlg, [&] {
    Fill(dlg, 1, "A", "id", "B", "id");
    // Choosing another table empties the field and offers the new table's fields.
    dlg.Grid()->SetItemText(1, Col::kTable2, "C");
    dlg.OnTableChosen(1, Col::kTable2);
    EXPECT_EQ(dlg.Grid()->GetItemText(1, Col::kField2), "");
    EXPECT_EQ(Options(dlg, 1, Col::kField2), (std::vector<CString>{"id", "name", m_code, ""}));
    dlg.Grid()->SetItemText(1, Col::kField2, m_code);
    dynamic_cast<CCheckCell*>(dlg.Grid()->GetCell(1, Col::kCascade))->SetCheck(TRUE);
    struct Row {
      const char *t1, *f1, *t2, *f2;
    } rows[] = {
        {"A", "id", "B", "id"},      // kept
        {"B", "id", "A", "id"},      // the same join the other way round
        {"A", "id", "B", "name"},    // a number joined to a text
        {"A", "id", "a", "id"},      // the same table, named in another case
        {"A", "id", "D", "id"},      // no table D
        {"b", "name", "C", "name"},  // kept, the name as written
    };
    for (const Row& r : rows) {
      dlg.OnAdd();
      Fill(dlg, dlg.Grid()->GetRowCount() - 1, r.t1, r.f1, r.t2, r.f2);
    }
    EXPECT_TRUE(SaveScreenshot(dlg.grab(), QStringLiteral("tabletools/table_relation.png")));
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(m_database.m_relations, (CStringArray{"A@id|C@" + m_code, "A@id|B@id", "b@name|C@name"}));
  EXPECT_EQ(m_database.m_cascadeFlags, (CDWordArray{1, 0, 0}));
  EXPECT_TRUE(m_sink.Messages().empty());

  // Opened again, the relations come back row by row; deleting one and confirming
  // stores the rest.
  CTableRelationDlg again;
  again.m_pDatabase = &m_database;
  result = RunModal(again, [&] {
    CGridCtrl* grid = again.Grid();
    ASSERT_EQ(grid->GetRowCount(), 4);
    EXPECT_EQ(grid->GetItemText(1, Col::kField2), m_code);
    EXPECT_TRUE(dynamic_cast<CCheckCell*>(grid->GetCell(1, Col::kCascade))->GetCheck());
    grid->SetFocusCellAt(2, Col::kTable1);
    again.OnDelete();
    again.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(m_database.m_relations, (CStringArray{"A@id|C@" + m_code, "b@name|C@name"}));
  EXPECT_EQ(m_database.m_cascadeFlags, (CDWordArray{1, 0}));
}

TEST_F(RelationDialogTest, CancelKeepsTheRelationsAndOddTextsLeaveEmptyRows) {
  m_database.m_relations = {"A@id|B@id", "no bar", "A|B@id"};
  m_database.m_cascadeFlags = {1, 0, 0};
  CTableRelationDlg dlg;
  dlg.m_pDatabase = &m_database;
  int result = RunModal(dlg, [&] {
    CGridCtrl* grid = dlg.Grid();
    ASSERT_EQ(grid->GetRowCount(), 4);
    EXPECT_EQ(grid->GetItemText(2, Col::kTable1), "") << "an end without \"@\" fills no cells";
    EXPECT_EQ(grid->GetItemText(2, Col::kTable2), "B");
    EXPECT_EQ(grid->GetItemText(3, Col::kTable1), "") << "the row a text without \"|\" left";
    dlg.OnAdd();
    grid->SetFocusCellAt(1, 0);
    dlg.OnDelete();
    dlg.reject();
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(m_database.m_relations, (CStringArray{"A@id|B@id", "no bar", "A|B@id"}));
  EXPECT_EQ(m_database.m_cascadeFlags, (CDWordArray{1, 0, 0}));
}

}  // namespace
