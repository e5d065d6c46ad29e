// Two programs on one database file: this program's document, and another program that
// reaches the same file with its own connection and session (the document the file holds,
// read and written through the model as the program reads and writes it). What the other
// program stores reaches this one's windows before its next command, a write from a
// stale copy is refused and told, and a cell typed into a row the other program deleted
// is told and shows as it was.

#include <QDialog>

#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "document/database_read.h"
#include "document/document_file.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/database_document.h"
#include "model/model_strings.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/data/ado_database.h"
#include "platform/data/adox_catalog.h"
#include "platform/ui/database_password.h"
#include "platform/ui/idle_update.h"
#include "tableview/table_view_ids.h"

namespace shared_database {
namespace {

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

CString JetText(const CString& path) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path +
         ";Jet OLEDB:Database Password=" + FixedDatabasePassword() + ";";
}

class SharedDatabaseTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    m_path = Scratch("shared.mdb");
    CADOXCatalog catalog;
    ASSERT_TRUE(catalog.CreateDatabase(JetText(m_path)));
    CADODataBase db;
    ASSERT_TRUE(db.Open(JetText(m_path)));
    for (const char* sql :
         {"CREATE TABLE Goods (Name VARCHAR(40), Price REAL)", "INSERT INTO Goods VALUES ('pen', 2.5)",
          "INSERT INTO Goods VALUES ('ink', 4.0)"}) {
      ASSERT_TRUE(db.Execute(sql)) << sql;
    }
    db.Close();
    m_doc = Open(m_path);
    ASSERT_NE(m_doc, nullptr);
    // The document stores its head once, as its first change of users or folders does.
    ASSERT_TRUE(m_doc->SaveDatabaseInfoToADO());
    ProcessEvents();
  }

  // The other program's document, opened as a document opens (head, definitions, users).
  std::unique_ptr<CDocumentData> OpenOther(const CString& adminPassword = CString()) {
    auto other = std::make_unique<CDocumentData>();
    other->m_currentUser = "Admin";
    CADOXCatalog catalog;
    CString error;
    EXPECT_TRUE(catalog.OpenEx(JetText(m_path), error));
    CADODataBase db;
    EXPECT_TRUE(db.Open(JetText(m_path)));
    DocumentLoadOptions admin;
    admin.trySilentLogin = true;
    admin.user = "Admin";
    admin.password = adminPassword;
    EXPECT_EQ(ReadDatabaseDocument(catalog, db, *other, admin), DocumentLoadResult::loaded);
    other->GetDatabase()->m_connectionString = JetText(m_path);
    return other;
  }

  COTableDef* Goods() { return m_doc->GetDatabase()->FindTable("Goods"); }
  COTableDefCtrl* Grid() { return Frame()->GetActiveDataView()->GetGrid(); }

  CString m_path;
  CDataDoc* m_doc = nullptr;
};

}  // namespace

TEST_F(SharedDatabaseTest, AFieldAnotherProgramAddedIsShownByTheNextCommand) {
  ASSERT_EQ(Goods()->GetFieldCount(), 2);
  auto other = OpenOther();
  ASSERT_TRUE(other->GetDatabase()->FindTable("Goods")->AddField("Stock", kFieldDouble, TRUE));
  m_sink.Clear();
  ASSERT_TRUE(Frame()->SendCommand(ID_UPDATE_DATA));
  ProcessEvents();
  EXPECT_TRUE(m_sink.Messages().empty());
  ASSERT_NE(Goods()->FindField("Stock"), nullptr);
  EXPECT_EQ(Goods()->GetRowCount(TRUE), 2);
  EXPECT_EQ(Grid()->GetColumnCount(), 4) << "the row header and three fields";
  // This program's own change of the table now goes through over the other's.
  ASSERT_TRUE(Goods()->AddField("Shelf", kFieldText, TRUE));
  EXPECT_TRUE(m_sink.Messages().empty());
  auto third = OpenOther();
  EXPECT_NE(third->GetDatabase()->FindTable("Goods")->FindField("Stock"), nullptr);
  EXPECT_NE(third->GetDatabase()->FindTable("Goods")->FindField("Shelf"), nullptr);
}

TEST_F(SharedDatabaseTest, AUserAnotherProgramAddedIsNotLostToAStaleWrite) {
  auto other = OpenOther();
  other->GetDatabase()->AddUser(U("王五"), "secret");
  ASSERT_TRUE(WriteSystemHead(*other->GetDatabase(), StoreDocumentBytes(*other, FALSE)));
  // This program read the users before: its change of Admin's password from that copy
  // would drop 王五. It is refused and said, and the users are read again.
  m_doc->GetDatabase()->FindUser("Admin")->SetPassword("changed");
  m_sink.Clear();
  EXPECT_FALSE(m_doc->SaveDatabaseInfoToADO());
  ASSERT_EQ(m_sink.Messages().size(), 1u);
  EXPECT_GE(m_sink.Messages()[0].Find(LoadResString(IDS_DATABASE_INFO_STALE)), 0);
  RunIdleUpdates();
  EXPECT_NE(m_doc->GetDatabase()->FindUser(U("王五")), nullptr) << "read again once idle";
  auto third = OpenOther();
  EXPECT_NE(third->GetDatabase()->FindUser(U("王五")), nullptr) << "the file still has him";
  // Made again on what the file holds, the change goes through and keeps him.
  m_doc->GetDatabase()->FindUser("Admin")->SetPassword("changed");
  EXPECT_TRUE(m_doc->SaveDatabaseInfoToADO());
  auto fourth = OpenOther("changed");
  EXPECT_NE(fourth->GetDatabase()->FindUser(U("王五")), nullptr);
  EXPECT_TRUE(fourth->GetDatabase()->FindUser("Admin")->VerifyPassword("changed"));
}

TEST_F(SharedDatabaseTest, ACellTypedIntoARowAnotherProgramDeletedIsToldAndShowsAsItWas) {
  ASSERT_EQ(Goods()->GetRowCount(TRUE), 2);
  auto other = OpenOther();
  ASSERT_TRUE(other->GetDatabase()->FindTable("Goods")->DeleteRow(1, 1));  // ink
  m_sink.Clear();
  // Typed into the grid's cell of ink's name and entered.
  COTableDefCtrl* grid = Grid();
  int row = -1;
  for (int r = grid->GetFixedRowCount(); r < grid->GetRowCount() && row < 0; ++r) {
    if (grid->GetItemText(r, 1) == "ink") row = r;
  }
  ASSERT_GE(row, 0);
  grid->SetCellTextAsEdited(row, 1, "ink pot");
  ProcessEvents();
  ASSERT_EQ(m_sink.Messages().size(), 1u);
  EXPECT_GE(m_sink.Messages()[0].Find(FormatString(LoadResString(IDS_WRITE_ROW_GONE).GetString(), "Goods")),
            0)
      << m_sink.Messages()[0].str();
  EXPECT_EQ(grid->GetItemText(row, 1), "ink") << "the cell shows what it held";
  EXPECT_TRUE(Frame()->grab().save(QStringLiteral(TV_BINARY_DIR "/app/shared_row_gone.png")));
  CString stored;
  Goods()->GetCellText("Name", 1, &stored, 0);
  EXPECT_EQ(stored, "ink");
}

}  // namespace shared_database
