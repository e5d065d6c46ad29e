/*
 * Checks how a table is written to an archive and read back, from the order of the bytes to
 * damaged input. StoreObject turns a table into bytes and LoadObject builds a new table from them,
 * while TableBytes supplies the bytes of a chosen schema, so old layouts can be read without old
 * files. FullTable gives a sample with many values unlike the constructor's, which lets a check
 * tell a stored value from a default. Whole tables are compared by storing them again, and single
 * members where they are converted or not stored. The last tests feed in failing files and altered
 * bytes.
 */
#include <gtest/gtest.h>

#include "model/menu_item.h"
#include "model/table_def.h"
#include "model/tests/table_archive_util.h"
#include "model/tests/table_samples.h"
#include "model/tests/test_designs.h"

namespace {

// The index is not checked, so callers first assert the number of windows.
const char* WindowName(const COTableDef& t, int i) {
  return t.m_inputWindows[static_cast<std::size_t>(i)]->GetName().GetString();
}

// Ties the writer to TableBytes for both an empty and a full table. The schema tests below build
// their input with TableBytes.
TEST(TableDefArchive, WritesSchemaTwelveInTheDocumentedOrder) {
  COTableDef empty;
  EXPECT_EQ(StoreObject(&empty), TableBytes(empty, 12));
  std::unique_ptr<COTableDef> full = FullTable();
  EXPECT_EQ(StoreObject(full.get()), TableBytes(*full, 12));
}

TEST(TableDefArchive, DefaultTableRoundTrip) {
  COTableDef table;
  std::unique_ptr<COTableDef> back = ArchiveRoundTrip(table);
  ASSERT_TRUE(back);
  EXPECT_EQ(StoreObject(back.get()), StoreObject(&table));
  ASSERT_TRUE(back->m_printData);
  // The loaded table must have print settings of its own; a shared object would have two owners.
  EXPECT_NE(back->m_printData.get(), table.m_printData.get());
  EXPECT_EQ(back->m_printData->m_footerLeft, table.m_printData->m_footerLeft);
  EXPECT_EQ(back->m_headerFont, nullptr);  // written as 0 and no bytes
  EXPECT_EQ(back->m_businessMenu, nullptr);
  EXPECT_EQ(back->m_rowHeight, 17);
  EXPECT_EQ(back->m_fontSize, 105);
  EXPECT_EQ(back->m_gridLines, 3);
  EXPECT_EQ(back->m_groupRowColour, RGB(0, 255, 255));
  EXPECT_EQ(back->m_totalLabel, G("总计"));
  EXPECT_EQ(back->m_currentView, G("原始视图"));
  EXPECT_EQ(back->m_masterRow, -1);
  EXPECT_EQ(back->m_writeCells, 1);
  EXPECT_EQ(back->m_rowsLoaded, 0);
}

TEST(TableDefArchive, FullTableRoundTrip) {
  std::unique_ptr<COTableDef> table = FullTable();
  std::vector<BYTE> bytes = StoreObject(table.get());
  std::unique_ptr<COTableDef> back = LoadObject<COTableDef>(bytes);
  ASSERT_TRUE(back);
  // Comparing the second store with the first covers the stored members in one step. A member that
  // is neither written nor read would escape it, so the lines below also look at values directly.
  EXPECT_EQ(StoreObject(back.get()), bytes);  // every stored member came back

  EXPECT_EQ(back->m_name, G("订单"));
  ASSERT_EQ(back->GetFieldCount(), 2);
  EXPECT_EQ(back->m_fields[0]->m_cellTexts, (std::vector<CString>{G("螺丝"), "a|b"}));
  // Fields point back to their table, and after loading this must be the new table, not the one
  // that was stored.
  for (const auto& field : back->m_fields) EXPECT_EQ(field->GetTableDef(), back.get());
  EXPECT_EQ(back->GetRowInfo(1)->GetAttribute("Amount"), CString("[Qty]*2"));
  EXPECT_EQ(back->GetRowInfo(1)->m_height, 40);
  ASSERT_EQ(back->m_inputWindows.size(), 2u);
  EXPECT_STREQ(WindowName(*back, 1), "W2");
  ASSERT_TRUE(back->m_headerFont);
  EXPECT_EQ(*back->m_headerFont, *table->m_headerFont);
  ASSERT_TRUE(back->m_businessMenu);
  EXPECT_EQ(back->m_businessMenu->m_children.size(), 1u);
  EXPECT_EQ(back->m_printData->m_title, CString("Title"));
  CString viewOfU1;
  EXPECT_TRUE(back->m_userViews.Lookup("u1", viewOfU1));
  EXPECT_EQ(viewOfU1, CString("V"));
  EXPECT_EQ(back->m_pauseCalculation, 1);
  // Not stored: the master link and the current view keep their defaults.
  EXPECT_EQ(back->m_masterRow, -1);
  EXPECT_EQ(back->m_currentView, G("原始视图"));
}

TEST(TableDefArchive, EverySchemaReadsItsItemsAndDefaultsTheRest) {
  std::unique_ptr<COTableDef> s = FullTable();
  // An untouched table supplies the expected defaults for items that a schema does not contain.
  const COTableDef d;
  for (UINT schema = 0; schema <= 12; ++schema) {
    SCOPED_TRACE(testing::Message() << "schema " << schema);
    std::unique_ptr<COTableDef> t = LoadObject<COTableDef>(TableBytes(*s, schema));
    ASSERT_TRUE(t);
    // Items 1 to 14, every schema.
    EXPECT_EQ(t->GetFieldCount(), 2);
    EXPECT_EQ(t->m_fields[1]->m_cellTexts, s->m_fields[1]->m_cellTexts);
    EXPECT_EQ(t->m_rowInfos.size(), 2u);
    EXPECT_EQ(t->m_summaryRows.size(), 1u);
    EXPECT_EQ(t->m_reservedTexts, s->m_reservedTexts);
    EXPECT_EQ(t->m_views.size(), 1u);
    EXPECT_EQ(t->m_namedConditions, s->m_namedConditions);
    EXPECT_EQ(t->m_reports.size(), 1u);
    EXPECT_EQ(t->m_name, s->m_name);
    EXPECT_EQ(t->m_frozenColumns, 1);
    ASSERT_TRUE(t->m_printData);
    EXPECT_EQ(t->m_printData->m_orientation, 2);
    EXPECT_EQ(t->m_description, s->m_description);
    EXPECT_EQ(t->m_showDescription, 0);

    // Each flag marks the first schema that carries a group of items. Below it the member must
    // keep its default, from it on the sample's value must arrive.
    const bool v2 = schema >= 2, v3 = schema >= 3, v4 = schema >= 4, v10 = schema >= 10;
    EXPECT_EQ(t->m_displayMode, v2 ? 2 : 0);
    EXPECT_EQ(t->m_hideZero, v2 ? 1 : 0);
    EXPECT_EQ(t->m_inputWindows.size(), v2 ? 2u : 0u);
    EXPECT_EQ(t->m_gridLines, v2 ? 1 : 3);
    EXPECT_EQ(t->m_alternateRowColour, v2 ? RGB(1, 1, 1) : d.m_alternateRowColour);
    EXPECT_EQ(t->m_summaryRowColour, v2 ? RGB(2, 2, 2) : d.m_summaryRowColour);
    EXPECT_EQ(t->m_backgroundColour, v3 ? RGB(3, 3, 3) : d.m_backgroundColour);
    EXPECT_EQ(t->m_groupRowColour, v3 ? RGB(4, 4, 4) : d.m_groupRowColour);
    EXPECT_EQ(t->m_headerFont != nullptr, v3);
    // Tables before schema 3 had one height for every row and no font size.
    EXPECT_EQ(t->m_fontSize, v3 ? 120 : 90);
    // The sample has a table height of 25 and rows of 17 and 40. Before schema 3 the 25 goes to
    // both rows and the table itself falls back to 17; from schema 3 on, all three come back as
    // stored.
    EXPECT_EQ(t->m_rowHeight, v3 ? 25 : 17);
    EXPECT_EQ(t->GetRowInfo(0)->m_height, v3 ? 17 : 25);
    EXPECT_EQ(t->GetRowInfo(1)->m_height, v3 ? 40 : 25);
    EXPECT_EQ(t->m_groupSort, v3 ? -1 : 1);
    EXPECT_EQ(t->m_totalLabel, v3 ? s->m_totalLabel : d.m_totalLabel);
    EXPECT_EQ(t->m_subtotalLabel, v3 ? s->m_subtotalLabel : d.m_subtotalLabel);
    EXPECT_EQ(t->m_groupFields, v3 ? s->m_groupFields : d.m_groupFields);
    EXPECT_EQ(t->m_dateUnits, v3 ? s->m_dateUnits : d.m_dateUnits);
    EXPECT_EQ(t->m_statFields, v3 ? s->m_statFields : d.m_statFields);
    EXPECT_EQ(t->m_statKinds, v3 ? s->m_statKinds : d.m_statKinds);
    EXPECT_EQ(t->m_groupDisplayFields, v4 ? s->m_groupDisplayFields : d.m_groupDisplayFields);
    EXPECT_EQ(t->m_groupDisplayOptions, v4 ? s->m_groupDisplayOptions : d.m_groupDisplayOptions);
    // The sample holds the opposite of both defaults (1 and 0), so a read that skipped these two
    // flags would be noticed.
    EXPECT_EQ(t->m_autoShowSubTable, v4 ? 0 : 1);
    EXPECT_EQ(t->m_autoShowInputWindow, v4 ? 1 : 0);
    EXPECT_EQ(t->m_sortText, schema >= 5 ? s->m_sortText : CString());
    EXPECT_EQ(t->m_fillFormula, schema >= 6 ? s->m_fillFormula : CString());
    EXPECT_EQ(t->m_mergedSubTables, schema >= 6 ? s->m_mergedSubTables : d.m_mergedSubTables);
    EXPECT_EQ(t->m_queryText, schema >= 7 ? s->m_queryText : CString());
    EXPECT_EQ(t->m_businessMenu != nullptr, schema >= 7);
    EXPECT_EQ(t->m_userFilter, schema >= 8 ? s->m_userFilter : CString());
    EXPECT_EQ(t->m_defaultInputWindow, schema >= 9 ? s->m_defaultInputWindow : CString());
    EXPECT_EQ(t->m_creator, v10 ? s->m_creator : CString());
    EXPECT_EQ(t->m_allowedDepartments, v10 ? s->m_allowedDepartments : d.m_allowedDepartments);
    EXPECT_EQ(t->m_allowedUsers, v10 ? s->m_allowedUsers : d.m_allowedUsers);
    EXPECT_EQ(t->m_userViews.GetCount(), v10 ? 1 : 0);
    EXPECT_EQ(t->m_barredViewUsers, v10 ? s->m_barredViewUsers : d.m_barredViewUsers);
    EXPECT_EQ(t->m_barredDesignUsers, v10 ? s->m_barredDesignUsers : d.m_barredDesignUsers);
    EXPECT_EQ(t->m_pauseCalculation, schema >= 11 ? 1 : 0);
    // An older table's definitions are the administrator's.
    EXPECT_EQ(t->GetDefinitionAuthor(COTableDef::kFillAuthor), schema >= 12 ? G("张明") : CString());
    for (const auto& field : t->m_fields) EXPECT_EQ(field->GetTableDef(), t.get());
  }
}

TEST(TableDefArchive, SingleInputWindowOfOldSchemasComesFirst) {
  std::unique_ptr<COTableDef> s = FullTable();  // two windows in the list
  // This window goes only into the bytes, as the separate item of old schemas. Schemas 0 and 1
  // yield just this window, 2 to 6 put it before the two of the list, and 7 no longer has it.
  CTestWndDesign single("Single", 7);
  struct Case {
    UINT schema;
    std::vector<const char*> names;
  } cases[] = {
      {0, {"Single"}},   {1, {"Single"}}, {2, {"Single", "W1", "W2"}}, {6, {"Single", "W1", "W2"}},
      {7, {"W1", "W2"}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<COTableDef> t = LoadObject<COTableDef>(TableBytes(*s, c.schema, &single));
    ASSERT_TRUE(t);
    ASSERT_EQ(t->m_inputWindows.size(), c.names.size()) << "schema " << c.schema;
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_STREQ(WindowName(*t, static_cast<int>(i)), c.names[i]) << "schema " << c.schema;
    }
    // Only up to schema 6 is the first window the separate one. It must be tied to the loaded
    // table like any window of the table.
    if (c.schema <= 6) {
      EXPECT_EQ(t->m_inputWindows[0]->GetTable(), t.get()) << "schema " << c.schema;
    }
  }
}

// Isolates the height conversion with two plain rows: the 25 ends up in each row's information and
// the table's own height returns to 17.
TEST(TableDefArchive, SchemaTwoRowHeightBecomesEachRowsHeight) {
  COTableDef s("T");
  s.AddField("A", kFieldText, FALSE);
  s.AppendRow(-1);
  s.AppendRow(-1);
  s.m_rowHeight = 25;
  std::unique_ptr<COTableDef> t = LoadObject<COTableDef>(TableBytes(s, 2));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->m_rowHeight, 17);
  EXPECT_EQ(t->m_fontSize, 90);
  ASSERT_EQ(t->m_rowInfos.size(), 2u);
  for (const auto& row : t->m_rowInfos) EXPECT_EQ(row->m_height, 25);
}

TEST(TableDefArchive, HeaderFontLengthWordDecidesTheFont) {
  COTableDef s("T");
  std::vector<BYTE> none = StoreObject(&s);
  s.m_headerFont = std::make_unique<LOGFONT>(SampleFont(-9, "H"));
  std::vector<BYTE> with = StoreObject(&s);
  // A LOGFONT with single-byte characters takes 60 bytes: five 4-byte numbers, eight single bytes
  // and a face name of 32. The length word is written in both cases, as 0 without a font, so the
  // sizes differ by the font alone.
  EXPECT_EQ(with.size(), none.size() + 60);
  std::unique_ptr<COTableDef> t = LoadObject<COTableDef>(with);
  ASSERT_TRUE(t && t->m_headerFont);
  EXPECT_EQ(t->m_headerFont->GetFaceName(), CString("H"));
  t = LoadObject<COTableDef>(none);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->m_headerFont, nullptr);
}

TEST(TableDefArchive, WriteCellsFlagZeroWritesDefinitionsOnce) {
  std::unique_ptr<COTableDef> table = FullTable();
  table->AddField("Sub", kFieldSubTable, FALSE);
  // Asking for row 0's sub-table makes it exist, so the store below has a sub-table cell to leave
  // out.
  table->FindField("Sub")->GetSubTable(0, 0);
  table->m_writeCells = 0;
  std::unique_ptr<COTableDef> back = LoadObject<COTableDef>(StoreObject(table.get()));
  // The switch lasts for one store. Writing sets it back to 1, and the fields' own m_cellsHeld
  // marks must be back at 1 too; otherwise the next ordinary save would drop the cells.
  EXPECT_EQ(table->m_writeCells, 1);
  for (const auto& field : table->m_fields) EXPECT_EQ(field->m_cellsHeld, 1);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->GetFieldCount(), 3);
  for (const auto& field : back->m_fields) {
    EXPECT_TRUE(field->m_cellTexts.empty()) << field->m_name.GetString();
    EXPECT_TRUE(field->m_subTableCells.empty());
  }
  EXPECT_TRUE(back->FindField("Amount")->GetNumberFormat());  // definitions travel whole
  EXPECT_TRUE(back->FindField("Sub")->m_subTableTemplate);

  back = LoadObject<COTableDef>(StoreObject(table.get()));  // the next store has the cells
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetRowCount(FALSE), 2);
}

// A file that accepts `limit` bytes and then fails like a full disk.
class FailingFile : public CMemFile {
 public:
  explicit FailingFile(std::size_t limit) : m_limit(limit) {}
  void Write(const void* buffer, UINT count) override {
    // The limit is tested before anything is written, so a refused block leaves neither bytes nor
    // a changed count. With a limit of 0 the first non-empty write fails.
    if (m_written + count > m_limit) throw CFileException(CFileException::diskFull);
    m_written += count;
    CMemFile::Write(buffer, count);
  }

 private:
  std::size_t m_limit;
  std::size_t m_written = 0;
};

TEST(TableDefArchive, FailedWriteWithoutCellsLosesNoCellsLater) {
  std::unique_ptr<COTableDef> table = FullTable();
  // The archive buffers its output. With enough rows it has to pass a block to the file while
  // WriteObject is still running, so the failure strikes in the middle of the store and not at
  // closing.
  for (int i = 0; i < 2000; ++i) table->AppendRow(-1);  // more than one buffer of bytes
  table->m_writeCells = 0;
  {
    FailingFile file(0);
    CArchive ar(&file, CArchive::store);
    EXPECT_THROW(ar.WriteObject(table.get()), CFileException);
    // Abort gives up the buffered bytes, so that leaving the block does not try to write them to
    // the failing file again.
    ar.Abort();
  }
  // The exception leaves the writer halfway, yet the marks must be restored. The second store
  // proves it: the 2 sample rows and the 2000 added ones are all there.
  for (const auto& field : table->m_fields) EXPECT_EQ(field->m_cellsHeld, 1);
  std::unique_ptr<COTableDef> back = LoadObject<COTableDef>(StoreObject(table.get()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetRowCount(FALSE), 2002);
}

TEST(TableDefArchive, UnknownDesignClassIsAnArchiveError) {
  std::unique_ptr<COTableDef> table = FullTable();
  std::vector<BYTE> bytes = StoreObject(table.get());
  const std::string name = "CTestReport";
  // The archive holds class names as plain text. Changing one letter keeps the length, so
  // everything around the name still reads correctly and only the class lookup can fail.
  auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
  ASSERT_NE(at, bytes.end());
  *(at + 1) = 'X';  // "CXestReport": registered by no library
  EXPECT_THROW(LoadObject<COTableDef>(bytes), CArchiveException);
}

TEST(TableDefArchive, TruncatedArchivesFail) {
  std::unique_ptr<COTableDef> table = FullTable();
  ExpectEveryTruncationFails<COTableDef>(StoreObject(table.get()));
  // Repeats the check on an old layout without the separate window, trying every third length to
  // save time.
  ExpectEveryTruncationFails<COTableDef>(TableBytes(*table, 2, nullptr), 3);
}

TEST(TableDefArchive, GarbledCountsFailCleanly) {
  // Every 16-bit word of a stored table set to 0xFFFF in turn: counts and lengths then
  // claim more than the archive holds, and the read must end with an archive error or
  // succeed, never crash.
  std::unique_ptr<COTableDef> table = FullTable();
  std::vector<BYTE> bytes = StoreObject(table.get());
  // Steps through the even offsets. The i + 1 test keeps both writes inside the buffer when the
  // size is odd.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    std::vector<BYTE> garbled = bytes;
    garbled[i] = 0xFF;
    garbled[i + 1] = 0xFF;
    try {
      CMemFile file(garbled);
      CArchive ar(&file, CArchive::load);
      ar.ReadObjectAs<COTableDef>();
    } catch (const CArchiveException&) {
    }
  }
}

}  // namespace
