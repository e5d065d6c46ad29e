// The record set's own rules, on the embedded engine.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/connection_text.h"
#include "platform/data/data_strings.h"
#include "platform/data/tests/test_support.h"

namespace {

// Checks how a record set opens, reads, writes, moves and reports errors against one small table.
// SetUp builds a new database file for each test, so a test may change or drop rows and tables
// freely. The usual path is Open, a move to a record, Edit or AddNew, the setters and then Update,
// which writes the pending change or discards it when the database refuses. Several tests then
// read through a second record set or reopen the first, to check what was stored and not only what
// was pending.
class RecordsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_text = JetText(m_folder.File("r.mdb"));
    CADOXCatalog catalog;
    ASSERT_TRUE(catalog.CreateDatabase(m_text)) << catalog.GetLastError();
    ASSERT_TRUE(m_db.Open(m_text)) << m_db.GetLastError();
    // T(Name text, Num double, Yes yes/no, Day date, Big integer, Blob) with three rows
    ASSERT_TRUE(m_db.Execute(
        "CREATE TABLE T (Name NVARCHAR(20), Num DOUBLE, Yes BOOLEAN, Day DATETIME, Big BIGINT, Bin BLOB, "
        "Need TEXT NOT NULL DEFAULT 'x')"));
    // Bin and Need are not named here, so Bin is null and Need takes its default 'x' in all three
    // rows. The insertion order also gives "a" the rowid 1, which a later test relies on.
    ASSERT_TRUE(m_db.Execute(
        "INSERT INTO T (Name, Num, Yes, Day, Big) VALUES ('a', 2.5, 1, "
        "'2024-03-05 09:07:02', 12345678901), ('b', 3, 0, NULL, 1), ('c', NULL, NULL, NULL, -2)"));
  }

  // Members are destroyed in reverse order, so the connection goes before the folder that holds
  // its file.
  TempFolder m_folder;
  CString m_text;
  CADODataBase m_db;
};

TEST_F(RecordsetTest, OpenKindsAndTheQueryText) {
  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.Open("   SELECT * FROM T", CADORecordset::openQuery));
  EXPECT_EQ(rs.GetQuery(), "SELECT * FROM T");
  EXPECT_FALSE(rs.Open("T", 5));  // any other kind: closed, FALSE, no error
  EXPECT_FALSE(rs.IsOpen());
  EXPECT_EQ(rs.GetLastErrorCode(), 0u);
  // The refused call has still stored its source. The next Open depends on that: its empty text
  // falls back to "T".
  EXPECT_EQ(rs.GetQuery(), "T");
  ASSERT_TRUE(rs.Open("", CADORecordset::openTable));  // an empty source reuses the query text
  EXPECT_EQ(rs.GetRecordCount(), 3);
  EXPECT_FALSE(rs.Open("", CADORecordset::openStoredProc));  // SQLite has no procedures
  EXPECT_NE(rs.GetLastErrorCode(), 0u);

  // Without a connection, Open reports the failure by its result and error code and does not
  // throw.
  CADORecordset unbound;
  EXPECT_FALSE(unbound.Open("T", CADORecordset::openTable));
  EXPECT_EQ(unbound.GetLastErrorCode(), kResultObjectClosed);
}

TEST_F(RecordsetTest, ReadersFollowTheTypeOfTheStoredValue) {
  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.Open("SELECT * FROM T", CADORecordset::openQuery));
  // The preset value shows whether a reader wrote to its output or left it alone.
  CString text = "unchanged";
  EXPECT_TRUE(rs.GetFieldValueText("Num", text));
  EXPECT_EQ(text, "2.5");
  EXPECT_TRUE(rs.GetFieldValueText("Day", text));
  EXPECT_EQ(text, "2024-03-05 09:07:02");
  text = "unchanged";
  EXPECT_FALSE(rs.GetFieldValueText("Yes", text));  // a boolean gives no text
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(rs.GetLastErrorCode(), 0u);
  CVariant big;
  EXPECT_TRUE(rs.GetFieldValue("Big", big));  // 64-bit integers stay exact
  EXPECT_EQ(big.vt(), VT_DECIMAL);
  EXPECT_EQ(DecimalToText(big.GetDecimal()), "12345678901");
  LONG l = 0;
  // 12345678901 is beyond the largest LONG, 2147483647, so the reader refuses it and does not cut
  // it down.
  EXPECT_FALSE(rs.GetFieldValueLong("Big", l));
  bool yes = false;
  EXPECT_TRUE(rs.GetFieldValueBool("Yes", yes));
  EXPECT_TRUE(yes);
  // The row was inserted with 1, but a boolean true converts to the number -1, as VARIANT_TRUE
  // does. Code that compares such a field with 1 would miss it.
  EXPECT_TRUE(rs.GetFieldValueLong("yes", l));  // field names ignore case when reading
  EXPECT_EQ(l, -1);

  rs.MoveNext();
  EXPECT_TRUE(rs.GetFieldValueText("Num", text));
  EXPECT_EQ(text, "3");
  COleDateTime day(2000, 1, 1, 0, 0, 0);
  // A null date is a successful read: the preset day is replaced and the status says null.
  EXPECT_TRUE(rs.GetFieldValueDate("Day", day));
  EXPECT_EQ(day.GetStatus(), COleDateTime::null);
  rs.MoveNext();
  text = "unchanged";
  // Null reads as an empty text or as 0, with TRUE as the result. Only IsFieldNull tells it from a
  // stored empty text or zero.
  EXPECT_TRUE(rs.GetFieldValueText("Num", text));
  EXPECT_EQ(text, "");
  double d = 7;
  EXPECT_TRUE(rs.GetFieldValueDouble("Num", d));
  EXPECT_EQ(d, 0);
  EXPECT_TRUE(rs.IsFieldNull("Num"));
  EXPECT_FALSE(rs.IsFieldNull("Big"));

  EXPECT_FALSE(rs.GetFieldValueText("NoSuch", text));
  EXPECT_EQ(rs.GetLastErrorCode(), kResultItemNotFound);
  // The report begins with the query on a line of its own: 8 characters of "Query = ", 15 of the
  // statement, the line break and the first two of the next line make 26.
  EXPECT_EQ(rs.GetLastError().Left(26), "Query = SELECT * FROM T\nCA");
}

// Reading a field by its position gives what reading it by its name gives, for every
// reader, field and record, a pending change included; a position out of range reads as
// a missing name does.
TEST_F(RecordsetTest, ReadersByPositionReadAsReadersByName) {
  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.Open("T", CADORecordset::openTable));
  auto compare = [&rs](const char* where) {
    for (int i = 0; i < rs.GetFieldCount(); ++i) {
      const CString name = rs.GetFieldName(i);
      // Both outputs of a pair start from the same value, so the comparison also holds for a
      // reader that refuses the field and writes nothing.
      CString byName = "unchanged", byIndex = "unchanged";
      EXPECT_EQ(rs.GetFieldValueText(name, byName), rs.GetFieldValueText(i, byIndex)) << where << name;
      EXPECT_EQ(byName, byIndex) << where << name;
      double dName = 7, dIndex = 7;
      EXPECT_EQ(rs.GetFieldValueDouble(name, dName), rs.GetFieldValueDouble(i, dIndex)) << where << name;
      EXPECT_EQ(dName, dIndex) << where << name;
      COleDateTime tName(2000, 1, 1, 0, 0, 0), tIndex(2000, 1, 1, 0, 0, 0);
      EXPECT_EQ(rs.GetFieldValueDate(name, tName), rs.GetFieldValueDate(i, tIndex)) << where << name;
      EXPECT_EQ(tName.m_dt, tIndex.m_dt) << where << name;
      EXPECT_EQ(tName.GetStatus(), tIndex.GetStatus()) << where << name;
      bool bName = false, bIndex = false;
      EXPECT_EQ(rs.GetFieldValueBool(name, bName), rs.GetFieldValueBool(i, bIndex)) << where << name;
      EXPECT_EQ(bName, bIndex) << where << name;
      EXPECT_EQ(rs.IsFieldNull(name), rs.IsFieldNull(i)) << where << name;
    }
  };
  for (int record = 0; !rs.IsEOF(); rs.MoveNext(), ++record)
    compare(FormatString("record %d: ", record).GetString());
  // The loop above ended past the last record, and an edit needs a current one. Record 1 is "b"
  // with Num 3, so the pending texts and numbers differ from the stored ones.
  ASSERT_TRUE(rs.MoveTo(1));
  rs.Edit();
  ASSERT_TRUE(rs.SetFieldValueText("Name", "pending"));
  ASSERT_TRUE(rs.SetFieldValueDouble("Num", 9.5));
  compare("a pending change: ");
  rs.CancelUpdate();

  CString text = "unchanged";
  // These are the nearest positions outside the valid range, which runs from 0 to the field count
  // less one.
  for (const int outside : {-1, rs.GetFieldCount()}) {
    EXPECT_FALSE(rs.GetFieldValueText(outside, text));
    EXPECT_EQ(rs.GetLastErrorCode(), kResultItemNotFound);
    double d = 7;
    EXPECT_FALSE(rs.GetFieldValueDouble(outside, d));
    // FALSE here does not mean that a value is present: a field that does not exist gives the same
    // answer.
    EXPECT_FALSE(rs.IsFieldNull(outside));
  }
  EXPECT_EQ(text, "unchanged");
}

TEST_F(RecordsetTest, FieldNamesTypesAndSizes) {
  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.Open("T", CADORecordset::openTable));
  EXPECT_TRUE(rs.HasField("NAME"));
  // HasField ignores case but GetFieldIndex wants the exact spelling, so a name that passes the
  // first can still give -1 from the second.
  EXPECT_EQ(rs.GetFieldIndex("NAME"), -1);
  EXPECT_EQ(rs.GetFieldIndex("Name"), 0);
  EXPECT_EQ(rs.GetFieldName(1), "Num");
  // The table has seven fields, 0 to 6. A bad position throws here, while the value readers return
  // FALSE for it.
  EXPECT_THROW(rs.GetFieldName(7), CDbException);
  // In the order of the table's columns. Text with a declared length, NVARCHAR(20), and plain TEXT
  // give different types.
  const int types[] = {adVarWChar, adDouble, adBoolean, adDate, adBigInt, adLongVarBinary, adLongVarWChar};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(rs.GetFieldType(i), types[i]) << i;
  EXPECT_EQ(rs.GetFieldActualSize("Name"), 1);
  // Bin is null here. The size is also 0 for a stored empty array, so it cannot tell the two
  // apart.
  EXPECT_EQ(rs.GetFieldActualSize("Bin"), 0);

  CADORecordset expr(&m_db);  // a computed column takes the type of its value
  ASSERT_TRUE(expr.Open("SELECT Num * 2 AS Twice, Name || '!' AS Loud FROM T", CADORecordset::openQuery));
  EXPECT_EQ(expr.GetFieldType(0), adDouble);
  EXPECT_EQ(expr.GetFieldType(1), adVarWChar);
}

TEST_F(RecordsetTest, WritingNeedsAPendingAdditionOrEdit) {
  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.Open("T", CADORecordset::openTable));
  EXPECT_FALSE(rs.SetFieldValueText("Name", "zz"));  // nothing pending
  EXPECT_EQ(rs.GetLastErrorCode(), 0u);
  EXPECT_TRUE(rs.Update());  // nothing pending: TRUE, nothing written
  rs.Edit();
  EXPECT_TRUE(rs.SetFieldValueText("Name", ""));  // an empty text stores null
  CString text = "x";
  EXPECT_TRUE(rs.GetFieldValueText("Name", text));  // a pending change shows its value
  EXPECT_EQ(text, "");
  EXPECT_TRUE(rs.SetFieldValueShort("Num", -4));
  // The second call runs only if the first succeeds. 1.5 becomes the pending date, then the
  // unreadable text is refused and leaves 1.5 in place. Day 0 is 1899-12-30, so 1.5 is 1899-12-31
  // at noon, the text expected at the end.
  EXPECT_FALSE(rs.SetFieldValueDouble("Day", 1.5) && rs.SetFieldValueText("Day", "no date"));
  EXPECT_EQ(rs.GetLastErrorCode(), kResultTypeMismatch);
  EXPECT_TRUE(rs.Update());
  EXPECT_EQ(rs.GetEditMode(), CADORecordset::dbEditNone);

  // A second record set reads the row from the database, so the values cannot come from what rs
  // still holds.
  CADORecordset check(&m_db);
  ASSERT_TRUE(check.Open("SELECT * FROM T", CADORecordset::openQuery));
  EXPECT_TRUE(check.IsFieldNull("Name"));
  double num = 0;
  check.GetFieldValueDouble("Num", num);
  EXPECT_EQ(num, -4);
  CString day;
  check.GetFieldValueText("Day", day);
  EXPECT_EQ(day, "1899-12-31 12:00:00");
}

TEST_F(RecordsetTest, ARefusedUpdateIsCancelled) {
  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.Open("T", CADORecordset::openTable));
  ASSERT_TRUE(rs.AddNew());
  EXPECT_EQ(rs.GetEditMode(), CADORecordset::dbEditNew);
  ASSERT_TRUE(rs.SetFieldValueText("Name", "d"));
  // The setter accepts the null; the refusal comes only with Update. The column's default does not
  // help, since it applies to a column left out and not to an explicit null.
  ASSERT_TRUE(rs.SetFieldEmpty("Need"));  // null into a required column
  EXPECT_FALSE(rs.Update());
  EXPECT_EQ(rs.GetLastErrorCode(), kResultIntegrity);
  EXPECT_EQ(rs.GetEditMode(), CADORecordset::dbEditNone);
  EXPECT_TRUE(rs.Update());  // the change is gone
  EXPECT_EQ(rs.GetRecordCount(), 3);
}

TEST_F(RecordsetTest, ShowErrorsShowsTheReportWithTheStopIcon) {
  CRecordingUiSink sink;
  // While this object lives, messages go to the sink, where they can be counted and read.
  CScopedUiSink scope(&sink);
  CADORecordset quiet(&m_db);
  EXPECT_FALSE(quiet.Open("SELECT * FROM Missing", CADORecordset::openQuery));
  EXPECT_TRUE(sink.m_calls.empty());
  EXPECT_EQ(quiet.GetLastError().Left(30), "Query = SELECT * FROM Missing\n");
  EXPECT_EQ(quiet.GetLastErrorCode(), kResultNoTable);

  CADORecordset loud(&m_db);
  loud.SetShowErrors(TRUE);
  EXPECT_FALSE(loud.Open("SELEKT 1", CADORecordset::openQuery));
  ASSERT_EQ(sink.m_calls.size(), 1u);
  // The style can carry other flags beside the icon, so the mask picks out the icon bits before
  // the comparison.
  EXPECT_EQ(sink.m_calls[0].style & MB_ICONMASK, MB_ICONSTOP);
  // What failed and where first, in the user's language; the report below it.
  const CString text = sink.m_calls[0].text;
  CString headline;
  headline.Format(LoadResString(IDS_DATA_FAILED_ON).GetString(),
                  ParseConnectionText(m_db.GetConnectionString()).path.GetString(), "");
  // Position 0 means that the message begins with the headline; the next check needs a blank line
  // before the report.
  EXPECT_EQ(text.Find(headline), 0) << text.ToUtf8();
  EXPECT_GT(text.Find("\n\nCADORecordset Error"), 0) << text.ToUtf8();
}

TEST_F(RecordsetTest, ChunksReadWholeOrInPart) {
  // 300 bytes run through every byte value and start over, so value[256] is 0 again. Zero bytes in
  // the middle must not end the data as they would end a text.
  std::vector<BYTE> value(300);
  for (int i = 0; i < 300; ++i) value[i] = static_cast<BYTE>(i);
  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.Open("T", CADORecordset::openTable));
  EXPECT_FALSE(rs.AppendChunk("NoSuch", value.data(), 3));
  rs.Edit();
  ASSERT_TRUE(rs.AppendChunk("Bin", value.data(), 300));
  ASSERT_TRUE(rs.Update());
  ASSERT_TRUE(rs.MoveTo(1));
  ASSERT_TRUE(rs.AppendChunk("Bin", value.data(), 0));  // an empty array; a change begins by itself
  ASSERT_TRUE(rs.Update());

  ASSERT_TRUE(rs.MoveTo(0));
  // The filler marks what GetChunk left untouched. At position 150 the data would hold 150, not
  // 0xEE, so one byte too many would show.
  std::vector<BYTE> buffer(400, 0xEE);
  ASSERT_TRUE(rs.GetChunk("Bin", buffer.data(), 150));
  EXPECT_TRUE(std::equal(value.begin(), value.begin() + 150, buffer.begin()));
  EXPECT_EQ(buffer[150], 0xEE);  // exactly 150 bytes
  // A length of 0 asks for the whole value. The call is not told the size of the buffer, so the
  // caller must provide enough room, here 400 for 300 bytes.
  ASSERT_TRUE(rs.GetChunk("Bin", buffer.data(), 0));
  EXPECT_TRUE(std::equal(value.begin(), value.end(), buffer.begin()));
  EXPECT_EQ(buffer[300], 0xEE);
  ASSERT_TRUE(rs.MoveTo(1));
  EXPECT_EQ(rs.GetFieldActualSize("Bin"), 0);
  // The empty array stored above stays distinct from null, though both have size 0.
  EXPECT_FALSE(rs.IsFieldNull("Bin"));
  // Reading a chunk of an unknown field throws, whereas AppendChunk returned FALSE for the same
  // name.
  EXPECT_THROW(rs.GetChunk("NoSuch", buffer.data(), 0), CDbException);
}

TEST_F(RecordsetTest, MovesStopAtTheEndsAndDeleteStepsToTheNextRecord) {
  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.Open("T", CADORecordset::openTable));
  EXPECT_FALSE(rs.IsBOF());
  // Three records have the positions 0 to 2. A target beyond either end returns FALSE but still
  // moves the set, to the end or to the beginning, and a further step past the end throws.
  EXPECT_FALSE(rs.MoveTo(3));
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_THROW(rs.MoveNext(), CDbException);
  EXPECT_FALSE(rs.MoveTo(-1));
  EXPECT_TRUE(rs.IsBOF());
  ASSERT_TRUE(rs.MoveTo(1));
  // The set stays on the deleted place until it is moved, so the fields of "b" cannot be read but
  // MoveNext leads to "c" and does not skip it.
  ASSERT_TRUE(rs.Delete());
  CString name;
  EXPECT_FALSE(rs.GetFieldValueText("Name", name));  // the deleted record is gone
  EXPECT_EQ(rs.GetLastErrorCode(), kResultRowNotFound);
  rs.MoveNext();
  EXPECT_TRUE(rs.GetFieldValueText("Name", name));
  EXPECT_EQ(name, "c");
  // "c" stood at position 2 and moved down by one when "b" was deleted. With two records left, the
  // new one below gets position 2.
  EXPECT_EQ(rs.GetAbsolutePosition(), 1);
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEOF());
  ASSERT_TRUE(rs.AddNew());  // a new record goes last and becomes current
  rs.SetFieldValueText("Name", "n");
  ASSERT_TRUE(rs.Update());
  EXPECT_EQ(rs.GetAbsolutePosition(), 2);
  EXPECT_TRUE(rs.GetFieldValueText("Name", name));
  EXPECT_EQ(name, "n");
  EXPECT_TRUE(rs.GetFieldValueText("Need", name));  // with the values the database gave it
  EXPECT_EQ(name, "x");

  CADORecordset empty(&m_db);
  ASSERT_TRUE(empty.Open("SELECT * FROM T WHERE 0", CADORecordset::openQuery));
  EXPECT_TRUE(empty.IsBOF());
  EXPECT_TRUE(empty.IsEOF());
  EXPECT_EQ(empty.GetRecordCount(), 0);
  EXPECT_FALSE(empty.MoveTo(0));
}

TEST_F(RecordsetTest, WritingOneCellTouchesOneRecord) {
  ASSERT_TRUE(m_db.Execute("CREATE TABLE Log (Id INTEGER)"));
  // The trigger adds a row to Log for each updated row, so an update that matched more than the
  // edited record would show in the count.
  ASSERT_TRUE(
      m_db.Execute("CREATE TRIGGER Logged AFTER UPDATE ON T BEGIN INSERT INTO Log VALUES (old.rowid); END"));
  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.Open("SELECT * FROM T ORDER BY Name DESC", CADORecordset::openQuery));
  // In descending order the names are c, b, a, so position 2 here is rowid 1 in the table. The
  // logged 1 proves that Update finds the row by its identity and not by its position.
  ASSERT_TRUE(rs.MoveTo(2));  // "a", the first record of the table
  rs.Edit();
  ASSERT_TRUE(rs.SetFieldValueDouble("Num", 8));
  ASSERT_TRUE(rs.Update());
  CADORecordset log(&m_db);
  ASSERT_TRUE(log.Open("Log", CADORecordset::openTable));
  ASSERT_EQ(log.GetRecordCount(), 1);
  LONG id = 0;
  log.GetFieldValueLong("Id", id);
  EXPECT_EQ(id, 1);
}

TEST_F(RecordsetTest, AnOpenRecordSetDoesNotLockTheDatabase) {
  ASSERT_TRUE(m_db.Execute("CREATE TABLE U (A INTEGER)"));
  ASSERT_TRUE(
      m_db.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                   "INSERT INTO U SELECT i FROM n"));
  CADORecordset reading(&m_db);
  ASSERT_TRUE(reading.Open("U", CADORecordset::openTable));
  reading.MoveNext();  // the read is under way
  // A set with rows still to be read holds off another connection's commit, as
  // refused_commit_test.cpp shows. Here the connection's own change comes first and settles which
  // records the set has, so the writes that follow go through.
  CADOXCatalog catalog(m_db.GetActiveConnection());
  EXPECT_TRUE(catalog.DeleteTable("T")) << catalog.GetLastError();
  CADODataBase other;  // another connection writes meanwhile
  ASSERT_TRUE(other.Open(m_text));
  ASSERT_TRUE(other.Execute("UPDATE U SET A = -A WHERE A = 3"));
  ASSERT_TRUE(other.Execute("INSERT INTO U VALUES (1000)"));
  LONG a = 0;
  reading.MoveNext();
  reading.GetFieldValueLong("A", a);
  // Two steps from 1 lead to the record that held 3 at Open. The new value shows that a row's
  // fields can still reflect a write made by another connection after that.
  EXPECT_EQ(a, -3);
  reading.Edit();
  EXPECT_TRUE(reading.SetFieldValueLong("A", 33));
  EXPECT_TRUE(reading.Update()) << reading.GetLastError();
  // The records are those of the moment the connection first changed something.
  EXPECT_EQ(reading.GetRecordCount(), 500);
  ASSERT_TRUE(reading.MoveTo(2));
  reading.GetFieldValueLong("A", a);
  EXPECT_EQ(a, 33);
  // The last record is 500 and not the 1000 inserted meanwhile: the other connection's new row
  // stays out of the set.
  reading.MoveLast();
  reading.GetFieldValueLong("A", a);
  EXPECT_EQ(a, 500);
}

TEST_F(RecordsetTest, ClosingTheConnectionClosesItsRecordSets) {
  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.Open("T", CADORecordset::openTable));
  m_db.Close();
  EXPECT_FALSE(rs.IsOpen());
  EXPECT_THROW(rs.MoveNext(), CDbException);
  ASSERT_TRUE(m_db.Open());  // the stored text again
  // Opening the connection again does not bring back its record sets. This one is still bound to
  // m_db, so it only needs an Open of its own.
  EXPECT_FALSE(rs.IsOpen());
  ASSERT_TRUE(rs.Open("T", CADORecordset::openTable));
  EXPECT_EQ(rs.GetRecordCount(), 3);
}

TEST_F(RecordsetTest, DatesKeepTheirMilliseconds) {
  double serial = COleDateTime(1999, 12, 31, 23, 59, 59).m_dt + 0.123 / 86400;
  // The whole part counts days from 1899-12-30 and the fraction is always time forward within the
  // day: -1 is the 29th and .25 is 06:00. Taken as a plain number it would wrongly give 18:00 on
  // the 28th.
  double early = -1.25;  // 1899-12-29 06:00
  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.Open("T", CADORecordset::openTable));
  rs.Edit();
  ASSERT_TRUE(rs.PutFieldValue("Day", CVariant::FromDate(serial)));
  ASSERT_TRUE(rs.Update());
  rs.MoveNext();
  rs.Edit();
  ASSERT_TRUE(rs.PutFieldValue("Day", CVariant::FromDate(early)));
  ASSERT_TRUE(rs.Update());
  // Opening again makes the checks use the stored dates and returns to the first record.
  ASSERT_TRUE(rs.Open("T", CADORecordset::openTable));
  CVariant v;
  rs.GetFieldValue("Day", v);
  // 1e-9 of a day is about 0.09 milliseconds. Losing the 123 milliseconds would shift the value by
  // about 1.4e-6 and fail.
  EXPECT_NEAR(v.GetDate(), serial, 1e-9);
  rs.MoveNext();
  rs.GetFieldValue("Day", v);
  EXPECT_DOUBLE_EQ(v.GetDate(), early);
  CString text;
  rs.GetFieldValueText("Day", text);
  EXPECT_EQ(text, "1899-12-29 06:00:00");
}

}  // namespace
