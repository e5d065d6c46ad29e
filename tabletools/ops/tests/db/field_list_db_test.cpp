// Applying a design list to tables of database-backed documents (SQLite and PostgreSQL):
// the database's columns follow the fields, in one pass, and what the database refuses
// leaves its field as the database holds it.

#include <gtest/gtest.h>

#include "model/field.h"
#include "model/tests/db/db_doc_support.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "tabletools/ops/field_list.h"

namespace {

// Runs edited design lists against a table T stored in a real database, once per backend, and
// checks the outcome from several sides. A test typically builds T, turns its live fields into
// design items, edits those items and hands them to ApplyFieldList. It then compares the table in
// memory, the database's own columns read over a separate connection, and a document reopened from
// the same database. The sink is in place for the whole test, so messages and questions are
// recorded, and answers can be queued before the call that asks.
class FieldListDb : public DbDocTest {
 protected:
  // Table "T": A text, B text holding numbers, C long, D text; three rows.
  COTableDef* AddTable(CODatabase& doc) {
    auto t = std::make_unique<COTableDef>("T");
    t->AddField("A", kFieldText, FALSE);
    t->AddField("B", kFieldText, FALSE);
    t->AddField("C", kFieldLong, FALSE);
    t->AddField("D", kFieldText, FALSE);
    // Row 2 holds "x" so that B cannot be turned into a number column without losing a cell; the
    // refused type change depends on it.
    const char* b[] = {"1.5", "2", "x"};
    for (int r = 0; r < 3; ++r) {
      t->SetCellText("A", r, FormatString("a%d", r), 0);
      t->SetCellText("B", r, b[r], 0);
      t->SetCellLong("C", r, r * 10, 0);
      t->SetCellText("D", r, FormatString("d%d", r), 0);
    }
    // Taken before the move, which leaves `t` empty. The document owns the table, so the pointer
    // is good only while the document lives and keeps it.
    COTableDef* raw = t.get();
    EXPECT_TRUE(doc.AddTable(std::move(t)));
    return raw;
  }

  // The database table's columns, without the hidden ones.
  std::vector<std::string> Columns() {
    // A connection of its own sees what has been committed, not what the document under test still
    // holds in memory or in an open transaction.
    CADODataBase connection;
    EXPECT_TRUE(connection.Open(Text()));
    CADOXCatalog catalog(connection.GetActiveConnection());
    CADOXTable table(&catalog, "T");
    std::vector<std::string> out;
    for (LONG i = 0; i < table.GetFieldCount(); ++i) {
      CString name = table.GetFieldName(i);
      // The "osys" prefix is matched in any letter case, ORowInfo exactly as written.
      if (name.Left(4).CompareNoCase("osys") != 0 && name != "ORowInfo") out.push_back(name.str());
    }
    // Sorted, so expected lists are in alphabetical order and say nothing about field order; that
    // has to be checked on a reopened table.
    std::sort(out.begin(), out.end());
    return out;
  }

  // One item per field, in field order, so for a fresh T the indexes 0 to 3 are A, B, C and D.
  static std::vector<FieldDesignItem> ItemsOf(COTableDef& table) {
    std::vector<FieldDesignItem> items;
    for (const auto& field : table.m_fields) items.push_back(MakeFieldDesignItem(field.get()));
    return items;
  }

  // Declared before the scope that points to it: members are destroyed in reverse order, so the
  // scope ends while the sink still exists.
  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
};
INSTANTIATE_TEST_SUITE_P(Backends, FieldListDb, TV_DB_BACKENDS, BackendName);

std::vector<std::string> Texts(COTableDef& t, const char* field) {
  std::vector<std::string> out;
  for (int r = 0; r < t.GetRowCount(TRUE); ++r) out.push_back(CellOf(t, field, r).str());
  return out;
}

}  // namespace

TEST_P(FieldListDb, RenameAddReorderRetypeAndDeleteReachTheColumns) {
  auto doc = NewDocument();
  COTableDef* t = AddTable(*doc);
  std::vector<FieldDesignItem> items = ItemsOf(*t);
  items[0].name = "Title";       // A renamed
  items[2].type = kFieldDouble;  // C retyped
  FieldDesignItem added;
  added.name = "E";
  added.type = kFieldText;
  // Inserting shifts the earlier entries by one: E, Title, B, C, D. Edits by the old indexes
  // therefore come before this line, and the swap below means Title and B.
  items.insert(items.begin(), added);  // E first
  items.pop_back();                    // D deleted
  std::swap(items[1], items[2]);       // E, B, Title, C
  EXPECT_TRUE(ApplyFieldList(t, items).empty());
  EXPECT_TRUE(t->SaveTableDef());
  EXPECT_TRUE(m_sink.Messages().empty());
  EXPECT_EQ(Columns(), (std::vector<std::string>{"B", "C", "E", "Title"}));

  auto reopened = ReopenDocument(Text());
  COTableDef* back = reopened->FindTable("T");
  ASSERT_NE(back, nullptr);
  std::vector<std::string> names;
  for (const auto& f : back->m_fields) names.push_back(f->GetName().str());
  // Field order comes back from the saved definition, which the sorted column list above cannot
  // show.
  EXPECT_EQ(names, (std::vector<std::string>{"E", "B", "Title", "C"}));
  EXPECT_EQ(Texts(*back, "Title"), (std::vector<std::string>{"a0", "a1", "a2"}));
  EXPECT_EQ(back->FindField("C")->GetType(), kFieldDouble);
  EXPECT_EQ(back->FindField("C")->GetCellNumber(2, 0), 20.0);
  EXPECT_EQ(Texts(*back, "E"), (std::vector<std::string>{"", "", ""}));
}

TEST_P(FieldListDb, AFieldDeletedAndAddedUnderItsNameGetsANewColumn) {
  auto doc = NewDocument();
  COTableDef* t = AddTable(*doc);
  std::vector<FieldDesignItem> items = ItemsOf(*t);
  items.pop_back();  // D deleted ...
  // Built from nothing rather than from the old field, so only the name links it to the deleted D.
  // It must count as a new column, not as a type change that would carry d0 to d2 over.
  FieldDesignItem again;
  again.name = "D";  // ... and added again, as a number
  again.type = kFieldDouble;
  items.push_back(again);
  EXPECT_TRUE(ApplyFieldList(t, items).empty());
  t->SaveTableDef();
  ASSERT_NE(t->FindField("D"), nullptr);
  EXPECT_EQ(t->FindField("D")->GetType(), kFieldDouble);
  auto reopened = ReopenDocument(Text());
  COTableDef* back = reopened->FindTable("T");
  EXPECT_EQ(back->FindField("D")->GetType(), kFieldDouble);
  EXPECT_EQ(Texts(*back, "D"), (std::vector<std::string>{"", "", ""}))
      << "the old values went with the old column";
}

TEST_P(FieldListDb, SwappedNamesTakeTheirValuesAlong) {
  auto doc = NewDocument();
  COTableDef* t = AddTable(*doc);
  std::vector<FieldDesignItem> items = ItemsOf(*t);
  // Two entries are called D until the next line; the names need to be distinct only when the list
  // is applied.
  items[0].name = "D";
  // Neither rename can simply go first: A to D meets the existing D, and D to "a" meets A wherever
  // column names ignore letter case.
  items[3].name = "a";  // a change of letter case only, after a swap
  EXPECT_TRUE(ApplyFieldList(t, items).empty());
  t->SaveTableDef();
  auto reopened = ReopenDocument(Text());
  COTableDef* back = reopened->FindTable("T");
  EXPECT_EQ(Texts(*back, "D"), (std::vector<std::string>{"a0", "a1", "a2"}));
  EXPECT_EQ(Texts(*back, "a"), (std::vector<std::string>{"d0", "d1", "d2"}));
}

TEST_P(FieldListDb, ACommitHeldOffByAnotherReaderChangesNoColumnAndSaysWhy) {
  if (GetParam() != TestDatabase::sqlite)
    GTEST_SKIP() << "another connection's read holds off SQLite's commits only";
  auto doc = NewDocument();
  doc->m_connection.SetConnectionTimeout(1);  // how long the commit waits for the reader
  COTableDef* t = AddTable(*doc);
  std::vector<FieldDesignItem> items = ItemsOf(*t);
  items[0].name = "Title";
  items[2].type = kFieldDouble;  // C retyped: SQLite copies the table
  {
    // The block bounds the reader's life: it must be open during the apply and gone before the
    // second attempt below.
    CADODataBase other;
    ASSERT_TRUE(other.Open(Text()));
    CADORecordset reading(&other);
    ASSERT_TRUE(reading.Open("T", CADORecordset::openTable));  // its first row read, the rest pending
    // All four entries come back as refused although only two were edited, because the changes
    // stand or fall with one commit.
    EXPECT_EQ(ApplyFieldList(t, items).size(), items.size());
    // Why, from the database, then which changes were refused.
    ASSERT_EQ(m_sink.Messages().size(), 2u);
    // Only the part before "%s" is compared, since the rest depends on the database's own wording;
    // position 0 means the message begins with it.
    const CString headline = LoadResString(40124);
    EXPECT_EQ(m_sink.Messages()[0].Find(headline.Left(headline.Find("%s"))), 0) << m_sink.Messages()[0];
  }
  EXPECT_EQ(Columns(), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_NE(t->FindField("A"), nullptr);
  EXPECT_EQ(t->FindField("C")->GetType(), kFieldLong);

  // The connection is outside any transaction: the same change now goes through.
  m_sink.Clear();
  // Taken afresh from the fields, because a refused apply may write back into the entries what was
  // really applied.
  items = ItemsOf(*t);
  items[0].name = "Title";
  items[2].type = kFieldDouble;
  EXPECT_TRUE(ApplyFieldList(t, items).empty());
  EXPECT_TRUE(m_sink.Messages().empty());
  EXPECT_EQ(Columns(), (std::vector<std::string>{"B", "C", "D", "Title"}));
}

TEST_P(FieldListDb, ARefusedTypeChangeLeavesTheFieldAsTheDatabaseHoldsIt) {
  if (GetParam() == TestDatabase::sqlite) GTEST_SKIP() << "SQLite keeps any value in any column";
  auto doc = NewDocument();
  COTableDef* t = AddTable(*doc);
  std::vector<FieldDesignItem> items = ItemsOf(*t);
  items[1].type = kFieldDouble;  // B holds "x", which PostgreSQL cannot convert
  items[0].name = "Title";       // while the rename goes through
  // Queued beforehand, as the question is asked inside ApplyFieldList.
  m_sink.QueueAnswer(IDYES);     // "x" may be emptied, the user says
  CStringArray refused = ApplyFieldList(t, items);
  // Unlike a failed commit, a refused conversion costs only its own field: A's rename is still
  // carried out.
  EXPECT_EQ(refused, CStringArray{"B"});
  ASSERT_EQ(m_sink.Messages().size(), 2u) << "the question, then the refusals reported once";
  const CString question = LoadResString(41000);  // the cells a type change would empty
  // The text after "%d" is searched for, the 2 skipping the placeholder itself, so the check does
  // not depend on the number of cells.
  EXPECT_GE(m_sink.Messages()[0].Find(question.Mid(question.Find("%d") + 2)), 0) << m_sink.Messages()[0];
  const CString refusal = LoadResString(40501);
  EXPECT_EQ(m_sink.Messages()[1].Find(refusal.Left(refusal.Find("%s"))), 0) << m_sink.Messages()[1];
  EXPECT_EQ(items[1].type, kFieldText) << "the entry says what was applied";
  EXPECT_EQ(t->FindField("B")->GetType(), kFieldText);
  EXPECT_EQ(CellOf(*t, "B", 2), "x");
  t->SaveTableDef();
  auto reopened = ReopenDocument(Text());
  EXPECT_EQ(Texts(*reopened->FindTable("T"), "Title"), (std::vector<std::string>{"a0", "a1", "a2"}));
}

TEST_P(FieldListDb, ATypeChangeConvertsWhatTheFileHoldsNotWhatThisProgramReadBefore) {
  auto doc = NewDocument();
  COTableDef* t = AddTable(*doc);
  // Another program changes a value after this one read the rows.
  auto other = ReopenDocument(Text());
  // The file now holds 70 in row 1 while `t` was filled with 10 there. Converting from memory
  // would write the 10 back over it.
  other->FindTable("T")->SetCellLong("C", 1, 70, 1);
  std::vector<FieldDesignItem> items = ItemsOf(*t);
  items[2].type = kFieldDouble;
  items[3].name = "Note";
  EXPECT_TRUE(ApplyFieldList(t, items).empty());
  EXPECT_TRUE(m_sink.Messages().empty());
  EXPECT_EQ(CellOf(*t, "C", 1), "70");
  auto reopened = ReopenDocument(Text());
  COTableDef* back = reopened->FindTable("T");
  EXPECT_EQ(back->FindField("C")->GetType(), kFieldDouble);
  EXPECT_EQ(back->FindField("C")->GetCellNumber(1, 0), 70.0) << "the other program's value was converted";
  EXPECT_NE(back->FindField("Note"), nullptr);
}

TEST_P(FieldListDb, ATypeChangeStoppedLeavesTheTableAndTheFileAsTheyWere) {
  auto doc = NewDocument();
  COTableDef* t = AddTable(*doc);
  std::vector<FieldDesignItem> items = ItemsOf(*t);
  items[0].name = "Title";
  items[2].type = kFieldDouble;  // C: three rows converted, then three written
  // 取消 once the converted rows are being written back.
  const OpsProgress stopWhileStoring = [](std::uint64_t done, std::uint64_t total) {
    // With a total of 6 this goes on at 0, 1 and 2 and stops at 3, when converting is done and
    // storing is still to come.
    return done < total / 2;
  };
  bool stopped = false;
  // An empty result means that nothing was refused, not that the list was applied; only `stopped`
  // tells the two apart.
  EXPECT_TRUE(
      ApplyFieldList(t, items, nullptr, CString(), true, nullptr, stopWhileStoring, &stopped).empty());
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(m_sink.Messages().empty()) << "the user stopped it and knows";
  EXPECT_EQ(t->FindField("C")->GetType(), kFieldLong);
  EXPECT_NE(t->FindField("A"), nullptr);
  EXPECT_EQ(CellOf(*t, "C", 2), "20");
  // A is back as well: the stop undoes the rename along with the unfinished type change.
  EXPECT_EQ(Columns(), (std::vector<std::string>{"A", "B", "C", "D"}));
  auto reopened = ReopenDocument(Text());
  EXPECT_EQ(reopened->FindTable("T")->FindField("C")->GetType(), kFieldLong);
  // Stopped while converting, nothing was changed either.
  items = ItemsOf(*t);
  items[2].type = kFieldDouble;
  const OpsProgress stopAtOnce = [](std::uint64_t, std::uint64_t) { return false; };
  ApplyFieldList(t, items, nullptr, CString(), true, nullptr, stopAtOnce, &stopped);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(t->FindField("C")->GetType(), kFieldLong);
  // Not stopped, it goes through.
  items = ItemsOf(*t);
  items[2].type = kFieldDouble;
  // `stopped` is still true from the call before, so the check below also shows that a completed
  // run resets it.
  EXPECT_TRUE(ApplyFieldList(t, items, nullptr, CString(), true, nullptr, {}, &stopped).empty());
  EXPECT_FALSE(stopped);
  EXPECT_EQ(ReopenDocument(Text())->FindTable("T")->FindField("C")->GetType(), kFieldDouble);
}

TEST_P(FieldListDb, ADesignFromAStaleDefinitionChangesNothingAndIsTold) {
  auto doc = NewDocument();
  COTableDef* t = AddTable(*doc);
  auto other = ReopenDocument(Text());
  // Added through the other document, so `t` and the items made from it know nothing of E.
  ASSERT_TRUE(other->FindTable("T")->AddField("E", kFieldText, TRUE));
  std::vector<FieldDesignItem> items = ItemsOf(*t);
  items[0].name = "Title";
  items[2].type = kFieldDouble;
  // Nothing is listed as refused even though nothing was applied; the single message is what tells
  // the user.
  EXPECT_TRUE(ApplyFieldList(t, items).empty());
  ASSERT_EQ(m_sink.Messages().size(), 1u);
  EXPECT_GE(m_sink.Messages()[0].Find(FormatString(LoadResString(40885).GetString(), "T")), 0)
      << m_sink.Messages()[0];
  EXPECT_EQ(Columns(), (std::vector<std::string>{"A", "B", "C", "D", "E"}))
      << "the other program's column stays";
  EXPECT_EQ(t->FindField("C")->GetType(), kFieldLong);
  // The outdated table is noted on the document for a later reload instead of being replaced
  // during the call, so `t` could still be used above.
  EXPECT_EQ(doc->TakeStale().tables, CStringArray{"T"}) << "read again between commands";
}
