// Check records of files kept in internal-file fields of database-backed tables.

#include <gtest/gtest.h>

#include "model/check_info.h"
#include "model/tests/db/db_doc_support.h"

namespace {

// Runs each test once per backend. The tests first store a table through one document, then work
// on a second one opened from the database, so field ids and rows are those read back.
class CheckInfoDb : public DbDocTest {
 protected:
  // A table "Files" with a text field and an internal-file field "Doc" whose first row
  // holds the file "plan.txt" in its record.
  void MakeFilesTable() {
    auto doc = NewDocument();
    auto t = std::make_unique<COTableDef>("Files");
    t->AddField("Name", kFieldText, FALSE);
    t->AddField("Doc", kFieldText, FALSE);
    // The type changes before AddTable, so the definition that AddTable stores already names an
    // internal-file field.
    t->GetField(1)->m_type = kFieldInternalFile;
    // Writing row 1 also brings row 0 into being, with an empty name. Row 1 then has a record but
    // no file, and a row such as 7 has no record at all.
    t->SetCellText("Name", 1, "second", 0);
    ASSERT_TRUE(doc->AddTable(std::move(t)));
    COTableDef* files = doc->FindTable("Files");
    ASSERT_TRUE(files->OpenRecordset(FALSE));
    ASSERT_TRUE(files->m_recordset.MoveTo(0));
    // SaveFile fills a field of the current record, so it needs MoveTo and Edit before it, and
    // Update after it to store the change.
    files->m_recordset.Edit();
    const BYTE bytes[] = {'a', 'b', 'c'};
    ASSERT_TRUE(files->m_recordset.SaveFile("Doc", "plan.txt", 3, bytes));
    ASSERT_TRUE(files->m_recordset.Update());
  }

  static std::unique_ptr<CCheckHistory> Entry(const char* action) {
    return std::make_unique<CCheckHistory>("Admin", CTime::GetCurrentTime(), "", action);
  }
};
INSTANTIATE_TEST_SUITE_P(Backends, CheckInfoDb, TV_DB_BACKENDS, BackendName);

TEST_P(CheckInfoDb, CheckOutMarksTheFileOfItsHolderAndCheckInClearsIt) {
  MakeFilesTable();
  auto doc = ReopenDocument(Text());
  COTableDef* files = doc->FindTable("Files");
  ASSERT_EQ(CellOf(*files, "Doc", 0), "plan.txt");
  EXPECT_EQ(files->LoadCheckInfo("Doc", 0), nullptr);  // no record yet, no column yet
  // The check record lives in a column of its own, named after the field's id: id 2 would give
  // "osys2". The first UpdateCheckInfo adds it.
  const CString column = FormatString("osys%d", files->FindField("Doc")->m_fieldId);
  EXPECT_FALSE(files->m_recordset.HasField(column));

  // TRUE checks the file out. The remark loses its asterisks on the way: "*urgent* draft*" is
  // stored as "urgent draft".
  files->UpdateCheckInfo("Doc", 0, Entry("out"), TRUE, "/home/admin/plan.txt", "*urgent* draft*");
  EXPECT_TRUE(files->m_recordset.HasField(column));
  std::unique_ptr<CCheckInfo> info = files->LoadCheckInfo("Doc", 0);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->m_holder, "Admin");
  EXPECT_EQ(info->m_remark, "urgent draft");
  EXPECT_EQ(info->m_localPath, "/home/admin/plan.txt");
  EXPECT_EQ(info->m_history.size(), 1u);
  // The column exists for the whole table now, yet a row whose record has nothing in it still
  // gives null.
  EXPECT_EQ(files->LoadCheckInfo("Doc", 1), nullptr);

  // Held files show with "*" to their holder (names compared ignoring case) only.
  EXPECT_EQ(CellOf(*ReopenDocument(Text(), "admin")->FindTable("Files"), "Doc", 0), "*plan.txt");
  EXPECT_EQ(CellOf(*ReopenDocument(Text(), "Other")->FindTable("Files"), "Doc", 0), "plan.txt");

  // Kept aside because the next load replaces info.
  const CTime checkedOut = info->m_time;
  // FALSE checks the file in: holder, path and remark end up empty whatever is passed, the
  // check-out time stays, and the history grows from 1 entry to 2.
  files->UpdateCheckInfo("Doc", 0, Entry("in"), FALSE, "/ignored", "ignored");
  info = files->LoadCheckInfo("Doc", 0);
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->m_holder.IsEmpty());
  EXPECT_TRUE(info->m_localPath.IsEmpty());
  EXPECT_TRUE(info->m_remark.IsEmpty());
  EXPECT_EQ(info->m_time.GetTime(), checkedOut.GetTime());
  ASSERT_EQ(info->m_history.size(), 2u);
  EXPECT_EQ(info->GetHistory(1)->m_action, "in");
  EXPECT_EQ(CellOf(*ReopenDocument(Text(), "Admin")->FindTable("Files"), "Doc", 0), "plan.txt");
}

TEST_P(CheckInfoDb, StoredRecordsReadBackAndBadCallsDoNothing) {
  MakeFilesTable();
  auto doc = ReopenDocument(Text());
  COTableDef* files = doc->FindTable("Files");
  CCheckInfo info;
  info.m_holder = "Someone";
  info.m_remark = "kept";
  info.AddHistory(Entry("insert"));
  // Stores the record as it stands, with a holder who is not the logged-in user, in a row without
  // a file and before any check column exists.
  files->StoreCheckInfo("Doc", 1, &info);
  std::unique_ptr<CCheckInfo> read = files->LoadCheckInfo("Doc", 1);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->m_holder, "Someone");
  EXPECT_EQ(read->m_remark, "kept");
  EXPECT_EQ(read->m_history.size(), 1u);

  // Unknown field, empty name, row without record, no history entry: nothing changes.
  files->UpdateCheckInfo("Nope", 1, Entry("x"), TRUE, "", "");
  files->UpdateCheckInfo("", 1, Entry("x"), TRUE, "", "");
  files->UpdateCheckInfo("Doc", 7, Entry("x"), TRUE, "", "");
  files->UpdateCheckInfo("Doc", 1, nullptr, TRUE, "", "");
  // A null record leaves the stored one in place; it does not erase it.
  files->StoreCheckInfo("Doc", 1, nullptr);
  EXPECT_EQ(files->LoadCheckInfo("Doc", 7), nullptr);
  read = files->LoadCheckInfo("Doc", 1);
  ASSERT_NE(read, nullptr);
  // Still the one "insert" entry: had a call above reached row 1, there would be 2 and the holder
  // would differ.
  EXPECT_EQ(read->m_history.size(), 1u);
  EXPECT_EQ(read->m_holder, "Someone");
}

}  // namespace
