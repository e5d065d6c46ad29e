// The table arithmetic dialog, the choice of related tables to show and the statistic
// formula page: relations count by exact table names, only double fields combine, and
// each dialog's OK and Cancel paths.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/ops/related_tables.h"
#include "tabletools/show_related_tables_dlg.h"
#include "tabletools/stat_formula_page.h"
#include "tabletools/table_arithmetic_dlg.h"
#include "tabletools/tabletools_strings.h"
#include "tabletools/tests/dialog_script.h"

namespace {

// A table with a key, a double, a long, a float and an integer field; `extra` adds a text
// field, so the structure differs.
std::unique_ptr<COTableDef> NumbersTable(const char* name, bool extra = false) {
  // X and Y are the two doubles, with long and float fields between them and an integer field
  // after them. A field list that accepted numbers in general would therefore show more than X and
  // Y.
  auto t = std::make_unique<COTableDef>(name);
  t->AddField("K", kFieldText, FALSE);
  t->AddField("X", kFieldDouble, FALSE);
  t->AddField("L", kFieldLong, FALSE);
  t->AddField("F", kFieldFloat, FALSE);
  t->AddField("Y", kFieldDouble, FALSE);
  t->AddField("I", kFieldInteger, FALSE);
  if (extra) t->AddField("Note", kFieldText, FALSE);
  return t;
}

// The relations are A to B, C to A and A10 to D, each over K. A10 is there because its name begins
// with A: a match on part of a name would link A to D. C is related to A but has the extra field,
// so the relation check and the structure check can fail separately.
class CascadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // B goes in before A, so a sorted list can be told from one in the order of adding.
    m_db.AddTable(NumbersTable("B"));
    m_db.AddTable(NumbersTable("A"));
    m_db.AddTable(NumbersTable("A10"));
    m_db.AddTable(NumbersTable("C", true));
    m_db.AddTable(NumbersTable("D"));
    m_db.AddRelation("A@K", "B@K", FALSE);
    // A is the second side here and the first side in the relation above, so finding the tables
    // related to A means looking at both ends of a relation.
    m_db.AddRelation("C@K", "A@K", FALSE);
    m_db.AddRelation("A10@K", "D@K", FALSE);
  }
  QComboBox* Box(CTableArithmeticDlg& dlg, UINT id) { return dlg.GetDlgItem<QComboBox>(id); }
  QListWidget* Fields(CTableArithmeticDlg& dlg) {
    return dlg.GetDlgItem<QListWidget>(CTableArithmeticDlg::kFields);
  }

  CODatabase m_db;
  CRecordingUiSink m_sink;
  // Holds the address of m_sink and must stay declared after it: members are destroyed in reverse
  // order, so the scope ends while the sink still exists.
  CScopedUiSink m_scope{&m_sink};
};

TEST_F(CascadeTest, RelationsCountByExactTableNames) {
  EXPECT_TRUE(AreTablesExactlyRelated(m_db, "A", "B"));
  EXPECT_TRUE(AreTablesExactlyRelated(m_db, "B", "A"));
  EXPECT_FALSE(AreTablesExactlyRelated(m_db, "A", "D")) << "A10 is related to D, not A";
  EXPECT_FALSE(AreTablesExactlyRelated(m_db, "A", "A"));
  EXPECT_FALSE(AreTablesExactlyRelated(m_db, "", "B"));
  // B comes from the relation where A is the first side, C from the one where A is the second.
  EXPECT_EQ(ExactlyRelatedTables(m_db, "A"), (CStringArray{"B", "C"}));
  EXPECT_EQ(ExactlyRelatedTables(m_db, "D"), (CStringArray{"A10"}));
}

// One modal run goes through the refusals and ends with an accepted choice. Messages pile up in
// m_sink, so back() reads the newest and a comparison with the whole list also proves that nothing
// else was said.
TEST_F(CascadeTest, ArithmeticOffersTheDoubleFieldsOfTwoRelatedTablesOfOneStructure) {
  CTableArithmeticDlg dlg;
  dlg.m_pDatabase = &m_db;
  int result = RunModal(dlg, [&] {
    QComboBox* operation = Box(dlg, CTableArithmeticDlg::kOperation);
    EXPECT_EQ(operation->count(), 4);
    EXPECT_EQ(operation->currentText(), "加");
    QComboBox* first = Box(dlg, CTableArithmeticDlg::kTable1);
    QComboBox* second = Box(dlg, CTableArithmeticDlg::kTable2);
    EXPECT_EQ(first->itemText(0), "A") << "sorted";
    EXPECT_EQ(first->currentIndex(), -1);
    EXPECT_EQ(second->currentIndex(), -1);
    EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(CTableArithmeticDlg::kNewName)->text(),
              ToQString(LoadResString(IDS_CASCADE_TABLE_NAME)));

    Choose(first, "A");
    EXPECT_TRUE(m_sink.Messages().empty()) << "one table chosen: nothing to say yet";
    Choose(second, "D");
    // A and D have the same structure, so the missing relation is the sole reason for a refusal
    // here.
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_TABLES_NOT_RELATED)});
    Choose(second, "C");
    // C passes the relation check through C@K and A@K, and its additional Note field then fails
    // the structure check.
    EXPECT_EQ(m_sink.Messages().back(), LoadResString(IDS_CASCADE_STRUCTURES_DIFFER));
    EXPECT_EQ(Fields(dlg)->count(), 0);
    Choose(second, "B");
    EXPECT_EQ(Items(Fields(dlg)), (QStringList{"X", "Y"})) << "double fields only";
    Choose(operation, "乘");

    // Drops the messages of the refused table choices, so the next comparison sees just what
    // accept() reports.
    m_sink.Clear();
    dlg.accept();
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_NO_CASCADE_FIELD)});
    // Row 1 is Y. X stays unchecked, which lets the result show that the checks are read and not
    // the whole list.
    Fields(dlg)->item(1)->setCheckState(Qt::Checked);
    dlg.GetDlgItem<QLineEdit>(CTableArithmeticDlg::kNewName)->clear();
    dlg.accept();
    EXPECT_EQ(m_sink.Messages().back(), LoadResString(IDS_NEW_TABLE_NAME_EMPTY));
    EXPECT_TRUE(dlg.isVisible());
    dlg.GetDlgItem<QLineEdit>(CTableArithmeticDlg::kNewName)->setText("Sum");
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_table1, "A");
  EXPECT_EQ(dlg.m_table2, "B");
  EXPECT_EQ(dlg.m_operation, 2);
  // Y was checked during two accept() calls, the one refused for the empty name and the final one.
  // The list has to be rebuilt on each attempt, or Y could appear twice.
  EXPECT_EQ(dlg.m_fields, CStringArray{"Y"}) << "each checked field once after failed attempts";
  EXPECT_EQ(dlg.m_newTableName, "Sum");
}

TEST_F(CascadeTest, ARelatedTableTheUserMayNotOpenIsNotOfferedAndKeepsItsPlace) {
  m_db.AddUser("Admin", "");
  m_db.AddUser("Li", "");
  // Li is entered for A and B but not for C, which is related to A all the same. The relation
  // alone would offer C; the right to open it decides.
  for (const char* name : {"A", "B"}) m_db.FindTable(name)->m_allowedUsers = {"Li"};
  m_db.m_currentUser = "Li";  // C is closed to him
  COTableDef* a = m_db.FindTable("A");
  // C is already among the tables to show, yet the dialog will not list it. OK therefore has to
  // merge the checked entries with the stored name it could not offer.
  a->m_reservedTexts = {"C"};
  CShowRelatedTablesDlg dlg;
  dlg.m_pDatabase = &m_db;
  dlg.m_pTableDef = a;
  int result = RunModal(dlg, [&] {
    auto* list = dlg.GetDlgItem<QListWidget>(CShowRelatedTablesDlg::kList);
    ASSERT_EQ(Items(list), (QStringList{"B"}));
    list->item(0)->setCheckState(Qt::Checked);
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(a->m_reservedTexts, (CStringArray{"B", "C"})) << "whether C shows is not his to change";
}

// Of the three stored names only C is related to A: D is a table without a relation to it, and
// Gone is no table at all. The dialog lists B unchecked and C checked, and OK with B checked turns
// C, D, Gone into B, C.
TEST_F(CascadeTest, TheRelatedTablesToShowFollowTheChecksAndDropGoneRelations) {
  COTableDef* a = m_db.FindTable("A");
  a->m_reservedTexts = {"C", "D", "Gone"};
  CShowRelatedTablesDlg dlg;
  dlg.m_pDatabase = &m_db;
  dlg.m_pTableDef = a;
  int result = RunModal(dlg, [&] {
    auto* list = dlg.GetDlgItem<QListWidget>(CShowRelatedTablesDlg::kList);
    ASSERT_EQ(Items(list), (QStringList{"B", "C"}));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    list->item(0)->setCheckState(Qt::Checked);
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(a->m_reservedTexts, (CStringArray{"B", "C"}));

  // Cancel changes nothing; a table without relations offers nothing and OK empties its list.
  CShowRelatedTablesDlg cancelled;
  cancelled.m_pDatabase = &m_db;
  cancelled.m_pTableDef = a;
  // Row 0 is B, which the first run stored. Unchecking it and rejecting must leave B in the list,
  // so the checks may reach the table only through OK.
  RunModal(cancelled, [&] {
    cancelled.GetDlgItem<QListWidget>(CShowRelatedTablesDlg::kList)->item(0)->setCheckState(Qt::Unchecked);
    cancelled.reject();
  });
  EXPECT_EQ(a->m_reservedTexts, (CStringArray{"B", "C"}));
  m_db.AddTable(NumbersTable("Lone"));
  COTableDef* lone = m_db.FindTable("Lone");
  // No relation names Lone, so the stored A is out of date: it gets no row, and OK removes it.
  lone->m_reservedTexts = {"A"};
  CShowRelatedTablesDlg bare;
  bare.m_pDatabase = &m_db;
  bare.m_pTableDef = lone;
  RunModal(bare, [&] {
    EXPECT_EQ(bare.GetDlgItem<QListWidget>(CShowRelatedTablesDlg::kList)->count(), 0);
    bare.accept();
  });
  EXPECT_TRUE(lone->m_reservedTexts.empty());
}

TEST_F(CascadeTest, TheStatisticFormulaPageTakesTheBuildersFormula) {
  CStatFormulaPage page;
  page.m_pTableDef = m_db.FindTable("A");
  CPropertySheet sheet(FromQString(QStringLiteral("标签文字属性")));
  // The sheet is given a pointer to the page, so the page is declared first and outlives the
  // sheet.
  sheet.AddPage(&page);
  int result = RunModal(sheet, [&] {
    auto* edit = page.GetDlgItem<QPlainTextEdit>(CStatFormulaPage::kFormula);
    EXPECT_TRUE(edit->toPlainText().isEmpty());
    // The script for the builder is set before the click, because the formula is checked as soon
    // as click() returns. The builder's widgets are found by object name and used through their
    // text property, so the test needs no knowledge of their classes.
    WhenDialogShows(165, [](QDialog* builder) {
      EXPECT_EQ(builder->findChild<QWidget*>("1509")->property("text").toString(),
                ToQString(LoadResString(IDS_STAT_FORMULA_PROMPT)));
      builder->findChild<QWidget*>("1018")->setProperty("text", QStringLiteral("DSum(\"X\")"));
      builder->accept();
    });
    page.GetDlgItem<QPushButton>(CStatFormulaPage::kBuilder)->click();
    EXPECT_EQ(edit->toPlainText(), "DSum(\"X\")");
    WhenDialogShows(165, [](QDialog* builder) { builder->reject(); });
    // Calls the handler directly, without the button, to open the builder a second time.
    page.OnBuilder();
    EXPECT_EQ(edit->toPlainText(), "DSum(\"X\")") << "a cancelled builder changes nothing";
    edit->setPlainText("DCount()");
    sheet.accept();
  });
  ASSERT_EQ(result, IDOK);
  // The text typed last wins over the built one: OK takes what the edit holds at that moment.
  EXPECT_EQ(page.m_formula, "DCount()");
}

}  // namespace
