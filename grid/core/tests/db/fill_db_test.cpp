// The fill engine on a database-backed table: the dates a fill stores reach the records,
// so they are still there when the document is opened again.
#include <gtest/gtest.h>

#include "grid/core/fill_series.h"
#include "model/tests/db/db_doc_support.h"
#include "platform/base/date_time.h"

namespace {

class FillDb : public DbDocTest {};
INSTANTIATE_TEST_SUITE_P(Backends, FillDb, TV_DB_BACKENDS, BackendName);

// Column 1 shows field "d" of record row - 1; a text edit is refused and a date is
// written through, as the table grid writes it, so what reaches the records is the
// dates the fill stores.
class RefusingGrid : public IFillGrid {
 public:
  explicit RefusingGrid(COTableDef* table) : m_table(table) {}
  bool GetSelectedRange(int& minRow, int& minCol, int& maxRow, int& maxCol) override {
    minRow = 1, minCol = 1, maxRow = 4, maxCol = 1;
    return true;
  }
  CString GetItemText(int row, int) override { return m_table->GetField(0)->FormatCellText(row - 1, 0); }
  void SetCellTextAsEdited(int, int, const CString&) override {}
  COField* GetCellField(int, int) override { return m_table->GetField(0); }
  int GetRecordIndex(int row, int) override { return row - 1; }
  void SetCellDateAsEdited(int row, int, double date) override {
    m_table->SetCellDouble(m_table->GetField(0)->GetName(), row - 1, date, 1);
  }
  void BeginFill() override {}
  void EndFill() override {}
  void SendCommand(unsigned) override {}
  COTableDef* m_table;
};

}  // namespace

TEST_P(FillDb, DatesOfAFillAreWrittenToTheRecords) {
  auto doc = NewDocument();
  auto table = std::make_unique<COTableDef>("F");
  table->AddField("d", kFieldDateTime, FALSE);
  for (int r = 0; r < 4; ++r) table->AppendRow(-1);
  table->SetCellDouble("d", 0, DaysFromCivil(2000, 2, 28), 0);
  COTableDef* raw = table.get();
  ASSERT_TRUE(doc->AddTable(std::move(table)));

  RefusingGrid grid(raw);
  EXPECT_TRUE(CFillSeries().DateFill(grid));
  auto reopened = ReopenDocument(Text());
  COTableDef* stored = reopened->FindTable("F");
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->GetRowCount(TRUE), 4);
  EXPECT_EQ(stored->GetField(0)->GetCellNumber(1, 0), DaysFromCivil(2000, 2, 29));
  EXPECT_EQ(stored->GetField(0)->GetCellNumber(3, 0), DaysFromCivil(2000, 3, 2));

  // A repeat fill of a date copies the first date into the records too.
  RefusingGrid again(stored);
  EXPECT_TRUE(CFillSeries().RepeatFill(again, stored->GetField(0)->FormatCellText(0, 0)));
  auto third = ReopenDocument(Text());
  EXPECT_EQ(third->FindTable("F")->GetField(0)->GetCellNumber(3, 0), DaysFromCivil(2000, 2, 28));
}
