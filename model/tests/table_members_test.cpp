// The members of a table besides its rows: fields by name and position, views,
// summary rows, reports, input windows, named conditions and column rights.

#include <gtest/gtest.h>

#include <memory>

#include "model/database.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/string_table.h"

namespace {

// Exercises what a table holds besides its cells, each test starting from a fresh table, so that
// nothing carries over from one to the next. Within a test the steps do build on each other: a
// view is chosen and then replaced, a condition set and then removed, a table put into a database
// after it was named. Name matching differs by member: fields and reports compare exactly, while
// views are found without case but deleted by exact name. The report class exists only so that the
// tests have a concrete report to hand over.
class TestReport : public CReporterDataBase {
 public:
  explicit TestReport(const CString& name) { m_name = name; }
  std::unique_ptr<CReporterDataBase> CloneReport() const override {
    return std::make_unique<TestReport>(m_name);
  }
};

// The tests count on this layout: a, b and c stand at positions 0, 1 and 2 with three different
// types, and the two rows are the cell count a field inserted later must reach.
std::unique_ptr<COTableDef> ThreeFields() {
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("a", kFieldText, FALSE);
  table->AddField("b", kFieldDouble, FALSE);
  table->AddField("c", kFieldLong, FALSE);
  table->AppendRow(-1);
  table->AppendRow(-1);
  return table;
}

}  // namespace

TEST(TableMembers, FieldsByNameAndPosition) {
  auto table = ThreeFields();
  EXPECT_EQ(table->FindField("A"), nullptr) << "field names compare exactly";
  EXPECT_EQ(table->FindField(""), nullptr);
  EXPECT_TRUE(table->HasField("b"));
  EXPECT_EQ(table->GetFieldIndex("c"), 2);
  // Misses are answered by value: -1 for an index, an empty text for a name, 0 for a type. A
  // position outside the table, whether 3 or -1, is treated the same way.
  EXPECT_EQ(table->GetFieldIndex("z"), -1);
  EXPECT_EQ(table->GetFieldName(1), "b");
  EXPECT_EQ(table->GetFieldName(3), "");
  EXPECT_EQ(table->GetFieldType("b"), kFieldDouble);
  EXPECT_EQ(table->GetFieldType("z"), 0);
  EXPECT_EQ(table->GetFieldTypeAt(-1), 0);

  // Positions out of range are pulled to the nearest end: 99 puts d after the three fields, at 3,
  // and -2 puts the next field at 0.
  EXPECT_TRUE(table->InsertField(99, "d", kFieldText, 0));
  EXPECT_EQ(table->GetFieldName(3), "d");
  EXPECT_TRUE(table->InsertField(-2, "first", kFieldDouble, 0));
  EXPECT_EQ(table->GetFieldName(0), "first");
  EXPECT_EQ(table->FindField("first")->GetValueCount(), 2) << "one empty cell per row";
  // TRUE here does not mean that a field was added: a keeps its text type although kFieldLong was
  // asked for.
  EXPECT_TRUE(table->InsertField(1, "a", kFieldLong, 0));
  EXPECT_EQ(table->GetFieldType("a"), kFieldText) << "an existing name changes nothing";
  EXPECT_FALSE(table->InsertField(0, "", kFieldText, 0));
  EXPECT_FALSE(table->InsertField(0, "bad", 28, 0));
  // Three fields at the start, plus d and first, make 5; the repeated a and the two refused calls
  // add nothing.
  EXPECT_EQ(table->GetFieldCount(), 5);
}

TEST(TableMembers, ViewsShowTheirColumns) {
  auto table = ThreeFields();
  auto view = std::make_unique<CDatabaseView>();
  view->m_name = "Narrow";
  // The view writes "A" for the field a, and a must still be shown, so views match their columns
  // without case although FindField does not.
  view->m_columns = {"A", "c"};
  table->AddView(std::move(view));
  // A null view leaves no entry, as the list of names below shows.
  table->AddView(nullptr);
  EXPECT_NE(table->FindView("narrow"), nullptr) << "views are found without case";
  EXPECT_EQ(table->FindView(""), nullptr);
  CStringArray names;
  table->GetViewNames(names);
  EXPECT_EQ(names, CStringArray{"Narrow"});

  table->SelectView("NARROW");
  EXPECT_EQ(table->m_currentView, "NARROW");
  EXPECT_EQ(table->FindField("a")->m_hidden, 0);
  EXPECT_EQ(table->FindField("b")->m_hidden, 1);
  EXPECT_EQ(table->FindField("c")->m_hidden, 0);
  // A name that matches no view lifts the hiding: the flag of b goes from 1 back to 0.
  table->SelectView("nothing such");
  EXPECT_EQ(table->m_currentView, "nothing such") << "the name is recorded all the same";
  EXPECT_EQ(table->FindField("b")->m_hidden, 0);
  // Narrow is chosen again to hide b; otherwise the last check would hold even if the next call
  // did nothing.
  table->SelectView("Narrow");
  table->SelectView(LoadResString(33892));
  EXPECT_EQ(table->FindField("b")->m_hidden, 0);

  table->DeleteView("narrow");
  EXPECT_NE(table->GetView(0), nullptr) << "deleting compares exactly";
  table->DeleteView("Narrow");
  EXPECT_EQ(table->GetView(0), nullptr);
}

TEST(TableMembers, SummaryRowsAndReports) {
  auto table = ThreeFields();
  for (int key : {-2, -3, -2}) {
    auto row = std::make_unique<CCollectRow>();
    row->m_rowKey = key;
    // The caption is the row's position before it is added, so the keys -2, -3, -2 get "0", "1",
    // "2" and the caption tells which of the two -2 rows was found.
    row->m_caption = FormatString("%d", static_cast<int>(table->m_summaryRows.size()));
    table->AddSummaryRow(std::move(row));
  }
  ASSERT_NE(table->FindSummaryRow(-2), nullptr);
  EXPECT_EQ(table->FindSummaryRow(-2)->m_caption, "2") << "the last row with the key";
  EXPECT_EQ(table->FindSummaryRow(-5), nullptr);
  EXPECT_EQ(table->GetSummaryRow(3), nullptr);
  table->DeleteAllSummaryRows();
  EXPECT_EQ(table->GetSummaryRow(0), nullptr);

  table->AddReport(std::make_unique<TestReport>("R"));
  // Same name, different object: R must survive, so a report is deleted by its address and not by
  // its name.
  TestReport stranger("R");
  table->DeleteReport(&stranger);
  table->DeleteReport(nullptr);
  ASSERT_NE(table->FindReport("R"), nullptr);
  EXPECT_EQ(table->FindReport("r"), nullptr);
  table->DeleteReport(table->GetReport(0));
  EXPECT_EQ(table->GetReport(0), nullptr);
}

TEST(TableMembers, NamedConditionsAndSettings) {
  auto table = ThreeFields();
  table->SetNamedCondition("big", "[b]>5");
  // An empty condition neither overwrites nor erases the stored one; erasing takes
  // RemoveNamedCondition.
  table->SetNamedCondition("big", "");
  EXPECT_EQ(table->GetNamedCondition("big"), "[b]>5");
  table->SetNamedCondition("", "[b]>1");
  EXPECT_EQ(table->GetNamedCondition(""), "");
  EXPECT_TRUE(table->RemoveNamedCondition("big"));
  EXPECT_EQ(table->GetNamedCondition("big"), "");

  table->SetTableName("");
  EXPECT_EQ(table->GetTableName(), "") << "a free-standing table takes an empty name";
  CODatabase database;
  table->SetTableName("T");
  table->SetDatabase(&database);
  table->SetTableName("");
  EXPECT_EQ(table->GetTableName(), "T") << "a table of a database keeps its name";

  LOGFONT font{};
  font.lfHeight = -20;
  table->SetFont(&font);
  ASSERT_NE(table->m_headerFont, nullptr);
  EXPECT_EQ(table->m_headerFont->lfHeight, -20);
  // Null clears the header font, unlike the null view and the null report, which are ignored.
  table->SetFont(nullptr);
  EXPECT_EQ(table->m_headerFont, nullptr);
  table->SetDefaultInputWnd("W");
  EXPECT_EQ(table->GetDefaultInputWnd(), "W");
}

TEST(TableMembers, ColumnRights) {
  auto table = ThreeFields();
  EXPECT_EQ(table->GetFieldRight("a"), kRightModify) << "a table outside a database";
  CODatabase database;
  table->SetDatabase(&database);
  database.m_currentUser = "Bob";
  EXPECT_EQ(table->GetFieldRight("a"), kRightModify) << "no such user";
  database.AddUser("Admin", "");
  database.AddUser("Bob", "");
  // The key of a column right is the table's name, "@" and the field's name, so it depends on the
  // table being called T. Column b has no entry and stays modifiable.
  database.FindUser("Bob")->SetColumnRight("T@a", kRightReadOnly);
  EXPECT_EQ(table->GetFieldRight("a"), kRightReadOnly);
  EXPECT_EQ(table->GetFieldRight("b"), kRightModify);
}

// No input window was added to the table, so lookups give null and the deletion FALSE, without
// failing.
TEST(TableMembers, InputWindowsWithoutTheirLibrary) {
  auto table = ThreeFields();
  EXPECT_EQ(table->FindInputWindow("", TRUE), nullptr);
  EXPECT_EQ(table->FindInputWindow("W", FALSE), nullptr);
  EXPECT_EQ(table->GetInputWindow(0, FALSE), nullptr);
  EXPECT_FALSE(table->DeleteInputWindow(0));
}
