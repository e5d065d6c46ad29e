/*
 * Checks a table in memory: its defaults, clearing, the several ways of copying, the link to a
 * database, and adding fields and rows. Much of it turns on which members an operation touches, so
 * the tests first give a table values unlike the defaults and then look at both the changed and
 * the kept ones. Copies are compared by their stored bytes, and ownership by comparing addresses
 * or by changing the copy and looking at the source. Two faster routes, CloneRows and
 * CFieldNameIndex, are measured against the plain operations they stand in for, so a change to one
 * side must be matched on the other.
 */
#include "model/table_def.h"

#include <gtest/gtest.h>

#include "model/database.h"
#include "model/field_name_index.h"
#include "model/menu_item.h"
#include "model/row_order.h"
#include "model/tests/table_archive_util.h"
#include "model/tests/table_samples.h"
#include "model/tests/test_designs.h"

namespace {

TEST(TableDef, ConstructionDefaults) {
  // The constructor takes only the name; the remaining values are fixed defaults, also for a table
  // made without a name.
  COTableDef table(G("客户"));
  EXPECT_EQ(table.m_name, G("客户"));
  EXPECT_EQ(COTableDef().m_name, CString());
  ASSERT_TRUE(table.m_printData);
  EXPECT_EQ(table.m_rowHeight, 17);
  EXPECT_EQ(table.m_showDescription, 1);
  EXPECT_EQ(table.m_gridLines, 3);
  EXPECT_EQ(table.m_alternateRowColour, RGB(255, 255, 255));
  EXPECT_EQ(table.m_summaryRowColour, RGB(255, 255, 255));
  EXPECT_EQ(table.m_backgroundColour, RGB(255, 255, 255));
  EXPECT_EQ(table.m_groupRowColour, RGB(0, 255, 255));
  EXPECT_EQ(table.m_fontSize, 105);
  EXPECT_EQ(table.m_groupSort, 1);
  EXPECT_EQ(table.m_totalLabel, G("总计"));
  EXPECT_EQ(table.m_subtotalLabel, G("小计"));
  EXPECT_EQ(table.m_currentView, G("原始视图"));
  EXPECT_EQ(table.m_autoShowSubTable, 1);
  EXPECT_EQ(table.m_autoShowRecord, 0);
  EXPECT_EQ(table.m_writeCells, 1);
  EXPECT_EQ(table.m_rowsLoaded, 0);
  EXPECT_EQ(table.m_masterRow, -1);
  EXPECT_EQ(table.m_headerFont, nullptr);
  EXPECT_EQ(table.m_businessMenu, nullptr);
  EXPECT_EQ(table.GetDatabase(), nullptr);
}

// Heights from 1 to 200 are taken as they are. Anything else becomes the default 17, not the
// nearest limit: 201 gives 17, not 200. The type is unsigned, so there are no negative heights to
// handle.
TEST(TableDef, SetRowHeightClamps) {
  struct Case {
    WORD in, out;
  } cases[] = {{0, 17}, {1, 1}, {25, 25}, {200, 200}, {201, 17}, {65535, 17}};
  for (const Case& c : cases) {
    COTableDef table;
    // A starting value that is neither an input nor a result shows that the setter assigns in each
    // case.
    table.m_rowHeight = 99;
    table.SetRowHeight(c.in);
    EXPECT_EQ(table.m_rowHeight, c.out) << c.in;
  }
}

TEST(TableDef, ClearDropsContentsAndKeepsSettings) {
  std::unique_ptr<COTableDef> t = FullTable();
  // The sample gets group rows, a master link and a view name as well, so that clearing them, or
  // keeping them, can be observed.
  t->m_groupStatRows.push_back(std::make_unique<CGroupStatRowInfo>());
  t->m_masterTable = "Master";
  t->m_masterRow = 3;
  t->m_currentView = "V";
  t->Clear();
  EXPECT_TRUE(t->m_fields.empty());
  EXPECT_TRUE(t->m_rowInfos.empty());
  EXPECT_TRUE(t->m_views.empty());
  EXPECT_TRUE(t->m_summaryRows.empty());
  EXPECT_TRUE(t->m_reports.empty());
  EXPECT_TRUE(t->m_inputWindows.empty());
  EXPECT_TRUE(t->m_groupStatRows.empty());
  EXPECT_EQ(t->m_businessMenu, nullptr);
  // Clearing is not the same as starting anew: a constructed table has print settings, a cleared
  // one has none. Code that uses m_printData after Clear must allow for null.
  EXPECT_EQ(t->m_printData, nullptr);
  EXPECT_EQ(t->m_headerFont, nullptr);
  EXPECT_TRUE(t->m_namedConditions.IsEmpty());
  EXPECT_TRUE(t->m_groupFields.empty());
  EXPECT_TRUE(t->m_dateUnits.empty());
  EXPECT_TRUE(t->m_groupDisplayOptions.empty());
  EXPECT_TRUE(t->m_allowedUsers.empty());
  EXPECT_TRUE(t->m_userViews.IsEmpty());
  EXPECT_TRUE(t->m_barredDesignUsers.empty());
  EXPECT_EQ(t->m_sortText, CString());
  EXPECT_EQ(t->m_fillFormula, CString());
  EXPECT_EQ(t->m_queryText, CString());
  EXPECT_EQ(t->m_creator, CString());
  // Only half of the master link is reset: the row returns to -1, while the name of the master
  // table stays, as checked below.
  EXPECT_EQ(t->m_masterRow, -1);
  EXPECT_EQ(t->m_pauseCalculation, 0);
  // Kept.
  EXPECT_EQ(t->m_name, G("订单"));
  EXPECT_EQ(t->m_frozenColumns, 1);
  EXPECT_EQ(t->m_displayMode, 2);
  EXPECT_EQ(t->m_hideZero, 1);
  EXPECT_EQ(t->m_reservedTexts.size(), 2u);
  EXPECT_EQ(t->m_mergedSubTables.size(), 1u);
  EXPECT_EQ(t->m_currentView, CString("V"));
  EXPECT_EQ(t->m_rowHeight, 25);
  EXPECT_EQ(t->m_description, CString("About"));
  EXPECT_EQ(t->m_defaultInputWindow, CString("W2"));
  EXPECT_EQ(t->m_gridLines, 1);
  EXPECT_EQ(t->m_fontSize, 120);
  EXPECT_EQ(t->m_totalLabel, CString("All"));
  EXPECT_EQ(t->m_autoShowMemo, 1);
  EXPECT_EQ(t->m_masterTable, CString("Master"));
  EXPECT_EQ(t->m_userFilter, CString("[Owner]=USER()"));
  // A cleared table can be written and read (no print settings).
  std::unique_ptr<COTableDef> back = ArchiveRoundTrip(*t);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->m_printData, nullptr);
}

TEST(TableDef, CloneIsADeepCopyOfTheStoredTable) {
  std::unique_ptr<COTableDef> source = FullTable();
  CODatabase database;
  COTableDef parent("Parent");
  // Database, parent, master link, current view and group rows describe where a table is in use.
  // They are set here so that the clone can be seen to start without them.
  source->SetDatabase(&database);
  source->m_parentTable = &parent;
  source->m_masterTable = "Master";
  source->m_masterRow = 4;
  source->m_currentView = "V";
  source->GetRowInfo(0)->m_pick = 1;
  source->m_groupStatRows.push_back(std::make_unique<CGroupStatRowInfo>());
  source->m_queryText.Empty();  // the one stored member a copy leaves out

  std::unique_ptr<COTableDef> clone = source->Clone();
  ASSERT_TRUE(clone);
  // Equal bytes cover the stored members. Links and ownership do not show in the bytes and are
  // checked one by one below.
  EXPECT_EQ(StoreObject(clone.get()), StoreObject(source.get()));
  // Not copied.
  EXPECT_EQ(clone->GetDatabase(), nullptr);
  EXPECT_EQ(clone->m_parentTable, nullptr);
  EXPECT_EQ(clone->m_masterTable, CString());
  EXPECT_EQ(clone->m_masterRow, -1);
  EXPECT_EQ(clone->m_currentView, G("原始视图"));
  EXPECT_TRUE(clone->m_groupStatRows.empty());
  // Copied, and owned by the clone.
  EXPECT_EQ(clone->GetRowInfo(0)->m_pick, 1);
  for (const auto& field : clone->m_fields) EXPECT_EQ(field->GetTableDef(), clone.get());
  EXPECT_NE(clone->m_printData.get(), source->m_printData.get());
  EXPECT_NE(clone->m_headerFont.get(), source->m_headerFont.get());
  EXPECT_NE(clone->m_businessMenu.get(), source->m_businessMenu.get());
  EXPECT_NE(clone->m_inputWindows[0].get(), source->m_inputWindows[0].get());
  EXPECT_NE(clone->m_reports[0].get(), source->m_reports[0].get());
  // Different addresses prove separate objects only at the top level. Changing a cell and a view
  // column of the clone shows that the contents are separate too.
  clone->m_fields[0]->SetCellText(0, "changed");
  clone->m_views[0]->m_columns.push_back("X");
  EXPECT_EQ(source->m_fields[0]->m_cellTexts[0], G("螺丝"));
  EXPECT_EQ(source->m_views[0]->m_columns.size(), 1u);
}

// A copy without some rows is the whole copy with those rows removed: cells (long texts
// among them), row information and sub-tables move with their rows, rows past the end
// of the marks stay, and the copy's columns take more rows afterwards.
TEST(TableDef, CloneRowsIsACloneWithTheMarkedRowsRemoved) {
  std::unique_ptr<COTableDef> source = FullTable();
  source->AddField("Lines", kFieldSubTable, FALSE);
  COField* lines = source->FindField("Lines");
  for (int i = 0; i < 4; ++i) {
    source->AppendRow(-1);
    // The new row is the last one, so its number is the count less one. Rows 2 to 5 are added to
    // the sample's two, six in all.
    const int row = source->GetRowCount(FALSE) - 1;
    source->m_fields[0]->SetCellText(row, FormatString("a text longer than a word %d", row));
    source->FindField("Amount")->SetCellText(row, FormatString("%d.25", row));
  }
  // The sub-table sits in row 2. The marks {0, 1, 0, 1, 1} remove rows 1, 3 and 4 and keep 0, 2
  // and 5, so it must move to row 1 of the copy; the last set of marks removes it.
  lines->GetSubTable(2, 0)->AddField("Item", kFieldText, FALSE);
  source->GetRowInfo(3)->m_height = 33;
  // The marks may be shorter or longer than the six rows. An empty list removes nothing, and in
  // the last list the entries for rows 6 and 7 have no row and are ignored.
  const std::vector<std::vector<char>> masks = {
      {}, {1}, {0, 1, 0, 1, 1}, {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 1, 1, 1}};
  for (const std::vector<char>& remove : masks) {
    // Cloning everything and then removing rows gives the reference result that the single step of
    // CloneRows must equal, byte for byte.
    std::unique_ptr<COTableDef> expected = source->Clone();
    RemoveMarkedRows(expected.get(), remove);
    std::unique_ptr<COTableDef> copy = source->CloneRows(remove, 3);
    ASSERT_TRUE(copy);
    EXPECT_EQ(StoreObject(copy.get()), StoreObject(expected.get())) << remove.size();
    for (const auto& field : copy->m_fields) EXPECT_EQ(field->GetTableDef(), copy.get());
    // The count is taken before the append, so it is also the number of the new row. Writing a
    // long text there shows that the copied columns can still grow and hold text of their own.
    const int rows = copy->GetRowCount(FALSE);
    copy->AppendRow(-1);
    copy->m_fields[0]->SetCellText(rows, "another text longer than a word");
    EXPECT_EQ(copy->m_fields[0]->m_cellTexts[static_cast<std::size_t>(rows)], "another text longer than a word");
    // When all rows are removed the expected table has no first cell to compare with.
    if (rows > 0) {
      EXPECT_EQ(copy->m_fields[0]->m_cellTexts[0], expected->m_fields[0]->m_cellTexts[0]);
    }
  }
}

TEST(TableDef, CopyFromDoesNotCopyTheQueryText) {
  COTableDef source("S");
  source.m_queryText = "SELECT 1";
  COTableDef target("T");
  target.m_queryText = "SELECT 2";
  target.CopyFrom(&source);
  EXPECT_EQ(target.m_name, CString("S"));
  EXPECT_EQ(target.m_queryText, CString());  // cleared by Clear, not copied
  // A null source changes nothing. In particular the target is not cleared first, so its name is
  // still "S".
  target.CopyFrom(nullptr);
  EXPECT_EQ(target.m_name, CString("S"));
}

// CopyFrom clears the target before it copies. With the table as its own source that would destroy
// the data to be copied, so this case has to be recognised beforehand.
TEST(TableDef, CopyFromItselfKeepsEverything) {
  std::unique_ptr<COTableDef> t = FullTable();
  std::vector<BYTE> before = StoreObject(t.get());
  t->CopyFrom(t.get());
  EXPECT_EQ(StoreObject(t.get()), before);
}

TEST(TableDef, CopyDefinitionFromLeavesRowsAndIdentityOut) {
  std::unique_ptr<COTableDef> source = FullTable();
  COTableDef target("Target");
  // The target gets values of its own that differ from the source's (5 frozen columns against 1),
  // so a member copied by mistake would show.
  target.m_frozenColumns = 5;
  target.m_reservedTexts = {"mine"};
  target.m_mergedSubTables = {"mine"};
  target.CopyDefinitionFrom(source.get());
  EXPECT_EQ(target.m_name, CString("Target"));
  EXPECT_EQ(target.m_frozenColumns, 5);
  EXPECT_EQ(target.m_reservedTexts, (CStringArray{"mine"}));
  EXPECT_EQ(target.m_mergedSubTables, (CStringArray{"mine"}));
  EXPECT_TRUE(target.m_rowInfos.empty());
  EXPECT_TRUE(target.m_summaryRows.empty());
  ASSERT_EQ(target.GetFieldCount(), 2);
  // The fields arrive with their formats and other settings but without cells, which keeps them in
  // step with the empty row information.
  EXPECT_EQ(target.GetRowCount(FALSE), 0);
  EXPECT_EQ(target.GetField(1)->m_name, CString("Amount"));
  EXPECT_TRUE(target.GetField(1)->GetNumberFormat());
  EXPECT_EQ(target.GetField(1)->GetTableDef(), &target);
  EXPECT_EQ(target.m_views.size(), 1u);
  EXPECT_EQ(target.m_inputWindows.size(), 2u);
  EXPECT_EQ(target.m_userFilter, source->m_userFilter);
  EXPECT_EQ(target.m_pauseCalculation, 1);
}

TEST(TableDef, CopyFieldsAndRowsFrom) {
  std::unique_ptr<COTableDef> source = FullTable();
  COTableDef parent("P");
  COTableDef target("Target");
  target.AddField("Old", kFieldText, FALSE);
  // The parent link is set so that its reset can be seen: once it has taken over another table's
  // fields and rows, the target no longer belongs to the old parent.
  target.m_parentTable = &parent;
  // The description stands for the settings outside fields and rows, which this copy leaves alone.
  target.m_description = "kept";
  target.CopyFieldsAndRowsFrom(source.get());
  EXPECT_EQ(target.m_parentTable, nullptr);
  ASSERT_EQ(target.GetFieldCount(), 2);
  EXPECT_EQ(target.FindField("Old"), nullptr);
  EXPECT_EQ(target.GetRowCount(FALSE), 2);
  EXPECT_EQ(target.m_rowInfos.size(), 2u);
  EXPECT_EQ(target.GetRowInfo(1)->GetAttribute("Amount"), CString("[Qty]*2"));
  EXPECT_EQ(target.m_description, CString("kept"));
  EXPECT_EQ(target.GetField(0)->GetTableDef(), &target);
}

// A sub-table has no database of its own and finds it by following m_parentTable upwards, here
// from Sub through Middle to Top.
TEST(TableDef, DatabaseComesFromTheOwnerOrTheParents) {
  CODatabase database;
  COTableDef top("Top"), middle("Middle"), sub("Sub");
  top.SetDatabase(&database);
  middle.m_parentTable = &top;
  sub.m_parentTable = &middle;
  EXPECT_EQ(sub.GetDatabase(), &database);
  // Nothing is remembered on the way, so removing the link at the top takes effect at once for the
  // tables below.
  top.SetDatabase(nullptr);
  EXPECT_EQ(sub.GetDatabase(), nullptr);
  // The chain now runs Sub, Middle, Top and back to Sub, with no database on it. The search must
  // notice this and return null.
  top.m_parentTable = &sub;  // a loop must not hang
  EXPECT_EQ(sub.GetDatabase(), nullptr);
}

// Two different reasons give the same FALSE: a table without a database, and one whose database
// has no connection.
TEST(TableDef, SaveTableDefStoresNothingWithoutADatabaseConnection) {
  COTableDef table("T");
  EXPECT_FALSE(table.SaveTableDef());
  CODatabase archiveDocument;
  table.SetDatabase(&archiveDocument);
  EXPECT_FALSE(table.SaveTableDef());
}

TEST(TableDef, AppendFieldAndRowInfo) {
  COTableDef table("T");
  // A null field is ignored without a result, while a null row information is refused with FALSE.
  table.AppendField(nullptr);
  EXPECT_EQ(table.GetFieldCount(), 0);
  table.AppendField(std::make_unique<COField>("A", kFieldText));
  EXPECT_EQ(table.GetField(0)->GetTableDef(), &table);
  EXPECT_FALSE(table.AddRowInfo(nullptr));
  EXPECT_TRUE(table.AddRowInfo(std::make_unique<CORowInfo>()));
  EXPECT_EQ(table.m_rowInfos.size(), 1u);
  EXPECT_EQ(table.GetField(1), nullptr);
  EXPECT_EQ(table.GetField(-1), nullptr);
}

TEST(TableDef, AddFieldInMemory) {
  COTableDef table("T");
  table.AddField("A", kFieldText, FALSE);
  // The rows exist before the cases run, so a field added later has to receive a cell for each of
  // them.
  table.AppendRow(-1);
  table.AppendRow(-1);
  struct Case {
    const char* name;
    FieldType type;
    BOOL result;
    int fields;
  } cases[] = {
      {"", kFieldText, FALSE, 1},     {"B", 0, FALSE, 1}, {"B", 28, FALSE, 1}, {"A", kFieldDouble, TRUE, 1},
      {"B", kFieldSubTable, TRUE, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table.AddField(c.name, c.type, FALSE), c.result) << c.name << " " << c.type;
    EXPECT_EQ(table.GetFieldCount(), c.fields) << c.name << " " << c.type;
  }
  EXPECT_EQ(table.FindField("A")->m_type, kFieldText);  // an existing name is left alone
  COField* b = table.FindField("B");
  EXPECT_EQ(b->GetValueCount(), 2);  // as many cells as the table has rows
  // A sub-table field keeps a second list beside its texts, and both must be as long as the table.
  EXPECT_EQ(b->m_subTableCells.size(), 2u);
  EXPECT_EQ(table.FindField("a"), nullptr);  // names are exact
  EXPECT_EQ(table.FindField(""), nullptr);
}

// The index adds what AddField adds, field for field, and finds what FindField finds.
TEST(TableDef, AFieldNameIndexAddsAndFindsAsTheTableDoes) {
  const struct {
    const char* name;
    // The order matters. "C" is refused twice for its type and then accepted as a long, so a
    // refused name must not stay in the index. "b" is new beside "B", and the second "B" finds the
    // first. The result is A, B, b, C and D.
    FieldType type;
  } adds[] = {{"B", kFieldDouble}, {"A", kFieldDouble}, {"b", kFieldText}, {"", kFieldText},     {"C", 0},
              {"C", 28},           {"B", kFieldText},   {"C", kFieldLong}, {"D", kFieldSubTable}};
  COTableDef plain("T"), indexed("T");
  for (COTableDef* table : {&plain, &indexed}) {
    table->AddField("A", kFieldText, FALSE);
    table->AppendRow(-1);
    table->AppendRow(-1);
  }
  // The index is made when the table already has the field "A", so it must pick up existing fields
  // as well as those added through it.
  CFieldNameIndex index(&indexed);
  for (const auto& add : adds) {
    SCOPED_TRACE(std::string(add.name) + " " + std::to_string(add.type));
    const BOOL added = plain.AddField(add.name, add.type, FALSE);
    COField* field = index.Add(add.name, add.type);
    // Add returns the field where AddField returns TRUE or FALSE, so null corresponds to a refusal
    // and an existing name gives a field, not null.
    EXPECT_EQ(field != nullptr, added != FALSE);
    EXPECT_EQ(field, indexed.FindField(add.name)) << "the new field, or the one of that name";
  }
  ASSERT_EQ(indexed.GetFieldCount(), plain.GetFieldCount());
  for (int i = 0; i < plain.GetFieldCount(); ++i) {
    EXPECT_EQ(indexed.GetField(i)->GetName(), plain.GetField(i)->GetName());
    EXPECT_EQ(indexed.GetField(i)->GetType(), plain.GetField(i)->GetType());
    EXPECT_EQ(indexed.GetField(i)->GetValueCount(), 2);
  }
  // Looks up names that were added, one that differs only in case, the empty name and one that was
  // never used, since a miss must agree with FindField too.
  for (const char* name : {"A", "B", "b", "D", "a", "", "E"}) {
    EXPECT_EQ(index.Find(name), indexed.FindField(name)) << name;
  }
}

}  // namespace
