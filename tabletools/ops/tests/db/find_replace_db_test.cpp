// Replacements in a database-backed table reach its records, so they survive reopening
// the document (SQLite and PostgreSQL).

#include <gtest/gtest.h>

#include "model/tests/db/db_doc_support.h"
#include "platform/base/ui_sink.h"
#include "tabletools/ops/find_replace.h"

namespace {

// Builds a three-row table, attaches it to a document, then edits cells through the replace
// functions and compares them with what a second document reads from the same connection text. The
// suite runs once for each backend, and a message sent to the recording sink during the edits
// fails the test.
class FindReplaceDb : public DbDocTest {
 protected:
  CRecordingUiSink m_sink;
  // Declared after the sink it points to, so it is destroyed first.
  CScopedUiSink m_scope{&m_sink};
};
INSTANTIATE_TEST_SUITE_P(Backends, FindReplaceDb, TV_DB_BACKENDS, BackendName);

}  // namespace

TEST_P(FindReplaceDb, ReplacementsSurviveReopening) {
  auto doc = NewDocument();
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("name", kFieldText, FALSE);
  table->AddField("qty", kFieldDouble, FALSE);
  for (int r = 0; r < 3; ++r) {
    table->SetCellText("name", r, FormatString("n%d", r), 0);
    table->SetCellDouble("qty", r, r, 0);
  }
  // Taken before the move below, which leaves `table` null.
  COTableDef* t = table.get();
  ASSERT_TRUE(doc->AddTable(std::move(table)));
  const int found = FindMatchingRecord(t, {"name", 1, "n1"}, 2);  // wraps to row 1
  ASSERT_EQ(found, 1);
  EXPECT_TRUE(ReplaceCellValue(t, "name", found, "renamed", FALSE, nullptr));
  // The grouping comma is accepted for a number field: the text reads back as 1200.
  EXPECT_TRUE(ReplaceCellValue(t, "qty", found, "1,200", FALSE, nullptr));
  // With TRUE the text is computed as a formula on the row: qty of row 2 is 2, so 2 + 0.5 gives
  // 2.5.
  EXPECT_TRUE(ReplaceCellValue(t, "qty", 2, "[qty]+0.5", TRUE, nullptr));
  EXPECT_TRUE(m_sink.Messages().empty());

  // `doc` is still open and was never explicitly saved, so the replacements must already be in the
  // database.
  auto reopened = ReopenDocument(Text());
  COTableDef* back = reopened->FindTable("T");
  ASSERT_NE(back, nullptr);
  const int row = RowWith(*back, "name", "renamed");
  ASSERT_GE(row, 0);
  EXPECT_EQ(back->FindField("qty")->GetCellNumber(row, 0), 1200.0);
  EXPECT_EQ(back->FindField("qty")->GetCellNumber(RowWith(*back, "name", "n2"), 0), 2.5);
}
