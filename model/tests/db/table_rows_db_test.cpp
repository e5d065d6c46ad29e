// Tables of database-backed documents on SQLite and PostgreSQL: rows go into the
// database when a table is added, every change is written to its own record, and the
// document reopened holds the same rows.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "model/check_info.h"
#include "model/database_document.h"
#include "model/db_write_unit.h"
#include "model/table_db_held_writes.h"
#include "model/tests/db/db_doc_support.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/base/work_progress.h"
#include "platform/data/ado_database.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/connection_text.h"

namespace {

class TableRowsDb : public DbDocTest {};
INSTANTIATE_TEST_SUITE_P(Backends, TableRowsDb, TV_DB_BACKENDS, BackendName);

COTableDef* AddSample(CODatabase& doc, const CString& name) {
  std::unique_ptr<COTableDef> table = SampleTable(name);
  COTableDef* added = table.get();
  EXPECT_TRUE(doc.AddTable(std::move(table)));
  return added;
}

TEST_P(TableRowsDb, AddedTableReopensWithEveryCell) {
  auto doc = NewDocument();
  COTableDef* table = AddSample(*doc, kOddTableName);
  std::unique_ptr<COTableDef> expected = SampleTable(kOddTableName);

  auto reopened = ReopenDocument(Text());
  COTableDef* loaded = reopened->FindTable(kOddTableName);
  ASSERT_NE(loaded, nullptr);
  ExpectSameRows(*expected, *loaded);
  ExpectSameRows(*table, *loaded);
  // The stored definition brought the fields' settings, not only their columns.
  EXPECT_EQ(loaded->FindField("Flag")->GetType(), kFieldLogical);
  EXPECT_EQ(loaded->FindField("Parts")->GetSubTable(0, 0)->m_owner, nullptr);
}

TEST_P(TableRowsDb, EditsAppendsAndDeletesReachTheirRecords) {
  AddSample(*NewDocument(), kOddTableName);
  auto doc = ReopenDocument(Text());
  COTableDef* t = doc->FindTable(kOddTableName);
  ASSERT_NE(t, nullptr);
  const CString qty = TV_QUANTITY_CN " Qty";

  t->SetCellText("Name", 1, "pear, ripe", 1);
  t->SetCellDouble("Amount", 0, 99.125, 1);
  t->SetCellShort(qty, 2, 12, 1);
  t->SetCellShort("Flag", 1, 1, 1);
  t->SetCellLong("Big", 1, 123456789, 1);
  t->SetCellEmpty("Memo", 0, 1);
  t->SetCellDouble("Day", 1, 45123.25, 1);
  auto part = std::make_unique<COTableDef>("P9");
  part->AddField("P", kFieldText, FALSE);
  part->SetCellText("P", 0, "gear", 0);
  t->SetSubTable("Parts", 2, std::move(part), 1);
  // Writing past the last row appends records for the new rows.
  t->SetCellText("Name", 4, "plum", 1);
  ASSERT_EQ(t->GetRowCount(FALSE), 5);
  // A new record's logical column holds false (the column takes no nulls).
  t->SetCellShort("Flag", 3, 0, 1);
  t->SetCellShort("Flag", 4, 0, 1);
  t->SetCellDouble("Amount", 3, 7, 1);
  ASSERT_TRUE(t->DeleteRow(0, 1));
  t->SetCellText("Name", 0, "pear again", 1);  // the row that was row 1

  auto reopened = ReopenDocument(Text());
  ExpectSameRows(*t, *reopened->FindTable(kOddTableName));
  EXPECT_EQ(CellOf(*reopened->FindTable(kOddTableName), "Name", 0), "pear again");
}

TEST_P(TableRowsDb, IntegersKeepTheirWholeValue) {
  auto doc = NewDocument();
  auto table = std::make_unique<COTableDef>("Wide");
  table->AddField("n", kFieldInteger, FALSE);
  for (const char* text : {"70000", "-70000", "12"}) {
    const int row = table->GetRowCount(FALSE);
    table->AppendRow(-1);
    table->FindField("n")->SetCellText(row, text);
  }
  COTableDef* t = table.get();
  ASSERT_TRUE(doc->AddTable(std::move(table)));
  FieldValue value;
  value.m_type = kFieldInteger;
  value.m_integer = 99999;
  t->SetCellValue("n", 2, &value, 1);

  auto reopened = ReopenDocument(Text());
  COTableDef* loaded = reopened->FindTable("Wide");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(CellOf(*loaded, "n", 0), "70000");
  EXPECT_EQ(CellOf(*loaded, "n", 1), "-70000");
  EXPECT_EQ(CellOf(*loaded, "n", 2), "99999");
}

// Numbers read from number and date columns are kept as the cells their texts would
// make: the same texts, and the same stored cells, as the typed setters leave.
TEST_P(TableRowsDb, NumbersLoadAsTheTypedSettersStoreThem) {
  auto doc = NewDocument();
  auto table = std::make_unique<COTableDef>("Numbers");
  table->AddField("x", kFieldDouble, FALSE);
  table->AddField("f", kFieldFloat, FALSE);
  table->AddField("n", kFieldLong, FALSE);
  table->AddField("d", kFieldDateTime, FALSE);
  const double numbers[] = {0.1, -2.5, 1e14, 1e20, 0.1 + 0.2, -1e-7, 123456.7890123, 0};
  int row = 0;
  for (double x : numbers) {
    table->AppendRow(-1);
    table->SetCellDouble("x", row, x, 0);
    table->SetCellFloat("f", row, static_cast<float>(x), 0);
    table->SetCellLong("n", row, static_cast<LONG>(x < 1e9 && x > -1e9 ? x * 3 : 7), 0);
    table->SetCellDouble("d", row, 45000 + x / 1e15, 0);
    ++row;
  }
  COTableDef* t = table.get();
  ASSERT_TRUE(doc->AddTable(std::move(table)));

  auto reopened = ReopenDocument(Text());
  COTableDef* loaded = reopened->FindTable("Numbers");
  ASSERT_NE(loaded, nullptr);
  ExpectSameRows(*t, *loaded);
  for (const char* name : {"x", "f", "n", "d"}) {
    const CCellTexts& want = t->FindField(name)->m_cellTexts;
    const CCellTexts& got = loaded->FindField(name)->m_cellTexts;
    ASSERT_EQ(got.size(), want.size()) << name;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(got.SameText(i, want, i)) << name << " " << i;
  }
}

// A date goes into the database as the second it shows: a cell keeps its serial to six
// decimals, 43 ms at most off the second it was made from, and the database's own
// statements find the row by the time that was typed, whether the table was added with
// it or the cell was written later.
TEST_P(TableRowsDb, ADateIsWrittenAsTheSecondItShows) {
  auto doc = NewDocument();
  auto table = std::make_unique<COTableDef>("Stamps");
  table->AddField("n", kFieldText, FALSE);
  table->AddField("d", kFieldDateTime, FALSE);
  const double typed = COleDateTime(2024, 3, 5, 10, 11, 12).m_dt;
  for (int r = 0; r < 2; ++r) {
    table->AppendRow(-1);
    table->SetCellText("n", r, r == 0 ? "added" : "edited", 0);
  }
  table->SetCellDouble("d", 0, typed, 0);
  COTableDef* t = table.get();
  ASSERT_TRUE(doc->AddTable(std::move(table)));
  ASSERT_EQ(t->GetRowCount(TRUE), 2);
  t->SetCellDouble("d", 1, typed, 1);
  ASSERT_NE(t->FindField("d")->GetCellNumber(0, 0), typed) << "the cell keeps six decimals";

  CADODataBase check;
  ASSERT_TRUE(check.Open(Text()));
  const CString condition = GetParam() == TestDatabase::postgres ? "\"d\" = TIMESTAMP '2024-03-05 10:11:12'"
                                                                 : "datetime(\"d\") = '2024-03-05 10:11:12'";
  CADORecordset rs(&check);
  ASSERT_TRUE(rs.Open("SELECT \"n\" FROM \"Stamps\" WHERE " + condition, CADORecordset::openQuery))
      << rs.GetLastError().ToUtf8();
  EXPECT_EQ(rs.GetRecordCount(), 2);
}

TEST_P(TableRowsDb, LoadingAllRowsReadsWhatOthersWroteSince) {
  auto doc = NewDocument();
  auto table = std::make_unique<COTableDef>("Shared");
  table->AddField("n", kFieldText, FALSE);
  table->AppendRow(-1);
  table->FindField("n")->SetCellText(0, "mine");
  COTableDef* t = table.get();
  ASSERT_TRUE(doc->AddTable(std::move(table)));
  ASSERT_EQ(t->GetRowCount(TRUE), 1);
  {
    CADODataBase other;
    ASSERT_TRUE(other.Open(Text()));
    ASSERT_TRUE(other.Execute("INSERT INTO \"Shared\" (\"n\") VALUES ('theirs')"))
        << other.GetLastError().ToUtf8();
  }
  EXPECT_EQ(t->GetRowCount(TRUE), 1) << "read once, kept";
  doc->LoadAllRows();
  ASSERT_EQ(t->GetRowCount(FALSE), 2);
  EXPECT_EQ(RowWith(*t, "n", "theirs"), 1);
}

TEST_P(TableRowsDb, SortedRowsWriteTheirOwnRecords) {
  auto t = std::make_unique<COTableDef>("Sorted");
  t->AddField("Amount", kFieldDouble, FALSE);
  t->AddField("Name", kFieldText, FALSE);
  const char* names[] = {"three", "one", "two"};
  const double amounts[] = {3, 1, 2};
  for (int row = 0; row < 3; ++row) {
    t->SetCellDouble("Amount", row, amounts[row], 0);
    t->SetCellText("Name", row, names[row], 0);
  }
  t->m_sortText = "Amount DESC";
  ASSERT_TRUE(NewDocument()->AddTable(std::move(t)));

  auto doc = ReopenDocument(Text());
  COTableDef* sorted = doc->FindTable("Sorted");
  ASSERT_EQ(sorted->GetRowCount(TRUE), 3);
  EXPECT_EQ(CellOf(*sorted, "Name", 0), "three");
  EXPECT_EQ(CellOf(*sorted, "Name", 1), "two");
  EXPECT_EQ(CellOf(*sorted, "Name", 2), "one");
  sorted->SetCellText("Name", 1, "TWO", 1);
  // Rows moved in memory keep their records too.
  sorted->SwapRows(0, 2);
  sorted->SetCellDouble("Amount", 0, 10, 1);  // the row of "one"
  // A column added now reopens the record set; the rows still write their own records.
  ASSERT_TRUE(sorted->AddField("Note", kFieldText, TRUE));
  sorted->SetCellText("Note", 2, "was three", 1);

  auto reopened = ReopenDocument(Text());
  COTableDef* again = reopened->FindTable("Sorted");
  EXPECT_EQ(CellOf(*again, "Name", 0), "one");  // 10, sorted first now
  EXPECT_EQ(CellOf(*again, "Amount", 0), "10");
  EXPECT_EQ(CellOf(*again, "Name", 1), "three");
  EXPECT_EQ(CellOf(*again, "Note", 1), "was three");
  EXPECT_EQ(CellOf(*again, "Name", 2), "TWO");
  EXPECT_EQ(CellOf(*again, "Amount", 2), "2");
}

TEST_P(TableRowsDb, FieldsAddAndDropTheirColumns) {
  auto doc = NewDocument();
  auto t = std::make_unique<COTableDef>("Parts");
  t->AddField("Name", kFieldText, FALSE);
  t->AddField("Weight", kFieldDouble, FALSE);
  t->SetCellText("Name", 0, "bolt", 0);
  t->SetCellDouble("Weight", 0, 1.5, 0);
  COTableDef* table = t.get();
  ASSERT_TRUE(doc->AddTable(std::move(t)));

  ASSERT_TRUE(table->AddField("Stock", kFieldLong, TRUE));
  table->SetCellLong("Stock", 0, 40000, 1);
  ASSERT_TRUE(table->AddField("Checked", kFieldLogical, TRUE));
  table->SetCellShort("Checked", 0, 1, 1);
  ASSERT_TRUE(table->RemoveField("Weight"));

  CADODataBase check;
  ASSERT_TRUE(check.Open(Text()));
  CADOXCatalog catalog(check.GetActiveConnection());
  CADOXTable columns(&catalog, "Parts");
  EXPECT_TRUE(columns.HasField("Stock"));
  EXPECT_FALSE(columns.HasField("Weight"));
  check.Close();

  auto reopened = ReopenDocument(Text());
  COTableDef* again = reopened->FindTable("Parts");
  ASSERT_EQ(again->GetFieldCount(), 3);
  EXPECT_EQ(again->GetFieldName(1), "Stock");
  EXPECT_EQ(CellOf(*again, "Stock", 0), "40000");
  EXPECT_EQ(CellOf(*again, "Checked", 0), "1");
  // Removing the last field empties the rows.
  ASSERT_TRUE(again->RemoveFieldAt(0));
  ASSERT_TRUE(again->RemoveFieldAt(0));
  ASSERT_TRUE(again->RemoveFieldAt(0));
  EXPECT_FALSE(again->RemoveFieldAt(0));
  EXPECT_TRUE(again->m_rowInfos.empty());
}

TEST_P(TableRowsDb, RefusedTableStaysWithTheCallerAndLeavesNothing) {
  {
    CADOXCatalog catalog;
    ASSERT_TRUE(catalog.Open(Text()));
    CADOXTable existing(&catalog);
    existing.Create("Taken");
    existing.AddField("X", adInteger, 0);
    ASSERT_TRUE(catalog.AddTable(existing));
  }
  auto doc = NewDocument();
  std::unique_ptr<COTableDef> table = SampleTable("Taken");
  EXPECT_FALSE(doc->AddTable(std::move(table)));
  ASSERT_NE(table, nullptr);  // still the caller's
  EXPECT_EQ(table->m_owner, nullptr);
  EXPECT_FALSE(doc->HasTable("Taken"));

  // Same name as a table of the document: refused before the database is touched.
  COTableDef* first = AddSample(*doc, "Twice");
  std::unique_ptr<COTableDef> second = SampleTable("Twice");
  EXPECT_FALSE(doc->AddTable(std::move(second)));
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(doc->FindTable("Twice"), first);
}

TEST_P(TableRowsDb, QueryTableReadsOnlyWhatOneReadingStatementGives) {
  AddSample(*NewDocument(), "Goods");
  auto doc = ReopenDocument(Text());
  CADODataBase probe;
  ASSERT_TRUE(probe.Open(Text()));
  const CString goods = probe.QuoteName("Goods");
  probe.Close();

  COTableDef query("Q");
  query.m_owner = doc.get();
  query.m_queryText =
      "SELECT \"Name\", \"Amount\", \"Flag\", \"Day\" FROM " + goods + " WHERE \"Amount\" > 0";
  ASSERT_EQ(query.GetRowCount(TRUE), 1);
  ASSERT_EQ(query.GetFieldCount(), 4);
  EXPECT_EQ(query.FindField("Amount")->GetType(), kFieldDouble);
  EXPECT_EQ(query.FindField("Flag")->m_editStyle, 2);
  EXPECT_EQ(query.FindField("Day")->GetType(), kFieldDateTime);
  EXPECT_EQ(CellOf(query, "Amount", 0), "12.5");

  CRecordingUiSink ui;
  CScopedUiSink scope(&ui);
  COTableDef harmful("H");
  harmful.m_owner = doc.get();
  harmful.m_queryText = "DELETE FROM " + goods;
  harmful.LoadRows();
  ASSERT_EQ(ui.Messages().size(), 1u);
  // The engine's reason follows, where the engine gives one (SQLite refuses the write while
  // it prepares it; an ODBC source is judged by the statement's words).
  EXPECT_EQ(ui.Messages()[0].Left(LoadResString(40115).GetLength()), LoadResString(40115));
  if (GetParam() == TestDatabase::sqlite)
    EXPECT_EQ(ui.Messages()[0], LoadResString(40115) + "\n" + LoadResString(40134));
  EXPECT_EQ(ReopenDocument(Text())->FindTable("Goods")->GetRowCount(TRUE), 3);
}

TEST_P(TableRowsDb, ABulkStoreWhoseCommitIsRefusedSaysSoAndKeepsNothing) {
  if (GetParam() != TestDatabase::sqlite)
    GTEST_SKIP() << "another connection's read holds off SQLite's commits only";
  AddSample(*NewDocument(), "Bulk");
  auto doc = ReopenDocument(Text());
  doc->m_connection.SetConnectionTimeout(1);  // how long the commit waits for the reader
  ASSERT_TRUE(doc->EnsureConnection(TRUE));
  COTableDef* t = doc->FindTable("Bulk");
  for (int row = 0; row < 3; ++row) t->FindField("Memo")->SetCellText(row, FormatString("memo %d", row));
  CRecordingUiSink ui;
  CScopedUiSink scope(&ui);
  {
    CADODataBase other;
    ASSERT_TRUE(other.Open(Text()));
    CADORecordset reading(&other);
    ASSERT_TRUE(reading.Open("Bulk", CADORecordset::openTable));  // its first row read, the rest pending
    EXPECT_FALSE(t->StoreColumnByName("Memo"));
    ASSERT_EQ(ui.Messages().size(), 1u);
    const CString headline = LoadResString(40124);
    EXPECT_EQ(ui.Messages()[0].Find(headline.Left(headline.Find("%s"))), 0) << ui.Messages()[0];
  }
  EXPECT_EQ(CellOf(*ReopenDocument(Text())->FindTable("Bulk"), "Memo", 1), "")
      << "no row of the store stayed";
  ASSERT_TRUE(t->StoreColumnByName("Memo"));
  EXPECT_EQ(CellOf(*ReopenDocument(Text())->FindTable("Bulk"), "Memo", 1), "memo 1");
}

// Writes held for a column (a fill of it) are in their records before anything reads or
// writes the records again; each in its row's record, the last of two writes of a cell
// kept, whatever the order of the rows written.
TEST_P(TableRowsDb, HeldColumnWritesReachTheirRecordsBeforeTheyAreReadAgain) {
  AddSample(*NewDocument(), "Held");
  auto doc = ReopenDocument(Text());
  COTableDef* t = doc->FindTable("Held");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->GetRowCount(TRUE), 3);
  {
    CHeldColumnWrites held(t, "Amount");
    t->SetCellDouble("Amount", 2, 9.25, 1);
    t->SetCellDouble("Amount", 0, 7.5, 1);
    // The cell read again from its record finds the value held, not the file's old one.
    EXPECT_EQ(t->FindField("Amount")->GetCellText(0, 1), "7.5");
    t->SetCellDouble("Amount", 1, 3, 1);
    t->SetCellDouble("Amount", 1, 4, 1);
    t->SetCellText("Name", 1, "fig", 1);  // another column's write goes after the held ones
    t->SetCellDouble("Amount", 2, 1.5, 1);
  }
  auto reopened = ReopenDocument(Text());
  COTableDef* back = reopened->FindTable("Held");
  EXPECT_EQ(CellOf(*back, "Amount", 0), "7.5");
  EXPECT_EQ(CellOf(*back, "Amount", 1), "4");
  EXPECT_EQ(CellOf(*back, "Amount", 2), "1.5");
  EXPECT_EQ(CellOf(*back, "Name", 1), "fig");
}

// A held write whose record another program deleted fails the fill it belongs to: the
// user is told once, and nothing of the fill stays in the file or in the rows shown.
TEST_P(TableRowsDb, AHeldWriteARecordGoneRefusesKeepsNothingOfTheFill) {
  AddSample(*NewDocument(), "Held");
  auto doc = ReopenDocument(Text());
  COTableDef* t = doc->FindTable("Held");
  ASSERT_EQ(t->GetRowCount(TRUE), 3);
  CRecordingUiSink ui;
  CScopedUiSink scope(&ui);
  {
    CDbWriteUnit writes(t, 0);
    CHeldColumnWrites held(t, "Amount");
    for (int row = 0; row < 3; ++row) t->SetCellDouble("Amount", row, 50 + row, 1);
    CADODataBase other;
    ASSERT_TRUE(other.Open(Text()));
    ASSERT_TRUE(other.Execute("DELETE FROM \"Held\" WHERE \"Name\" = 'pear'"));
    other.Close();
    EXPECT_FALSE(held.Flush());
    EXPECT_FALSE(writes.Commit());
  }
  EXPECT_EQ(ui.Messages().size(), 1u);
  auto reopened = ReopenDocument(Text());
  COTableDef* back = reopened->FindTable("Held");
  ASSERT_EQ(back->GetRowCount(TRUE), 2);
  EXPECT_EQ(CellOf(*back, "Amount", 0), "12.5");
  EXPECT_EQ(CellOf(*t, "Amount", 0), "12.5") << "the rows shown are the file's again";
}

TEST_P(TableRowsDb, BulkStoresAndRowInformationReachTheRecords) {
  AddSample(*NewDocument(), "Bulk");
  auto doc = ReopenDocument(Text());
  COTableDef* t = doc->FindTable("Bulk");
  // Memory changed without writing through, then stored in bulk.
  for (int row = 0; row < 3; ++row) t->FindField("Memo")->SetCellText(row, FormatString("memo %d", row));
  t->FindField("Amount")->SetCellText(2, "");
  t->GetRowInfo(0)->m_height = 44;
  ASSERT_TRUE(t->StoreColumnByName("Memo"));
  ASSERT_TRUE(t->StoreColumn(t->FindField("Amount")));
  ASSERT_TRUE(t->StoreRowInfo(-1));
  EXPECT_FALSE(t->StoreColumnByName("Missing"));
  EXPECT_FALSE(t->StoreRowInfo(-2));

  auto reopened = ReopenDocument(Text());
  ExpectSameRows(*t, *reopened->FindTable("Bulk"));
}

// Storing every row's information writes only the records whose stored information
// changes: a row with nothing of its own is stored as null, and a record known to hold null
// (as read, appended, stored, and still after the records before it were deleted) is not
// written again for it. A store with nothing to write commits nothing: the SQLite file's
// change counter stays.
TEST_P(TableRowsDb, RowInformationIsWrittenOnlyWhereItChanges) {
  auto made = NewDocument();
  auto table = std::make_unique<COTableDef>("Marks");
  table->AddField("k", kFieldText, FALSE);
  for (int row = 0; row < 6; ++row) table->SetCellText("k", row, FormatString("k%d", row), 0);
  ASSERT_TRUE(made->AddTable(std::move(table)));
  auto doc = ReopenDocument(Text());
  COTableDef* t = doc->FindTable("Marks");
  // The filter flags of the file, row by row, as the program reads them again.
  auto stored = [this] {
    auto reopened = ReopenDocument(Text());
    COTableDef* back = reopened->FindTable("Marks");
    std::string flags;
    for (int row = 0; row < back->GetRowCount(TRUE); ++row)
      flags += CellOf(*back, "k", row).str() + (back->IsRowFiltered(row) ? "-" : "+") + " ";
    return flags;
  };
  const ConnectionTarget target = ParseConnectionText(Text());
  auto commits = [&target] {
    std::ifstream file(target.path.GetString(), std::ios::binary);
    unsigned char head[28] = {};
    file.read(reinterpret_cast<char*>(head), sizeof head);
    return (static_cast<long>(head[24]) << 24) | (head[25] << 16) | (head[26] << 8) | head[27];
  };
  if (target.kind != ConnectionTarget::Kind::sqlite)
    GTEST_SKIP() << "the commits are counted in a SQLite file";
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* flags;
    long commits;
  };
  const Step steps[] = {
      {"two rows filtered",
       [t] {
         t->SetRowsFiltered(1, 1, 1);
         t->SetRowsFiltered(3, 3, 1);
       },
       "k0+ k1- k2+ k3- k4+ k5+ ", 1},
      {"shown again", [t] { t->ShowAllRows(TRUE); }, "k0+ k1+ k2+ k3+ k4+ k5+ ", 1},
      {"nothing changed", [] {}, "k0+ k1+ k2+ k3+ k4+ k5+ ", 0},
      {"a filter in memory shown again before it was stored",
       [t] {
         t->SetRowsFiltered(0, 5, 1);
         t->ShowAllRows(TRUE);
       },
       "k0+ k1+ k2+ k3+ k4+ k5+ ", 0},
      {"the first record deleted, a row appended, k3 filtered",
       [t] {
         t->DeleteRow(0, 1);
         t->AppendRow(-1);
         t->SetRowsFiltered(2, 2, 1);
       },
       "k1+ k2+ k3- k4+ k5+ + ", 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const long before = commits();
    ASSERT_TRUE(t->StoreRowInfo(-1));
    EXPECT_EQ(commits() - before, step.commits);
    EXPECT_EQ(stored(), step.flags);
  }
}

// A sub-table cell that holds none is written as none, when the table is added and when
// its column is stored again: read back, the row holds no sub-table, not the template's copy.
TEST_P(TableRowsDb, ACellWithoutASubTableIsStoredAsNone) {
  AddSample(*NewDocument(), "Subs");  // row 2 holds no sub-table
  auto doc = ReopenDocument(Text());
  COTableDef* t = doc->FindTable("Subs");
  ASSERT_EQ(t->GetRowCount(TRUE), 3);
  EXPECT_NE(t->FindField("Parts")->PeekSubTable(0), nullptr);
  EXPECT_EQ(t->FindField("Parts")->PeekSubTable(2), nullptr) << "added without one";
  ASSERT_TRUE(t->StoreColumnByName("Parts"));
  EXPECT_EQ(t->FindField("Parts")->PeekSubTable(2), nullptr) << "the store made none";
  auto again = ReopenDocument(Text());
  COTableDef* stored = again->FindTable("Subs");
  ASSERT_EQ(stored->GetRowCount(TRUE), 3);
  EXPECT_NE(stored->FindField("Parts")->PeekSubTable(1), nullptr);
  EXPECT_EQ(stored->FindField("Parts")->PeekSubTable(2), nullptr) << "stored again without one";
}

TEST_P(TableRowsDb, AFlowsRowIsFoundByItsFlowAndNumberAndNeverByAnotherFlows) {
  AddSample(*NewDocument(), "Flows");
  auto doc = ReopenDocument(Text());
  COTableDef* t = doc->FindTable("Flows");
  // The sample's records carry no number. Rows as an earlier version appended them name
  // no flow; a number beyond 16 bits is kept whole.
  ASSERT_TRUE(t->AppendRow(40001));  // 3
  ASSERT_TRUE(t->AppendRow(-1));     // 4
  ASSERT_TRUE(t->AppendRow(7));      // 5
  EXPECT_FALSE(t->HasFlowRowNames());
  // Two flows number their rows alike; the first flow's row gives the table the column
  // of names, and the rows read again keep writing their own records.
  ASSERT_TRUE(t->AppendFlowRow("first", 7));  // 6
  EXPECT_TRUE(t->HasFlowRowNames());
  ASSERT_TRUE(t->AppendFlowRow("second", 7));      // 7
  ASSERT_TRUE(t->AppendFlowRow("second", 40001));  // 8
  ASSERT_EQ(t->GetRowCount(TRUE), 9);
  t->SetCellText("Name", 1, "kept", 1);
  t->SetCellText("Name", 7, "second's", 1);
  EXPECT_FALSE(t->AppendFlowRow("", 9));
  EXPECT_FALSE(t->AppendFlowRow("first", -1));
  ASSERT_EQ(t->GetRowCount(FALSE), 9);

  const struct {
    const char* flow;
    int number;
    int row;
  } cases[] = {
      {"first", 7, 6},       // each flow its own row
      {"second", 7, 7},      //
      {"second", 40001, 8},  // its own, before the earlier row that names no flow
      {"first", 40001, 3},   // a row naming no flow: any flow's of that number
      {"third", 7, 5},       //
      {"First", 7, 5},       // names compare exactly
      {"first", 8, -1},      //
  };
  auto reopened = ReopenDocument(Text());
  for (COTableDef* table : {t, reopened->FindTable("Flows")}) {
    for (const auto& c : cases) EXPECT_EQ(table->FindFlowRow(c.flow, c.number), c.row) << c.flow << c.number;
  }
  COTableDef* again = reopened->FindTable("Flows");
  ASSERT_EQ(again->GetRowCount(TRUE), 9);
  for (const auto& [row, name] : {std::pair{1, "kept"}, {7, "second's"}}) {
    CString text;
    again->GetCellText("Name", row, &text, 0);
    EXPECT_EQ(text, name);
  }
  // A new row's sub-table cell holds the field's template in its record as well.
  COTableDef* sub = again->GetSubTable("Parts", 4, 0);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetFieldCount(), 1);

  // A query over the table shows the user's columns and the row's number, which a
  // statement names, but not the name of its flow, the program's own column.
  CADODataBase probe;
  ASSERT_TRUE(probe.Open(Text()));
  COTableDef query("Q");
  query.m_owner = reopened.get();
  query.m_queryText = "SELECT * FROM " + probe.QuoteName("Flows");
  probe.Close();
  ASSERT_EQ(query.GetRowCount(TRUE), 9);
  EXPECT_NE(query.FindField("Name"), nullptr);
  ASSERT_NE(query.FindField("osysMachineID"), nullptr);
  EXPECT_EQ(query.FindField("osysMachineID")->GetType(), kFieldDouble);
  EXPECT_EQ(query.FindField("osysMachineName"), nullptr);
  EXPECT_EQ(query.FindField("ORowInfo"), nullptr);
}

// A flow is started from whatever table is shown, so its own table may not have been
// read yet: the flow's row still comes after the rows the table holds, and stays the
// flow's once they are read.
TEST_P(TableRowsDb, AFlowsRowGoesAfterTheRowsOfATableNotReadYet) {
  AddSample(*NewDocument(), "Orders");
  CString first;
  {
    auto loaded = ReopenDocument(Text());
    ASSERT_TRUE(loaded->FindTable("Orders")->AppendFlowRow("purchase", 11));  // the column of names made
    first = CellOf(*loaded->FindTable("Orders"), "Name", 0);
  }
  auto doc = OpenDocumentUnread(Text());
  COTableDef* t = doc->FindTable("Orders");
  ASSERT_EQ(t->GetRowCount(FALSE), 0) << "not read yet";
  ASSERT_TRUE(t->AppendFlowRow("purchase", 12));
  ASSERT_EQ(t->GetRowCount(FALSE), 5);
  EXPECT_EQ(t->FindFlowRow("purchase", 12), 4);
  ASSERT_EQ(t->GetRowCount(TRUE), 5);
  EXPECT_EQ(t->FindFlowRow("purchase", 12), 4);
  t->SetCellText("Name", 4, "ten cups", 1);
  auto reopened = ReopenDocument(Text());
  COTableDef* stored = reopened->FindTable("Orders");
  ASSERT_EQ(stored->GetRowCount(TRUE), 5);
  EXPECT_EQ(stored->FindFlowRow("purchase", 12), 4);
  EXPECT_EQ(CellOf(*stored, "Name", 4), "ten cups");
  EXPECT_EQ(CellOf(*stored, "Name", 0), first) << "no other record was written";
}

TEST_P(TableRowsDb, StoredSubTableReplacesTheCellsWhenAskedToLoad) {
  AddSample(*NewDocument(), "Subs");
  auto reader = ReopenDocument(Text());
  auto writer = ReopenDocument(Text());
  auto part = std::make_unique<COTableDef>("New");
  part->AddField("P", kFieldText, FALSE);
  part->SetCellText("P", 0, "spring", 0);
  writer->FindTable("Subs")->SetSubTable("Parts", 0, std::move(part), 1);

  COTableDef* reading = reader->FindTable("Subs");
  EXPECT_EQ(reading->GetSubTable("Parts", 0, 0)->GetName(), "P0");  // memory only
  COTableDef* loaded = reading->GetSubTable("Parts", 0, 1);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetName(), "New");
  EXPECT_EQ(CellOf(*loaded, "P", 0), "spring");
  EXPECT_EQ(loaded->m_owner, nullptr);
  EXPECT_EQ(loaded->m_parentTable, reading);
}

// The first reading of a table's rows (as the table window shows it) hears its progress
// function and stops when it answers no: the table is then as it was, unread, and the
// next reader reads it whole. Once read, nothing is asked.
TEST_P(TableRowsDb, AStoppedFirstReadingLeavesTheTableUnread) {
  AddSample(*NewDocument(), "Sample");
  auto doc = OpenDocumentUnread(Text());
  COTableDef* table = doc->FindTable("Sample");
  ASSERT_NE(table, nullptr);
  int asked = 0;
  EXPECT_FALSE(table->LoadRowsFirst([&asked](std::uint64_t done, std::uint64_t total) {
    ++asked;
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(total, 3u) << "the table's records";
    return false;
  }));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(table->m_rowsLoaded, 0);
  EXPECT_EQ(table->GetRowCount(FALSE), 0);
  EXPECT_TRUE(table->LoadRowsFirst([&asked](std::uint64_t, std::uint64_t) { return ++asked > 0; }));
  ASSERT_EQ(table->GetRowCount(FALSE), 3);
  EXPECT_EQ(CellOf(*table, "Amount", 0), "12.5");
  EXPECT_TRUE(table->LoadRowsFirst([](std::uint64_t, std::uint64_t) { return false; })) << "read already";
  EXPECT_EQ(table->GetRowCount(FALSE), 3);
}

TEST_P(TableRowsDb, CloneOfAnUnloadedTableReadsItsRowsFirst) {
  AddSample(*NewDocument(), "Cloned");
  auto doc = std::make_unique<CODatabase>();
  {
    CADODataBase connection;
    ASSERT_TRUE(connection.Open(Text()));
    std::vector<BYTE> head;
    COwnedArray<COTableDef> stored;
    ASSERT_TRUE(ReadSystemTable(connection, head, stored));
    ASSERT_EQ(stored.size(), 1u);
    doc->AddTable(std::move(stored[0]));
  }
  doc->m_connectionString = Text();
  COTableDef* table = doc->FindTable("Cloned");
  ASSERT_EQ(table->GetRowCount(FALSE), 0);  // the definition came without cells
  std::unique_ptr<COTableDef> clone = table->Clone();
  ASSERT_EQ(clone->GetRowCount(FALSE), 3);
  EXPECT_EQ(clone->m_owner, nullptr);
  EXPECT_FALSE(clone->m_recordset.IsOpen());
  EXPECT_EQ(CellOf(*clone, "Amount", 0), "12.5");
}

TEST_P(TableRowsDb, RowsOfATableWithoutRecordsetStayAndFieldlessTablesCountNone) {
  auto doc = NewDocument();
  AddSample(*doc, "Plain");
  // No database table of this name: loading leaves the rows in memory alone.
  COTableDef missing("NoSuchTable");
  missing.m_owner = doc.get();
  missing.AddField("A", kFieldText, FALSE);
  missing.SetCellText("A", 1, "kept", 0);
  missing.LoadRows();
  EXPECT_EQ(missing.GetRowCount(TRUE), 2);
  EXPECT_EQ(CellOf(missing, "A", 1), "kept");
  // A table whose fields are gone counts no rows, whatever its records.
  COTableDef bare("Plain");
  bare.m_owner = doc.get();
  EXPECT_EQ(bare.GetRowCount(TRUE), 0);
  EXPECT_EQ(bare.GetRowInfoCount(), 3);
}

TEST_P(TableRowsDb, WrongPasswordIsReportedWithoutThePassword) {
  CString text;
  TempFolder folder;
  if (GetParam() == TestDatabase::sqlite) {
    const CString path = folder.File("guarded.mdb");
    CADOXCatalog catalog;
    ASSERT_TRUE(catalog.CreateDatabase(JetText(path, "right-secret")));
    text = JetText(path, "wrong-secret");
  } else {
    PgServer server;
    std::string why;
    ASSERT_TRUE(FindPgServer(&server, &why)) << why;
    text = PgText(server, "postgres", "wrong-secret");
  }
  CODatabase doc;
  doc.m_connectionString = text;
  EXPECT_FALSE(doc.EnsureConnection(FALSE));
  EXPECT_EQ(doc.m_connection.GetLastErrorCode(), kResultAuthFailed);
  EXPECT_EQ(doc.m_connection.GetLastError().Find("wrong-secret"), -1);
  // Nothing that reaches the database works, and none of it throws.
  COTableDef table("T");
  table.m_owner = &doc;
  EXPECT_EQ(table.GetRowCount(TRUE), 0);
  EXPECT_FALSE(table.SaveTableDef());
}

TEST(TableRowsArchive, ArchiveDocumentsNeverReachADatabase) {
  CODatabase doc;
  std::unique_ptr<COTableDef> table = SampleTable("Mem");
  COTableDef* t = table.get();
  ASSERT_TRUE(doc.AddTable(std::move(table)));
  EXPECT_FALSE(doc.EnsureConnection(TRUE));
  EXPECT_FALSE(t->OpenRecordset(TRUE));
  EXPECT_EQ(t->GetRowCount(TRUE), 3);
  EXPECT_FALSE(t->SaveTableDef());
  EXPECT_FALSE(t->StoreRowInfo(-1));
  EXPECT_EQ(t->FindFlowRow("flow", 1), -1);
  EXPECT_FALSE(t->AppendFlowRow("flow", 1));
  EXPECT_EQ(t->LoadCheckInfo("Name", 0), nullptr);
  EXPECT_TRUE(t->AppendRow(5));
  EXPECT_EQ(t->GetRowCount(FALSE), 4);
  EXPECT_TRUE(t->AddField("More", kFieldText, TRUE));
  EXPECT_TRUE(t->RemoveField("More"));
  EXPECT_FALSE(t->RemoveField(""));
}

// The sort text orders rows only as a list of the table's fields with ASC or DESC; any
// other text reads the rows in record order and never reaches the database.
TEST(TableSortText, OnlyListsOfFieldsOrderTheRows) {
  struct Case {
    const char* sortText;
    const char* order;  // names of the rows after loading
  };
  const Case cases[] = {
      {"", "b a c"},
      {"Amount", "a b c"},
      {"Amount DESC", "c b a"},
      {"amount", "b a c"},
      {"Group, Amount desc", "b a c"},
      {"Group ASC , Name DESC", "b a c"},
      {"Group DESC, Name", "c a b"},
      {"Missing DESC", "b a c"},
      {"Amount; DROP TABLE \"T\"", "b a c"},
      {"Amount DESC, Name; DELETE FROM \"T\"", "b a c"},
      {"Amount DESC --", "b a c"},
      {"Amount) UNION SELECT 1 (", "b a c"},
  };
  TempFolder folder;
  const CString text = JetText(folder.File("sort.mdb"));
  {
    CADOXCatalog catalog;
    ASSERT_TRUE(catalog.CreateDatabase(text));
  }
  {
    CODatabase doc;
    doc.m_connectionString = text;
    auto t = std::make_unique<COTableDef>("T");
    t->AddField("Name", kFieldText, FALSE);
    t->AddField("Amount", kFieldDouble, FALSE);
    t->AddField("Group", kFieldInteger, FALSE);
    const char* names[] = {"b", "a", "c"};
    const double amounts[] = {2, 1, 3};
    const short groups[] = {1, 1, 2};
    for (int row = 0; row < 3; ++row) {
      t->SetCellText("Name", row, names[row], 0);
      t->SetCellDouble("Amount", row, amounts[row], 0);
      t->SetCellShort("Group", row, groups[row], 0);
    }
    ASSERT_TRUE(doc.AddTable(std::move(t)));
  }
  for (const Case& c : cases) {
    CODatabase doc;
    doc.m_connectionString = text;
    COTableDef table("T");
    table.m_owner = &doc;
    table.AddField("Name", kFieldText, FALSE);
    table.AddField("Amount", kFieldDouble, FALSE);
    table.AddField("Group", kFieldInteger, FALSE);
    table.m_sortText = c.sortText;
    ASSERT_EQ(table.GetRowCount(TRUE), 3) << c.sortText;
    CString order;
    for (int row = 0; row < 3; ++row) order += (row ? " " : "") + CellOf(table, "Name", row);
    EXPECT_EQ(order, c.order) << c.sortText;
    table.m_owner = nullptr;
  }
}

TEST_P(TableRowsDb, AStoppedAddLeavesNoTable) {
  auto doc = NewDocument();
  std::unique_ptr<COTableDef> table = SampleTable("Stopped");
  int asked = 0;
  const OpsProgress stop = [&](std::uint64_t done, std::uint64_t total) {
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(total, 3u);
    ++asked;
    return false;
  };
  EXPECT_FALSE(doc->AddTable(std::move(table), stop));
  EXPECT_EQ(asked, 1);
  ASSERT_NE(table, nullptr) << "the caller's again";
  EXPECT_FALSE(doc->HasTable("Stopped"));
  {
    CADOXCatalog catalog;
    ASSERT_TRUE(catalog.Open(Text()));
    EXPECT_FALSE(catalog.HasTable("Stopped")) << "no half table in the database";
  }
  EXPECT_EQ(ReopenDocument(Text())->FindTable("Stopped"), nullptr);
  // The same table goes in whole when nothing stops it.
  EXPECT_TRUE(doc->AddTable(std::move(table), [](std::uint64_t, std::uint64_t) { return true; }));
  EXPECT_NE(ReopenDocument(Text())->FindTable("Stopped"), nullptr);
}

// The program's progress window as a road that brings none of its own meets it: it hears
// the work's name and answers as `goOn` says.
class ProgressWindowStandIn : public IWorkProgress {
 public:
  explicit ProgressWindowStandIn(bool goOn) : m_goOn(goOn) {}
  bool GoesOn(const CString& what) override {
    m_heard.push_back(what);
    return m_goOn;
  }
  bool m_goOn;
  std::vector<CString> m_heard;
};

// Saving a query's or a statistics' result, a merge, an import: every road adding a table
// the user made to a database document without a progress of its own is stoppable, and
// stopped it leaves no table, in the document, its database or the file read again.
TEST_P(TableRowsDb, ANewTableOfARoadWithoutAProgressOfItsOwnIsStoppedFromTheProgressWindow) {
  auto doc = NewDocument();
  std::unique_ptr<COTableDef> table = SampleTable("Saved");
  ProgressWindowStandIn window(false);
  {
    CScopedWorkProgress scope(&window);
    EXPECT_FALSE(doc->AddNewTable(std::move(table)));
  }
  EXPECT_EQ(window.m_heard, std::vector<CString>{LoadResString(34987)}) << "正在保存新表......";
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(doc->HasTable("Saved"));
  {
    CADOXCatalog catalog;
    ASSERT_TRUE(catalog.Open(Text()));
    EXPECT_FALSE(catalog.HasTable("Saved")) << "no half table in the database";
  }
  EXPECT_EQ(ReopenDocument(Text())->FindTable("Saved"), nullptr);

  // A road that tells a stop from a failure hears of it.
  bool stopped = false;
  {
    CScopedWorkProgress scope(&window);
    EXPECT_FALSE(doc->AddNewTable(std::move(table), WorkProgressFor("import", &stopped)));
  }
  EXPECT_TRUE(stopped);

  // Going on, or with no window (a program without one), the table goes in whole.
  window.m_goOn = true;
  {
    CScopedWorkProgress scope(&window);
    EXPECT_TRUE(doc->AddNewTable(std::move(table)));
  }
  EXPECT_TRUE(doc->AddNewTable(SampleTable("Unwatched")));
  std::unique_ptr<CODatabase> reopened = ReopenDocument(Text());
  ASSERT_NE(reopened->FindTable("Saved"), nullptr);
  EXPECT_EQ(reopened->FindTable("Saved")->GetRowCount(TRUE), 3);
  EXPECT_NE(reopened->FindTable("Unwatched"), nullptr);
}

}  // namespace
