/*
 * Sets up a database per test, fills it through one document and rebuilds a second document from
 * what was stored, so that comparisons see the database's content and not leftovers in memory.
 * OpenDocumentUnread does the rebuilding; ReopenDocument and ReopenSession add the loading of
 * rows, the latter after naming the users. The connection text decides whether adding a table
 * writes to the database, so the order in which it is set matters. The remaining helpers make a
 * sample table, compare tables, and turn cells or query results into plain values that a test can
 * check.
 */
#include "model/tests/db/db_doc_support.h"

#include "model/cell.h"
#include "model/database_document.h"
#include "model/user_query.h"
#include "model/write_failures.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_database.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"

const char kOddTableName[] = "Q\"t " TV_ORDERS_CN;

void DbDocTest::SetUp() {
  // A failure an earlier test had told is told again, as after the program settled.
  WriteFailures().Settle();
  std::string skip;
  // Without a database, Make gives the reason in skip, and GTEST_SKIP returns from here with m_db
  // null. Text() must not be called then, so a fixture that calls this SetUp itself has to check
  // IsSkipped() before going on.
  m_db = TestDatabase::Make(GetParam(), &skip);
  if (!m_db) GTEST_SKIP() << skip;
}

std::unique_ptr<CODatabase> DbDocTest::NewDocument() const {
  auto doc = std::make_unique<CODatabase>();
  // With the connection text set from the start, AddTable on this document stores the table in the
  // database.
  doc->m_connectionString = Text();
  doc->m_currentUser = "Admin";
  return doc;
}

std::string BackendName(const ::testing::TestParamInfo<TestDatabase::Kind>& info) {
  return KindName(info.param);
}

std::unique_ptr<CODatabase> ReopenDocument(const CString& text, const CString& currentUser) {
  std::unique_ptr<CODatabase> doc = OpenDocumentUnread(text, currentUser);
  doc->LoadAllRows();
  return doc;
}

std::unique_ptr<CODatabase> OpenDocumentUnread(const CString& text, const CString& currentUser) {
  auto doc = std::make_unique<CODatabase>();
  doc->m_currentUser = currentUser;
  CADODataBase connection;
  // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand in a
  // function that returns one.
  EXPECT_TRUE(connection.Open(text)) << connection.GetLastError();
  std::vector<BYTE> head;
  COwnedArray<COTableDef> stored;
  DefinitionVersions versions;
  ReadSystemTable(connection, head, stored, &versions);
  doc->SetReadVersions(std::move(versions));
  // The tables join while the database has no connection text, as when a document opens,
  // so adding them writes nothing.
  for (auto& table : stored) doc->AddTable(std::move(table));
  CADOXCatalog catalog(connection.GetActiveConnection());
  for (LONG i = 0; i < catalog.GetTableCount(); ++i) {
    CString name;
    catalog.GetTableName(i, name);
    // Tables that joined from stored definitions are passed over, so a stored definition wins over
    // one guessed from the columns. A table for which MakeTableFromColumns gives null is left out.
    if (IsHiddenDatabaseTable(name) || doc->HasTable(name)) continue;
    if (std::unique_ptr<COTableDef> made = MakeTableFromColumns(connection, name))
      doc->AddTable(std::move(made));
  }
  connection.Close();
  // Set only after the last AddTable: any earlier, and reopening would write the tables back to
  // the database it reads.
  doc->m_connectionString = text;
  return doc;
}

std::unique_ptr<CODatabase> ReopenSession(const CString& text, const char* user) {
  // The users are the document's before its rows are read, as when it opens.
  auto doc = OpenDocumentUnread(text, user);
  doc->AddUser("Admin", "");
  doc->AddUser("Li", "");
  doc->m_currentUser = user;
  doc->LoadAllRows();
  return doc;
}

std::unique_ptr<COTableDef> SampleTable(const CString& name) {
  auto t = std::make_unique<COTableDef>(name);
  const CString qty = TV_QUANTITY_CN " Qty";
  t->AddField("Name", kFieldText, FALSE);
  t->AddField(qty, kFieldInteger, FALSE);
  t->AddField("Amount", kFieldDouble, FALSE);
  t->AddField("Flag", kFieldLogical, FALSE);
  t->AddField("Day", kFieldDateTime, FALSE);
  t->AddField("Memo", kFieldMemo, FALSE);
  t->AddField("Big", kFieldLong, FALSE);
  t->AddField("Ratio", kFieldFloat, FALSE);
  t->AddField("Small", kFieldByte, FALSE);
  t->AddField("Parts", kFieldSubTable, FALSE);
  // The blank after \xCA also ends the escape; a hex digit directly behind it would be read as
  // part of the number.
  const char* names[] = {"\xB1\xCA apple", "pear", ""};  // 笔 apple
  const short quantities[] = {5, -3, 0};
  const double amounts[] = {12.5, -0.25, 0};
  // Kept as text so that "" can mean no date at all, which a number could not tell from 0.
  const char* days[] = {"45000.5", "", "1"};
  for (int row = 0; row < 3; ++row) {
    t->SetCellText("Name", row, names[row], 0);
    // Row 2 gets no quantity and no amount, so these cells stay empty; the zeros in the arrays are
    // not stored.
    if (row < 2) t->SetCellShort(qty, row, quantities[row], 0);
    if (row < 2) t->SetCellDouble("Amount", row, amounts[row], 0);
    t->SetCellShort("Flag", row, row == 1 ? 0 : 1, 0);
    if (days[row][0]) t->SetCellDouble("Day", row, atof(days[row]), 0);
    t->SetCellText("Memo", row, row == 0 ? CString("line one\nline two \xD6\xD0") : CString(), 0);  // 中
    if (row != 1) t->SetCellLong("Big", row, row == 0 ? 2000000000 : -7, 0);
    // 0.375 is 3/8 and exact in binary, like 12.5 and -0.25 above, so rounding cannot make the
    // text differ after a round trip.
    t->SetCellFloat("Ratio", row, row == 2 ? 0.0f : 0.375f, 0);
    // Field 8 is "Small". Its value 200 lies above 127, so reading the byte as signed would show.
    if (row == 0) t->GetField(8)->SetCellText(row, "200");
  }
  // Row 2 gets no sub-table, which gives the comparison a null case. Each part is handed over by
  // move and belongs to the table afterwards.
  for (int row = 0; row < 2; ++row) {
    auto part = std::make_unique<COTableDef>(row == 0 ? "P0" : "P1");
    part->AddField("P", kFieldText, FALSE);
    part->SetCellText("P", 0, row == 0 ? "bolt" : "nut", 0);
    part->SetCellText("P", 1, "washer", 0);
    t->SetSubTable("Parts", row, std::move(part), 0);
  }
  t->GetRowInfo(1)->m_height = 33;
  t->GetRowInfo(2)->m_filteredOut = 1;
  // The formula names a field that the table lacks; ExpectSameRows still wants it back among the
  // row's entries.
  t->GetRowInfo(2)->SetAttribute("NoSuchField", "1+1");
  return t;
}

namespace {

void ExpectSameSubTable(COTableDef* expected, COTableDef* actual, const CString& where) {
  // Passes when both are null or neither is; the return below then handles the case of two nulls.
  // A failed ASSERT leaves only this helper, so the caller goes on with the next cell.
  ASSERT_EQ(expected == nullptr, actual == nullptr) << where;
  if (!expected) return;
  EXPECT_EQ(expected->GetName(), actual->GetName()) << where;
  ASSERT_EQ(expected->GetFieldCount(), actual->GetFieldCount()) << where;
  ASSERT_EQ(expected->GetRowCount(FALSE), actual->GetRowCount(FALSE)) << where;
  for (int f = 0; f < expected->GetFieldCount(); ++f) {
    EXPECT_EQ(expected->GetField(f)->m_cellTexts, actual->GetField(f)->m_cellTexts) << where;
  }
}

}  // namespace

void ExpectSameRows(COTableDef& expected, COTableDef& actual) {
  // Both counts are asserted, not just expected, because the loops index the two tables with the
  // same numbers.
  ASSERT_EQ(expected.GetFieldCount(), actual.GetFieldCount()) << expected.GetName();
  const int rows = expected.GetRowCount(TRUE);
  ASSERT_EQ(rows, actual.GetRowCount(TRUE)) << expected.GetName();
  for (int f = 0; f < expected.GetFieldCount(); ++f) {
    COField* e = expected.GetField(f);
    COField* a = actual.GetField(f);
    EXPECT_EQ(e->GetName(), a->GetName());
    EXPECT_EQ(e->GetType(), a->GetType()) << e->GetName();
    for (int row = 0; row < rows; ++row) {
      CString where = e->GetName() + FormatString(" row %d", row);
      // Sub-tables are separate objects, so their names and cells are compared instead of the text
      // in the parent's cell.
      if (e->GetType() == kFieldSubTable) {
        ExpectSameSubTable(e->GetSubTable(row, 0), a->GetSubTable(row, 0), where);
      } else {
        EXPECT_EQ(e->m_cellTexts[row], a->m_cellTexts[row]) << where;
      }
    }
  }
  ASSERT_EQ(expected.m_rowInfos.size(), actual.m_rowInfos.size());
  for (int row = 0; row < rows; ++row) {
    CORowInfo* e = expected.GetRowInfo(row);
    CORowInfo* a = actual.GetRowInfo(row);
    EXPECT_EQ(e->m_height, a->m_height) << row;
    EXPECT_EQ(e->m_filteredOut, a->m_filteredOut) << row;
    EXPECT_EQ(e->GetCellFormulas().Entries(), a->GetCellFormulas().Entries()) << row;
  }
}

std::string RunUserQuery(CODatabase& doc, const CString& sql) {
  CRecordingUiSink ui;
  // Catches the messages for as long as this function runs, so they can be listed after the
  // values.
  CScopedUiSink scope(&ui);
  CADORecordset rs(&doc.m_connection);
  rs.SetShowErrors(TRUE);
  std::string out;
  if (OpenUserQuery(doc, rs, sql)) {
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CString value;
      rs.GetFieldValueText(0, value);
      // Keeps a null apart from an empty text: the rows "a", null and "" give "a;null;;".
      out += (rs.IsFieldNull(0) ? std::string("null") : value.str()) + ";";
    }
  }
  const CString notRun = LoadResString(40115);   // refused: not one statement that reads
  const CString faulty = LoadResString(40372);   // does not prepare
  const CString noTable = LoadResString(34271);  // 你无权打开数据表:%s。
  // Splits the message around its placeholder, so that the table name can be cut out of a finished
  // message: whatever stands between before and after is the name.
  const int at = noTable.Find("%s");
  const CString before = noTable.Left(at), after = noTable.Mid(at + 2);
  for (const CString& message : ui.Messages()) {
    // Compares only the beginning, since a reason may follow. The + 1 skips the one character
    // between the message and its reason, giving "told 40115: reason".
    if (message.Left(notRun.GetLength()) == notRun) {
      out += "told 40115" +
             (message == notRun ? std::string() : ": " + message.Mid(notRun.GetLength() + 1).str());
    } else if (message.Left(faulty.GetLength()) == faulty) {
      out += "told 40372" +
             (message == faulty ? std::string() : ": " + message.Mid(faulty.GetLength() + 1).str());
    } else if (message == LoadResString(40371)) {
      out += "told 40371";
    } else if (message.Left(before.GetLength()) == before && message.Right(after.GetLength()) == after) {
      out +=
          "told 34271 " +
          message.Mid(before.GetLength(), message.GetLength() - before.GetLength() - after.GetLength()).str();
    } else {
      out += "told other: " + message.str();
    }
    out += ";";
  }
  return out;
}

// A missing field or row comes back as a marker text, so a failed comparison shows which of the
// two was missing and no index runs past the cells.
CString CellOf(COTableDef& table, const CString& field, int row) {
  COField* f = table.FindField(field);
  if (!f) return "<no field>";
  if (row < 0 || row >= f->GetValueCount()) return "<no row>";
  return f->m_cellTexts[row];
}

// Compares the whole stored text and gives the first match if several rows hold it: "pear" in
// "Name" of the sample table gives 1. An unknown field gives -1 too.
int RowWith(COTableDef& table, const CString& field, const CString& text) {
  COField* f = table.FindField(field);
  if (!f) return -1;
  for (int row = 0; row < f->GetValueCount(); ++row) {
    if (f->m_cellTexts[row] == text) return row;
  }
  return -1;
}
