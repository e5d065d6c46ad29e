// Object and file blobs in long binary fields, on the embedded engine.

#include <gtest/gtest.h>

#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/tests/test_support.h"

namespace {

// Checks the byte layout of tagged object and file blobs, and what reading them back gives for
// good, empty, missing and damaged values. The fixture builds a fresh database with a single table
// and keeps a record set open on it; tests append through that record set and read through it
// again. Some tests write with SaveObject or SaveFile, while others put hand-made bytes in through
// AddRaw, so the reading side is also tested apart from the writing side.
class BlobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CString text = JetText(m_folder.File("b.mdb"));
    ASSERT_TRUE(CADOXCatalog().CreateDatabase(text));
    ASSERT_TRUE(m_db.Open(text));
    ASSERT_TRUE(m_db.Execute("CREATE TABLE B (Tag TEXT, Blob BLOB)"));
    ASSERT_TRUE(m_rs.Open("B", CADORecordset::openTable));
  }

  // Appends a record whose Blob holds `bytes`.
  void AddRaw(const std::vector<BYTE>& bytes) {
    // A failed ASSERT leaves only this helper, not the calling test, which would go on with its
    // next line.
    ASSERT_TRUE(m_rs.AddNew());
    ASSERT_TRUE(m_rs.AppendChunk("Blob", bytes.data(), static_cast<LONG>(bytes.size())));
    ASSERT_TRUE(m_rs.Update());
  }

  std::vector<BYTE> Raw() {
    std::vector<BYTE> bytes(static_cast<std::size_t>(m_rs.GetFieldActualSize("Blob")));
    // EXPECT, because ASSERT returns without a value and so cannot stand in a function that
    // returns one.
    EXPECT_TRUE(m_rs.GetChunk("Blob", bytes.data(), 0));
    return bytes;
  }

  // Members are destroyed in reverse order: the record set goes before the connection it points
  // to, and the connection before the folder holding its file.
  TempFolder m_folder;
  CADODataBase m_db;
  CADORecordset m_rs{&m_db};
};

TEST_F(BlobTest, AnObjectBlobIsTheTagAndTheObjectInArchiveForm) {
  ASSERT_TRUE(m_rs.AddNew());
  CTestNote note("hi", 258);
  ASSERT_TRUE(m_rs.SaveObject("Blob", "T", &note));
  ASSERT_TRUE(m_rs.Update());
  // In order: tag length 1 and "T"; FF FF for a class not yet seen in the archive, schema 1, name
  // length 9 and the class name; then the note's own data, length 2 with "hi", and 258 as the
  // little-endian bytes 2, 1, 0, 0 (2 + 1 * 256).
  const std::vector<BYTE> golden = {1,   'T', 0xFF, 0xFF, 1,   0, 9,   0,   'C', 'T', 'e', 's',
                                    't', 'N', 'o',  't',  'e', 2, 'h', 'i', 2,   1,   0,   0};
  EXPECT_EQ(Raw(), golden);
}

TEST_F(BlobTest, EmptyValuesGiveNoObjectAndNoFile) {
  ASSERT_TRUE(m_rs.AddNew());
  ASSERT_TRUE(m_rs.SaveObject("Blob", "SubTable", nullptr));
  ASSERT_TRUE(m_rs.Update());
  ASSERT_TRUE(m_rs.AddNew());
  BYTE none = 0;
  ASSERT_TRUE(m_rs.SaveFile("Blob", "a.txt", 0, &none));
  ASSERT_TRUE(m_rs.Update());

  // Both records hold zero bytes, so neither the tag nor the file name given on saving survives.
  // The out values start non-empty to show that loading an empty field clears them.
  for (LONG row : {0, 1}) {
    ASSERT_TRUE(m_rs.MoveTo(row));
    EXPECT_EQ(m_rs.GetFieldActualSize("Blob"), 0);
    CString tag = "old";
    EXPECT_EQ(m_rs.LoadObject("Blob", tag), nullptr);
    EXPECT_EQ(tag, "");
    CString name = "old";
    LONG count = 5;
    EXPECT_EQ(m_rs.LoadFile("Blob", name, count), nullptr);
    EXPECT_EQ(name, "");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(m_rs.GetBlobFileName("Blob"), "");
  }
  EXPECT_EQ(m_rs.GetBlobTag("Blob"), "");
}

// Unlike an empty field, which resets the out values, a field that does not exist returns before
// touching them.
TEST_F(BlobTest, MissingFieldsLeaveTheOutValuesAlone) {
  AddRaw({1, 'x'});
  CString tag = "old";
  EXPECT_EQ(m_rs.LoadObject("Nope", tag), nullptr);
  EXPECT_EQ(tag, "old");
  CString name = "old";
  LONG count = 5;
  EXPECT_EQ(m_rs.LoadFile("Nope", name, count), nullptr);
  EXPECT_EQ(name, "old");
  EXPECT_EQ(count, 5);
  EXPECT_EQ(m_rs.GetBlobTag("Nope"), "");
  EXPECT_EQ(m_rs.GetBlobFileName("Nope"), "");
  EXPECT_FALSE(m_rs.SaveObject("Nope", "T", nullptr));
}

TEST_F(BlobTest, FileBlobsDropAsterisksAndAnyTagReadsAsAFile) {
  const BYTE data[] = {9, 8, 7};
  ASSERT_TRUE(m_rs.AddNew());
  ASSERT_TRUE(m_rs.SaveFile("Blob", "*my*file.doc", 3, data));
  ASSERT_TRUE(m_rs.Update());
  // The same layout under another tag.
  AddRaw({5, 'O', 't', 'h', 'e', 'r', 1, 'n', 2, 0, 0, 0, 0xAA, 0xBB});

  ASSERT_TRUE(m_rs.MoveTo(0));
  EXPECT_EQ(m_rs.GetBlobFileName("Blob"), "myfile.doc");
  CString name;
  LONG count = 0;
  std::unique_ptr<BYTE[]> bytes = m_rs.LoadFile("Blob", name, count);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(name, "myfile.doc");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(bytes[2], 7);
  EXPECT_EQ(m_rs.GetBlobTag("Blob"), "File");

  ASSERT_TRUE(m_rs.MoveTo(1));
  bytes = m_rs.LoadFile("Blob", name, count);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(name, "n");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(bytes[1], 0xBB);
}

// The tag takes 5 bytes and the name's length 1, so "short.bin" ends at byte 15, while a name of
// 120 characters would end at byte 126. LoadFile reads the whole value and still finds it.
TEST_F(BlobTest, TheFileNameComesFromTheFirstHundredBytes) {
  std::vector<BYTE> big(200000, 0x5A);
  ASSERT_TRUE(m_rs.AddNew());
  ASSERT_TRUE(m_rs.SaveFile("Blob", "short.bin", static_cast<LONG>(big.size()), big.data()));
  ASSERT_TRUE(m_rs.Update());
  ASSERT_TRUE(m_rs.AddNew());
  ASSERT_TRUE(m_rs.SaveFile("Blob", CString('n', 120), static_cast<LONG>(big.size()), big.data()));
  ASSERT_TRUE(m_rs.Update());
  ASSERT_TRUE(m_rs.MoveTo(0));
  EXPECT_EQ(m_rs.GetBlobFileName("Blob"), "short.bin");
  ASSERT_TRUE(m_rs.MoveTo(1));
  EXPECT_EQ(m_rs.GetBlobFileName("Blob"), "");  // the name runs past the bytes read
  CString name;
  LONG count = 0;
  EXPECT_TRUE(m_rs.LoadFile("Blob", name, count));
  EXPECT_EQ(name, CString('n', 120));
}

TEST_F(BlobTest, ValuesThatAreNoBlobRaiseArchiveErrors) {
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"cut short", {4, 'F', 'i', 'l'}},
      {"count beyond the bytes", {4, 'F', 'i', 'l', 'e', 1, 'a', 0xFF, 0xFF, 0xFF, 0x7F, 1, 2}},
      {"unknown class", {1, 'T', 0xFF, 0xFF, 1, 0, 5, 0, 'N', 'o', 'p', 'e', '!'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddRaw(c.bytes);
    CString tag, name;
    LONG count = 0;
    if (std::string(c.name) == "unknown class") {
      EXPECT_THROW(m_rs.LoadObject("Blob", tag), CArchiveException);
    } else {
      EXPECT_THROW(m_rs.LoadFile("Blob", name, count), CArchiveException);
    }
  }
}

}  // namespace
