// The catalog on the embedded engine: what SQLite cannot do in place is done by copying.

#include <gtest/gtest.h>

#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/tests/test_support.h"

namespace {

class CatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CString text = JetText(m_folder.File("c.mdb"));
    ASSERT_TRUE(CADOXCatalog().CreateDatabase(text));
    ASSERT_TRUE(m_db.Open(text));
  }
  TempFolder m_folder;
  CADODataBase m_db;
};

TEST_F(CatalogTest, ColumnsOfANewTableAreRequiredUnlessMadeNullable) {
  CADOXCatalog catalog(m_db.GetActiveConnection());
  CADOXTable t(&catalog);
  ASSERT_TRUE(t.Create("N"));
  ASSERT_TRUE(t.AddField("Req", adWChar, 10));
  ASSERT_TRUE(t.AddField("Opt", adWChar, 10));
  ASSERT_TRUE(t.AddField("Yes", adBoolean, 0));
  EXPECT_FALSE(t.AddField("Opt", adInteger, 0));  // a second column of that name
  ASSERT_TRUE(t.SetFieldAttributes("Opt", adColNullable));
  EXPECT_FALSE(t.SetFieldAttributes("Nope", adColNullable));
  ASSERT_TRUE(catalog.AddTable(t));
  EXPECT_TRUE(t.IsExisting());
  EXPECT_FALSE(catalog.AddTable(t));             // already there
  EXPECT_FALSE(t.SetFieldAttributes("Opt", 0));  // an existing table keeps its attributes

  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.Open("N", CADORecordset::openTable));
  ASSERT_TRUE(rs.AddNew());
  ASSERT_TRUE(rs.SetFieldValueText("Opt", "o"));
  EXPECT_FALSE(rs.Update());  // Req is required
  ASSERT_TRUE(rs.AddNew());
  ASSERT_TRUE(rs.SetFieldValueText("Req", "r"));
  EXPECT_TRUE(rs.Update()) << rs.GetLastError();
  bool yes = true;
  EXPECT_TRUE(rs.GetFieldValueBool("Yes", yes));
  EXPECT_FALSE(yes);
}

TEST_F(CatalogTest, ChangingAColumnKeepsRecordsIndexesAndOpenPositions) {
  ASSERT_TRUE(m_db.Execute("CREATE TABLE T (Code TEXT, Qty TEXT, Gone INTEGER)"));
  ASSERT_TRUE(m_db.Execute("CREATE INDEX TCode ON T (Code)"));
  ASSERT_TRUE(m_db.Execute("CREATE INDEX TGone ON T (Gone)"));
  ASSERT_TRUE(m_db.Execute("INSERT INTO T VALUES ('a', '1.5', 1), ('b', '2', 2), ('c', 'x', 3)"));
  ASSERT_TRUE(m_db.Execute("DELETE FROM T WHERE Code = 'a'"));  // rowids 2 and 3 remain

  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.Open("T", CADORecordset::openTable));
  ASSERT_TRUE(rs.MoveTo(1));

  CADOXCatalog catalog(m_db.GetActiveConnection());
  CADOXTable t(&catalog, "T");
  ASSERT_TRUE(t.AlterField("Qty", adDouble, 0)) << t.GetLastError();
  ASSERT_TRUE(t.DeleteField("Gone")) << t.GetLastError();  // SQLite cannot drop an indexed column in place
  EXPECT_FALSE(t.AlterField("Nope", adDouble, 0));
  EXPECT_EQ(t.GetFieldCount(), 2);
  EXPECT_EQ(t.GetFieldType(1), adDouble);

  rs.Edit();  // the open record set still writes the record of its row
  ASSERT_TRUE(rs.SetFieldValueText("Code", "C"));
  ASSERT_TRUE(rs.Update()) << rs.GetLastError();

  CADORecordset check(&m_db);
  ASSERT_TRUE(check.Open("SELECT rowid AS R, * FROM T ORDER BY rowid", CADORecordset::openQuery));
  LONG rowid = 0;
  CString code, qty;
  check.GetFieldValueLong("R", rowid);
  check.GetFieldValueText("Code", code);
  check.GetFieldValueText("Qty", qty);
  EXPECT_EQ(rowid, 2);
  EXPECT_EQ(code, "b");
  EXPECT_EQ(qty, "2");
  check.MoveNext();
  check.GetFieldValueText("Code", code);
  check.GetFieldValueText("Qty", qty);
  EXPECT_EQ(code, "C");
  EXPECT_EQ(qty, "x");  // a value the new type cannot hold stays as it was
  ASSERT_TRUE(check.Open("SELECT name FROM sqlite_master WHERE type = 'index'", CADORecordset::openQuery));
  EXPECT_EQ(check.GetRecordCount(), 1);  // TCode again; TGone went with its column
}

TEST_F(CatalogTest, RenamingToTheSameNameChangesNothing) {
  ASSERT_TRUE(m_db.Execute("CREATE TABLE T (A INTEGER)"));
  CADOXCatalog catalog(m_db.GetActiveConnection());
  CADOXTable t(&catalog, "T");
  m_db.Close();
  EXPECT_TRUE(t.RenameField("A", "A"));  // no engine call: the closed connection is not touched
  EXPECT_FALSE(t.RenameField("B", "Nope"));
  EXPECT_THROW(t.RenameField("B", "A"), CDbException);
  EXPECT_THROW(CADOXTable(&catalog, "T"), CDbException);
  ASSERT_TRUE(m_db.Open());
  EXPECT_THROW(CADOXTable(&catalog, "Nope"), CDbException);
}

}  // namespace
