// Row operations of database-backed tables on SQLite and PostgreSQL: deletions (single,
// listed, by condition, cascading, after a sort) delete exactly their rows' records, and
// inserted and appended rows get records holding their values.

#include <gtest/gtest.h>

#include <algorithm>

#include "model/tests/db/db_doc_support.h"

namespace {

class RowsDb : public DbDocTest {
 protected:
  // A table `name` with one text field "k" and one long field "n", rows k0.. with n = i.
  COTableDef* AddRows(CODatabase& doc, const CString& name, int rows) {
    auto t = std::make_unique<COTableDef>(name);
    t->AddField("k", kFieldText, FALSE);
    t->AddField("n", kFieldLong, FALSE);
    for (int r = 0; r < rows; ++r) {
      t->SetCellText("k", r, FormatString("k%d", r), 0);
      t->SetCellLong("n", r, r, 0);
    }
    COTableDef* raw = t.get();
    EXPECT_TRUE(doc.AddTable(std::move(t)));
    return raw;
  }
};
INSTANTIATE_TEST_SUITE_P(Backends, RowsDb, TV_DB_BACKENDS, BackendName);

// The texts of field "k" in the reopened document, in the order the rows come back.
std::vector<std::string> KeysAfterReopen(const CString& text, const CString& table) {
  auto doc = ReopenDocument(text);
  COTableDef* t = doc->FindTable(table);
  std::vector<std::string> out;
  if (!t) return out;
  for (int r = 0; r < t->GetRowCount(TRUE); ++r) out.push_back(CellOf(*t, "k", r).str());
  return out;
}

std::vector<std::string> Sorted(std::vector<std::string> keys) {
  std::sort(keys.begin(), keys.end());
  return keys;
}

}  // namespace

TEST_P(RowsDb, DeletionsDeleteTheirOwnRecords) {
  auto doc = NewDocument();
  AddRows(*doc, "T", 8);
  auto open = ReopenDocument(Text());
  COTableDef* t = open->FindTable("T");
  ASSERT_EQ(t->GetRowCount(TRUE), 8);
  // After a sort, row numbers and record positions differ.
  t->SortRows("n", 0, -1, FALSE);   // k7 .. k0
  EXPECT_TRUE(t->DeleteRow(1, 1));  // k6
  const CDWordArray listed{0, 4};   // k2 (row 4 after k7 goes), then k7
  EXPECT_TRUE(t->DeleteRows(&listed));
  t->DeleteRowsWhere("[n]==3 Or [n]==0", TRUE);
  EXPECT_TRUE(t->DeleteRow(0, 0));  // memory only: k5 leaves memory and keeps its record
  ASSERT_EQ(t->GetRowCount(FALSE), 2);
  EXPECT_EQ(CellOf(*t, "k", 0), "k4");
  EXPECT_EQ(CellOf(*t, "k", 1), "k1");
  EXPECT_EQ(KeysAfterReopen(Text(), "T"), (std::vector<std::string>{"k1", "k4", "k5"}));

  // Every row at once, then nothing left in the database either.
  auto again = ReopenDocument(Text());
  again->FindTable("T")->DeleteAllRows();
  EXPECT_TRUE(KeysAfterReopen(Text(), "T").empty());
}

TEST_P(RowsDb, InsertedAndAppendedRowsGetRecords) {
  auto doc = NewDocument();
  COTableDef* t = AddRows(*doc, "T", 3);
  t->InsertRow(0, 1);  // a database table appends instead
  EXPECT_EQ(t->GetRowCount(FALSE), 4);
  EXPECT_EQ(CellOf(*t, "k", 0), "k0");
  CStringArray fields{"k", "n"};
  FieldValue k, n;
  k.m_type = kFieldText;
  k.m_text = "added";
  n.m_type = kFieldLong;
  n.m_long = 42;
  std::vector<FieldValue> values{k, n};
  EXPECT_TRUE(t->AppendRowWithValues(&fields, &values, FALSE));
  EXPECT_FALSE(t->AppendRowWithValues(&fields, &values, FALSE));

  auto reopened = ReopenDocument(Text());
  COTableDef* again = reopened->FindTable("T");
  ASSERT_EQ(again->GetRowCount(TRUE), 5);
  EXPECT_EQ(CellOf(*again, "k", 3), "");
  EXPECT_EQ(CellOf(*again, "k", 4), "added");
  EXPECT_EQ(CellOf(*again, "n", 4), "42");
}

TEST_P(RowsDb, CascadeAndTriggersWriteThrough) {
  auto doc = NewDocument();
  COTableDef* orders = AddRows(*doc, "Orders", 3);
  COTableDef* lines = AddRows(*doc, "Lines", 6);
  COTableDef* totals = AddRows(*doc, "Totals", 1);
  for (int r = 0; r < 6; ++r) lines->SetCellText("k", r, FormatString("k%d", r % 3), 1);
  totals->SetCellText("k", 0, "all", 1);
  totals->SetCellLong("n", 0, 100, 1);
  doc->AddRelation("Orders@k", "Lines@k", TRUE);
  auto trigger = std::make_unique<COTrigger>();
  trigger->m_kind = kTriggerOnDelete;
  trigger->m_activeTable = "Lines";
  trigger->m_passiveTable = "Totals";
  trigger->m_activeField = "n";
  trigger->m_passiveField = "k";
  trigger->m_passiveResult = "Equal";
  trigger->m_autoAdd = 1;  // no relation to Totals: every deletion appends a row there
  doc->AddTrigger(std::move(trigger));

  EXPECT_TRUE(orders->DeleteRow(1, 1));  // k1: lines 1 and 4
  EXPECT_EQ(Sorted(KeysAfterReopen(Text(), "Orders")), (std::vector<std::string>{"k0", "k2"}));
  EXPECT_EQ(Sorted(KeysAfterReopen(Text(), "Lines")), (std::vector<std::string>{"k0", "k0", "k2", "k2"}));
  // Each deleted line appended a Totals row holding its number as text.
  EXPECT_EQ(KeysAfterReopen(Text(), "Totals"), (std::vector<std::string>{"all", "1", "4"}));
}
