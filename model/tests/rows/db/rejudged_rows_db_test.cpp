// Two sessions on one database-backed document: the administrator changes a row so that
// the member's row-rights formula bars it now. The member's session holds the row as it
// was; when it reads the row again from the database, or writes it there (typing, or
// putting an old value back as an undo does), the row is judged again first: it shows
// nothing and takes no write (SQLite and PostgreSQL).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/tests/db/db_doc_support.h"
#include "model/user.h"
#include "platform/base/ui_sink.h"

namespace {

class RejudgedRows : public DbDocTest {
 protected:
  // Orders a, b, c of customer "y"; the formula bars "x"'s rows to Li.
  void MakeOrders() {
    auto admin = NewDocument();
    auto t = std::make_unique<COTableDef>("O");
    t->AddField("k", kFieldText, FALSE);
    t->AddField("who", kFieldText, FALSE);
    t->AddField("n", kFieldDouble, FALSE);
    for (int row = 0; row < 3; ++row) {
      t->SetCellText("k", row, FormatString("%c", 'a' + row), 0);
      t->SetCellText("who", row, "y", 0);
      t->SetCellDouble("n", row, row + 1, 0);
    }
    t->m_userFilter = "[who]<>\"x\"";
    t->m_allowedUsers = {"Li"};
    ASSERT_TRUE(admin->AddTable(std::move(t)));
  }
  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
};
INSTANTIATE_TEST_SUITE_P(Backends, RejudgedRows, TV_DB_BACKENDS, BackendName);

TEST_P(RejudgedRows, ARowAnotherSessionMadeBarredIsNeitherShownNorWritten) {
  const struct {
    const char* road;
    // What Li's session does to row 1 once the administrator gave it to "x".
    std::function<void(COTableDef*)> act;
  } roads[] = {
      {"typing a text", [](COTableDef* o) { o->SetCellText("k", 1, "typed", 1); }},
      {"typing a number", [](COTableDef* o) { o->SetCellDouble("n", 1, 99, 1); }},
      {"an undo putting the old value back",
       [](COTableDef* o) {
         FieldValue old;
         old.m_type = kFieldText;
         old.m_text = "y";
         o->SetCellValue("who", 1, &old, 1);
       }},
      {"reading the cell afresh, then typing",
       [](COTableDef* o) {
         EXPECT_EQ(o->FindField("k")->GetCellText(1, 1), "") << "the row shows nothing now";
         EXPECT_TRUE(o->IsRowBarred(1));
         o->SetCellText("k", 1, "typed", 1);
       }},
  };
  for (const auto& road : roads) {
    MakeOrders();
    auto li = ReopenSession(Text(), "Li");
    COTableDef* mine = li->FindTable("O");
    ASSERT_NE(mine, nullptr);
    mine->UpdateBarredRows();
    ASSERT_FALSE(mine->IsRowBarred(1)) << road.road;

    auto admin = ReopenSession(Text(), "Admin");
    admin->FindTable("O")->SetCellText("who", 1, "x", 1);

    road.act(mine);
    EXPECT_TRUE(mine->IsRowBarred(1)) << road.road << ": judged again";
    EXPECT_FALSE(mine->IsRowBarred(0)) << road.road;
    auto after = ReopenDocument(Text());
    COTableDef* stored = after->FindTable("O");
    EXPECT_EQ(CellOf(*stored, "k", 1), "b") << road.road;
    EXPECT_EQ(CellOf(*stored, "who", 1), "x") << road.road;
    EXPECT_EQ(CellOf(*stored, "n", 1), "2") << road.road;
    // His own rows still take his writes.
    mine->SetCellText("k", 0, "mine", 1);
    EXPECT_EQ(CellOf(*ReopenDocument(Text())->FindTable("O"), "k", 0), "mine") << road.road;
    li.reset();
    admin.reset();
    after.reset();
    std::string skip;
    m_db = TestDatabase::Make(GetParam(), &skip);  // a fresh database for the next road
    ASSERT_NE(m_db, nullptr) << skip;
  }
}

}  // namespace
