// The sub-table window's commands that open a dialog or the window designer: what they set
// on the shown sub-table follows into the column's other sub-tables and its template.

#include <gtest/gtest.h>

#include <QApplication>

#include "app/tests/app_fixture.h"
#include "forms/model/wnd_design_data.h"
#include "grid/grid_dialogs.h"
#include "grid/table_def_ctrl.h"
#include "model/cell.h"
#include "model/collect_row.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/print_preview.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/candidate_list_dlg.h"
#include "tabletools/date_time_style_dlg.h"
#include "tableview/sub_table_dlg.h"

namespace {

// These tests open the sub-table window modally on a small in-memory table, send it commands by
// number and compare the shown sub-table with its sibling in the next row and with the column's
// template. The fixture supplies scripted answers for the grid's dialogs and a sink that answers
// questions and records messages. Other dialogs are answered by a handler, which has to be
// registered before the window runs. Most checks come after the window has closed. One window
// object serves a whole test, so a flag it sets lasts into the next run unless the test clears it.
constexpr UINT IDD_WND_DESIGN = 147;

// The grid's dialogs answered by the test: formulas, group statistics, logical texts.
struct ScriptedGridDialogs : IGridDialogs {
  bool EditFieldFormula(QWidget*, COTableDefCtrl*, COTableDef*, const CString&, bool cellMode, const CString&,
                        CString& formula) override {
    // The two modes answer with different formulas, so the result shows which mode the command
    // asked for.
    formula = cellMode ? m_cellFormula : m_columnFormula;
    return true;
  }
  bool EditGroupStatistics(QWidget*, COTableDef*, GroupStatSettings& settings) override {
    settings.groupFields = {"Item"};
    settings.dateUnits = {0};
    settings.statFields = {"Amount"};
    settings.statKinds = {"SUM"};
    settings.totalLabel = "All";
    return true;
  }
  bool EditLogicStyle(QWidget*, CString& text) override {
    // One text goes in here; the test expects it back as two list entries, "Yes" and "No".
    text = "Yes/No";
    return true;
  }
  // Adds a summary row "Total" to the table, then answers as set.
  bool EditSummaryMode(QWidget*, COTableDef* table) override {
    ++m_summaryDialogs;
    auto total = std::make_unique<CCollectRow>(nullptr);
    total->m_caption = "Total";
    // The row is added before the answer is returned, so a cancelled dialog leaves a changed table
    // too.
    table->AddSummaryRow(std::move(total));
    return m_summaryAnswer;
  }
  int m_summaryDialogs = 0;
  bool m_summaryAnswer = true;
  CString m_columnFormula = "[Amount]*2";
  CString m_cellFormula = "1+1";
};

// An owning table of three rows with a sub-table column; rows 0 and 1 hold a sub-table of
// a text, a double, a date and a logical field with two rows, row 2 none yet.
class SubTableCommandsTest : public ::testing::Test {
 protected:
  SubTableCommandsTest() : m_owner(std::make_unique<COTableDef>("Orders")) {
    // Only the address of the member is registered, so it must be withdrawn before the fixture's
    // members go.
    SetGridDialogs(&m_dialogs);
    m_owner->AddField("Lines", kFieldSubTable, FALSE);
    for (int r = 0; r < 3; ++r) m_owner->AppendRow(-1);
    m_field = m_owner->FindField("Lines");
    for (int r = 0; r < 2; ++r) {
      auto sub = std::make_unique<COTableDef>(CString());
      sub->AddField("Item", kFieldText, FALSE);
      sub->AddField("Amount", kFieldDouble, FALSE);
      sub->AddField("When", kFieldDateTime, FALSE);
      sub->AddField("Paid", kFieldLogical, FALSE);
      for (int i = 0; i < 2; ++i) sub->AppendRow(-1);
      m_field->SetSubTable(r, std::move(sub));
    }
    m_dlg.m_pSubTableField = m_field;
    m_dlg.m_pOwnerTable = m_owner.get();
    m_dlg.m_pSubTable = Sub(0);
    m_dlg.m_columnName = "Lines";
  }
  // The body runs before the members are destroyed, so the registered pointer never outlives
  // m_dialogs.
  ~SubTableCommandsTest() override { SetGridDialogs(nullptr); }

  COTableDef* Sub(int row) const { return m_field->GetSubTable(row, FALSE); }
  COTableDef* Template() const { return m_field->m_subTableTemplate.get(); }
  bool HoldsSubTable(int row) const {
    // A row counts as empty both when it has no cell and when its cell holds no value.
    const COCell* cell = m_field->GetSubTableCell(row);
    return cell != nullptr && cell->GetValue() != nullptr;
  }
  // Runs `steps` in the open window with the focus on column `col` of the second row.
  void Run(int col, const std::function<void()>& steps) {
    RunModal(m_dlg, [this, col, steps] {
      // Grid row 0 is the heading, so row 2 is record 1. Columns count from 1 in the order the
      // fields were added: Item 1, Amount 2, When 3, Paid 4.
      m_dlg.GetGrid()->SetFocusCell(CCellID(2, col));
      steps();
    });
  }
  bool Said(UINT id) const {
    for (const CString& message : m_sink.Messages()) {
      if (message == LoadResString(id)) return true;
    }
    return false;
  }

  CRecordingUiSink m_sink;
  // Declared after m_sink because it takes its address, and so also destroyed before it.
  CScopedUiSink m_scope{&m_sink};
  ScriptedGridDialogs m_dialogs;
  std::unique_ptr<COTableDef> m_owner;
  COField* m_field = nullptr;
  // Declared last so that it is destroyed first, while the tables it points into still exist.
  CSubTableDlg m_dlg;
};

TEST_F(SubTableCommandsTest, YesSetsTheColumnFormulaOfEverySiblingNoTheCellFormulaOfTheRow) {
  // The question comes up while the window runs, so its answer has to be queued beforehand.
  m_sink.QueueAnswer(IDYES);
  Run(2, [this] { m_dlg.SendCommand(33508); });
  for (COTableDef* table : {Sub(0), Sub(1), Template()})
    EXPECT_EQ(table->FindField("Amount")->GetFormula(), "[Amount]*2");
  EXPECT_TRUE(m_dlg.m_bStructureChanged);
  // Row 2 started without a sub-table, and copying the formula must not create one.
  EXPECT_FALSE(HoldsSubTable(2));

  // Cleared so that the check after the second run sees only what that run did.
  m_dlg.m_bStructureChanged = FALSE;
  m_sink.QueueAnswer(IDNO);
  Run(2, [this] { m_dlg.SendCommand(33508); });
  const int record = 1;  // the second row
  EXPECT_EQ(Sub(0)->FindField("Amount")->GetCellFormula(record), "1+1");
  EXPECT_EQ(Sub(1)->FindField("Amount")->GetCellFormula(record), "1+1") << "the same row of the sibling";
  // Record 0 stays without a formula, which shows that the cell formula went to the focused row
  // alone.
  EXPECT_EQ(Sub(1)->FindField("Amount")->GetCellFormula(0), "");
  EXPECT_FALSE(m_dlg.m_bStructureChanged) << "a cell formula needs no store of the column";
}

TEST_F(SubTableCommandsTest, GroupStatisticsSettingsAreReplacedInEverySibling) {
  // The sibling starts with two other group fields; ending with just "Item" proves replacement
  // rather than appending.
  Sub(1)->m_groupFields = {"Paid", "When"};
  Run(1, [this] { m_dlg.SendCommand(33107); });
  ASSERT_EQ(Sub(0)->m_groupFields, CStringArray{"Item"});
  for (COTableDef* table : {Sub(1), Template()}) {
    EXPECT_EQ(table->m_groupFields, CStringArray{"Item"});
    EXPECT_EQ(table->m_statFields, CStringArray{"Amount"});
    EXPECT_EQ(table->m_statKinds, CStringArray{"SUM"});
    EXPECT_EQ(table->m_totalLabel, "All");
    // The scripted dialog sets no display mode, so the shown table's own value is the one to
    // compare with.
    EXPECT_EQ(table->m_displayMode, Sub(0)->m_displayMode);
  }
  EXPECT_TRUE(m_dlg.m_bStructureChanged);
}

// The summary command is the grid's, with the grid's dialog; the siblings and the template
// take the shown table's summary rows whatever came of it.
TEST_F(SubTableCommandsTest, SummaryRowsFollowWhateverTheGridsDialogAnswered) {
  for (bool answer : {true, false}) {
    SCOPED_TRACE(answer ? "confirmed" : "cancelled");
    m_dialogs.m_summaryAnswer = answer;
    m_dlg.m_bStructureChanged = FALSE;
    const int dialogs = m_dialogs.m_summaryDialogs;
    Run(2, [this] {
      EXPECT_TRUE(IsCommandEnabled(&m_dlg, 33109)) << "always enabled";
      m_dlg.SendCommand(33506);
    });
    EXPECT_EQ(m_dialogs.m_summaryDialogs, dialogs + 1) << "the grid's own dialog ran";
    const auto& shown = Sub(0)->m_summaryRows;
    for (COTableDef* table : {Sub(1), Template()}) {
      // The sizes must agree before the loop below indexes both lists.
      ASSERT_EQ(table->m_summaryRows.size(), shown.size());
      for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(table->m_summaryRows[i]->m_caption, shown[i]->m_caption);
    }
    EXPECT_TRUE(m_dlg.m_bStructureChanged);
  }
  // The shown table gains one row per run, 1 and then 2. Appending instead of replacing would
  // leave the sibling with 1 + 2 = 3.
  EXPECT_EQ(Sub(1)->m_summaryRows.size(), 2u) << "both runs' rows";
}

TEST_F(SubTableCommandsTest, TheDateTimeStyleFollowsWhetherOrNotTheDialogWasConfirmed) {
  struct Case {
    int answer;
    short expected;
  };
  // The shown field starts at 0 and the sibling at 9. OK gives 4 in both; after Cancel the shown
  // field keeps 0, and the sibling's change from 9 to 0 proves that the copy still ran.
  for (const Case& c : {Case{IDOK, 4}, Case{IDCANCEL, 0}}) {
    Sub(0)->FindField("When")->m_dateStyle = 0;
    Sub(1)->FindField("When")->m_dateStyle = 9;
    // The case is captured by value because the handler runs later, inside the window's loop.
    WhenDialogShows(CDateTimeStyleDlg::IDD, [c](QDialog* dialog) {
      auto* style = static_cast<CDateTimeStyleDlg*>(dialog);
      style->m_style = 4;
      style->EndDialog(c.answer);
    });
    Run(3, [this] { m_dlg.SendCommand(32832); });
    EXPECT_EQ(Sub(1)->FindField("When")->m_dateStyle, c.expected) << c.answer;
    EXPECT_EQ(Template()->FindField("When")->m_dateStyle, c.expected) << c.answer;
  }
  EXPECT_TRUE(m_dlg.m_bStructureChanged);
}

TEST_F(SubTableCommandsTest, CandidateListsAndLogicalTextsFollow) {
  WhenDialogShows(CCandidateListDlg::IDD, [](QDialog* dialog) {
    auto* candidates = static_cast<CCandidateListDlg*>(dialog);
    // The handler writes straight to the field being edited, standing in for a user's entries.
    candidates->m_pField->m_valueList = {"red", "green"};
    candidates->m_pField->m_candidateKind = 4;
    candidates->m_pField->m_editStyle = 1;
    candidates->EndDialog(IDOK);
  });
  Run(1, [this] { m_dlg.SendCommand(32821); });
  for (COTableDef* table : {Sub(1), Template()}) {
    const COField* item = table->FindField("Item");
    EXPECT_EQ(item->m_valueList, (CStringArray{"red", "green"}));
    EXPECT_EQ(item->m_candidateKind, 4);
    EXPECT_EQ(item->m_editStyle, 1);
  }

  Run(4, [this] { m_dlg.SendCommand(32833); });
  EXPECT_EQ(Sub(1)->FindField("Paid")->m_valueList, (CStringArray{"Yes", "No"}));

  // A date box takes no candidate list: said, and nothing is copied.
  Sub(0)->FindField("When")->m_editStyle = 3;
  Run(3, [this] { m_dlg.SendCommand(32821); });
  EXPECT_TRUE(Said(34288));
  // The shown field has edit style 3, so a 0 here means the refused command copied nothing.
  EXPECT_EQ(Sub(1)->FindField("When")->m_editStyle, 0);
}

TEST_F(SubTableCommandsTest, TheInputWindowGoesIntoEveryRowsSubTableAndTheTemplate) {
  // The designer is cancelled as soon as it shows, yet the generated input window is expected to
  // remain and be copied.
  WhenDialogShows(IDD_WND_DESIGN,
                  [](QDialog* dialog) { static_cast<CDialog*>(dialog)->EndDialog(IDCANCEL); });
  Run(1, [this] { m_dlg.SendCommand(33696); });
  auto* shown = DynamicDowncast<CWndDesignData>(Sub(0)->GetInputWindow(0, FALSE));
  ASSERT_NE(shown, nullptr);
  EXPECT_GT(shown->GetObjectCount(), 0) << "generated without a question";
  EXPECT_TRUE(HoldsSubTable(2)) << "the one command that makes the missing sub-tables";
  for (COTableDef* table : {Sub(1), Sub(2), Template()}) {
    auto* copy = DynamicDowncast<CWndDesignData>(table->GetInputWindow(0, FALSE));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetObjectCount(), shown->GetObjectCount());
  }
  EXPECT_TRUE(m_dlg.m_bStructureChanged);
}

TEST_F(SubTableCommandsTest, TheWindowStaysOpenWhileItsPrintPreviewRuns) {
  // Noted while the window is open and checked afterwards, when it has closed and visibility no
  // longer tells.
  bool refused = false;
  Run(1, [this, &refused] {
    m_dlg.GetGrid()->StartPreview();
    ASSERT_TRUE(m_dlg.GetGrid()->IsPreviewRunning());
    m_dlg.reject();
    m_dlg.SendCommand(1659);  // the design button closes too
    refused = m_dlg.isVisible();
    // The preview is a top-level window, so it is searched for there; it must be closed or the
    // sub-table window could not close either.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* preview = qobject_cast<CPrintPreviewWnd*>(window)) preview->ClosePreview();
    }
  });
  EXPECT_TRUE(refused);
  EXPECT_TRUE(Said(33926));
  EXPECT_FALSE(m_dlg.m_bDesignRequested);
  EXPECT_FALSE(m_dlg.isVisible()) << "closes once the preview is gone";
}

TEST_F(SubTableCommandsTest, ASubTableNamedLikeATableOfTheDatabaseIsTheOneShown) {
  CODatabase db;
  auto lines = std::make_unique<COTableDef>("Lines");
  // A field the sub-table lacks makes this a different table under the same name, so a lookup by
  // name would show the wrong one.
  lines->AddField("Other", kFieldText, FALSE);
  db.AddTable(std::move(lines));
  m_owner->SetDatabase(&db);
  Sub(0)->m_name = "Lines";  // the sub-table reaches the database through its owner
  ASSERT_EQ(Sub(0)->GetDatabase(), &db);
  COTableDef* shown = nullptr;
  Run(1, [this, &shown] {
    m_dlg.GetGrid()->RefreshGrid();
    shown = m_dlg.GetGrid()->GetTableDef();
  });
  EXPECT_EQ(shown, Sub(0));
  // The database is a local and dies before the fixture's tables, so the owner must let go of it
  // first.
  m_owner->SetDatabase(nullptr);
}

}  // namespace
