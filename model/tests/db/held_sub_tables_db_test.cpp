// The sub-table of a database-backed row that a window shows, on SQLite and PostgreSQL:
// every road that reads the record again puts what it read into the same table object,
// also a reload of all the rows (which finds the row by its record, wherever the sort
// puts it now); a record that holds no sub-table any more, or is gone, ends the table,
// and the window hears of it while the table is whole. Run under AddressSanitizer, a
// table deleted behind the window's back is a use after free.

#include <gtest/gtest.h>

#include <functional>

#include "model/tests/db/db_doc_support.h"
#include "model/tests/showing_holder.h"
#include "platform/data/ado_database.h"

namespace {

class HeldSubTablesDb : public DbDocTest {
 protected:
  void SetUp() override {}  // each case makes its database afresh (Fresh)
  // A fresh database holding the sample table "Subs" (sub-tables "P0" and "P1" in its
  // first two rows), open in a reading and a writing document, and a window showing the
  // reading document's sub-table of the first row.
  void Fresh() {
    m_window.reset();
    m_reader.reset();
    m_writer.reset();
    DbDocTest::SetUp();
    if (IsSkipped()) return;
    auto made = NewDocument();
    ASSERT_TRUE(made->AddTable(SampleTable("Subs")));
    m_reader = ReopenDocument(Text());
    m_writer = ReopenDocument(Text());
    m_window = std::make_unique<ShowingHolder>();
    m_window->shown = Reading()->GetSubTable("Parts", 0, 0);
    ASSERT_NE(m_window->shown, nullptr);
    ASSERT_EQ(m_window->shown->GetName(), "P0");
  }
  COTableDef* Reading() const { return m_reader->FindTable("Subs"); }
  // Another user stores a new sub-table "New" (one cell "spring") in the first record.
  void StoreNewSubTable() {
    auto part = std::make_unique<COTableDef>("New");
    part->AddField("P", kFieldText, FALSE);
    part->SetCellText("P", 0, "spring", 0);
    m_writer->FindTable("Subs")->SetSubTable("Parts", 0, std::move(part), 1);
  }
  // Runs SQL on the test database.
  void Execute(const CString& sql) {
    CADODataBase db;
    ASSERT_TRUE(db.Open(Text()));
    ASSERT_TRUE(db.Execute(sql)) << db.GetLastError().ToUtf8();
  }

  std::unique_ptr<CODatabase> m_reader;
  std::unique_ptr<CODatabase> m_writer;
  std::unique_ptr<ShowingHolder> m_window;
};
INSTANTIATE_TEST_SUITE_P(Backends, HeldSubTablesDb, TV_DB_BACKENDS, BackendName);

struct ReRead {
  const char* name;
  std::function<void(COTableDef& table)> read;
};

TEST_P(HeldSubTablesDb, EveryReReadOfTheRecordRefillsTheTableTheWindowShows) {
  const ReRead roads[] = {
      {"GetSubTable with load (the sub-table window, a business window)",
       [](COTableDef& t) { t.GetSubTable("Parts", 0, TRUE); }},
      {"the cell read again", [](COTableDef& t) { t.LoadCellFromRecordset("Parts", 0); }},
      {"the row read again (the input view's reload)", [](COTableDef& t) { t.LoadRowFromRecordset(0); }},
      {"the rows read again (a business window opened)", [](COTableDef& t) { t.LoadRows(); }},
      {"the rows read again in another order",
       [](COTableDef& t) {
         t.m_sortText = "Name ASC";
         t.LoadRows();
         EXPECT_NE(RowWith(t, "Name", "\xB1\xCA apple"), 0) << "the first record moved";
       }},
  };
  for (const ReRead& road : roads) {
    SCOPED_TRACE(road.name);
    Fresh();
    if (IsSkipped()) return;
    COTableDef* shown = m_window->shown;
    StoreNewSubTable();
    road.read(*Reading());
    const int row = RowWith(*Reading(), "Name", "\xB1\xCA apple");  // the first record's
    ASSERT_GE(row, 0);
    EXPECT_EQ(Reading()->GetSubTable("Parts", row, 0), shown) << "the same table, in its record's row";
    EXPECT_EQ(m_window->shown, shown);
    EXPECT_EQ(shown->GetName(), "New");
    EXPECT_EQ(CellOf(*shown, "P", 0), "spring");
    EXPECT_EQ(shown->m_parentTable, Reading());
    EXPECT_EQ(shown->m_owner, nullptr);
    EXPECT_EQ(m_window->refilled, 1);
    EXPECT_EQ(m_window->going, 0);
    // The other row's sub-table, which no window shows, is simply the one read.
    EXPECT_EQ(Reading()->GetSubTable("Parts", RowWith(*Reading(), "Parts", "P1"), 0)->GetName(), "P1");
  }
}

TEST_P(HeldSubTablesDb, ARecordThatNoLongerHoldsTheSubTableEndsItAndTheWindowIsToldFirst) {
  const ReRead roads[] = {
      {"the row deleted", [](COTableDef& t) { t.DeleteRow(0, TRUE); }},
      {"the record's sub-table emptied, the row read again",
       [this](COTableDef& t) {
         Execute("UPDATE \"Subs\" SET \"Parts\" = NULL");
         t.LoadRowFromRecordset(0);
       }},
      {"the record's sub-table emptied, the rows read again",
       [this](COTableDef& t) {
         Execute("UPDATE \"Subs\" SET \"Parts\" = NULL");
         t.LoadRows();
       }},
      {"the records deleted by another user, the rows read again",
       [this](COTableDef& t) {
         Execute("DELETE FROM \"Subs\"");
         t.LoadRows();
       }},
      {"the document closed", [this](COTableDef&) { m_reader.reset(); }},
  };
  for (const ReRead& road : roads) {
    SCOPED_TRACE(road.name);
    Fresh();
    if (IsSkipped()) return;
    road.read(*Reading());
    EXPECT_EQ(m_window->going, 1);
    EXPECT_EQ(m_window->goneName, "P0");
    EXPECT_EQ(m_window->goneRows, 2);
    EXPECT_EQ(m_window->shown, nullptr);
  }
}

}  // namespace
