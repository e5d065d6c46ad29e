// Export of a whole document into a new database file, and reading the file back as a
// database-backed document.

#include <gtest/gtest.h>

#include <filesystem>

#include "model/database_document.h"
#include "model/database_export.h"
#include "model/tests/db/db_doc_support.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {

class ExportDb : public ::testing::Test {
 protected:
  void SetUp() override { m_scope = std::make_unique<CScopedUiSink>(&m_ui); }
  CString Path() const { return m_folder.File("export.mdb"); }
  CString Text() const { return JetText(Path(), "pw"); }
  bool FileExists() const { return std::filesystem::exists(Path().ToUtf8()); }
  int Export(CODatabase& doc, int* foldersWritten = nullptr) {
    return ExportDatabaseToAccess(Text(), 2012, 134, &doc, "hint", "last", [foldersWritten](CArchive& ar) {
      if (foldersWritten) ++*foldersWritten;
      ar.WriteCount(0);
    });
  }

  TempFolder m_folder;
  CRecordingUiSink m_ui;
  std::unique_ptr<CScopedUiSink> m_scope;
};

// A table name the export accepts (no quotation mark), with a blank and Chinese.
const char kExportName[] = "Goods " TV_ORDERS_CN;

// An archive document: the sample table and a table whose cells the export changes.
std::unique_ptr<CODatabase> ArchiveDocument() {
  auto doc = std::make_unique<CODatabase>();
  doc->SetName("Shop");
  doc->AddTable(SampleTable(kExportName));
  auto narrow = std::make_unique<COTableDef>("Narrow table");
  narrow->AddField("Code", kFieldText, FALSE);
  narrow->GetField(0)->m_textSize = 10;
  narrow->AddField("Count", kFieldInteger, FALSE);
  narrow->AddField("When", kFieldDateTime, FALSE);
  narrow->AddField("File", kFieldText, FALSE);
  narrow->GetField(3)->m_type = kFieldInternalFile;
  narrow->SetCellText("Code", 0, "ABCDEFGHI" TV_ORDERS_CN "XY", 0);  // 15 bytes, a character across byte 10
  narrow->SetCellShort("Count", 0, 5, 0);
  narrow->SetCellShort("Count", 1, 0, 0);
  narrow->SetCellText("Code", 1, "", 0);
  narrow->FindField("File")->SetCellText(0, "kept.doc");
  doc->AddTable(std::move(narrow));
  return doc;
}

TEST_F(ExportDb, DocumentReadsBackAsADatabaseBackedDocument) {
  auto doc = ArchiveDocument();
  int folders = 0;
  ASSERT_EQ(Export(*doc, &folders), 1);
  EXPECT_TRUE(m_ui.Messages().empty());
  EXPECT_EQ(folders, 1);
  EXPECT_EQ(doc->m_tablesInArchive, 1);
  EXPECT_EQ(doc->GetTable(0)->m_writeCells, 1);

  auto reopened = ReopenDocument(Text());
  ASSERT_EQ(reopened->GetTableCount(), 2);
  ExpectSameRows(*doc->GetTable(0), *reopened->FindTable(kExportName));
  COTableDef* narrow = reopened->FindTable("Narrow table");
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(CellOf(*narrow, "Code", 0), "ABCDEFGHI");  // cut to 10 bytes on a whole character
  EXPECT_EQ(CellOf(*narrow, "Code", 1), "");
  EXPECT_EQ(CellOf(*narrow, "Count", 0), "5");
  EXPECT_EQ(CellOf(*narrow, "Count", 1), "0");
  EXPECT_EQ(CellOf(*narrow, "When", 0), "");
  EXPECT_EQ(CellOf(*narrow, "File", 0), "");  // the file itself is not in an archive document

  CADODataBase connection;
  ASSERT_TRUE(connection.Open(Text()));
  std::vector<BYTE> head;
  COwnedArray<COTableDef> stored;
  ASSERT_TRUE(ReadSystemTable(connection, head, stored));
  ASSERT_GE(head.size(), 3u);
  EXPECT_EQ(head[0], 0xDC);  // 2012
  EXPECT_EQ(head[1], 0x07);
  EXPECT_EQ(head[2], 134);
  CMemFile file(std::vector<BYTE>(head.begin() + 3, head.end()));
  CArchive ar(&file, CArchive::load);
  std::unique_ptr<CODatabase> database = ar.ReadObjectAs<CODatabase>();
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(database->GetName(), "Shop");
  EXPECT_EQ(database->GetTableCount(), 0);
  CString hint, last;
  ar >> hint >> last;
  EXPECT_EQ(hint, "hint");
  EXPECT_EQ(last, "last");
  // Definitions travel without cells; every record's machine number is empty.
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0]->GetRowCount(FALSE), 0);
  COTableDef table("Narrow table");
  table.m_owner = reopened.get();
  table.AddField("Code", kFieldText, FALSE);
  ASSERT_TRUE(table.OpenRecordset(FALSE));
  for (int record = 0; record < 2; ++record) {
    ASSERT_TRUE(table.m_recordset.MoveTo(record));
    EXPECT_TRUE(table.m_recordset.IsFieldNull("osysMachineID"));
  }
  table.m_owner = nullptr;
}

TEST_F(ExportDb, RefusedNamesAndFilesCreateNothing) {
  struct Case {
    const char* table;
    const char* field;
    UINT message;  // 0: exported
  };
  const Case cases[] = {
      {"a.b", "F", 34162},
      {"Good", "x.y", 34163},
      {"Good", "has space", 0},
      {"with blank", "F", 0},
      {"percent%", "F", 34162},
      {"under_score", "F", 0},
      // 丂 (0x81 0x40): its trail byte is "@", which is refused alone but not inside a character.
      {"\x81\x40", "\x81\x40", 0},
      {"Good", "back\\slash", 34163},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table + CString(" / ") + c.field);
    std::filesystem::remove(Path().ToUtf8());
    m_ui.Clear();
    CODatabase doc;
    auto first = std::make_unique<COTableDef>("First");
    first->AddField("A", kFieldText, FALSE);
    doc.AddTable(std::move(first));
    auto table = std::make_unique<COTableDef>(c.table);
    table->AddField(c.field, kFieldText, FALSE);
    doc.AddTable(std::move(table));
    const int result = Export(doc);
    if (c.message == 0) {
      EXPECT_EQ(result, 1);
      EXPECT_TRUE(FileExists());
      EXPECT_TRUE(m_ui.Messages().empty());
      continue;
    }
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(FileExists());
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    const CString message = m_ui.Messages()[0];
    EXPECT_EQ(message.Find("%s"), -1);
    EXPECT_GE(message.Find(c.table), 0);
    if (c.message == 34163) {
      EXPECT_GE(message.Find(c.field), 0);
    }
    CString lead = LoadResString(c.message);
    EXPECT_EQ(message.Left(4), lead.Left(4));
  }
}

TEST_F(ExportDb, NothingToExportOrNoNewFileIsAFailure) {
  CODatabase empty;
  EXPECT_EQ(Export(empty), 0);
  ASSERT_EQ(m_ui.Messages().size(), 1u);
  EXPECT_EQ(m_ui.Messages()[0], LoadResString(33980));
  EXPECT_FALSE(FileExists());

  EXPECT_EQ(ExportDatabaseToAccess(Text(), 2012, 134, nullptr, "", "", nullptr), 0);
  EXPECT_EQ(ExportDatabaseToAccess("", 2012, 134, &empty, "", "", nullptr), 0);
  EXPECT_EQ(m_ui.Messages().size(), 1u);

  auto doc = ArchiveDocument();
  ASSERT_EQ(Export(*doc), 1);
  m_ui.Clear();
  EXPECT_EQ(Export(*doc), 0);  // the file exists now
  ASSERT_EQ(m_ui.Messages().size(), 1u);
  EXPECT_EQ(m_ui.Messages()[0].Find(LoadResString(33981) + "\n"), 0);
  EXPECT_GT(m_ui.Messages()[0].Find(Path()), 0) << "the message names the file, and why below";
  EXPECT_TRUE(FileExists());  // the existing file is left alone
}

TEST_F(ExportDb, AFailureHalfwayRemovesTheFile) {
  // Two tables whose names become the same column of the system table: the database
  // refuses the second column, and no file is left with part of the document.
  CODatabase doc;
  auto a = std::make_unique<COTableDef>("Same");
  a->AddField("A", kFieldText, FALSE);
  doc.AddTable(std::move(a));
  auto b = std::make_unique<COTableDef>("Same  ");
  b->AddField("A", kFieldText, FALSE);
  doc.AddTable(std::move(b));
  EXPECT_EQ(Export(doc), 0);
  EXPECT_FALSE(FileExists());
  EXPECT_TRUE(m_ui.Messages().empty());
}

TEST(RefusedCharacters, WholeCharactersOnly) {
  EXPECT_EQ(FindRefusedCharacter("abc", "./"), 0);
  EXPECT_EQ(FindRefusedCharacter("a/b.c", "./"), '/');
  EXPECT_EQ(FindRefusedCharacter("\x81\x40", "@"), 0);
  EXPECT_EQ(FindRefusedCharacter("\x81\x40@", "@"), '@');
}

}  // namespace
