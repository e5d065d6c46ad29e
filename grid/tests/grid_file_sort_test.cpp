// Saving and loading text files, sorting and auto-sizing.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "grid/grid_cell.h"
#include "grid/tests/grid_test_support.h"
#include "platform/ui/qt_text.h"

namespace {

// Files are given by name within a folder of their own, so tests do not see each other's files.
class GridFile : public GridTest {
 protected:
  CString PathOf(const char* name) { return FromQString(m_dir.filePath(name)); }
  // Opened without text mode, so that the line ends come back as the bytes that Save wrote.
  QByteArray Read(const char* name) {
    QFile file(m_dir.filePath(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }
  void Write(const char* name, const QByteArray& bytes) {
    QFile file(m_dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
  }
  // Removes the folder and its files when the fixture is destroyed, even after a failed check.
  QTemporaryDir m_dir;
};

TEST_F(GridFile, SaveWritesTheHeadingsFirstAndLoadPutsThemInRowZero) {
  MakeGrid(3, 3, 1, 0);
  FillTexts();
  ASSERT_TRUE(m_grid->Save(PathOf("g.csv")));
  EXPECT_EQ(Read("g.csv"), QByteArray("r0c0,r0c1,r0c2\r\nr1c0,r1c1,r1c2\r\nr2c0,r2c1,r2c2\r\n"));
  // A single cell to start from, so the size of 3 by 3 found afterwards can only come from the
  // file.
  MakeGrid(1, 1);
  ASSERT_TRUE(m_grid->Load(PathOf("g.csv")));
  EXPECT_EQ(m_grid->GetRowCount(), 3);
  EXPECT_EQ(m_grid->GetColumnCount(), 3);
  // The file does not say which rows were fixed. The headings come back as plain cells in row 0.
  EXPECT_EQ(m_grid->GetFixedRowCount(), 0);
  EXPECT_EQ(m_grid->GetItemText(0, 2), CString("r0c2"));
  EXPECT_EQ(m_grid->GetItemText(2, 1), CString("r2c1"));
}

TEST_F(GridFile, AnyTextSurvivesSaveAndLoad) {
  const std::string longText(5000, 'L');  // longer than any line buffer
  // Each text holds something that is also part of the format: a separator, a quote, a line break
  // or nothing at all. The comma, the tab and the bar each occur in a text, so every separator
  // used below has to be told apart from the same character in a field.
  const CString texts[] = {"a,b", "tab\there", "two\nlines", "cr\r\nlf", "say \"hi\"", "\"quoted\"", "",
                           CString::FromUtf8("中文|表"), CString(longText)};
  const int n = static_cast<int>(std::size(texts));
  for (char separator : {',', '\t', '|'}) {
    MakeGrid(n + 1, 2, 1, 0);
    m_grid->SetItemText(0, 0, "text");
    m_grid->SetItemText(0, 1, "next");
    for (int i = 0; i < n; ++i) {
      m_grid->SetItemText(i + 1, 0, texts[i]);
      // A marker behind each text: if the text were split or swallowed the next field, "after"
      // would not be found in column 1.
      m_grid->SetItemText(i + 1, 1, "after");
    }
    ASSERT_TRUE(m_grid->Save(PathOf("any.txt"), separator));
    MakeGrid(1, 1);
    ASSERT_TRUE(m_grid->Load(PathOf("any.txt"), separator));
    // A line break inside a field that was taken for the end of a row would raise this count.
    ASSERT_EQ(m_grid->GetRowCount(), n + 1) << "no row lost or added, separator " << separator;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(m_grid->GetItemText(i + 1, 0), texts[i]) << i << " separator " << separator;
      EXPECT_EQ(m_grid->GetItemText(i + 1, 1), CString("after")) << i << " separator " << separator;
    }
  }
}

TEST_F(GridFile, EmptyLinesAreEmptyRows) {
  Write("gaps.csv", "h1,h2\r\na,b\r\n\r\nc,d\r\n");
  ASSERT_TRUE(m_grid->Load(PathOf("gaps.csv")));
  // Four lines make four rows: the headings, "a,b", the empty line as row 2 and "c,d" as row 3.
  ASSERT_EQ(m_grid->GetRowCount(), 4);
  EXPECT_EQ(m_grid->GetItemText(2, 0), CString(""));
  EXPECT_EQ(m_grid->GetItemText(3, 1), CString("d")) << "the rows after an empty line are kept";
}

TEST_F(GridFile, FileErrorsAreReportedAndLoadRefusesVirtualGrids) {
  EXPECT_FALSE(m_grid->Load(PathOf("missing.csv")));
  // The size is asserted first, as the next line reads the first message.
  ASSERT_EQ(m_sink.Messages().size(), 1u);
  EXPECT_NE(m_sink.Messages()[0].Find("missing.csv"), -1);
  EXPECT_EQ(m_grid->GetRowCount(), 10) << "a failed load leaves the grid";
  EXPECT_FALSE(m_grid->Save(PathOf("no/such/folder/g.csv")));
  EXPECT_EQ(m_sink.Messages().size(), 2u);
  // This file exists and can be read, so the refusal below is due to virtual mode alone.
  Write("v.csv", "a\r\n");
  m_grid->SetVirtualMode(TRUE);
  EXPECT_FALSE(m_grid->Load(PathOf("v.csv")));
}

using GridSort = GridTest;

TEST_F(GridSort, RowsMoveWithTheirHeightsAndRecordIndexes) {
  MakeGrid(6, 3);
  // Element 0 stands for the fixed row and is not used, which lets keys[row] match the grid's row
  // numbers.
  const char* keys[] = {"", "b", "a", "c", "a", "b"};
  for (int row = 1; row < 6; ++row) {
    m_grid->SetItemText(row, 1, keys[row]);
    // Column 2 keeps the row's first position, from which the loop below works out the height and
    // record index that must have come along.
    m_grid->SetItemText(row, 2, CString(std::to_string(row)));
    m_grid->SetRowHeight(row, 10 + row);
    m_grid->SetRowRecordIndex(row, 100 + row);
  }
  ASSERT_TRUE(m_grid->SortTextItems(1, TRUE));
  // The keys b, a, c, a, b of rows 1 to 5 sort to a (2, 4), b (1, 5), c (3).
  const char* order[] = {"2", "4", "1", "5", "3"};  // equal keys keep their order
  for (int row = 1; row < 6; ++row) {
    const int was = std::stoi(m_grid->GetItemText(row, 2).str());
    EXPECT_EQ(m_grid->GetItemText(row, 2), CString(order[row - 1])) << row;
    EXPECT_EQ(m_grid->GetRowHeight(row), 10 + was) << "the height travels";
    EXPECT_EQ(m_grid->GetRowRecordIndex(row), 100 + was) << "the record index travels";
  }
  EXPECT_EQ(m_grid->GetItemText(0, 1), CString("")) << "the fixed row stays";
  ASSERT_TRUE(m_grid->SortTextItems(1, FALSE));
  // Descending is not the ascending order read backwards: c (3) comes first, but the equal keys
  // still stand as 1, 5 and 2, 4.
  const char* reversed[] = {"3", "1", "5", "2", "4"};
  for (int row = 1; row < 6; ++row) EXPECT_EQ(m_grid->GetItemText(row, 2), CString(reversed[row - 1])) << row;
  EXPECT_EQ(m_grid->GetSortColumn(), 1);
  // The grid has three columns, so column 7 does not exist and the sort is refused.
  EXPECT_FALSE(m_grid->SortTextItems(7, TRUE));
}

TEST_F(GridSort, AHeaderClickSortsAndTogglesTheDirection) {
  MakeGrid(4, 2);
  m_grid->SetHeaderSort(TRUE);
  m_grid->SetItemText(1, 1, "b");
  m_grid->SetItemText(2, 1, "c");
  m_grid->SetItemText(3, 1, "a");
  // The first click sorts ascending, which brings "a" up from row 3.
  Click(0, 1);
  EXPECT_EQ(m_grid->GetItemText(1, 1), CString("a"));
  Click(0, 1);
  EXPECT_EQ(m_grid->GetItemText(1, 1), CString("c")) << "the same column again sorts descending";
}

TEST_F(GridSort, AVirtualGridSortsItsRecordIndexes) {
  MakeGrid(0, 0, 0, 0);
  m_grid->SetVirtualMode(TRUE);
  m_grid->SetRowCount(5);
  m_grid->SetColumnCount(2);
  m_grid->SetFixedRowCount(1);
  const char* names[] = {"", "d", "b", "c", "a"};
  // Each row starts with its own number as record index. The owner finds the text through that
  // index, so the grid can sort by moving indexes while the records stay where they are.
  for (int row = 1; row < 5; ++row) m_grid->SetRowRecordIndex(row, row);
  m_host->m_cellText = [&](int row, int) { return CString(names[m_grid->GetRowRecordIndex(row)]); };
  ASSERT_TRUE(m_grid->SortTextItems(1, TRUE));
  // After the sort the indexes of rows 1 to 4 are 4, 2, 3 and 1, which read as a, b, c and d.
  EXPECT_EQ(m_grid->GetItemText(1, 1), CString("a"));
  EXPECT_EQ(m_grid->GetItemText(4, 1), CString("d"));
}

TEST_F(GridSort, AutoSizingHeadersDataAndHiddenColumns) {
  MakeGrid(4, 3);
  m_grid->SetItemText(0, 1, "H");
  m_grid->SetItemText(2, 1, "a considerably longer data text");
  // Measures the heading "H" only. The long data text must not count until AUTOSIZE_BOTH is used.
  ASSERT_TRUE(m_grid->AutoSizeColumn(1, AUTOSIZE_HEADER));
  const int headerOnly = m_grid->GetColumnWidth(1);
  ASSERT_TRUE(m_grid->AutoSizeColumn(1, AUTOSIZE_BOTH));
  EXPECT_GT(m_grid->GetColumnWidth(1), headerOnly + 50);
  m_grid->SetColumnWidth(2, 0);
  m_grid->SetItemText(0, 2, "wide heading text");
  // The heading would need some width, so a column still at 0 was left out on purpose.
  m_grid->AutoSizeColumns();
  EXPECT_EQ(m_grid->GetColumnWidth(2), 0) << "AutoSizeColumns skips a hidden column";
  m_grid->AutoSizeColumn(2);
  EXPECT_GT(m_grid->GetColumnWidth(2), 0) << "AutoSizeColumn does not";
  m_grid->SetItemFormat(3, 1, DT_WORDBREAK);
  // Three lines of text need more height than two default rows of 20.
  m_grid->SetItemText(3, 1, "one\ntwo\nthree");
  ASSERT_TRUE(m_grid->AutoSizeRow(3));
  EXPECT_GT(m_grid->GetRowHeight(3), 40);
  m_grid->SetRowHeight(2, 0);
  EXPECT_FALSE(m_grid->AutoSizeRow(2)) << "a hidden row stays hidden";
}

}  // namespace
