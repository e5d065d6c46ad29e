// Bulk writes of a record set (UpdateRecords, DeleteRecords): each record named takes its
// own value or goes, and no other, whether the records' rowids follow one another (a
// range a statement) or not (a statement a record); a record gone meanwhile fails the
// write. Read back through statements of their own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/ado_database.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/db_transaction.h"
#include "platform/data/tests/test_support.h"

namespace {

class BulkWritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_text = JetText(m_folder.File("b.mdb"));
    CADOXCatalog catalog;
    ASSERT_TRUE(catalog.CreateDatabase(m_text)) << catalog.GetLastError();
    ASSERT_TRUE(m_db.Open(m_text)) << m_db.GetLastError();
    ASSERT_TRUE(m_db.Execute("CREATE TABLE T (Name NVARCHAR(20), Num DOUBLE)"));
    Refill();
  }

  // T's records: rowids 1 to 12 but 5 and 9, as if theirs went, so the runs of rowids
  // that follow one another are 1-4, 6-8 and 10-12; each named r<rowid> with its rowid.
  void Refill() {
    ASSERT_TRUE(m_db.Execute("DELETE FROM T"));
    ASSERT_TRUE(
        m_db.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12) "
                     "INSERT INTO T (rowid, Name, Num) SELECT i, 'r' || i, i FROM n WHERE i NOT IN (5, 9)"));
  }

  // "rowid:Name:Num" of every record in rowid order, read by a statement of its own.
  std::string Stored() {
    CADORecordset rs(&m_db);
    EXPECT_TRUE(rs.Open("SELECT rowid AS k, Name, ifnull(Num, 'null') AS v FROM T ORDER BY rowid",
                        CADORecordset::openQuery));
    std::string out;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CString key, name, value;
      rs.GetFieldValueText("k", key);
      rs.GetFieldValueText("Name", name);
      rs.GetFieldValueText("v", value);
      out += key.str() + ":" + name.str() + ":" + value.str() + " ";
    }
    return out;
  }

  TempFolder m_folder;
  CString m_text;
  CADODataBase m_db;
};

// The record set's order and the records written, by position in that order.
struct UpdateCase {
  const char* what;
  const char* source;
  std::vector<LONG> records;
  const char* stored;
};

TEST_F(BulkWritesTest, UpdateRecordsGivesEachRecordItsOwnValue) {
  const UpdateCase cases[] = {
      {"every record, runs across the gaps",
       "T",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       "1:r1:100 2:r2:101 3:r3:102 4:r4:103 6:r6:104 7:r7:105 8:r8:106 10:r10:107 11:r11:108 12:r12:109 "},
      {"every other record: no two rowids follow",
       "T",
       {1, 3, 5, 7, 9},
       "1:r1:1 2:r2:100 3:r3:3 4:r4:101 6:r6:6 7:r7:102 8:r8:8 10:r10:103 11:r11:11 12:r12:104 "},
      {"one record, the last",
       "T",
       {9},
       "1:r1:1 2:r2:2 3:r3:3 4:r4:4 6:r6:6 7:r7:7 8:r8:8 10:r10:10 11:r11:11 12:r12:100 "},
      {"rowids that go down in the record set's order",
       "SELECT * FROM T ORDER BY rowid DESC",
       {0, 1, 2, 3},
       "1:r1:1 2:r2:2 3:r3:3 4:r4:4 6:r6:6 7:r7:7 8:r8:103 10:r10:102 11:r11:101 12:r12:100 "},
  };
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.what);
    Refill();
    CADORecordset rs(&m_db);
    ASSERT_TRUE(rs.Open(c.source, c.source[0] == 'T' ? CADORecordset::openTable : CADORecordset::openQuery));
    std::vector<CVariant> values;
    for (std::size_t i = 0; i < c.records.size(); ++i) values.push_back(CVariant::FromDouble(100.0 + i));
    ASSERT_TRUE(rs.UpdateRecords("Num", c.records, values));
    EXPECT_EQ(Stored(), c.stored);
    // Read again through the same record set, each record shows its own value.
    for (std::size_t i = 0; i < c.records.size(); ++i) {
      ASSERT_TRUE(rs.MoveTo(c.records[i]));
      double read = 0;
      ASSERT_TRUE(rs.GetFieldValueDouble("Num", read));
      EXPECT_EQ(read, 100.0 + i);
    }
  }
}

TEST_F(BulkWritesTest, UpdateRecordsWritesTextsAndNullsAsAnUpdateWould) {
  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.Open("T", CADORecordset::openTable));
  ASSERT_TRUE(
      rs.UpdateRecords("Name", {0, 1, 2}, {CVariant::FromText("a1"), CVariant(), CVariant::FromText("b")}));
  ASSERT_TRUE(rs.UpdateRecords("Num", {3, 4}, {CVariant(), CVariant::FromDouble(7.5)}));
  EXPECT_EQ(Stored().substr(0, 44), "1:a1:1 2::2 3:b:3 4:r4:null 6:r6:7.5 7:r7:7 ");
  // A value the column cannot take writes nothing.
  EXPECT_THROW(rs.UpdateRecords("Num", {0, 1}, {CVariant::FromDouble(1), CVariant::FromText("x")}),
               CDbException);
  EXPECT_EQ(Stored().substr(0, 12), "1:a1:1 2::2 ");
}

// A record another program deleted fails the write, whether it stood alone or inside a
// run; in a transaction given up, none of the write stays.
TEST_F(BulkWritesTest, ARecordGoneMeanwhileFailsTheWholeBulkWrite) {
  for (const LONG gone : {1, 2}) {  // rowid 2 inside the run 1-4; rowid 3 with 1 and 2 written before it
    for (const bool update : {true, false}) {
      SCOPED_TRACE(std::string(update ? "update" : "delete") + " with record " + std::to_string(gone) +
                   " gone");
      CADORecordset rs(&m_db);
      ASSERT_TRUE(rs.Open("T", CADORecordset::openTable));
      ASSERT_EQ(rs.GetRecordCount(), 10);
      const std::string before = Stored();
      CADODataBase other;
      ASSERT_TRUE(other.Open(m_text));
      ASSERT_TRUE(
          other.Execute(FormatString("DELETE FROM T WHERE rowid = %ld", static_cast<long>(gone + 1))));
      other.Close();
      const std::string left = Stored();
      {
        CDbTransaction transaction(m_db.GetActiveConnection().get());
        ASSERT_TRUE(transaction.Started());
        const std::vector<LONG> records{0, 1, 2, 3};
        EXPECT_THROW(update ? rs.UpdateRecords("Num", records,
                                               {CVariant::FromDouble(9), CVariant::FromDouble(9),
                                                CVariant::FromDouble(9), CVariant::FromDouble(9)})
                            : rs.DeleteRecords(records),
                     CDbException);
        EXPECT_FALSE(transaction.Commit());
      }
      EXPECT_EQ(Stored(), left);
      rs.Close();
      ASSERT_TRUE(m_db.Execute(FormatString("INSERT INTO T (rowid, Name, Num) VALUES (%ld, 'r%ld', %ld)",
                                            static_cast<long>(gone + 1), static_cast<long>(gone + 1),
                                            static_cast<long>(gone + 1))));
      EXPECT_EQ(Stored(), before);
    }
  }
}

TEST_F(BulkWritesTest, DeleteRecordsTakesExactlyTheRecordsNamed) {
  struct DeleteCase {
    const char* what;
    std::vector<LONG> records;
    const char* stored;
    const char* first;  // the first record's name afterwards
  };
  const DeleteCase cases[] = {
      {"runs across the gaps", {0, 1, 2, 3, 4, 5, 6}, "10:r10:10 11:r11:11 12:r12:12 ", "r10"},
      {"every other record", {0, 2, 4, 6, 8}, "2:r2:2 4:r4:4 7:r7:7 10:r10:10 12:r12:12 ", "r2"},
      {"a run and a lone record", {2, 3, 4, 5, 9}, "1:r1:1 2:r2:2 8:r8:8 10:r10:10 11:r11:11 ", "r1"},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.what);
    Refill();
    CADORecordset rs(&m_db);
    ASSERT_TRUE(rs.Open("T", CADORecordset::openTable));
    ASSERT_TRUE(rs.DeleteRecords(c.records));
    EXPECT_EQ(Stored(), c.stored);
    // The records left take the positions the deleted ones gave up.
    EXPECT_EQ(rs.GetRecordCount(), 10 - static_cast<LONG>(c.records.size()));
    ASSERT_TRUE(rs.MoveTo(0));
    CString first;
    rs.GetFieldValueText("Name", first);
    EXPECT_EQ(first, c.first);
  }
}

// The function a bulk update reads its values through answers nothing outside one.
TEST_F(BulkWritesTest, TheBulkValuesAreNoStatementsOutsideABulkWrite) {
  EXPECT_FALSE(m_db.Execute("UPDATE T SET Num = tvdb_row_value(rowid)"));
  EXPECT_EQ(Stored().substr(0, 14), "1:r1:1 2:r2:2 ");
}

}  // namespace
