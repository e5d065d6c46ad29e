// The table grid end to end, offscreen: header rows from field names, composed cells,
// recalculation with undo, summary and group rows, filters, sorting and views through
// save and reopen, row commands and fills.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <memory>
#include <string_view>
#include <vector>

#include "grid/core/fill_series.h"
#include "grid/inplace_editor.h"
#include "grid/table_def_ctrl.h"
#include "grid/tests/table_grid_support.h"
#include "model/database.h"
#include "model/display_format.h"
#include "model/field.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/date_time.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_owned.h"

namespace {

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// Three rows with A-B = 1, 2, 3 and A-C = 10, 20, 30, so F comes to 11, 22, 33. The summary row
// adds up F to 66.
std::unique_ptr<COTableDef> FormulaTable() {
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("A-B", kFieldDouble, FALSE);
  table->AddField("A-C", kFieldDouble, FALSE);
  table->AddField("F", kFieldDouble, FALSE);
  table->FindField("F")->SetFormula("[A-B]+[A-C]");
  for (int r = 0; r < 3; ++r) {
    table->AppendRow(-1);
    table->SetCellDouble("A-B", r, r + 1, 0);
    table->SetCellDouble("A-C", r, 10 * (r + 1), 0);
  }
  auto sum = std::make_unique<CCollectRow>();
  sum->m_rowKey = -2;
  sum->m_caption = U("合计");
  sum->SetStatistic("F");
  sum->SetStatistic("A-B");
  table->AddSummaryRow(std::move(sum));
  return table;
}

}  // namespace

TEST_F(TableGridTest, HeaderRowsSpanAndTypingRecalculatesFormulaAndSumWithUndo) {
  COTableDefCtrl& grid = Show(FormulaTable());
  // The hyphen in a field name splits its heading over two rows: "A-B" and "A-C" share "A" above
  // "B" and "C". Fields start at column 1, and the first record is therefore on row 2.
  ASSERT_EQ(grid.GetFixedRowCount(), 2);
  EXPECT_EQ(At(0, 1), "A");
  EXPECT_EQ(grid.GetMergeMaster(0, 2), CCellID(0, 1));  // "A" spans B and C
  EXPECT_EQ(At(1, 1), "B");
  EXPECT_EQ(At(1, 2), "C");
  EXPECT_EQ(grid.GetMergeMaster(1, 3), CCellID(0, 3));  // F reaches down both rows
  const int sumRow = grid.GetLayout().FirstSummaryRow();
  EXPECT_EQ(At(2, 3), "11");
  EXPECT_EQ(At(sumRow, 3), "66");
  EXPECT_EQ(At(sumRow, 1), U("合计"));

  // 5 + 10 gives 15 in F, and the sum follows as 15 + 22 + 33 = 70. Typing touches one cell, but
  // both dependent values must change with it.
  TypeInto(2, 1, "5");
  EXPECT_EQ(At(2, 3), "15");
  EXPECT_EQ(At(sumRow, 3), "70");
  // One undo has to bring back the typed cell and also the formula and sum computed from it.
  grid.SendCommand(ID_EDIT_UNDO);
  ProcessEvents();
  EXPECT_EQ(At(2, 1), "1");
  EXPECT_EQ(At(2, 3), "11");
  EXPECT_EQ(At(sumRow, 3), "66");
  // No body row owns a cell object: only the scratch cells of the classes painted.
  grid.viewport()->repaint();
  EXPECT_LE(grid.GetComposedCellObjectCount(), 3);
}

// Amounts 1 to 6 fall into departments A (1 + 2 = 3), B (3 + 4 + 5 = 12) and C (6), with 21 in
// total. One heading row, six records, three subtotals and the total make 11 rows.
TEST_F(TableGridTest, SummaryAndGroupRowsScreenshot) {
  auto table = std::make_unique<COTableDef>("T");
  table->AddField(U("部门"), kFieldText, FALSE);
  table->AddField(U("金额"), kFieldDouble, FALSE);
  const char* depts[] = {"A", "A", "B", "B", "B", "C"};
  for (int r = 0; r < 6; ++r) {
    table->AppendRow(-1);
    table->SetCellText(U("部门"), r, depts[r], 0);
    table->SetCellDouble(U("金额"), r, r + 1, 0);
  }
  table->m_groupFields = {U("部门")};
  table->m_statFields = {U("金额")};
  table->m_statKinds = {"SUM"};
  table->m_subtotalLabel = U("小计");
  table->m_displayMode = 2;
  auto sum = std::make_unique<CCollectRow>();
  sum->m_rowKey = -2;
  sum->m_caption = U("总计");
  sum->SetStatistic(U("金额"));
  table->AddSummaryRow(std::move(sum));
  COTableDefCtrl& grid = Show(std::move(table), QSize(320, 260));
  // A, A, subtotal A, B, B, B, subtotal B, C, subtotal C, total.
  EXPECT_EQ(grid.GetRowCount(), 11);
  EXPECT_EQ(At(3, 1), U("小计A"));
  EXPECT_EQ(At(3, 2), "3");
  EXPECT_EQ(At(7, 2), "12");
  EXPECT_EQ(At(10, 2), "21");
  // Rows 3 and 10 are a subtotal and the total, which hold no record to write to; row 1 is a
  // record.
  EXPECT_FALSE(grid.IsCellEditable(3, 2));
  EXPECT_FALSE(grid.IsCellEditable(10, 2));
  EXPECT_TRUE(grid.IsCellEditable(1, 2));
  SaveScreenshot(Render(), "table_grid_groups.png");
}

// The field n runs 0, 1, 2, 0, 1, 2. Filtering on the focused 1 keeps records 1 and 4, so the grid
// has the heading and two rows. Record 4 is then on row 2, and the hidden record 3 maps to -1.
TEST_F(TableGridTest, RecordsAndRowsMapBothWaysUnderFilters) {
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("n", kFieldDouble, FALSE);
  for (int r = 0; r < 6; ++r) {
    table->AppendRow(-1);
    table->SetCellDouble("n", r, r % 3, 0);
  }
  COTableDefCtrl& grid = Show(std::move(table));
  grid.SetFocusCell(CCellID(2, 1));  // record 1 holds 1
  grid.OnValueFilter(ID_FILTER_EQUAL);
  EXPECT_EQ(grid.GetRowCount(), 3);
  EXPECT_EQ(grid.FindRowOfRecord(4), 2);
  EXPECT_EQ(grid.FindRowOfRecord(3), -1);
  // The table keeps no filter flags after showing them; the next refresh shows all.
  EXPECT_EQ(m_table->IsRowFiltered(3), 0);
  // Going to a record that the filter hides leaves no focused row instead of landing on a
  // neighbour.
  grid.OnGotoRecord(3);
  EXPECT_EQ(grid.GetFocusCell().row, -1);
  // The refresh lays the rows out again without the filter: the heading and six records.
  grid.RefreshGrid();
  EXPECT_EQ(grid.GetRowCount(), 7);
}

TEST_F(TableGridTest, SortAndViewsRoundTripThroughTheDocument) {
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("k", kFieldText, FALSE);
  table->AddField("v", kFieldDouble, FALSE);
  const char* keys[] = {"b", "c", "a"};
  for (int r = 0; r < 3; ++r) {
    table->AppendRow(-1);
    table->SetCellText("k", r, keys[r], 0);
  }
  auto view = std::make_unique<CDatabaseView>();
  view->m_name = "only k";
  view->m_columns.push_back("k");
  table->AddView(std::move(view));
  COTableDefCtrl& grid = Show(std::move(table));
  grid.SetFocusCell(CCellID(1, 1));
  // The keys b, c, a become c, b, a, so row 1 shows "c" and row 3 "a".
  grid.OnSort(ID_SORT_DESCENDING);
  EXPECT_EQ(At(1, 1), "c");
  EXPECT_EQ(At(3, 1), "a");
  m_tableDialogs.m_view = "only k";
  grid.OnManageViews();
  // The view lists only k, which leaves the row header column and one field; v counts as hidden.
  EXPECT_EQ(grid.GetColumnCount(), 2);
  EXPECT_EQ(grid.GetHiddenFieldCount(), 1);
  // Ties the view to a user name before saving, so that the loaded copy can find the view for its
  // own current user.
  m_table->m_userViews.SetAt("Admin", "only k");

  CMemFile file;
  {
    // The inner block ends the archive's life, which flushes its buffer, before the file's bytes
    // are detached below.
    CArchive out(&file, CArchive::store);
    m_database->Serialize(out);
  }
  CMemFile saved(file.Detach());
  CODatabase copy;
  // The current user is set on the copy itself; it decides which view the grid picks when the
  // table is bound.
  copy.m_currentUser = "Admin";
  {
    CArchive in(&saved, CArchive::load);
    copy.Serialize(in);
  }
  COTableDef* reopened = copy.GetTable(0);
  ASSERT_NE(reopened, nullptr);
  // Bound without a view name, the grid shows the current user's view.
  grid.SetTableDef(reopened);
  EXPECT_EQ(grid.GetColumnCount(), 2);
  // The stored order was b, c, a, so "c" on the first row shows that the sort survived the save.
  EXPECT_EQ(At(1, 1), "c");
  EXPECT_EQ(At(3, 1), "a");
  // The grid outlives the local database copy, so it must let go of the copy's table before the
  // test returns.
  grid.SetTableDef(nullptr);
}

// Each of the three cases runs with both fills. Record 0 holds 2000-06-01 and the other two are
// empty: an auto fill counts on by a day to 2000-06-03 in record 2, a repeat fill copies the first
// date. Where writing is barred, record 2 stays 0 and no undo step appears.
TEST_F(TableGridTest, DateFillsWriteOnlyEditableCellsAndUndoAsOneAction) {
  const struct {
    const char* what;
    bool locked;
    bool readOnlyRight;
  } cases[] = {{"free", false, false}, {"locked column", true, false}, {"read-only for the user", false, true}};
  for (const auto& c : cases) {
    for (bool repeat : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (repeat ? " repeat fill" : " auto fill"));
      auto table = std::make_unique<COTableDef>("T");
      table->AddField("d", kFieldDateTime, FALSE);
      for (int r = 0; r < 3; ++r) table->AppendRow(-1);
      table->SetCellDouble("d", 0, DaysFromCivil(2000, 6, 1), 0);
      COTableDefCtrl& grid = Show(std::move(table));
      if (c.locked) m_table->FindField("d")->SetFlags(COField::kLockedColumnFlag);
      if (c.readOnlyRight) {
        m_database->AddUser("Admin", "");
        m_database->AddUser("Li", "");
        m_database->m_currentUser = "Li";
        m_table->m_allowedUsers = {"Li"};
        // The right is keyed by table name, "@" and field name.
        m_database->FindUser("Li")->SetColumnRight("T@d", kRightReadOnly);
      }
      // The repeat fill takes its value as shown text, so the date has to survive the way from
      // display format back to number.
      const CString first = At(1, 1);
      grid.SetSelectedRange(1, 1, 3, 1);
      if (repeat)
        CFillSeries().RepeatFill(grid.FillGrid(), first);
      else
        CFillSeries().AutoFill(grid.FillGrid());
      const bool writes = !c.locked && !c.readOnlyRight;
      const double third = repeat ? DaysFromCivil(2000, 6, 1) : DaysFromCivil(2000, 6, 3);
      // Record 2 is grid row 3, since one heading row and record 0 come before it. An empty cell
      // reads as 0.
      EXPECT_EQ(m_table->GetField(0)->GetCellNumber(2, 0), writes ? third : 0);
      EXPECT_EQ(grid.GetUndoManager().UndoCount(), writes ? 1 : 0);
      if (writes) {
        // Two filled cells go back with one undo, in the table as well as on screen.
        grid.Undo();
        ProcessEvents();
        EXPECT_EQ(At(3, 1), "");
        EXPECT_EQ(m_table->GetField(0)->GetCellNumber(2, 0), 0);
      }
      m_database->m_users.clear();
      m_database->m_currentUser.Empty();
    }
  }
}

// A clear or paste of a block is one undo step: undo brings back every cell it changed,
// redo repeats it, and cells it may not write (a locked column, a cell locked once
// entered) stay as they were throughout. The document hears of the block once.
TEST_F(TableGridTest, ABlockClearOrPasteIsOneUndoStepThatLeavesLockedCellsAlone) {
  const char* const fields[] = {"a", "locked", "once", "n"};
  const struct {
    const char* what;
    const char* paste;  // null: Delete clears the block
    std::vector<std::vector<const char*>> after;  // by field, then record
  } cases[] = {
      {"clear", nullptr, {{"", "", ""}, {"L0", "L1", "L2"}, {"o0", "o1", "o2"}, {"", "", ""}}},
      {"paste", "p\tp\tp\t7\nq\tq\tq\t8\nr\tr\tr\t9",
       {{"p", "q", "r"}, {"L0", "L1", "L2"}, {"o0", "o1", "o2"}, {"7", "8", "9"}}},
  };
  // Laid out like the expected results, by field and then by record, so the same check serves for
  // every step.
  const std::vector<std::vector<const char*>> before = {
      {"a0", "a1", "a2"}, {"L0", "L1", "L2"}, {"o0", "o1", "o2"}, {"1", "2", "3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto table = std::make_unique<COTableDef>("T");
    // Only "n" is numeric, so the paste also covers text that must be turned into a number.
    for (const char* name : fields) table->AddField(name, std::string_view(name) == "n" ? kFieldLong : kFieldText, FALSE);
    for (int r = 0; r < 3; ++r) {
      table->AppendRow(-1);
      for (int f = 0; f < 4; ++f) table->GetField(f)->SetCellText(r, before[f][r]);
    }
    table->FindField("locked")->SetFlags(COField::kLockedColumnFlag);
    // Each cell of "once" already holds text, so all three count as entered and refuse the edit.
    table->FindField("once")->m_lockAfterInput = TRUE;
    COTableDefCtrl& grid = Show(std::move(table));
    // Compares the stored text and the shown text of each cell, so a grid that fails to redraw
    // after undo or redo is caught as well as a wrong table. Field f is shown in column f + 1.
    const auto expect = [&](const std::vector<std::vector<const char*>>& cells, const char* step) {
      for (int f = 0; f < 4; ++f) {
        for (int r = 0; r < 3; ++r) {
          CString stored;
          m_table->GetCellText(fields[f], r, &stored, 0);
          EXPECT_EQ(stored, CString(cells[f][r])) << step << ": " << fields[f] << " " << r;
          EXPECT_EQ(At(grid.FindRowOfRecord(r), f + 1), CString(cells[f][r])) << step << " shown";
        }
      }
    };
    // Drops notices left from building and showing the table, so the count below belongs to the
    // block edit alone.
    MainWnd().Clear();
    if (c.paste) {
      auto data = std::make_unique<QMimeData>();
      data->setText(QString::fromUtf8(c.paste));
      // Every pasted line has four values. Those meant for the two locked columns are dropped, not
      // moved along, so "n" still receives 7, 8 and 9.
      ASSERT_TRUE(grid.PasteTextToGrid(CCellID(grid.FindRowOfRecord(0), 1), data.get()));
    } else {
      // The selection covers 12 cells, of which the 6 in "a" and "n" may be cleared.
      grid.SetSelectedRange(grid.FindRowOfRecord(0), 1, grid.FindRowOfRecord(2), 4);
      grid.ClearSelection();
    }
    ProcessEvents();
    expect(c.after, "edited");
    EXPECT_EQ(MainWnd().Count(ID_SET_MODIFIED), 1) << "one notice for the block";
    ASSERT_EQ(grid.GetUndoManager().UndoCount(), 1);
    grid.Undo();
    ProcessEvents();
    expect(before, "undone");
    // A single undo empties the undo list and leaves exactly one step to redo, however many cells
    // the block had.
    EXPECT_EQ(grid.GetUndoManager().UndoCount(), 0);
    ASSERT_EQ(grid.GetUndoManager().RedoCount(), 1);
    grid.Redo();
    ProcessEvents();
    expect(c.after, "redone");
    // A second undo proves that the redo left a step that still knows the old values.
    grid.Undo();
    ProcessEvents();
    expect(before, "undone again");
  }
}

TEST_F(TableGridTest, RowCommandsAndFillsWriteThroughWithOneUndo) {
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("d", kFieldText, FALSE);
  for (int r = 0; r < 4; ++r) table->AppendRow(-1);
  table->SetCellText("d", 0, "Mon", 0);
  COTableDefCtrl& grid = Show(std::move(table));
  grid.SetSelectedRange(1, 1, 4, 1);
  CFillSeries().AutoFill(grid.FillGrid());
  // The fill continues the weekday series from "Mon" over four rows: Mon, Tue, Wed, Thur.
  EXPECT_EQ(At(4, 1), "Thur");
  EXPECT_EQ(grid.GetUndoManager().UndoCount(), 1);
  grid.Undo();
  ProcessEvents();
  EXPECT_EQ(At(4, 1), "");

  // The scripted dialog answers 3, so the four records become seven.
  m_tableDialogs.m_rowCount = 3;
  grid.SetFocusCell(CCellID(2, 1));
  grid.OnInsertRows();
  EXPECT_EQ(m_table->GetRowCount(TRUE), 7);
  EXPECT_EQ(At(5, 1), "");
  // The deletion asks for confirmation, so the answer has to be queued before the command runs.
  // The selection then covers all seven records.
  m_sink.QueueAnswer(IDYES);
  grid.SetSelectedRange(1, 1, 7, 1);
  grid.OnDeleteRows();
  EXPECT_EQ(m_table->GetRowCount(TRUE), 0);
}

namespace {

// The table grid composes a fresh cell on each fetch; the box an edit opens must still be
// found by whatever ends the edit, scrolls the grid or pastes.
TEST_F(TableGridTest, TheGridKnowsItsOpenEditBox) {
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("t", kFieldText, FALSE);
  // Sixty rows do not fit in the grid's height, which gives the scroll step below something to
  // move.
  for (int r = 0; r < 60; ++r) {
    table->AppendRow(-1);
    table->SetCellText("t", r, FormatString("r%d", r), 0);
  }
  COTableDefCtrl& grid = Show(std::move(table));
  // Opens the box on one record and returns its grid row. Focus and selection are both narrowed to
  // that cell first, so the commands that follow have a single target.
  auto open = [&](int record) {
    const int row = grid.FindRowOfRecord(record);
    grid.SetFocusCell(CCellID(row, 1));
    grid.SetSelectedRange(row, 1, row, 1);
    grid.OnEditCell(row, 1, CPoint(-1, -1), VK_LBUTTON);
    ProcessEvents();
    return row;
  };

  // A menu Paste goes into the box, and ending the edit stores the box's text.
  int row = open(1);
  ASSERT_TRUE(grid.IsCellEditing(row, 1));
  QApplication::clipboard()->setText("P");
  // The pasted "P" goes into the open box, so the table keeps "r1" until the edit ends and "r1P"
  // is stored.
  grid.SendCommand(ID_EDIT_PASTE);
  EXPECT_EQ(Stored("t", 1), CString("r1")) << "nothing pasted into the table past the box";
  grid.EndEditing();
  ProcessEvents();
  EXPECT_EQ(Stored("t", 1), CString("r1P"));
  EXPECT_FALSE(grid.IsCellEditing(row, 1));

  // A scroll ends the edit: no box is left over another row.
  row = open(2);
  ASSERT_TRUE(grid.IsCellEditing(row, 1));
  // The scroll closes the box as a finished edit; its text was untouched, so the record still
  // reads "r2".
  grid.OnVScroll(SB_LINEDOWN);
  ProcessEvents();
  EXPECT_FALSE(grid.IsCellEditing(row, 1));
  int boxes = 0;
  // Counts only visible editors, since a closed box may linger as a hidden child until it is
  // deleted.
  for (QWidget* child : grid.findChildren<QWidget*>()) boxes += dynamic_cast<IInPlaceEditor*>(child) && child->isVisible();
  EXPECT_EQ(boxes, 0);
  EXPECT_EQ(Stored("t", 2), CString("r2"));
  EXPECT_LE(grid.GetComposedCellObjectCount(), 3) << "the ended edit keeps no cell object";
}

TEST_F(TableGridTest, AnEditLeftAsItOpenedChangesNothing) {
  // The box opens with the stored value, the cell shows it in the column's format.
  auto table = MakeTable({{"D", kFieldDouble}, {"Pick", kFieldText}}, 2);  // Enter in row 1 adds no row
  table->FindField("D")->SetNumberFormat(std::make_unique<CAttrib_Amount>(1, 2, 0));
  table->FindField("Pick")->m_editStyle = 1;  // a list to pick from
  table->FindField("Pick")->m_candidateKind = 4;
  table->FindField("Pick")->m_valueList = {"a", "b"};
  COTableDefCtrl& grid = Show(std::move(table));
  TypeInto(1, 1, "1234.5");
  TypeInto(1, 2, "a");
  // The stored text is 1234.5 but the cell shows 1,234.50. An edit judged against the shown text
  // would take the unchanged box for a new value.
  ASSERT_EQ(At(1, 1), CString("1,234.50"));
  const struct {
    int col;
    Qt::Key key;
  } cases[] = {{1, Qt::Key_Escape}, {1, Qt::Key_Return}, {1, Qt::Key_Tab}, {2, Qt::Key_Return}};
  // Escape abandons the edit, while Return and Tab end it by storing. None of them may count as a
  // change when the text is as it opened.
  for (const auto& c : cases) {
    MainWnd().Clear();
    // The two TypeInto calls above have already made undo steps, so the test compares with the
    // count before the edit and not with zero.
    const int actions = grid.GetUndoManager().UndoCount();
    const CString shown = At(1, c.col);
    grid.SetFocusCell(CCellID(1, c.col));
    grid.OnEditCell(1, c.col, CPoint(-1, -1), VK_LBUTTON);
    ProcessEvents();
    // The box is reached through a newly fetched cell, so this also relies on the grid linking
    // that cell to its open editor.
    QWidget* editor = grid.GetCell(1, c.col)->GetEditWnd();
    ASSERT_NE(editor, nullptr) << c.col;
    QTest::keyClick(editor, c.key);
    ProcessEvents();
    EXPECT_EQ(MainWnd().Count(ID_SET_MODIFIED), 0) << c.col << " " << c.key;
    EXPECT_EQ(grid.GetUndoManager().UndoCount(), actions) << "no undo step for nothing";
    EXPECT_EQ(At(1, c.col), shown);
  }
  // The value must not have been rewritten in its display form with the thousands separator.
  EXPECT_EQ(Stored("D", 0), CString("1234.5"));
}

}  // namespace
