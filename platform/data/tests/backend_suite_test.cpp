// The same scenarios through every backend: SQLite embedded, SQLite through its ODBC
// driver, and PostgreSQL through its ODBC driver.

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/ui_sink.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/db_connection.h"
#include "platform/data/db_exception.h"
#include "platform/data/db_transaction.h"
#include "platform/data/tests/test_support.h"

namespace {

// 数据 (data), in code page 936.
const CString kShuJu = "\xCA\xFD\xBE\xDD";

// Runs each scenario once per kind of TestDatabase, over a database made in SetUp and a connection
// opened to it. MakeItems creates the usual table, AddItem and Names write and read it through
// record sets, and Q quotes names so that one SQL text suits each engine. An ASSERT that fails
// inside a void helper leaves only the helper; the test itself goes on.
class BackendTest : public ::testing::TestWithParam<TestDatabase::Kind> {
 protected:
  void SetUp() override {
    std::string skip;
    m_db = TestDatabase::Make(GetParam(), &skip);
    // A null database means this kind cannot be had here, and the text says why. Skipping in SetUp
    // also keeps the test body from running, so no test meets a null m_db.
    if (!m_db) GTEST_SKIP() << skip;
    ASSERT_TRUE(m_conn.Open(m_db->Text())) << m_conn.GetLastError();
  }

  // Items(Name text(20), Amount double, Flag yes/no, Stamp date, Memo long text, Data blob)
  void MakeItems(const CString& table = "Items") {
    CADOXCatalog catalog(m_conn.GetActiveConnection());
    CADOXTable t(&catalog);
    ASSERT_TRUE(t.Create(table));
    ASSERT_TRUE(t.AddField("Name", adWChar, 20));
    ASSERT_TRUE(t.AddField("Amount", adDouble, 0));
    ASSERT_TRUE(t.AddField("Flag", adBoolean, 0));
    ASSERT_TRUE(t.AddField("Stamp", adDate, 0));
    ASSERT_TRUE(t.AddField("Memo", adLongVarWChar, 0));
    ASSERT_TRUE(t.AddField("Data", adLongVarBinary, 0));
    // Flag is left out on purpose: it stays a required column, and the round trip test relies on a
    // record that never sets it reading back as false.
    for (const char* nullable : {"Name", "Amount", "Stamp", "Memo", "Data"}) {
      ASSERT_TRUE(t.SetFieldAttributes(nullable, adColNullable));
    }
    ASSERT_TRUE(catalog.AddTable(t)) << catalog.GetLastError();
  }

  // Leaves Stamp, Memo and Data unset. The caller's record set must be open and able to append; it
  // stays open, so calls can follow one another.
  void AddItem(CADORecordset& rs, const CString& name, double amount, bool flag = false) {
    ASSERT_TRUE(rs.AddNew());
    ASSERT_TRUE(rs.SetFieldValueText("Name", name));
    ASSERT_TRUE(rs.SetFieldValueDouble("Amount", amount));
    ASSERT_TRUE(rs.SetFieldValueBool("Flag", flag));
    ASSERT_TRUE(rs.Update()) << rs.GetLastError();
  }

  // Gives the Name of each row in the order the statement returns them. It checks with EXPECT
  // because ASSERT returns without a value, which does not compile in a function that returns a
  // vector.
  std::vector<CString> Names(const CString& sql) {
    CADORecordset rs(&m_conn);
    EXPECT_TRUE(rs.Open(sql, CADORecordset::openQuery)) << rs.GetLastError();
    std::vector<CString> names;
    while (!rs.IsEOF()) {
      CString name;
      EXPECT_TRUE(rs.GetFieldValueText("Name", name));
      names.push_back(name);
      rs.MoveNext();
    }
    return names;
  }

  // A name as the engine wants it in SQL (PostgreSQL folds unquoted names to lower case).
  CString Q(const CString& name) { return m_conn.QuoteName(name); }

  // Declared before the connection: members are destroyed in reverse order, so m_conn goes while
  // the database it is open on still exists.
  std::unique_ptr<TestDatabase> m_db;
  CADODataBase m_conn;
};

// Appends three records, edits the first and deletes the second through one record set, then reads
// the two that are left through another connection, so that nothing held by the first can answer
// for the database.
TEST_P(BackendTest, RowsRoundTripThroughAppendEditDeleteAndReload) {
  MakeItems();
  COleDateTime stamp(2024, 3, 5, 10, 20, 30);
  {
    CADORecordset rs(&m_conn);
    ASSERT_TRUE(rs.Open("Items", CADORecordset::openTable)) << rs.GetLastError();
    EXPECT_TRUE(rs.IsEOF());
    AddItem(rs, "first", 1.5, true);
    AddItem(rs, kShuJu + " two", -2.25);
    ASSERT_TRUE(rs.AddNew());
    ASSERT_TRUE(rs.SetFieldValueText("Name", "third"));
    ASSERT_TRUE(rs.SetFieldValueDate("Stamp", stamp));
    // With 5000 characters, far over the 20 of Name, this shows that the long text column comes
    // back whole.
    ASSERT_TRUE(rs.SetFieldValueText("Memo", CString('m', 5000)));
    ASSERT_TRUE(rs.Update()) << rs.GetLastError();
    EXPECT_EQ(rs.GetRecordCount(), 3);

    ASSERT_TRUE(rs.MoveTo(0));
    rs.Edit();
    ASSERT_TRUE(rs.SetFieldValueDouble("Amount", 100));
    ASSERT_TRUE(rs.Update()) << rs.GetLastError();
    // Position 1 holds the record with the Chinese name; once it is deleted, \"first\" and
    // \"third\" must follow each other in the reload below.
    ASSERT_TRUE(rs.MoveTo(1));
    ASSERT_TRUE(rs.Delete());
    EXPECT_EQ(rs.GetRecordCount(), 2);
  }

  CADODataBase again;  // a new connection sees what the first one wrote
  ASSERT_TRUE(again.Open(m_db->Text()));
  CADORecordset rs(&again);
  ASSERT_TRUE(rs.Open("SELECT * FROM " + Q("Items"), CADORecordset::openQuery)) << rs.GetLastError();
  ASSERT_EQ(rs.GetRecordCount(), 2);
  CString text;
  double amount = 0;
  bool flag = false;
  COleDateTime date;
  EXPECT_TRUE(rs.GetFieldValueText("Name", text));
  EXPECT_EQ(text, "first");
  EXPECT_TRUE(rs.GetFieldValueDouble("Amount", amount));
  EXPECT_EQ(amount, 100);
  EXPECT_TRUE(rs.GetFieldValueBool("Flag", flag));
  EXPECT_TRUE(flag);
  // The types must survive the reload as they were declared: Name as short text and Memo as long
  // text, though both hold characters.
  EXPECT_TRUE(IsAdoTextType(rs.GetFieldType("Name")) && !IsAdoLongTextType(rs.GetFieldType("Name")));
  EXPECT_TRUE(IsAdoLongTextType(rs.GetFieldType("Memo")));
  EXPECT_EQ(rs.GetFieldType("Flag"), adBoolean);
  EXPECT_EQ(rs.GetFieldType("Data"), adLongVarBinary);
  rs.MoveNext();
  EXPECT_TRUE(rs.GetFieldValueText("Name", text));
  EXPECT_EQ(text, "third");
  // \"third\" never set its Amount, and the column is nullable, so it must read as null and not as
  // 0.
  EXPECT_TRUE(rs.IsFieldNull("Amount"));
  EXPECT_TRUE(rs.GetFieldValueBool("Flag", flag));
  EXPECT_FALSE(flag);  // a required yes/no column starts as no
  EXPECT_TRUE(rs.GetFieldValueDate("Stamp", date));
  EXPECT_EQ(date.Format("%Y-%m-%d %H:%M:%S"), "2024-03-05 10:20:30");
  EXPECT_TRUE(rs.GetFieldValueText("Memo", text));
  EXPECT_EQ(text, CString('m', 5000));
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEOF());
}

// The new value must be read twice: from the record still stood on after Update, and again after
// moving to r1 and back. Neither reading may give the 1 that was there at the open.
TEST_P(BackendTest, AnUpdatedRecordReadsBackItsNewValues) {
  MakeItems();
  {
    CADORecordset rs(&m_conn);
    ASSERT_TRUE(rs.Open("Items", CADORecordset::openTable));
    AddItem(rs, "r0", 1);
    AddItem(rs, "r1", 2);
  }
  CADORecordset rs(&m_conn);
  ASSERT_TRUE(rs.Open("Items", CADORecordset::openTable));  // standing on the first row as read
  rs.Edit();
  ASSERT_TRUE(rs.SetFieldValueDouble("Amount", 5));
  ASSERT_TRUE(rs.Update());
  double amount = 0;
  EXPECT_TRUE(rs.GetFieldValueDouble("Amount", amount));
  EXPECT_EQ(amount, 5);
  rs.MoveNext();
  rs.MovePrevious();
  EXPECT_TRUE(rs.GetFieldValueDouble("Amount", amount));
  EXPECT_EQ(amount, 5);
}

TEST_P(BackendTest, ChineseTextIsStoredAsUtf8AndReadBackAsCodePage936) {
  MakeItems();
  CADORecordset rs(&m_conn);
  ASSERT_TRUE(rs.Open("Items", CADORecordset::openTable));
  AddItem(rs, kShuJu, 1);
  CADORecordset check(&m_conn);
  // The SQL text is code page 936 too and is converted: the UTF-8 bytes of the same
  // characters are other characters here and find nothing.
  CString where = "SELECT * FROM " + Q("Items") + " WHERE " + Q("Name") + " = ";
  // Read in code page 936 these six bytes are three characters of two bytes each, so the literal
  // cannot equal the stored text of two. The open must still succeed: the test wants an empty
  // result, not a refused statement.
  ASSERT_TRUE(check.Open(where + "'\xE6\x95\xB0\xE6\x8D\xAE'", CADORecordset::openQuery))
      << check.GetLastError();
  EXPECT_EQ(check.GetRecordCount(), 0);
  ASSERT_TRUE(check.Open(where + "'" + kShuJu + "'", CADORecordset::openQuery));
  EXPECT_EQ(check.GetRecordCount(), 1);
}

// Changes made through a sorted record set must reach the record behind the row, whatever its
// place in the table. The second half checks that the positions come from the open and change only
// by the set's own delete.
TEST_P(BackendTest, WritesReachTheRecordOfTheRowAlsoInASortedRecordSet) {
  MakeItems();
  {
    CADORecordset rs(&m_conn);
    ASSERT_TRUE(rs.Open("Items", CADORecordset::openTable));
    for (const char* name : {"c", "a", "e", "b", "d"}) AddItem(rs, name, 0);
  }
  CADORecordset sorted(&m_conn);
  ASSERT_TRUE(sorted.Open("SELECT * FROM " + Q("Items") + " ORDER BY " + Q("Name") + " DESC",
                          CADORecordset::openQuery));
  ASSERT_EQ(sorted.GetRecordCount(), 5);
  ASSERT_TRUE(sorted.MoveTo(3));  // e d c [b] a
  CString name;
  sorted.GetFieldValueText("Name", name);
  ASSERT_EQ(name, "b");
  sorted.Edit();
  ASSERT_TRUE(sorted.SetFieldValueDouble("Amount", 42));
  ASSERT_TRUE(sorted.Update()) << sorted.GetLastError();
  // Position 1 is d in this order but a in the order of insertion, so a delete that went by the
  // table's order would show in the list of names below.
  ASSERT_TRUE(sorted.MoveTo(1));
  ASSERT_TRUE(sorted.Delete());  // d

  // Moves are positions in the snapshot of the open: a row added meanwhile by someone
  // else is not among them, and positions do not shift.
  CADORecordset other(&m_conn);
  ASSERT_TRUE(other.Open("Items", CADORecordset::openTable));
  AddItem(other, "aa", 0);
  EXPECT_EQ(sorted.GetRecordCount(), 4);
  // After the delete the set is e, c, b, a: position 3 is a, and position 4 is past the end, so
  // that move fails and leaves the set at EOF. MoveLast then comes back to a, and MovePrevious to
  // b.
  ASSERT_TRUE(sorted.MoveTo(3));
  sorted.GetFieldValueText("Name", name);
  EXPECT_EQ(name, "a");
  EXPECT_FALSE(sorted.MoveTo(4));
  EXPECT_TRUE(sorted.IsEOF());
  sorted.MoveLast();
  sorted.MovePrevious();
  sorted.GetFieldValueText("Name", name);
  EXPECT_EQ(name, "b");

  // Without ORDER BY the expected order is still that of insertion, with d gone and aa last; b
  // keeps its place although it was updated.
  EXPECT_EQ(Names("SELECT * FROM " + Q("Items")), (std::vector<CString>{"c", "a", "e", "b", "aa"}));
  CADORecordset check(&m_conn);
  ASSERT_TRUE(check.Open("SELECT * FROM " + Q("Items") + " WHERE " + Q("Amount") + " = 42",
                         CADORecordset::openQuery));
  ASSERT_EQ(check.GetRecordCount(), 1);
  check.GetFieldValueText("Name", name);
  EXPECT_EQ(name, "b");
}

TEST_P(BackendTest, ARecordDeletedByAnotherConnectionFailsItsUpdate) {
  MakeItems();
  CADORecordset rs(&m_conn);
  ASSERT_TRUE(rs.Open("Items", CADORecordset::openTable));
  AddItem(rs, "x", 1);
  AddItem(rs, "y", 2);
  // Opened anew so that x and y are both rows of the snapshot, at positions 0 and 1, before the
  // other connection deletes x.
  ASSERT_TRUE(rs.Open("Items", CADORecordset::openTable));
  // Between two operations the program ends the reads it left open (a file with a
  // rollback journal lets nobody write while a read runs).
  m_conn.GetActiveConnection()->BeforeChange();

  CADODataBase other;
  ASSERT_TRUE(other.Open(m_db->Text()));
  ASSERT_TRUE(other.Execute("DELETE FROM " + Q("Items") + " WHERE " + Q("Name") + " = ?", nullptr,
                            {CVariant::FromText("x")}))
      << other.GetLastError();

  // The set still has a row for x at position 0, so moving there works; it is Update that finds no
  // record and reports it.
  ASSERT_TRUE(rs.MoveTo(0));
  rs.Edit();
  ASSERT_TRUE(rs.SetFieldValueDouble("Amount", 9));
  EXPECT_FALSE(rs.Update());
  EXPECT_EQ(rs.GetLastErrorCode(), kResultRowNotFound);
  // The failed update also ends the edit. The set stays usable: y is still at position 1 and takes
  // its change.
  EXPECT_EQ(rs.GetEditMode(), CADORecordset::dbEditNone);
  ASSERT_TRUE(rs.MoveTo(1));
  rs.Edit();
  ASSERT_TRUE(rs.SetFieldValueDouble("Amount", 9));
  EXPECT_TRUE(rs.Update()) << rs.GetLastError();
}

TEST_P(BackendTest, ObjectAndFileBlobsRoundTripInChunks) {
  MakeItems();
  std::vector<BYTE> file(1 << 20);
  // The bytes run 3, 10, 17 and so on and repeat after 256, taking each value once in that
  // stretch. A zero comes at index 219, so a copy that stopped at a zero byte would be found out.
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<BYTE>(i * 7 + 3);
  {
    CADORecordset rs(&m_conn);
    ASSERT_TRUE(rs.Open("Items", CADORecordset::openTable));
    ASSERT_TRUE(rs.AddNew());
    CTestNote note(kShuJu + " note", 17);
    ASSERT_TRUE(rs.SaveObject("Data", "SubTable", &note));
    ASSERT_TRUE(rs.Update()) << rs.GetLastError();
    ASSERT_TRUE(rs.AddNew());
    // The name goes in with a leading asterisk, and both GetBlobFileName and LoadFile must give it
    // back without one.
    ASSERT_TRUE(rs.SaveFile("Data", "*report.pdf", static_cast<LONG>(file.size()), file.data()));
    ASSERT_TRUE(rs.Update()) << rs.GetLastError();
    ASSERT_TRUE(rs.AddNew());  // written in three chunks
    ASSERT_TRUE(rs.AppendChunk("Data", file.data(), 1000));
    ASSERT_TRUE(rs.AppendChunk("Data", file.data() + 1000, 500000));
    // The three pieces add up to the whole: 1000 + 500000 + 547576 = 1048576 bytes.
    ASSERT_TRUE(rs.AppendChunk("Data", file.data() + 501000, static_cast<LONG>(file.size() - 501000)));
    ASSERT_TRUE(rs.Update()) << rs.GetLastError();
  }
  CADORecordset rs(&m_conn);
  ASSERT_TRUE(rs.Open("SELECT * FROM " + Q("Items"), CADORecordset::openQuery));
  // Stands on the third record first, so that the position read after GetBlobTag proves the move
  // from 2 to 0. LoadObject then reads the note from that first record.
  ASSERT_TRUE(rs.MoveTo(2));
  EXPECT_EQ(rs.GetBlobTag("Data"), "SubTable");
  EXPECT_EQ(rs.GetAbsolutePosition(), 0);  // the tag is read on the first record
  CString tag;
  std::unique_ptr<CObject> object = rs.LoadObject("Data", tag);
  EXPECT_EQ(tag, "SubTable");
  auto* note = DynamicDowncast<CTestNote>(object.get());
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->m_text, kShuJu + " note");
  EXPECT_EQ(note->m_number, 17);

  rs.MoveNext();
  EXPECT_EQ(rs.GetBlobFileName("Data"), "report.pdf");
  CString name;
  LONG count = 0;
  std::unique_ptr<BYTE[]> bytes = rs.LoadFile("Data", name, count);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(name, "report.pdf");
  ASSERT_EQ(count, static_cast<LONG>(file.size()));
  EXPECT_EQ(std::vector<BYTE>(bytes.get(), bytes.get() + count), file);

  rs.MoveNext();
  // The record written in chunks has no name or tag around it, so its size must be exactly that of
  // the file.
  ASSERT_EQ(rs.GetFieldActualSize("Data"), static_cast<LONG>(file.size()));
  std::vector<BYTE> chunked(file.size());
  ASSERT_TRUE(rs.GetChunk("Data", chunked.data(), 0));
  EXPECT_EQ(chunked, file);
}

TEST_P(BackendTest, CatalogCreatesAltersAndDropsTablesAndColumns) {
  MakeItems();
  CADOXCatalog catalog(m_conn.GetActiveConnection());
  EXPECT_TRUE(catalog.HasTable("Items"));
  // Table names are compared with their case, on each backend.
  EXPECT_FALSE(catalog.HasTable("items"));
  ASSERT_EQ(catalog.GetTableCount(), 1);
  CString name;
  catalog.GetTableName(0, name);
  EXPECT_EQ(name, "Items");
  {
    CADORecordset rs(&m_conn);
    ASSERT_TRUE(rs.Open("Items", CADORecordset::openTable));
    // The text 12.5 is there for AlterField below: when Name becomes a column of doubles, the
    // stored value has to be converted and not lost.
    AddItem(rs, "12.5", 1);
  }

  CADOXTable t(&catalog, "Items");
  ASSERT_EQ(t.GetFieldCount(), 6);  // the hidden key column is not listed
  EXPECT_EQ(t.GetFieldName(6), "");
  EXPECT_TRUE(t.AddField("Extra", adInteger, 0)) << t.GetLastError();
  // The new name comes first and the old one second, here as in RenameTable below.
  EXPECT_TRUE(t.RenameField("Note", "Memo"));
  EXPECT_FALSE(t.RenameField("X", "NoSuchColumn"));
  EXPECT_TRUE(t.AlterField("Name", adDouble, 0)) << t.GetLastError();
  EXPECT_TRUE(t.DeleteField("Flag")) << t.GetLastError();
  // Memo stood at index 4; with Flag dropped from index 2, the renamed column moves up to 3. The
  // table object must follow each change without being opened again.
  EXPECT_EQ(t.GetFieldIndex("Note"), 3);
  EXPECT_EQ(t.GetFieldIndex("Flag"), -1);
  EXPECT_EQ(t.GetFieldType(t.GetFieldIndex("Name")), adDouble);

  CADORecordset rs(&m_conn);
  ASSERT_TRUE(rs.Open("Items", CADORecordset::openTable)) << rs.GetLastError();
  CStringArray names;
  rs.GetFieldNames(names);
  EXPECT_EQ(names, (CStringArray{"Name", "Amount", "Stamp", "Note", "Data", "Extra"}));
  double number = 0;
  EXPECT_TRUE(rs.GetFieldValueDouble("Name", number));  // the text became a number
  EXPECT_EQ(number, 12.5);
  // Writes to the column just added, to show that records can still be changed after the table was
  // altered. The 7 is read again under the table's new name.
  rs.Edit();
  EXPECT_TRUE(rs.SetFieldValueLong("Extra", 7));
  EXPECT_TRUE(rs.Update()) << rs.GetLastError();
  rs.Close();

  EXPECT_TRUE(catalog.RenameTable("Things", "Items"));
  EXPECT_FALSE(catalog.RenameTable("X", "Items"));
  EXPECT_TRUE(catalog.HasTable("Things"));
  ASSERT_TRUE(rs.Open("SELECT * FROM " + Q("Things"), CADORecordset::openQuery));
  LONG extra = 0;
  EXPECT_TRUE(rs.GetFieldValueLong("Extra", extra));
  EXPECT_EQ(extra, 7);
  rs.Close();
  EXPECT_TRUE(catalog.DeleteTable("Things")) << catalog.GetLastError();
  EXPECT_FALSE(catalog.HasTable("Things"));
  EXPECT_FALSE(catalog.DeleteTable("Things"));
}

TEST_P(BackendTest, NamesAndValuesWithQuotesNeverChangeAStatement) {
  // A table name with a quotation mark, a space and Chinese characters; a column name
  // with both quotes.
  CString table = "a\"b c " + kShuJu;
  CString column = "x'y\"z";
  CADOXCatalog catalog(m_conn.GetActiveConnection());
  CADOXTable t(&catalog);
  ASSERT_TRUE(t.Create(table));
  ASSERT_TRUE(t.AddField(column, adLongVarWChar, 0));
  ASSERT_TRUE(t.SetFieldAttributes(column, adColNullable));
  ASSERT_TRUE(catalog.AddTable(t)) << catalog.GetLastError();
  ASSERT_TRUE(catalog.HasTable(table));

  // Put into SQL as text, the first value would end the literal and drop the table. The others try
  // lone and doubled quotes, a backslash that an engine might take as an escape, and a quote after
  // Chinese characters.
  const CString hostile[] = {"'); DROP TABLE \"" + table + "\"; --", "\"", "''", "a\\b", kShuJu + "'"};
  CADORecordset rs(&m_conn);
  ASSERT_TRUE(rs.Open(table, CADORecordset::openTable)) << rs.GetLastError();
  for (const CString& value : hostile) {
    ASSERT_TRUE(rs.AddNew());
    ASSERT_TRUE(rs.SetFieldValueText(column, value));
    ASSERT_TRUE(rs.Update()) << rs.GetLastError();
  }
  // Position 2, the two single quotes, is rewritten, and position 3, the backslash text, is
  // deleted. That leaves values 0 and 1, the new text and value 4.
  ASSERT_TRUE(rs.MoveTo(2));
  rs.Edit();
  ASSERT_TRUE(rs.SetFieldValueText(column, "' OR 1=1 --"));
  ASSERT_TRUE(rs.Update());
  ASSERT_TRUE(rs.MoveTo(3));
  ASSERT_TRUE(rs.Delete());

  CString quoted = m_conn.QuoteName(table);
  ASSERT_TRUE(rs.Open("SELECT * FROM " + quoted, CADORecordset::openQuery)) << rs.GetLastError();
  std::vector<CString> values;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CString v;
    rs.GetFieldValueText(column, v);
    values.push_back(v);
  }
  EXPECT_EQ(values, (std::vector<CString>{hostile[0], hostile[1], "' OR 1=1 --", hostile[4]}));
  EXPECT_TRUE(catalog.HasTable(table));
}

TEST_P(BackendTest, BoundValuesFilterAQueryWhoseRowsStayChangeable) {
  MakeItems();
  CADORecordset rs(&m_conn);
  ASSERT_TRUE(rs.Open("Items", CADORecordset::openTable));
  const CString hostile = "x' OR '1'='1";
  AddItem(rs, hostile, 1);
  AddItem(rs, "plain", 2);
  AddItem(rs, hostile, 3);
  AddItem(rs, kShuJu, 4);

  CADORecordset found(&m_conn);
  const CString sql = "SELECT * FROM " + Q("Items") + " WHERE " + Q("Name") + " = ? AND " + Q("Amount") + " > ?";
  // Put into the text between quotes, the value would read Name = 'x' OR '1'='1' AND Amount > 0.5,
  // which holds for all four rows. Bound, it matches only the rows with amounts 1 and 3.
  ASSERT_TRUE(found.OpenQuery(sql, {CVariant::FromText(hostile), CVariant::FromDouble(0.5)})) << found.GetLastError();
  ASSERT_EQ(found.GetRecordCount(), 2);  // the quote is a value, not SQL
  ASSERT_TRUE(found.MoveTo(1));
  double amount = 0;
  ASSERT_TRUE(found.GetFieldValueDouble("Amount", amount));
  EXPECT_EQ(amount, 3);
  // The rows are the table's records: an edit and a delete reach exactly them, and the
  // stream that ends for the change keeps its values when it runs again.
  found.Edit();
  ASSERT_TRUE(found.SetFieldValueDouble("Amount", 30));
  ASSERT_TRUE(found.Update()) << found.GetLastError();
  // The row at position 0 has the same name as the one just edited, so only the record's own
  // identity tells them apart: the amount 1 goes and the edited row stays.
  ASSERT_TRUE(found.MoveTo(0));
  ASSERT_TRUE(found.Delete());
  EXPECT_EQ(Names("SELECT * FROM " + Q("Items")), (std::vector<CString>{"plain", hostile, kShuJu}));

  // Opens the same set again with one value where the last query had two; nothing of the earlier
  // values may remain.
  ASSERT_TRUE(found.OpenQuery("SELECT * FROM " + Q("Items") + " WHERE " + Q("Name") + " = ?", {CVariant::FromText(kShuJu)}));
  ASSERT_EQ(found.GetRecordCount(), 1);
}

TEST_P(BackendTest, AQueryOverSeveralTablesCanBeReadButNotChanged) {
  MakeItems();
  CADORecordset rs(&m_conn);
  ASSERT_TRUE(rs.Open("Items", CADORecordset::openTable));
  AddItem(rs, "p", 1);
  AddItem(rs, "q", 2);
  CADORecordset sum(&m_conn);
  // Grouping makes each row a result of its own and not a record of the table, which is why it can
  // be read but not written.
  ASSERT_TRUE(sum.Open("SELECT " + Q("Name") + ", SUM(" + Q("Amount") + ") AS Total FROM " + Q("Items") +
                           " GROUP BY " + Q("Name") + " ORDER BY " + Q("Name"),
                       CADORecordset::openQuery))
      << sum.GetLastError();
  ASSERT_EQ(sum.GetRecordCount(), 2);
  ASSERT_TRUE(sum.MoveTo(1));
  double total = 0;
  EXPECT_TRUE(sum.GetFieldValueDouble("Total", total));
  EXPECT_EQ(total, 2);
  // Goes back to a row already passed, so a set that cannot be changed must still move both ways.
  ASSERT_TRUE(sum.MoveTo(0));  // back again
  EXPECT_TRUE(sum.GetFieldValueDouble("Total", total));
  EXPECT_EQ(total, 1);
  // The refusals differ: AddNew throws, while Edit lets the call pass and the setter then returns
  // false with kResultReadOnly.
  EXPECT_THROW(sum.AddNew(), CDbException);
  sum.Edit();
  EXPECT_FALSE(sum.SetFieldValueDouble("Total", 5));
  EXPECT_EQ(sum.GetLastErrorCode(), kResultReadOnly);
}

TEST_P(BackendTest, ATransactionKeepsItsWritesTogetherOrUndoesThemAll) {
  MakeItems();
  CDbConnection* connection = m_conn.GetActiveConnection().get();
  // Opens a record set of its own for each record, so the transaction has to cover the connection
  // and not just one set.
  auto add = [&](const char* name) {
    CADORecordset rs(&m_conn);
    ASSERT_TRUE(rs.Open("Items", CADORecordset::openTable));
    AddItem(rs, name, 1);
  };
  const CString all = "SELECT * FROM " + Q("Items") + " ORDER BY " + Q("Name");
  {
    CDbTransaction kept(connection);
    ASSERT_TRUE(kept.Started());
    add("a");
    add("b");
    EXPECT_EQ(Names(all), (std::vector<CString>{"a", "b"})) << "the transaction reads its own writes";
    EXPECT_TRUE(kept.Commit());
  }
  {
    CDbTransaction undone(connection);
    ASSERT_TRUE(undone.Started());
    add("c");
    // The undone part both adds c and deletes a, so the list checked afterwards shows that either
    // kind of change is taken back.
    ASSERT_TRUE(m_conn.Execute("DELETE FROM " + Q("Items") + " WHERE " + Q("Name") + " = 'a'"));
  }  // never committed
  EXPECT_EQ(Names(all), (std::vector<CString>{"a", "b"}));
  {
    // An inner part that gives up takes the whole transaction with it.
    CDbTransaction outer(connection);
    add("d");
    {
      CDbTransaction inner(connection);
      // A nested transaction reports that it started, but it ends here without Commit. The outer
      // Commit must then return false, and d goes along with e.
      ASSERT_TRUE(inner.Started());
      add("e");
    }
    EXPECT_FALSE(outer.Commit());
  }
  EXPECT_EQ(Names(all), (std::vector<CString>{"a", "b"}));
  // Statements commit one by one again afterwards, seen by another connection at once.
  add("f");
  CADODataBase other;
  ASSERT_TRUE(other.Open(m_db->Text()));
  CADORecordset rs(&other);
  ASSERT_TRUE(rs.Open(all, CADORecordset::openQuery));
  // The three are a, b and f; c, d and e were rolled back.
  EXPECT_EQ(rs.GetRecordCount(), 3);
}

// A statement an engine refuses for a common reason is told so in Chinese on every
// backend, whatever words the engine or its driver used; a rarer reason keeps the
// engine's own. The technical report below keeps the engine's words for all.
TEST_P(BackendTest, TheCommonReasonsOfARefusedStatementAreSaidInChinese) {
  MakeItems();
  // The last case fails because its two SELECTs give one column and two. That is one of the rarer
  // reasons, so the check looks for the engine's word UNION instead of a Chinese sentence.
  const struct {
    CString sql;
    const char* told;  // UTF-8; null: the engine's own words
  } cases[] = {
      {"SELEC 1", "“SELEC”附近有语法错误。"},
      {"SELECT nosuch FROM " + Q("Items"), "列“nosuch”不存在。"},
      {"SELECT * FROM nosuchtable", "数据表“nosuchtable”不存在。"},
      {"SELECT nosuchfunction(1)", "函数“nosuchfunction”不存在。"},
      {"SELECT 1 UNION SELECT 1, 2", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql.str());
    CRecordingUiSink ui;
    // Collects the messages for the life of the scope, so the test can read what the user would be
    // told.
    CScopedUiSink scope(&ui);
    CADORecordset rs(&m_conn);
    rs.SetShowErrors(TRUE);
    ASSERT_FALSE(rs.Open(c.sql, CADORecordset::openQuery));
    ASSERT_EQ(ui.Messages().size(), 1u);
    const std::string told = ui.Messages()[0].ToUtf8();
    // Only the part before the first blank line is searched, since the technical report after it
    // has the engine's words in each case and could match by itself. With no blank line, find
    // gives npos and the whole text is taken.
    const std::string headline = told.substr(0, told.find("\n\n"));
    if (c.told != nullptr) {
      EXPECT_NE(headline.find(c.told), std::string::npos) << told;
    } else {
      EXPECT_NE(headline.find("UNION"), std::string::npos) << told;
    }
  }
}

// Ends each test's name with its kind instead of a number. GoogleTest wants these names unique and
// made of letters, digits and underscores.
std::string Name(const ::testing::TestParamInfo<TestDatabase::Kind>& info) { return KindName(info.param); }

INSTANTIATE_TEST_SUITE_P(Backends, BackendTest,
                         ::testing::Values(TestDatabase::sqlite, TestDatabase::sqliteOdbc,
                                           TestDatabase::postgres),
                         Name);

}  // namespace
