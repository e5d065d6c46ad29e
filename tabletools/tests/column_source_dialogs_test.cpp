// Where a column's values come from and where rows go: the candidate list (a fixed list
// extracted from the column's own values, a column of another table), the distinct
// values themselves, the column refreshed by a formula over a scope of rows, the transfer
// of data and the conditional delete.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/candidate_list_dlg.h"
#include "tabletools/condition_delete_dlg.h"
#include "tabletools/ops/candidate_values.h"
#include "tabletools/refresh_col_dlg.h"
#include "tabletools/tabletools_strings.h"
#include "tabletools/tests/dialog_script.h"
#include "tabletools/transfer_data_dlg.h"

namespace {

// Staff has five rows and is the table the dialogs work on. Depts shares no field name with it,
// while Archive shares both names but holds Age as text, so the targets of a transfer differ in
// how well they fit.
class ColumnSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto staff = std::make_unique<COTableDef>("Staff");
    staff->AddField("Dept", kFieldText, FALSE);
    staff->AddField("Age", kFieldDouble, FALSE);
    // Sales and IT each occur twice and the fourth cell is empty, so an extraction must drop
    // repeats and still keep the empty text as a value.
    const char* depts[] = {"Sales", "IT", "Sales", "", "IT"};
    for (int r = 0; r < 5; ++r) {
      staff->SetCellText("Dept", r, depts[r], 0);
      // Row r gets the age 20 + r, so the rows hold 20 to 24 and a changed cell shows which row
      // was written.
      staff->SetCellDouble("Age", r, 20 + r, 0);
    }
    m_db.AddTable(std::move(staff));
    auto depts2 = std::make_unique<COTableDef>("Depts");
    // Depts gets a field but no rows, which also makes it the case of a column without values.
    depts2->AddField("Name", kFieldText, FALSE);
    m_db.AddTable(std::move(depts2));
    auto archive = std::make_unique<COTableDef>("Archive");
    archive->AddField("Dept", kFieldText, FALSE);
    archive->AddField("Age", kFieldText, FALSE);  // same name, other type
    m_db.AddTable(std::move(archive));
  }
  COTableDef* Staff() { return m_db.FindTable("Staff"); }
  CODatabase m_db;
  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
};

// A bar stands before each value and one closes the list. The cells Sales, IT, Sales, empty, IT
// reduce to Sales, IT and the empty text, which gives |Sales|IT||, the last two bars enclosing the
// empty value. A column without rows and a null field both give the single closing bar.
TEST_F(ColumnSourceTest, DistinctValuesKeepTheOrderOfFirstAppearance) {
  EXPECT_EQ(ExtractDistinctValues(Staff()->FindField("Dept")), "|Sales|IT||");
  EXPECT_EQ(ExtractDistinctValues(m_db.FindTable("Depts")->FindField("Name")), "|");
  EXPECT_EQ(ExtractDistinctValues(nullptr), "|");
}

TEST_F(ColumnSourceTest, AnExtractedFixedListBecomesTheColumnsDropDown) {
  COField* dept = Staff()->FindField("Dept");
  CCandidateListDlg dlg;
  dlg.m_pDatabase = &m_db;
  dlg.m_pTable = Staff();
  dlg.m_pField = dept;
  int result = RunModal(dlg, [&] {
    // Extracting also selects the fixed list radio button, so the user need not choose the kind
    // before pressing OK.
    dlg.GetDlgItem<QPushButton>(CCandidateListDlg::kExtract)->click();
    EXPECT_TRUE(dlg.GetDlgItem<QRadioButton>(CCandidateListDlg::kListRadio)->isChecked());
    EXPECT_EQ(dlg.GetDlgItem<QPlainTextEdit>(CCandidateListDlg::kListEdit)->toPlainText(), "|Sales|IT||");
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  // Kind 4 is the fixed list; the column of another table, chosen further down, is stored as kind
  // 2.
  EXPECT_EQ(dept->m_candidateKind, 4);
  EXPECT_EQ(dept->m_editStyle, 1);
  // The text is split at its bars without the outer two, so |Sales|IT|| gives three entries and
  // the empty one survives.
  EXPECT_EQ(dept->m_valueList, (CStringArray{"Sales", "IT", ""}));

  // Cancel leaves the field alone; a column of another table is kept as "table@column".
  CCandidateListDlg cancelled;
  cancelled.m_pDatabase = &m_db;
  cancelled.m_pTable = Staff();
  cancelled.m_pField = dept;
  RunModal(cancelled, [&] {
    // Switches the dialog to the other kind before rejecting, so there is a change that Cancel has
    // to discard.
    cancelled.OnKindRadio(2);
    cancelled.reject();
  });
  EXPECT_EQ(dept->m_candidateKind, 4);
  CCandidateListDlg column;
  column.m_pDatabase = &m_db;
  column.m_pTable = Staff();
  column.m_pField = dept;
  result = RunModal(column, [&] {
    column.GetDlgItem<QRadioButton>(CCandidateListDlg::kColumnRadio)->click();
    // The table is chosen before the column: Name is a field of Depts and not of Staff, so the
    // column list can offer it only after it has been filled from the chosen table.
    Choose(column.GetDlgItem<QComboBox>(CCandidateListDlg::kColumnTableList), "Depts");
    Choose(column.GetDlgItem<QComboBox>(CCandidateListDlg::kColumnList), "Name");
    column.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dept->m_candidateKind, 2);
  EXPECT_EQ(dept->m_candidateSource, "Depts@Name");
}

// The table grid the refresh dialog was opened from: its selection and its refills.
class CFakeRefreshGrid : public IRefreshColumnGrid {
 public:
  void RefreshGrid() override { ++m_refills; }
  bool GetSelectedRecords(std::vector<UINT>* records) override {
    // Without a selection the call fails and leaves *records untouched. An engaged but empty
    // selection would succeed with no records, so the two cases stay distinct.
    if (!m_selection) return false;
    *records = *m_selection;
    return true;
  }
  std::optional<std::vector<UINT>> m_selection;
  int m_refills = 0;
};

// Open sets the dialog's inputs before it runs, while Fill works on the controls and is called
// from inside the modal script.
class RefreshColumnTest : public ColumnSourceTest {
 protected:
  void Open(CRefreshColDlg& dlg) {
    dlg.m_pDatabase = &m_db;
    dlg.m_pTable = Staff();
    dlg.m_pGrid = &m_grid;
    dlg.m_column = "Age";
  }
  // Chooses the scope and types the condition and the formula, as the user does.
  static void Fill(CRefreshColDlg& dlg, UINT scope, const char* condition, const char* formula) {
    dlg.GetDlgItem<QRadioButton>(scope)->click();
    // The condition is typed whatever the scope is, so a test can leave a wrong one in the box
    // while another scope is chosen.
    dlg.GetDlgItem<QLineEdit>(CRefreshColDlg::kCondition)->setText(condition);
    dlg.GetDlgItem<QComboBox>(CRefreshColDlg::kFormula)->setEditText(formula);
  }
  // Returns the whole column, so a comparison also covers the rows that a scope should have left
  // alone.
  std::vector<double> Ages() {
    std::vector<double> out;
    for (int r = 0; r < 5; ++r) out.push_back(Staff()->FindField("Age")->GetCellNumber(r, 0));
    return out;
  }
  CFakeRefreshGrid m_grid;
};

TEST_F(RefreshColumnTest, OpensOnAllRowsWithTheColumnsRememberedFormulas) {
  // Two formulas in a fixed order: the drop-down must list both, with the first one on top.
  Staff()->FindField("Age")->m_refreshFormulas = {"[Age]+1", "0"};
  CRefreshColDlg dlg;
  Open(dlg);
  dlg.m_prompt = "Age:";
  RunModal(dlg, [&] {
    auto* formulas = dlg.GetDlgItem<QComboBox>(CRefreshColDlg::kFormula);
    ASSERT_EQ(formulas->count(), 2);
    EXPECT_EQ(formulas->itemText(0), "[Age]+1");
    EXPECT_TRUE(dlg.GetDlgItem<QRadioButton>(CRefreshColDlg::kAll)->isChecked());
    EXPECT_TRUE(dlg.GetDlgItem<QCheckBox>(CRefreshColDlg::kIncludeHidden)->isChecked());
    EXPECT_EQ(dlg.GetDlgItem<QLabel>(CRefreshColDlg::kPrompt)->text(), "Age:");
  });
}

// The condition counts only when its scope is chosen: [Age]> is accepted under the selected rows
// and refused under the condition scope. An empty condition and an empty formula both pass, while
// the unfinished [Age]+ is refused.
TEST_F(RefreshColumnTest, OkChecksTheConditionOfItsScopeAndTheFormula) {
  const struct {
    const char* what;
    UINT scope;
    const char* condition;
    const char* formula;
    bool closes;
    UINT message;  // the last message shown; 1: the checker's own text; 0: none at all
  } cases[] = {
      {"a formula of the table", CRefreshColDlg::kAll, "", "  [Age]+1 ", true, 0},
      {"an empty formula", CRefreshColDlg::kAll, "", "", true, 0},
      {"a wrong condition outside its scope", CRefreshColDlg::kSelected, "[Age]>", "1", true, 0},
      {"an empty condition", CRefreshColDlg::kWhere, "", "1", true, 0},
      {"a wrong condition", CRefreshColDlg::kWhere, "[Age]>", "1", false, IDS_REFRESH_CONDITION_WRONG},
      {"a wrong formula", CRefreshColDlg::kAll, "", "[Age]+", false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_sink.Clear();
    // Each case gets its own dialog, so neither a text nor a scope carries over from the case
    // before.
    CRefreshColDlg dlg;
    Open(dlg);
    int result = RunModal(dlg, [&] {
      Fill(dlg, c.scope, c.condition, c.formula);
      dlg.accept();
      EXPECT_EQ(dlg.isVisible(), !c.closes);
    });
    // A refused accept() leaves the dialog open and the script ends there, so the run then counts
    // as cancelled.
    EXPECT_EQ(result, c.closes ? IDOK : IDCANCEL);
    if (c.message == 0) {
      EXPECT_TRUE(m_sink.Messages().empty());
    } else {
      ASSERT_FALSE(m_sink.Messages().empty()) << "a refusal says why";
      // For the marker 1 it is enough that some message came; the checker's wording is not
      // compared.
      if (c.message > 1) {
        EXPECT_EQ(m_sink.Messages().back(), LoadResString(c.message));
      }
    }
    if (c.closes) {
      // The formula is stored without its outer spaces, so the first case keeps [Age]+1.
      EXPECT_EQ(dlg.m_formula, CString(c.formula).Trim());
      // The stored scope is 0 for all rows, 1 for the selected rows and 2 for the rows of the
      // condition.
      EXPECT_EQ(dlg.m_scope, c.scope == CRefreshColDlg::kAll        ? 0
                             : c.scope == CRefreshColDlg::kSelected ? 1
                                                                    : 2);
    }
  }
  EXPECT_EQ(Ages(), (std::vector<double>{20, 21, 22, 23, 24})) << "OK leaves the filling to the caller";
}

// Each case gives the ages expected in rows 0 to 4 and the number of grid refills. With the
// records 1 and 3 selected and the formula 0, the ages 20 to 24 become 20, 0, 22, 0, 24.
TEST_F(RefreshColumnTest, ApplyFillsTheScopeAtOnceAndKeepsTheDialogOpen) {
  const struct {
    const char* what;
    UINT scope;
    std::optional<std::vector<UINT>> selection;
    const char* condition;
    const char* formula;
    std::vector<double> ages;
    int refills;
  } cases[] = {
      {"all rows", CRefreshColDlg::kAll, std::nullopt, "", "[Age]+1", {21, 22, 23, 24, 25}, 1},
      {"the selected rows",
       CRefreshColDlg::kSelected,
       std::vector<UINT>{1, 3},
       "",
       "0",
       {20, 0, 22, 0, 24},
       1},
      {"no selection", CRefreshColDlg::kSelected, std::nullopt, "", "0", {20, 21, 22, 23, 24}, 0},
      {"the rows where the condition holds",
       CRefreshColDlg::kWhere,
       std::nullopt,
       "[Dept]=\"IT\"",
       "0",
       {20, 0, 22, 23, 0},
       1},
      {"a wrong formula", CRefreshColDlg::kAll, std::nullopt, "", "[Age]+", {20, 21, 22, 23, 24}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases write into the same Staff table, so the ages go back to 20 to 24 before each one.
    for (int r = 0; r < 5; ++r) Staff()->SetCellDouble("Age", r, 20 + r, 0);
    // A new grid puts the refill counter back to 0 and removes the previous selection.
    m_grid = CFakeRefreshGrid();
    m_grid.m_selection = c.selection;
    CRefreshColDlg dlg;
    Open(dlg);
    int result = RunModal(dlg, [&] {
      Fill(dlg, c.scope, c.condition, c.formula);
      dlg.GetDlgItem<QPushButton>(CRefreshColDlg::kApply)->click();
      EXPECT_TRUE(dlg.isVisible());
    });
    // Apply does not end the dialog and nothing accepts it, so the run ends as cancelled although
    // the cells may have been written.
    EXPECT_EQ(result, IDCANCEL);
    // In the condition case IT stands in rows 1 and 4, so just those two ages become 0.
    EXPECT_EQ(Ages(), c.ages);
    // The grid is refilled once when rows were filled, and not at all when the selection is
    // missing or the formula is refused.
    EXPECT_EQ(m_grid.m_refills, c.refills);
  }

  // Without a grid Apply does nothing.
  CRefreshColDlg inert;
  Open(inert);
  inert.m_pGrid = nullptr;
  RunModal(inert, [&] {
    inert.GetDlgItem<QComboBox>(CRefreshColDlg::kFormula)->setEditText("0");
    inert.GetDlgItem<QPushButton>(CRefreshColDlg::kApply)->click();
  });
  // The last case above was refused and left 20 to 24 in place, so these values show that Apply
  // without a grid wrote nothing.
  EXPECT_EQ(Ages(), (std::vector<double>{20, 21, 22, 23, 24}));
}

TEST_F(RefreshColumnTest, TheBuildButtonsFillTheFormulaAndTheCondition) {
  CRefreshColDlg dlg;
  Open(dlg);
  int result = RunModal(dlg, [&] {
    const struct {
      UINT button;
      UINT prompt;
      const char* built;
    } builds[] = {{CRefreshColDlg::kFormulaButton, IDS_REFRESH_FORMULA_PROMPT, "[Age]*2"},
                  {CRefreshColDlg::kConditionButton, IDS_FILTER_PROMPT, "[Age]>21"}};
    for (const auto& b : builds) {
      // The script keeps a reference to b, so the builder must be answered before the loop moves
      // on. It is, as the click below opens it. The prompt tells which of the two buttons did so.
      WhenDialogShows(165, [&b](QDialog* builder) {
        EXPECT_EQ(builder->findChild<QWidget*>("1509")->property("text").toString(),
                  ToQString(LoadResString(b.prompt)));
        builder->findChild<QWidget*>("1018")->setProperty("text", QString::fromUtf8(b.built));
        builder->accept();
      });
      dlg.GetDlgItem<QPushButton>(b.button)->click();
    }
    EXPECT_EQ(dlg.GetDlgItem<QComboBox>(CRefreshColDlg::kFormula)->currentText(), "[Age]*2");
    EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(CRefreshColDlg::kCondition)->text(), "[Age]>21");
    // Building a condition is not relied on to choose its scope; the script selects that scope
    // itself before OK.
    dlg.GetDlgItem<QRadioButton>(CRefreshColDlg::kWhere)->click();
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_formula, "[Age]*2");
  EXPECT_EQ(dlg.m_condition, "[Age]>21");
  EXPECT_EQ(dlg.m_scope, 2);
}

TEST_F(ColumnSourceTest, DataGoesOnlyToATableSharingAField) {
  CTransferDataDlg dlg;
  dlg.m_pDatabase = &m_db;
  dlg.m_pSource = Staff();
  int result = RunModal(dlg, [&] {
    // OK without a target is refused and the dialog stays open, so the same run can go on to
    // choose one.
    dlg.accept();
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_CHOOSE_TARGET_TABLE)});
    auto* target = dlg.GetDlgItem<QComboBox>(CTransferDataDlg::kTarget);
    EXPECT_EQ(target->findText("Staff"), -1) << "not the source itself";
    Choose(target, "Depts");
    EXPECT_EQ(m_sink.Messages().back(), LoadResString(IDS_NO_COMMON_FIELDS));
    // A table without a common field is not kept as the choice: the box goes back to no entry.
    EXPECT_EQ(target->currentIndex(), -1);
    // Archive is accepted for its common field names, although its Age is a text field and the
    // source's is a double.
    Choose(target, "Archive");
    auto* fields = dlg.GetDlgItem<QListWidget>(CTransferDataDlg::kFields);
    ASSERT_EQ(fields->count(), 2) << "every field of the source, checked";
    EXPECT_EQ(fields->item(1)->checkState(), Qt::Checked);
    fields->item(1)->setCheckState(Qt::Unchecked);
    dlg.GetDlgItem<QRadioButton>(CTransferDataDlg::kWhere)->click();
    // The condition uses Age, which was just unchecked. The rows are chosen by the source's
    // fields, whether or not those fields are transferred.
    dlg.GetDlgItem<QLineEdit>(CTransferDataDlg::kCondition)->setText("[Age]>21");
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_targetName, "Archive");
  EXPECT_EQ(dlg.m_fields, CStringArray{"Dept"});
  // The condition scope is 4 in this dialog but 2 in the refresh dialog, so the scope numbers
  // cannot be exchanged between them.
  EXPECT_EQ(dlg.m_scope, 4);
  EXPECT_EQ(dlg.m_condition, "[Age]>21");
}

// The dialog only hands back a scope, 0 for all rows; deleting is left to whoever opened it. Row 2
// and the others are still there after OK.
TEST_F(ColumnSourceTest, TheConditionalDeleteStartsOnTheSelectedRows) {
  CConditionDeleteDlg dlg;
  dlg.m_pDatabase = &m_db;
  dlg.m_pTable = Staff();
  int result = RunModal(dlg, [&] {
    EXPECT_TRUE(dlg.GetDlgItem<QRadioButton>(CConditionDeleteDlg::kSelected)->isChecked());
    dlg.GetDlgItem<QRadioButton>(CConditionDeleteDlg::kAll)->click();
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_scope, 0);
  EXPECT_EQ(Staff()->GetRowCount(TRUE), 5) << "the dialog deletes nothing";
}

}  // namespace
