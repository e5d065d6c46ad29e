// The dialogs of sorting, summary rows, pivot tables and the operations on two tables:
// what each hands back after OK, what OK refuses, and that Cancel changes nothing.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "model/collect_row.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/natural_join_dlg.h"
#include "tabletools/pivot_table_dlg.h"
#include "tabletools/projection_dlg.h"
#include "tabletools/sort_dlg.h"
#include "tabletools/summary_mode_dlg.h"
#include "tabletools/tabletools_strings.h"
#include "tabletools/tests/dialog_script.h"
#include "tabletools/two_table_dlg.h"

namespace {

// The tests address these columns by index: Region 0, Month 1, Amount 2, AmountSum 3. AmountSum
// begins with the name of another column, to catch a match by prefix. With `extra`, Note is added
// as a fifth field, which gives a table of a different structure.
std::unique_ptr<COTableDef> SalesTable(const char* name, bool extra = false) {
  auto t = std::make_unique<COTableDef>(name);
  t->AddField("Region", kFieldText, FALSE);
  t->AddField("Month", kFieldText, FALSE);
  t->AddField("Amount", kFieldDouble, FALSE);
  t->AddField("AmountSum", kFieldDouble, FALSE);
  if (extra) t->AddField("Note", kFieldText, FALSE);
  return t;
}

// The sink records the messages of a refused OK. They add up over a test, so an expected list
// holds everything reported up to that point.
class AnalysisDialogTest : public ::testing::Test {
 protected:
  CRecordingUiSink m_sink;
  // Has to stay below m_sink: it is given the sink's address, and members are destroyed in reverse
  // order, so the scope ends while the sink still exists.
  CScopedUiSink m_scope{&m_sink};
};

TEST_F(AnalysisDialogTest, TheSortKeysComeBackWithTheirDirections) {
  auto table = SalesTable("S");
  CSortDlg dlg;
  dlg.m_pTable = table.get();
  int result = RunModal(dlg, [&] {
    auto* second = dlg.GetDlgItem<QComboBox>(CSortDlg::kKeys[1].list);
    EXPECT_EQ(second->currentText(), "") << "the lower keys start empty";
    Choose(dlg.GetDlgItem<QComboBox>(CSortDlg::kKeys[0].list), "Amount");
    dlg.GetDlgItem<QRadioButton>(CSortDlg::kKeys[0].descending)->click();
    Choose(second, "Region");
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_fields, (std::array<CString, 3>{"Amount", "Region", ""}));
  // Only the first key was switched to descending (0); Region and the unused third key keep the
  // ascending default (1).
  EXPECT_EQ(dlg.m_ascending, (std::array<int, 3>{0, 1, 1}));
}

TEST_F(AnalysisDialogTest, ThePivotFieldsMustDiffer) {
  auto table = SalesTable("S");
  CPivotTableDlg dlg;
  dlg.m_pTable = table.get();
  int result = RunModal(dlg, [&] {
    EXPECT_EQ(dlg.GetDlgItem<QComboBox>(CPivotTableDlg::kValueField)->currentText(), "Amount");
    // The script never sets the row field. It starts as Region, as the result below confirms, so
    // this choice makes two of the three fields equal.
    Choose(dlg.GetDlgItem<QComboBox>(CPivotTableDlg::kColumnField), "Region");
    dlg.accept();
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_PIVOT_FIELDS_EQUAL)});
    Choose(dlg.GetDlgItem<QComboBox>(CPivotTableDlg::kColumnField), "Month");
    // The refused OK left the dialog open, so the same run can correct the choice and accept
    // again.
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_rowField, "Region");
  EXPECT_EQ(dlg.m_columnField, "Month");
  EXPECT_EQ(dlg.m_valueField, "Amount");
}

TEST_F(AnalysisDialogTest, SummaryRowsFollowTheChecksOnlyAfterOK) {
  auto table = SalesTable("S");
  // Each call opens a new dialog on the same table and makes the same changes; only the closing
  // button differs. The cancelled run comes first, so that the empty list after it proves nothing
  // was written.
  auto run = [&](bool ok) {
    CSummaryModeDlg dlg;
    dlg.m_pTable = table.get();
    return RunModal(dlg, [&] {
      auto* kinds = dlg.GetDlgItem<QListWidget>(CSummaryModeDlg::kKinds);
      auto* columns = dlg.GetDlgItem<QListWidget>(CSummaryModeDlg::kColumns);
      kinds->setCurrentRow(0);
      kinds->item(0)->setCheckState(Qt::Checked);
      columns->item(2)->setCheckState(Qt::Checked);  // Amount
      auto* caption = dlg.GetDlgItem<QLineEdit>(CSummaryModeDlg::kCaption);
      caption->setText("Total");
      if (ok)
        dlg.accept();
      else
        dlg.reject();
    });
  };
  EXPECT_EQ(run(false), IDCANCEL);
  EXPECT_TRUE(table->m_summaryRows.empty());
  EXPECT_EQ(run(true), IDOK);
  ASSERT_EQ(table->m_summaryRows.size(), 1u);
  CCollectRow* row = table->m_summaryRows[0].get();
  EXPECT_EQ(row->m_rowKey, -2);
  EXPECT_EQ(row->m_caption, "Total");
  ASSERT_NE(row->GetStatement(0), nullptr);
  EXPECT_EQ(row->GetStatement(0)->m_fieldName, "Amount");
  // One checked column makes one statement, so the next index gives null.
  EXPECT_EQ(row->GetStatement(1), nullptr);

  // Opened again, the sum row shows exactly its own column (not AmountSum).
  CSummaryModeDlg again;
  again.m_pTable = table.get();
  RunModal(again, [&] {
    auto* columns = again.GetDlgItem<QListWidget>(CSummaryModeDlg::kColumns);
    EXPECT_EQ(columns->item(2)->checkState(), Qt::Checked);
    // A lookup by prefix would take AmountSum for Amount and check this one as well.
    EXPECT_EQ(columns->item(3)->checkState(), Qt::Unchecked);
  });
}

TEST_F(AnalysisDialogTest, SetOperationsNeedTwoTablesOfOneStructure) {
  CODatabase db;
  db.AddTable(SalesTable("A"));
  db.AddTable(SalesTable("B"));
  db.AddTable(SalesTable("C", true));
  CUnionDlg dlg;
  dlg.m_pDatabase = &db;
  int result = RunModal(dlg, [&] {
    // OK before any table was chosen is refused with the same text as two unlike tables, which is
    // why two equal messages are expected below.
    dlg.accept();
    Choose(dlg.GetDlgItem<QComboBox>(CTwoTableDlg::kTable1), "A");
    Choose(dlg.GetDlgItem<QComboBox>(CTwoTableDlg::kTable2), "C");
    dlg.accept();
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>(2, LoadResString(IDS_STRUCTURES_DIFFER)));
    Choose(dlg.GetDlgItem<QComboBox>(CTwoTableDlg::kTable2), "B");
    // The name is typed only now, so the refusals above came before any complaint about a missing
    // name.
    dlg.GetDlgItem<QLineEdit>(dlg.ResultNameId())->setText("AB");
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_table1, "A");
  EXPECT_EQ(dlg.m_table2, "B");
  EXPECT_EQ(dlg.m_resultName, "AB");

  // The Cartesian product takes any two tables.
  CCartesianDlg product;
  product.m_pDatabase = &db;
  result = RunModal(product, [&] {
    // The same pair A and C that the union refused, since C has the additional Note field.
    Choose(product.GetDlgItem<QComboBox>(CTwoTableDlg::kTable1), "A");
    Choose(product.GetDlgItem<QComboBox>(CTwoTableDlg::kTable2), "C");
    product.accept();
  });
  EXPECT_EQ(result, IDOK);

  // Intersection, difference and product show themselves as a formula with their sign.
  CIntersectDlg intersect;
  CDifferenceDlg difference;
  CCartesianDlg cartesian;
  const std::pair<CTwoTableDlg*, QString> formulas[] = {
      {&intersect, "R = A n B"}, {&difference, "R = A - B"}, {&cartesian, QString::fromUtf8("R = A × B")}};
  for (const auto& [two, formula] : formulas) {
    two->m_pDatabase = &db;
    // The init captures copy the structured bindings, because a lambda could not capture those by
    // name before C++20.
    RunModal(*two, [&, two = two, formula = formula] {
      Choose(two->GetDlgItem<QComboBox>(CTwoTableDlg::kTable1), "A");
      Choose(two->GetDlgItem<QComboBox>(CTwoTableDlg::kTable2), "B");
      two->GetDlgItem<QLineEdit>(two->ResultNameId())->setText("R");
      QStringList texts;
      // The formula is looked for among the texts of all labels, so the test does not depend on
      // which label shows it.
      for (const QLabel* label : two->findChildren<QLabel*>()) texts << label->text();
      EXPECT_TRUE(texts.contains(formula)) << texts.join('|').toStdString();
      two->reject();
    });
  }
}

// OK is pressed three times: with nothing set, with a column but no name, and with both. The first
// press lacks both yet reports only the column, so the column is tested before the name.
TEST_F(AnalysisDialogTest, AProjectionNeedsAColumnAndAName) {
  CProjectionDlg dlg;
  dlg.m_columns = {"Region", "Amount"};
  dlg.m_flags = {0, 0};
  int result = RunModal(dlg, [&] {
    dlg.accept();
    dlg.GetDlgItem<QListWidget>(CProjectionDlg::kColumns)->item(1)->setCheckState(Qt::Checked);
    dlg.accept();
    EXPECT_EQ(m_sink.Messages(), (std::vector<CString>{LoadResString(IDS_CHOOSE_ONE_FIELD),
                                                       LoadResString(IDS_ENTER_NEW_TABLE_NAME)}));
    dlg.GetDlgItem<QPlainTextEdit>(CProjectionDlg::kName)->setPlainText("P");
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  // The flags run parallel to m_columns: the checked item 1 is Amount, so {0, 0} becomes {0, 1}.
  EXPECT_EQ(dlg.m_flags, (std::vector<UINT>{0, 1}));
  EXPECT_EQ(dlg.m_name, "P");
}

TEST_F(AnalysisDialogTest, ANaturalJoinNeedsATableWithACommonField) {
  CODatabase db;
  db.AddTable(SalesTable("A"));
  // Its only field, Code, does not occur in A, so this table can be chosen but not joined.
  auto other = std::make_unique<COTableDef>("Other");
  other->AddField("Code", kFieldText, FALSE);
  db.AddTable(std::move(other));
  db.AddTable(SalesTable("B"));
  CNaturalJoinDlg dlg;
  dlg.m_pDatabase = &db;
  // A is the fixed side of the join; the dialog only asks for the partner. The pointer stays valid
  // because the database outlives the dialog.
  dlg.m_pTable = db.FindTable("A");
  int result = RunModal(dlg, [&] {
    // Nothing is chosen yet, so this OK has to report the empty join table, before the next one
    // reports the missing common key.
    dlg.accept();
    Choose(dlg.GetDlgItem<QComboBox>(CNaturalJoinDlg::kTable), "Other");
    dlg.accept();
    EXPECT_EQ(m_sink.Messages(),
              (std::vector<CString>{LoadResString(IDS_JOIN_TABLE_EMPTY), LoadResString(IDS_NO_COMMON_KEY)}));
    Choose(dlg.GetDlgItem<QComboBox>(CNaturalJoinDlg::kTable), "B");
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_joinTable, "B");
}

}  // namespace
