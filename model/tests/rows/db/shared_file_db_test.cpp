// Several programs on one database file, each with its own connection and session (two
// documents opened on it), on SQLite and PostgreSQL: a record write that fails is told and
// leaves the cell as the file holds it, on every road that writes a cell; a failed write
// fails the command's transaction; a definition or the database's information written
// from a stale copy is refused, told and read again; a formula column is computed from
// what the file holds; codes AUTOCODE makes do not repeat across the programs.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "model/database_columns.h"
#include "model/database_document.h"
#include "model/model_strings.h"
#include "model/tests/db/db_doc_support.h"
#include "model/write_failures.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_database.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/db_transaction.h"

namespace {

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// The one message a failed write gives, of its lines.
CString Told(std::initializer_list<CString> lines) {
  CString text;
  for (const CString& line : lines) text += (text.IsEmpty() ? CString() : CString("\n")) + line;
  return FormatString(LoadResString(IDS_WRITES_NOT_STORED).GetString(), text.GetString());
}

CString Line(UINT id, const CString& a, const CString& b = CString()) {
  return FormatString(LoadResString(id).GetString(), a.GetString(), b.GetString());
}

class SharedFileDb : public DbDocTest {
 protected:
  void SetUp() override {
    DbDocTest::SetUp();
    if (IsSkipped()) return;
    WriteFailures().Settle();
    auto made = NewDocument();
    auto t = std::make_unique<COTableDef>(Orders());
    t->AddField(U("客户"), kFieldText, FALSE);
    t->AddField(U("数量"), kFieldDouble, FALSE);
    t->AddField(U("单价"), kFieldDouble, FALSE);
    t->AddField(U("金额"), kFieldDouble, FALSE);
    t->AddField(U("到货"), kFieldLogical, FALSE);
    const char* customers[] = {"甲", "乙", "丙"};
    const double quantities[] = {3, 1, 2};
    const double prices[] = {10, 5, 2};
    for (int r = 0; r < 3; ++r) {
      t->SetCellText(U("客户"), r, U(customers[r]), 0);
      t->SetCellDouble(U("数量"), r, quantities[r], 0);
      t->SetCellDouble(U("单价"), r, prices[r], 0);
      t->SetCellDouble(U("金额"), r, quantities[r] * prices[r], 0);
      t->SetCellShort(U("到货"), r, 0, 0);
    }
    ASSERT_TRUE(made->AddTable(std::move(t)));
    m_a = ReopenDocument(Text());
    m_b = ReopenDocument(Text());
  }

  static CString Orders() { return U("订单"); }
  COTableDef& A() { return *m_a->FindTable(Orders()); }
  COTableDef& B() { return *m_b->FindTable(Orders()); }
  // What the file holds in `field` of the row of `customer`, as a third program reads it.
  CString Stored(const char* field, const char* customer) {
    auto third = ReopenDocument(Text());
    COTableDef* t = third->FindTable(Orders());
    const int row = RowWith(*t, U("客户"), U(customer));
    return row < 0 ? CString("<no row>") : CellOf(*t, U(field), row);
  }
  // The file's connection as a third program holds it.
  void Open(CADODataBase& other) { ASSERT_TRUE(other.Open(Text())) << other.GetLastError(); }

  std::unique_ptr<CODatabase> m_a;
  std::unique_ptr<CODatabase> m_b;
  CRecordingUiSink m_ui;
  CScopedUiSink m_scope{&m_ui};
};
INSTANTIATE_TEST_SUITE_P(Backends, SharedFileDb, TV_DB_BACKENDS, BackendName);

// Every road of the model that writes a cell's record, each given the row and its field.
struct Road {
  const char* name;
  const char* field;
  std::function<void(COTableDef&, int)> write;
};

const std::vector<Road>& Roads() {
  static const std::vector<Road> roads = {
      {"a typed text", "客户", [](COTableDef& t, int r) { t.SetCellText(U("客户"), r, U("新客户"), 1); }},
      {"a value", "客户",
       [](COTableDef& t, int r) {
         FieldValue value;
         value.m_type = kFieldText;
         value.m_text = U("新客户");
         t.SetCellValue(U("客户"), r, &value, 1);
       }},
      {"a cleared cell", "客户", [](COTableDef& t, int r) { t.ClearCell(U("客户"), r, 1); }},
      {"an emptied cell", "客户", [](COTableDef& t, int r) { t.SetCellEmpty(U("客户"), r, 1); }},
      {"a number", "数量", [](COTableDef& t, int r) { t.SetCellDouble(U("数量"), r, 9, 1); }},
      {"a logical", "到货", [](COTableDef& t, int r) { t.SetCellShort(U("到货"), r, 1, 1); }},
      {"a formula's result", "金额",
       [](COTableDef& t, int r) {
         // 数量 changed in memory alone: the result differs from what the record holds.
         t.FindField(U("金额"))->SetFormula(U("[数量]*[单价]"));
         t.FindField(U("数量"))->SetCellText(r, "7");
         t.FindField(U("金额"))->GetCellNumber(r, 1);
         t.FindField(U("金额"))->SetFormula(CString());
       }},
  };
  return roads;
}

}  // namespace

TEST_P(SharedFileDb, AWriteToARowAnotherProgramDeletedIsToldAndLeavesTheCell) {
  ASSERT_TRUE(B().DeleteRow(1, 1));  // 乙
  ASSERT_EQ(A().GetRowCount(FALSE), 3) << "A read the row before";
  for (const Road& road : Roads()) {
    SCOPED_TRACE(road.name);
    const CString before = CellOf(A(), U(road.field), 1);
    WriteFailures().Settle();  // each road as the user takes it, after the last one ended
    m_ui.Clear();
    road.write(A(), 1);
    EXPECT_EQ(m_ui.Messages(), std::vector<CString>{Told({Line(IDS_WRITE_ROW_GONE, Orders())})});
    EXPECT_EQ(CellOf(A(), U(road.field), 1), before) << "the cell was not changed";
    // The rows around it still take writes.
    m_ui.Clear();
    road.write(A(), 0);
    EXPECT_TRUE(m_ui.Messages().empty());
  }
  EXPECT_EQ(Stored("客户", "乙"), "<no row>");
}

TEST_P(SharedFileDb, AWriteToAColumnAnotherProgramRenamedIsToldAndLeavesTheCell) {
  {
    CADODataBase other;
    Open(other);
    CADOXCatalog catalog(other.GetActiveConnection());
    CADOXTable table(&catalog, Orders());
    ASSERT_TRUE(table.RenameField(U("顾客"), U("客户")));
  }
  for (const Road& road : Roads()) {
    if (CString(road.field) != "客户") continue;
    SCOPED_TRACE(road.name);
    WriteFailures().Settle();
    m_ui.Clear();
    road.write(A(), 0);
    EXPECT_EQ(m_ui.Messages(),
              std::vector<CString>{Told({Line(IDS_WRITE_COLUMN_GONE, Orders(), U("客户"))})});
    EXPECT_EQ(CellOf(A(), U("客户"), 0), U("甲"));
  }
  // Another column of the same row is still written.
  m_ui.Clear();
  A().SetCellDouble(U("数量"), 0, 8, 1);
  EXPECT_TRUE(m_ui.Messages().empty());
  EXPECT_EQ(CellOf(A(), U("数量"), 0), "8");
}

TEST_P(SharedFileDb, AWriteWhileAnotherProgramHoldsTheFileIsToldOnceAndTheCellShowsTheFile) {
  m_a->m_connection.SetConnectionTimeout(1);  // how long a write waits for the other program
  ASSERT_TRUE(m_a->EnsureConnection(TRUE));
  CADODataBase other;
  Open(other);
  {
    // The other program's long command holds what it writes until it ends.
    CDbTransaction holding(other.GetActiveConnection().get());
    ASSERT_TRUE(holding.Started());
    ASSERT_TRUE(other.Execute("UPDATE " + other.QuoteName(Orders()) + " SET " + other.QuoteName(U("单价")) +
                                  " = 11 WHERE " + other.QuoteName(U("客户")) + " = ?",
                              nullptr, {CVariant::FromText(U("甲"))}))
        << other.GetLastError();
    {
      const CWriteFailureScope command;
      A().SetCellDouble(U("数量"), 0, 4, 1);
      EXPECT_EQ(CellOf(A(), U("数量"), 0), "3") << "the cell shows what the file holds";
      // The file was busy a moment ago: the next write of the command does not wait again.
      A().SetCellDouble(U("数量"), 2, 6, 1);
      EXPECT_EQ(CellOf(A(), U("数量"), 2), "2");
      EXPECT_TRUE(m_ui.Messages().empty()) << "told once, as the command ends";
    }
    EXPECT_EQ(m_ui.Messages(), std::vector<CString>{Told({Line(IDS_WRITE_BUSY, Orders())})});
  }
  // Tried again once the other program is done, the write goes through.
  m_ui.Clear();
  A().SetCellDouble(U("数量"), 0, 4, 1);
  EXPECT_TRUE(m_ui.Messages().empty());
  EXPECT_EQ(Stored("数量", "甲"), "4");
  EXPECT_EQ(Stored("数量", "丙"), "2");
}

TEST_P(SharedFileDb, AFailedWriteInACommandsTransactionKeepsNoneOfTheCommand) {
  ASSERT_TRUE(B().DeleteRow(1, 1));  // 乙
  {
    CDbTransaction command(m_a->m_connection.GetActiveConnection().get());
    ASSERT_TRUE(command.Started());
    A().SetCellText(U("客户"), 0, U("甲改"), 1);
    A().SetCellText(U("客户"), 1, U("乙改"), 1);
    EXPECT_FALSE(command.Commit());
  }
  EXPECT_EQ(m_ui.Messages(), std::vector<CString>{Told({Line(IDS_WRITE_ROW_GONE, Orders())})});
  EXPECT_EQ(Stored("客户", "甲"), U("甲")) << "the command's first write went with it";
}

TEST_P(SharedFileDb, AFormulaColumnIsComputedFromWhatTheFileHolds) {
  B().SetCellDouble(U("数量"), 0, 5, 1);  // A still holds 3
  COField* amount = A().FindField(U("金额"));
  amount->SetFormula(U("[数量]*[单价]"));
  EXPECT_EQ(amount->GetCellNumber(0, 1), 50);
  EXPECT_EQ(Stored("金额", "甲"), "50");
  EXPECT_EQ(CellOf(A(), U("数量"), 0), "5") << "the row as the file holds it";
  EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_P(SharedFileDb, CodesADefaultMakesDoNotRepeatAcrossPrograms) {
  for (CODatabase* doc : {m_a.get(), m_b.get()}) {
    COTableDef* t = doc->FindTable(Orders());
    t->FindField(U("客户"))->SetDefaultData(U("AUTOCODE(\"D%04.0f\",DCOUNT()+1)"));
  }
  ASSERT_TRUE(B().AppendRow(-1));
  ASSERT_TRUE(A().AppendRow(-1));  // A has not read B's row
  ASSERT_TRUE(A().AppendRow(-1));
  ASSERT_TRUE(B().AppendRow(-1));
  auto third = ReopenDocument(Text());
  COTableDef* t = third->FindTable(Orders());
  ASSERT_EQ(t->GetRowCount(FALSE), 7);
  std::set<std::string> codes;
  for (int r = 3; r < 7; ++r) {
    const CString code = CellOf(*t, U("客户"), r);
    EXPECT_EQ(code.Left(1), "D") << code;
    EXPECT_TRUE(codes.insert(code.str()).second) << "repeated " << code;
  }
  EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_P(SharedFileDb, ADefinitionWrittenFromAStaleCopyIsRefusedToldAndReadAgain) {
  ASSERT_TRUE(A().AddField(U("备注"), kFieldText, TRUE));
  m_ui.Clear();
  // B read the definition before A changed it: its change is refused whole.
  EXPECT_FALSE(B().AddField(U("折扣"), kFieldDouble, TRUE));
  EXPECT_EQ(m_ui.Messages(), std::vector<CString>{Told({Line(IDS_DEFINITION_STALE, Orders())})});
  EXPECT_EQ(B().FindField(U("折扣")), nullptr);
  {
    auto third = ReopenDocument(Text());
    COTableDef* t = third->FindTable(Orders());
    EXPECT_NE(t->FindField(U("备注")), nullptr) << "A's change stands";
    EXPECT_EQ(t->FindField(U("折扣")), nullptr);
  }
  // B reads the current definition, and then its change goes through.
  const CODatabase::PendingWrites stale = m_b->TakeStale();
  EXPECT_EQ(stale.tables, (CStringArray{Orders()}));
  ASSERT_TRUE(B().ReloadDefinition());
  EXPECT_NE(B().FindField(U("备注")), nullptr);
  EXPECT_EQ(B().GetRowCount(FALSE), 3);
  m_ui.Clear();
  EXPECT_TRUE(B().AddField(U("折扣"), kFieldDouble, TRUE));
  EXPECT_TRUE(m_ui.Messages().empty());
  auto fourth = ReopenDocument(Text());
  EXPECT_NE(fourth->FindTable(Orders())->FindField(U("备注")), nullptr);
  EXPECT_NE(fourth->FindTable(Orders())->FindField(U("折扣")), nullptr);
}

TEST_P(SharedFileDb, AChangeOfStructureByAnotherProgramIsFoundBeforeAWrite) {
  m_b->FindStaleDefinitions();
  EXPECT_FALSE(m_b->HasStale());
  ASSERT_TRUE(A().RemoveField(U("到货")));
  m_b->FindStaleDefinitions();
  EXPECT_EQ(m_b->TakeStale().tables, (CStringArray{Orders()}));
  // A removal refused as stale keeps the column.
  m_ui.Clear();
  EXPECT_FALSE(B().RemoveField(U("单价")));
  EXPECT_EQ(m_ui.Messages(), std::vector<CString>{Told({Line(IDS_DEFINITION_STALE, Orders())})});
  EXPECT_EQ(Stored("单价", "甲"), "10");
}

TEST_P(SharedFileDb, TheDatabaseInformationWrittenFromAStaleCopyIsRefused) {
  const std::vector<BYTE> first{1, 2, 3};
  const std::vector<BYTE> second{4, 5};
  ASSERT_TRUE(WriteSystemHead(*m_a, first));
  bool stale = false;
  EXPECT_FALSE(WriteSystemHead(*m_b, second, &stale));
  EXPECT_TRUE(stale);
  EXPECT_EQ(m_ui.Messages(), std::vector<CString>{Told({LoadResString(IDS_DATABASE_INFO_STALE)})});
  EXPECT_TRUE(m_b->TakeStale().databaseInfo);
  EXPECT_FALSE(m_b->HasFailedWrites()) << "not tried again: it is read again";
  std::vector<BYTE> head;
  LONGLONG version = 0;
  ASSERT_TRUE(ReadSystemHead(m_b->m_connection, head, &version));
  EXPECT_EQ(head, first);
  // Read again, B's next write goes through.
  m_b->SetReadVersion(kDatabaseColumn, version);
  EXPECT_TRUE(WriteSystemHead(*m_b, second));
}
