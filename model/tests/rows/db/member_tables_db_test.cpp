// A member's tables in his private database, read in place: a member from whom nothing
// is barred gets what the administrator gets from the file, statement for statement (a
// text's trailing blanks, a number's every digit, lookups of equal values in joins and
// correlated subqueries, comparisons across types), although the cells his session reads
// took less of it, also where a cell formula computes a cell of the table; a statement
// being read keeps its rows whatever the session changes, deletes or takes from him
// meanwhile, in every reading of a table it makes, and the next statement reads as things
// stand; a statement whose document goes while it runs reads nothing of it any more; a
// row-rights formula that reads the date judges his rows again on a new day.

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "model/field.h"
#include "model/member_database.h"
#include "model/tests/db/db_doc_support.h"
#include "model/tests/rows/rows_fixture.h"
#include "model/user.h"
#include "model/user_query.h"
#include "platform/base/date_time.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/base/work_progress.h"
#include "platform/data/ado_recordset.h"

namespace member_tables {
namespace {

class MemberTables : public DbDocTest {
 protected:
  void SetUp() override {
    DbDocTest::SetUp();
    if (m_db == nullptr) return;
    auto doc = NewDocument();
    auto goods = std::make_unique<COTableDef>("Goods");
    goods->AddField("Txt", kFieldText, FALSE);
    goods->AddField("Num", kFieldDouble, FALSE);
    goods->AddField("Qty", kFieldLong, FALSE);
    goods->AddField("Flag", kFieldLogical, FALSE);
    goods->AddField("Memo", kFieldMemo, FALSE);
    goods->m_allowedUsers = {"Li"};
    auto codes = std::make_unique<COTableDef>("Codes");
    codes->AddField("Code", kFieldText, FALSE);
    codes->AddField("Num", kFieldDouble, FALSE);
    codes->AddField("Qty", kFieldLong, FALSE);
    codes->m_allowedUsers = {"Li"};
    // Tasks 1 to 5: the member sees those numbered below the day of the month less 7.
    auto tasks = std::make_unique<COTableDef>("Tasks");
    tasks->AddField("N", kFieldLong, FALSE);
    for (int row = 0; row < 5; ++row) tasks->SetCellLong("N", row, row + 1, 0);
    tasks->m_allowedUsers = {"Li"};
    tasks->m_userFilter = "[N]<(DAY(TODAY())-7)";
    // A query of the goods, and a table whose column formula counts its rows.
    auto query = std::make_unique<COTableDef>("Q");
    query->AddField("Txt", kFieldText, FALSE);
    query->m_queryText = "SELECT Txt FROM Goods";
    query->m_allowedUsers = {"Li"};
    auto tally = std::make_unique<COTableDef>("Tally");
    tally->AddField("N", kFieldLong, FALSE);
    tally->SetCellLong("N", 0, 0, 0);
    tally->FindField("N")->SetFormula("DCOUNT(\"Q\")");
    tally->m_allowedUsers = {"Li"};
    for (auto* table : {&goods, &codes, &tasks, &query, &tally})
      ASSERT_TRUE(doc->AddTable(std::move(*table)));
    // Written as another program would: what a cell takes less of.
    ASSERT_TRUE(doc->m_connection.Execute(
        "INSERT INTO \"Goods\" (\"Txt\", \"Num\", \"Qty\", \"Flag\", \"Memo\") VALUES "
        "(' padded ', 1.23456789, 7, 1, 'm1'), ('tail  ', 0.30000000000000004, 3.7, 0, 'm2  '), "
        "('05', 1e-7, 5, 0, '   '), ('5', 2.5, 5, 1, NULL), ('\xD6\xD0\xCE\xC4 ', 1e15 + 0.5, "
        "2147483648, 1, '\xD6\xD0')"));
    ASSERT_TRUE(doc->m_connection.Execute(
        "INSERT INTO \"Codes\" (\"Code\", \"Num\", \"Qty\") VALUES ('5', 2.5, 5), ('05', 1.23456789, 7), "
        "(' padded ', 0.30000000000000004, 2147483648), ('tail', 1e-7, 3), ('\xD6\xD0\xCE\xC4 ', 0, 0)"));
  }

  // The session of `user`: the administrator, or Li, from whom nothing is barred.
  std::unique_ptr<CODatabase> Session(const char* user) {
    auto doc = ReopenSession(Text(), user);
    EXPECT_TRUE(doc->EnsureConnection(FALSE));
    return doc;
  }
};
INSTANTIATE_TEST_SUITE_P(Backends, MemberTables, ::testing::Values(TestDatabase::sqlite), BackendName);

TEST_P(MemberTables, AMemberWithNothingBarredReadsWhatTheFileHolds) {
  auto admin = Session("Admin");
  auto member = Session("Li");
  // What his session's cells took less of.
  EXPECT_EQ(CellOf(*member->FindTable("Goods"), "Txt", 0), " padded");
  EXPECT_EQ(CellOf(*member->FindTable("Goods"), "Num", 0), "1.234568");
  const char* const statements[] = {
      "SELECT '[' || Txt || ']' FROM Goods ORDER BY Txt",
      "SELECT count(*) FROM Goods WHERE Txt = ' padded '",
      "SELECT count(*) FROM Goods WHERE Txt LIKE '% '",
      "SELECT '[' || Memo || ']' FROM Goods ORDER BY Memo",
      "SELECT typeof(Num) || ':' || Num FROM Goods ORDER BY Num",
      "SELECT count(*) FROM Goods WHERE Num = 1.23456789",
      "SELECT sum(Num) * 1e7 FROM Goods WHERE Num < 1",
      "SELECT typeof(Qty) || ':' || Qty FROM Goods ORDER BY Qty",
      "SELECT Flag FROM Goods ORDER BY Txt",
      // Equal values looked up, the engine comparing across types as it does.
      "SELECT g.Txt FROM Codes c JOIN Goods g ON g.Txt = c.Code ORDER BY 1",
      "SELECT c.Code FROM Goods g JOIN Codes c ON c.Code = g.Txt ORDER BY 1",
      "SELECT count(*) FROM Codes c JOIN Goods g ON g.Num = c.Num",
      "SELECT count(*) FROM Codes c JOIN Goods g ON g.Qty = c.Qty",
      "SELECT count(*) FROM Codes c JOIN Goods g ON g.Qty = c.Num",
      "SELECT count(*) FROM Codes c JOIN Goods g ON g.Txt = c.Qty",
      "SELECT count(*) FROM Goods WHERE Txt = 5",
      "SELECT count(*) FROM Goods WHERE Qty = '5'",
      "SELECT count(*) FROM Goods WHERE Qty = 5.0",
      "SELECT count(*) FROM Goods WHERE Qty = 'x5'",
      "SELECT count(*) FROM Goods WHERE Txt = 5.0",
      "SELECT count(*) FROM Goods WHERE Txt = ' 5 '",
      "SELECT count(*) FROM Goods g JOIN Codes c ON c.Code = g.Num",
      "SELECT count(*) FROM Goods g JOIN Codes c ON c.Code = g.Qty",
      "SELECT count(*) FROM Goods g JOIN Codes c ON CAST(c.Code AS INTEGER) = g.Qty",
      "SELECT count(*) FROM Goods WHERE Txt = 'TAIL  ' COLLATE NOCASE",
      "SELECT count(*) FROM Goods g WHERE EXISTS (SELECT 1 FROM Codes c WHERE c.Code = g.Txt)",
      "SELECT count(*) FROM Goods a JOIN Goods b ON a.Txt = b.Txt",
      "SELECT count(*) FROM Goods a JOIN Goods b ON a.Num = b.Num AND a.Qty = b.Qty",
  };
  for (const char* sql : statements) {
    const std::string expected = RunUserQuery(*admin, sql);
    EXPECT_EQ(expected.find("told"), std::string::npos) << sql << ": " << expected;
    EXPECT_EQ(RunUserQuery(*member, sql), expected) << sql;
  }
  // A cell he writes is what the file holds from then on, for both; a row he deletes
  // moves the records after it, and what they hold with them.
  COTableDef* goods = member->FindTable("Goods");
  goods->SetCellText("Txt", 0, "plain", 1);
  goods->SetCellDouble("Num", 3, 0.25, 1);
  ASSERT_TRUE(goods->DeleteRow(1, TRUE));
  admin = Session("Admin");
  for (const char* sql : statements) EXPECT_EQ(RunUserQuery(*member, sql), RunUserQuery(*admin, sql)) << sql;
}

// A cell formula in one row of the table: every other cell is read as the file holds it
// (trailing blanks, every digit, whole numbers past 32 bits, an empty text that is no
// null), the computed one as it computes for him.
TEST_P(MemberTables, AMemberReadsWhatTheFileHoldsAlsoWhereACellFormulaComputesACell) {
  {
    auto admin = Session("Admin");
    auto kept = std::make_unique<COTableDef>("Kept");
    kept->AddField("Txt", kFieldText, FALSE);
    kept->AddField("Num", kFieldDouble, FALSE);
    kept->AddField("Qty", kFieldLong, FALSE);
    kept->AddField("Note", kFieldText, FALSE);
    kept->AddField("F", kFieldDouble, FALSE);
    kept->m_allowedUsers = {"Li"};
    kept->AppendRow(-1);
    kept->SetCellText("Txt", 0, "first", 0);
    ASSERT_TRUE(kept->FindField("F")->SetCellFormula(0, "2*3"));
    ASSERT_TRUE(admin->AddTable(std::move(kept)));
    ASSERT_TRUE(admin->m_connection.Execute(
        "INSERT INTO \"Kept\" (\"Txt\", \"Num\", \"Qty\", \"Note\", \"F\") VALUES "
        "('\xCE\xB2\xBF\xD5\xB8\xF1   ', 0.1234567891, 1234567890123, '', 1), "
        "('b ', -2.5, -2147483649, NULL, 2), ('c', 1e15 + 0.5, 7, 'x  ', 6)"));
  }
  auto admin = Session("Admin");
  auto member = Session("Li");
  ASSERT_TRUE(member->FindTable("Kept")->HasCellFormulas());
  const struct {
    const char* sql;
    const char* expected;  // what both read
  } cases[] = {
      // The file's GBK bytes read as they stand, given by RunUserQuery in UTF-8.
      {"SELECT '[' || Txt || ']' FROM Kept ORDER BY Num", "[first];[b ];[尾空格   ];[c];"},
      {"SELECT typeof(Num) || ':' || Num FROM Kept ORDER BY Num",
       "null;real:-2.5;real:0.1234567891;real:1.0e+15;"},
      {"SELECT typeof(Qty) || ':' || Qty FROM Kept ORDER BY Qty",
       "null;integer:-2147483649;integer:7;integer:1234567890123;"},
      {"SELECT count(*) FROM Kept WHERE Note = ''", "1;"},
      {"SELECT count(*) FROM Kept WHERE Note IS NULL", "2;"},
      {"SELECT '[' || Note || ']' FROM Kept WHERE Note IS NOT NULL ORDER BY Note", "[];[x  ];"},
      {"SELECT F FROM Kept ORDER BY F", "1;2;6;6;"},
      {"SELECT count(*) FROM Kept a JOIN Kept b ON a.Qty = b.Qty", "3;"},
      {"SELECT count(*) FROM Kept a JOIN Kept b ON a.Note = b.Note", "2;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(RunUserQuery(*admin, c.sql), c.expected);
    EXPECT_EQ(RunUserQuery(*member, c.sql), c.expected);
  }
}

TEST_P(MemberTables, AStatementBeingReadKeepsItsRowsAndTheNextReadsAsThingsStand) {
  const struct {
    const char* what;
    std::function<void(CODatabase&)> change;
    const char* next;  // what the next statement gives
  } changes[] = {
      {"a cell written", [](CODatabase& doc) { doc.FindTable("Goods")->SetCellText("Txt", 2, "written", 1); },
       "5;"},
      {"a row deleted", [](CODatabase& doc) { doc.FindTable("Goods")->DeleteRow(3, TRUE); }, "4;"},
      {"the table closed to him", [](CODatabase& doc) { doc.FindTable("Goods")->m_allowedUsers.clear(); },
       "told 34271 Goods;"},
      {"the table gone", [](CODatabase& doc) { doc.DeleteTable("Goods"); },
       "told 40372: 数据表“Goods”不存在。;"},
  };
  // A self-join: the table is read again for every row of its other side, each reading
  // after the change as the first (each text equals only itself: one row per row).
  const char* const selfJoin = "SELECT a.Txt || '=' || b.Txt FROM Goods a JOIN Goods b ON b.Txt = a.Txt";
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    auto doc = Session("Li");
    CRecordingUiSink ui;
    CScopedUiSink scope(&ui);
    const std::string before = RunUserQuery(*doc, selfJoin);
    CADORecordset rs(&doc->m_connection);
    ASSERT_TRUE(OpenUserQuery(*doc, rs, selfJoin));
    std::string read;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      if (read.empty()) c.change(*doc);
      CString text;
      rs.GetFieldValueText(0, text);
      read += text.ToUtf8() + ";";  // as RunUserQuery gives them
    }
    EXPECT_EQ(read, before) << "the statement reads the rows it started on";
    EXPECT_EQ(RunUserQuery(*doc, "SELECT count(*) FROM Goods"), c.next);
    // Read again from its start, as a query table's rows are, it reads as things stand.
    int again = 0;
    try {
      for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        CString text;
        if (rs.GetFieldValueText(0, text)) ++again;
      }
    } catch (const CDbException&) {
    }
    if (std::string(c.next).rfind("told", 0) == 0) {
      EXPECT_EQ(again, 0) << "no row of a table he may not open or that is gone";
    } else {
      EXPECT_EQ(std::to_string(again) + ";", c.next);
    }
  }
}

// The document goes while his statement runs (from what the statement's progress lets
// through): the statement stops, and no reading of it reaches the document.
TEST_P(MemberTables, AStatementWhoseDocumentGoesWhileItRunsReadsNothingOfIt) {
  class CClosingProgress : public IWorkProgress {
   public:
    explicit CClosingProgress(std::unique_ptr<CODatabase>& doc) : m_doc(doc) {}
    bool GoesOn(const CString&) override {
      ++m_asked;
      m_doc.reset();
      return true;
    }
    std::unique_ptr<CODatabase>& m_doc;
    int m_asked = 0;
  };
  auto doc = Session("Li");
  CRecordingUiSink ui;
  CScopedUiSink scope(&ui);
  CClosingProgress closing(doc);
  CScopedWorkProgress progress(&closing);
  // Long enough to be asked about; the second part reads a table first after the first.
  CADORecordset rs(&doc->m_connection);
  const BOOL opened =
      OpenUserQuery(*doc, rs,
                    "SELECT (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r "
                    "WHERE n < 20000000) SELECT count(*) FROM r) + (SELECT count(*) FROM Codes)");
  EXPECT_GT(closing.m_asked, 0);
  EXPECT_EQ(doc, nullptr);
  EXPECT_FALSE(opened) << "stopped";
}

TEST_P(MemberTables, AStatementAskedForWhileHisTableIsReadRunsOnTheTablesMade) {
  auto doc = Session("Li");
  COTableDef* query = doc->FindTable("Q");
  EXPECT_EQ(RunUserQuery(*doc, "SELECT count(*) FROM Goods"), "5;");
  // Reading the tally works out its formula, which reads the query's rows anew: a
  // statement of his while his table is being read, on the goods, made already.
  query->m_rowsLoaded = 0;
  EXPECT_EQ(RunUserQuery(*doc, "SELECT N FROM Tally"), "5;");
  // One that would need a table made for it now is told, and the query keeps its rows.
  query->m_queryText = "SELECT Code FROM Codes WHERE Qty < 5";
  query->m_rowsLoaded = 0;
  EXPECT_EQ(RunUserQuery(*doc, "SELECT N FROM Tally"),
            "5;told other: " + LoadResString(40374).ToUtf8() + ";");
  query->m_rowsLoaded = 0;
  EXPECT_EQ(RunUserQuery(*doc, "SELECT N FROM Tally"),
            "5;told other: " + LoadResString(40374).ToUtf8() + ";");
  // Outside a reading it is made, and the tally counts its rows the next time.
  query->LoadRows();
  EXPECT_EQ(RunUserQuery(*doc, "SELECT N FROM Tally"), "2;");
}

TEST_P(MemberTables, ARowRightsFormulaReadingTheDateJudgesHisRowsAgainOnANewDay) {
  const std::time_t tenth = rows_test::LocalNoon(2024, 3, 10);  // DAY() is 10 there
  CFixedCalendarClock clock(tenth);
  auto doc = Session("Li");
  EXPECT_EQ(RunUserQuery(*doc, "SELECT N FROM Tasks ORDER BY N"), "1;2;");
  CFixedCalendarClock next(tenth + 24 * 60 * 60);
  EXPECT_EQ(RunUserQuery(*doc, "SELECT N FROM Tasks ORDER BY N"), "1;2;3;") << "nothing stored meanwhile";
}

}  // namespace
}  // namespace member_tables
