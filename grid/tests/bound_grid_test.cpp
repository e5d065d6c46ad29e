// Table-bound grids: undo and redo of edits, pastes and clears; check, combo, date-time
// and money ledger cells; the record grid; a database-backed table.

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "grid/cell_combo_list.h"
#include "grid/record_ctrl.h"
#include "grid/table_cells.h"
#include "grid/tests/bound_grid_support.h"
#include "model/database_document.h"
#include "model/desktop_services.h"
#include "model/read_scope.h"
#include "model/tests/db/db_doc_support.h"
#include "platform/base/date_time.h"
#include "platform/base/string_table.h"
#include "platform/ui/colors.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/icon_handles.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

using BoundGrid = BoundGridTest;

// Types `text` key by key into `widget`; characters beyond ASCII arrive as keys with
// their text, as an input method's characters reach a widget.
void TypeKeys(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    // keyClick takes a single char, which cannot hold a character such as 年, so those go out as an
    // event that carries the text and an unknown key code.
    if (c.unicode() < 0x80) {
      QTest::keyClick(widget, c.toLatin1());
    } else {
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

// Plain text in the form PasteTextToGrid takes, so a test pastes without going through the
// clipboard. The caller owns the data; a temporary passed with get() lives until the end of that
// statement.
std::unique_ptr<QMimeData> Text(const char* text) {
  auto data = std::make_unique<QMimeData>();
  data->setText(QString::fromUtf8(text));
  return data;
}

// Two edits give two undo actions, and two undos move both to the redo list. One redo leaves one
// action on each side, so typing "three" makes two undo actions and drops the remaining redo. The
// 40 edits that follow would bring the count to 42, which shows the limit at work.
TEST_F(BoundGrid, UndoAndRedoOfEdits) {
  Bind(MakeTable({{"A", kFieldText}}, 2));
  const CCellID a0 = CellOf("A", 0);
  Type(a0.row, a0.col, "one");
  Type(a0.row, a0.col, "two");
  CUndoManager& undo = m_bound->GetUndoManager();
  EXPECT_EQ(undo.UndoCount(), 2);
  m_bound->SendCommand(ID_EDIT_UNDO);
  EXPECT_EQ(Stored("A", 0), CString("one"));
  EXPECT_EQ(m_bound->GetItemText(a0.row, a0.col), CString("one")) << "the grid refilled";
  m_bound->SendCommand(ID_EDIT_UNDO);
  EXPECT_EQ(Stored("A", 0), CString(""));
  EXPECT_EQ(undo.RedoCount(), 2);
  m_bound->SendCommand(ID_EDIT_REDO);
  EXPECT_EQ(Stored("A", 0), CString("one"));
  Type(a0.row, a0.col, "three");
  EXPECT_EQ(undo.RedoCount(), 0) << "a new edit empties the redo list";
  for (int i = 0; i < 40; ++i) Type(a0.row, a0.col, CString(std::to_string(i)));
  EXPECT_EQ(undo.UndoCount(), CUndoManager::kLimit) << "never more than 30";
  m_bound->SetTableDef(nullptr);
  EXPECT_EQ(undo.UndoCount(), 0) << "another table clears both lists";
}

// An integer field cannot take "x", so the stored 5 stays, yet the edit is counted as an action.
// Undo therefore has something to move to the redo list, and running it must leave the 5 alone.
TEST_F(BoundGrid, ARefusedEditStillLeavesAnActionThatChangesNothing) {
  Bind(MakeTable({{"N", kFieldInteger}}, 1));
  // Written straight to the field, past the grid, so this value adds no undo action to the count
  // below.
  m_table->FindField("N")->SetCellText(0, "5");
  const CCellID n = CellOf("N", 0);
  Type(n.row, n.col, "x");
  EXPECT_EQ(m_bound->GetUndoManager().UndoCount(), 1);
  m_bound->SendCommand(ID_EDIT_UNDO);
  EXPECT_EQ(Stored("N", 0), CString("5"));
  EXPECT_EQ(m_bound->GetUndoManager().RedoCount(), 1);
}

// The paste starts in column B, the last field, at record 1 of 3. Only x and p have a cell to land
// in: y, z and q lie right of the table and the third line lies below it. One undo has to take
// back the whole paste, and likewise the whole clear.
TEST_F(BoundGrid, PastesAndClearsAreOneUndoActionAndNeverWritePastTheTable) {
  Bind(MakeTable({{"A", kFieldText}, {"B", kFieldText}}, 3));
  const CCellID b1 = CellOf("B", 1);
  ASSERT_TRUE(m_bound->PasteTextToGrid(b1, Text("x\ty\tz\np\tq\nlost\tlost").get()));
  EXPECT_EQ(Stored("B", 1), CString("x"));
  EXPECT_EQ(Stored("B", 2), CString("p"));
  EXPECT_EQ(m_table->GetRowCount(FALSE), 3) << "the third line found no row";
  EXPECT_EQ(m_table->GetFieldCount(), 2) << "y and z found no field";
  EXPECT_EQ(m_bound->GetUndoManager().UndoCount(), 1);
  // The selection spans all records and both fields, in grid coordinates, so the clear touches
  // filled and empty cells alike and still counts as one action.
  m_bound->SetSelectedRange(CellOf("A", 0).row, CellOf("A", 0).col, CellOf("B", 2).row, CellOf("B", 2).col);
  m_bound->ClearSelection();
  EXPECT_EQ(Stored("B", 1), CString(""));
  EXPECT_EQ(m_bound->GetUndoManager().UndoCount(), 2);
  m_bound->SendCommand(ID_EDIT_UNDO);
  EXPECT_EQ(Stored("B", 1), CString("x")) << "the clear is undone";
  m_bound->SendCommand(ID_EDIT_UNDO);
  EXPECT_EQ(Stored("B", 1), CString("")) << "the paste is undone";
  EXPECT_EQ(Stored("B", 2), CString(""));
}

// The largest signed 32-bit number is 2147483647, so 3000000000 does not fit, while -2147483648 is
// the lowest that does. The refused line must not stop the next one from being stored.
TEST_F(BoundGrid, APastedWholeNumberPast32BitsIsRefused) {
  for (FieldType type : {kFieldInteger, kFieldLong}) {
    Bind(MakeTable({{"N", type}}, 2));
    m_table->FindField("N")->SetCellText(0, "7");
    // The 7 went into the table after Bind had filled the grid, so the grid is refilled before the
    // paste.
    m_bound->RefreshGrid();
    ASSERT_TRUE(m_bound->PasteTextToGrid(CellOf("N", 0), Text("3000000000\n-2147483648").get()));
    EXPECT_EQ(Stored("N", 0), CString("7")) << "type " << type;
    EXPECT_EQ(Stored("N", 1), CString("-2147483648")) << "type " << type;
  }
}

// One pasted text fills all four cells of the merged block, so the undo action has to remember
// four values and not just that of the top left cell.
TEST_F(BoundGrid, UndoOfAPasteIntoAMergedBlockRestoresEveryCellOfIt) {
  auto table = MakeTable({{"A", kFieldText}, {"B", kFieldText}}, 3);
  // Each cell starts with its own text (a0, a1, b0, b1), so a value restored to the wrong cell
  // shows up.
  for (int record : {0, 1}) {
    table->SetCellText("A", record, FormatString("a%d", record), 0);
    table->SetCellText("B", record, FormatString("b%d", record), 0);
  }
  Bind(std::move(table));
  ASSERT_TRUE(m_bound->MergeCellsEx(1, 1, 1, 1, 0));  // records 0-1, fields A-B
  ASSERT_TRUE(m_bound->PasteTextToGrid(CellOf("A", 0), Text("x").get()));
  for (const char* field : {"A", "B"}) {
    for (int record : {0, 1}) ASSERT_EQ(Stored(field, record), CString("x")) << field << record;
  }
  m_bound->SendCommand(ID_EDIT_UNDO);
  for (const char* field : {"A", "B"}) {
    for (int record : {0, 1}) {
      // The field's letter picks the expected prefix: field B in record 1 must read b1 again.
      EXPECT_EQ(Stored(field, record), FormatString("%s%d", field[0] == 'A' ? "a" : "b", record)) << field << record;
    }
  }
  m_bound->SendCommand(ID_EDIT_REDO);
  EXPECT_EQ(Stored("B", 1), CString("x"));
}

// The undo action has to hold its own copy of the sub-table. The table replaces the one it owns
// before the undo runs, so a remembered pointer would point to freed memory. The table names tell
// which one came back: "first", not "second".
TEST_F(BoundGrid, UndoRestoresASubTableAfterItChangedAgain) {
  auto table = MakeTable({{"S", kFieldSubTable}}, 1);
  Bind(std::move(table));
  m_table->SetSubTable("S", 0, std::make_unique<COTableDef>("first"), 1);
  ASSERT_NE(m_table->GetSubTable("S", 0, 1), nullptr);
  const CCellID s = CellOf("S", 0);
  m_bound->SetSelectedRange(s.row, s.col, s.row, s.col);
  m_bound->ClearCells(s.row, s.col, s.row, s.col);  // saves the cell (a copy of its sub-table)
  auto replacement = std::make_unique<COTableDef>("second");
  m_table->SetSubTable("S", 0, std::move(replacement), 1);  // the old sub-table is freed
  m_bound->SendCommand(ID_EDIT_UNDO);
  COTableDef* back = m_table->GetSubTable("S", 0, 0);
  // Stops the test here if nothing was restored, because the next line uses the pointer.
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetTableName(), CString("first"));
  // The second round checks that the first undo did not use up the saved copy.
  m_bound->SendCommand(ID_EDIT_REDO);
  m_bound->SendCommand(ID_EDIT_UNDO);  // the saved copy serves again
  EXPECT_EQ(m_table->GetSubTable("S", 0, 0)->GetTableName(), CString("first"));
}

// Both columns are check cells by their edit style, but Y also has two list items as display
// texts. Clicks on C must toggle only from inside the box; the same click on Y must store nothing.
TEST_F(BoundGrid, CheckCellsToggleInTheirBoxOnly) {
  auto table = MakeTable({{"C", kFieldLogical}, {"Y", kFieldLogical}}, 2);
  table->FindField("C")->m_editStyle = 2;
  table->FindField("Y")->m_editStyle = 2;
  table->FindField("Y")->AddListItem("\xCA\xC7");  // 是
  table->FindField("Y")->AddListItem("\xB7\xF1");  // 否
  Bind(std::move(table));
  // Painted first, because the box is worked out below from the rectangle the cell was drawn in.
  Render();
  auto* check = DynamicDowncast<CGridCellCheck>(m_bound->GetCell(CellOf("C", 0).row, CellOf("C", 0).col));
  ASSERT_NE(check, nullptr);
  const CRect drawn = check->GetDrawnRect();
  const CRect box = check->GetCheckBoxRect(drawn);
  check->OnClick(CPoint(2, 2));
  EXPECT_EQ(Stored("C", 0), CString("")) << "beside the box";
  // OnClick takes a point relative to the cell, while the box is in the coordinates of the drawn
  // rectangle, so that rectangle's corner is subtracted.
  check->OnClick(CPoint(box.left - drawn.left, box.top - drawn.top));
  EXPECT_EQ(Stored("C", 0), CString("1")) << "the box's corner is in it";
  EXPECT_EQ(check->GetCheck(), 1);
  // The right and bottom edges of a CRect lie outside it, so the last point within the box is one
  // pixel before each.
  check->OnClick(CPoint(box.right - 1 - drawn.left, box.bottom - 1 - drawn.top));
  EXPECT_EQ(Stored("C", 0), CString("0"));
  ProcessEvents();
  // One message for each of the two toggles; the click beside the box sent none.
  EXPECT_EQ(MainWnd().Count(ID_SET_MODIFIED), 2);

  auto* yes = DynamicDowncast<CGridCellCheck>(m_bound->GetCell(CellOf("Y", 0).row, CellOf("Y", 0).col));
  // The offset comes from C's box. Y's cell has the same width and height, so this point would hit
  // a box there too, and a click that stores nothing is not simply a miss.
  yes->OnClick(CPoint(box.left - drawn.left + 2, box.top - drawn.top + 2));
  EXPECT_EQ(Stored("Y", 0), CString("")) << "a field with two display texts shows them and takes no click";
}

// A space typed on a check cell toggles and stores it, so check boxes can be typed
// without the mouse; on any other cell it opens the editor as a click does.
TEST_F(BoundGrid, ASpaceTogglesACheckCellAndStoresIt) {
  // Three fields for the three outcomes of a space: C toggles, L is made read-only below and
  // ignores it, T is text and opens its editor.
  auto table = MakeTable({{"C", kFieldLogical}, {"L", kFieldLogical}, {"T", kFieldText}}, 1);
  table->FindField("C")->m_editStyle = 2;
  table->FindField("L")->m_editStyle = 2;
  table->SetCellText("T", 0, "kept", 0);
  Bind(std::move(table));
  const CCellID locked = CellOf("L", 0);
  // The flag is added to the cell's present state, so its other state bits are kept.
  m_bound->SetItemState(locked.row, locked.col, m_bound->GetItemState(locked.row, locked.col) | GCS_READONLY);
  // Focus and selection are both moved to the one cell before the key is sent, and the events are
  // run afterwards so that posted messages are counted by the checks.
  const auto space = [&](const char* field) {
    const CCellID cell = CellOf(field, 0);
    m_bound->SetFocusCell(cell);
    m_bound->SetSelectedRange(cell.row, cell.col, cell.row, cell.col);
    QTest::keyClick(m_bound, Qt::Key_Space);
    ProcessEvents();
  };
  space("C");
  EXPECT_EQ(Stored("C", 0), CString("1"));
  EXPECT_EQ(MainWnd().Count(ID_SET_MODIFIED), 1);
  space("C");
  EXPECT_EQ(Stored("C", 0), CString("0")) << "a second space toggles back";
  EXPECT_EQ(MainWnd().Count(ID_SET_MODIFIED), 2);
  // The edit box would be a child of the viewport, so finding none there shows that the space was
  // used up by the toggle.
  EXPECT_EQ(m_bound->viewport()->findChild<QPlainTextEdit*>(), nullptr) << "no edit window opens";

  space("L");
  EXPECT_EQ(Stored("L", 0), CString("")) << "a read-only cell is not toggled";
  EXPECT_EQ(MainWnd().Count(ID_SET_MODIFIED), 2);

  space("T");
  // Looked up afresh after the key; the same search found nothing while the check cells were
  // handled.
  auto* box = m_bound->viewport()->findChild<QPlainTextEdit*>();
  ASSERT_NE(box, nullptr) << "a text cell opens its editor";
  EXPECT_EQ(box->toPlainText(), QStringLiteral("kept")) << "the space is not typed into it";
  // Escape leaves the editor, so the test does not end with an edit still open.
  QTest::keyClick(box, Qt::Key_Escape);
  ProcessEvents();
}

namespace {

// Types `text` into `cell`: its first key opens the cell's editor (the picker when
// `picker`), which takes the rest and Enter (its end runs with the posted events).
void CellTyping(CGridCtrl* grid, const CCellID& cell, const QString& text, bool picker) {
  grid->SetFocusCell(cell);
  grid->SetSelectedRange(cell.row, cell.col, cell.row, cell.col);
  // The first key goes to the grid, since no editor exists yet; the rest must go to the editor
  // that this key opened.
  TypeKeys(grid, text.left(1));
  // The cast gives both branches the common type QWidget*, which the conditional needs.
  QWidget* editor = picker ? static_cast<QWidget*>(grid->viewport()->findChild<CCellDateTimeCtrl*>())
                           : grid->viewport()->findChild<QPlainTextEdit*>();
  // A failed ASSERT returns only from this helper, not from the test, which is why callers wrap
  // the call in ASSERT_NO_FATAL_FAILURE.
  ASSERT_NE(editor, nullptr);
  TypeKeys(editor, text.mid(1));
  QTest::keyClick(editor, Qt::Key_Return);
}

}  // namespace

// Dates typed key by key into a plain date cell (its edit box) and into a date-time cell
// (its picker): both read the same forms, store the day at midnight, and refuse with the
// date message what they cannot read, leaving the stored value.
TEST_F(BoundGrid, BothKindsOfDateCellReadTheSameTypedDates) {
  // A date serial counts days from 30 December 1899, with the time of day as its fraction. 1
  // January 2024 is 45292, so 15 January is 45306 and 31 December, the 366th day of a leap year,
  // is 45657.
  constexpr double kBefore = 45000;  // 2023-03-15, the value each case starts from
  const struct Case {
    const char* typed;
    double stored;  // kBefore: refused
  } cases[] = {
      {"2024-01-15", 45306},          {"2024/1/15", 45306},   {"20240115", 45306},
      {"2024年1月15日", 45306},       {"2024.1.15", 45306},   {"2024-12-31", 45657},
      {"2024-2-30", kBefore},         {"2024-13-1", kBefore}, {"24-1-15", kBefore},
      {"2024-01-15x", kBefore},       {"abc", kBefore},
  };
  // Both editors run with two date styles over the 11 texts, which makes 44 runs, each with its
  // own table and grid, so no case sees a value left by another.
  for (const int editStyle : {0, 3}) {
    for (const short dateStyle : {0, 4}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (editStyle == 3 ? " in the picker" : " in the edit box") + " style " +
                     std::to_string(dateStyle));
        auto table = MakeTable({{"D", kFieldDateTime}}, 1);
        table->FindField("D")->m_editStyle = editStyle;
        table->FindField("D")->m_dateStyle = dateStyle;
        table->SetCellDouble("D", 0, kBefore, 0);
        Bind(std::move(table));
        // Cleared after binding, so any message found below comes from the typing.
        m_sink.Clear();
        ASSERT_NO_FATAL_FAILURE(
            CellTyping(m_bound, CellOf("D", 0), QString::fromUtf8(c.typed), editStyle == 3));
        ProcessEvents();
        FieldValue value;
        m_table->GetCellValue("D", 0, &value, 0);
        EXPECT_FALSE(value.m_null);
        // Whole numbers are exact in a double, so plain equality is right here, and it also shows
        // that no time of day was stored.
        EXPECT_EQ(value.m_dateSerial, c.stored);
        // No accepted case stores 45000, so this value can double as the mark of a refusal.
        if (c.stored == kBefore) {
          // An ASSERT, because the next line reads the first message and must not run on an empty
          // list.
          ASSERT_EQ(m_sink.Messages().size(), 1u);
          EXPECT_EQ(m_sink.Messages()[0], LoadResString(61765));
        } else {
          EXPECT_TRUE(m_sink.Messages().empty());
        }
      }
    }
  }
}

// A time typed without seconds into a plain date cell is that minute, alone (today) or
// after a date; a cell whose style shows no time keeps the day.
TEST_F(BoundGrid, APlainDateCellReadsATimeWithoutSeconds) {
  // Fixes today at 20 November 2025 for this test, so the day expected for "09:30" typed alone
  // does not depend on when the test runs.
  const CFixedCalendarClock clock(CTime(2025, 11, 20, 23, 59, 59).GetTime());
  const struct Case {
    short dateStyle;
    const char* typed;
    double day;   // -1: today, the day ParseDateTimeText takes for a time alone
    double time;  // the fraction of the day
  } cases[] = {
      {9, "09:30", -1, 9.5 / 24},
      {9, "2024-01-15 09:30", 45306, 9.5 / 24},
      {0, "2024-01-15 9:30", 45306, 0},
      {9, "2024-01-15 09:30:15", 45306, (9.5 + 15.0 / 3600) / 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto table = MakeTable({{"D", kFieldDateTime}}, 1);
    table->FindField("D")->m_dateStyle = c.dateStyle;
    // Starts from another day, 45000, so a typed text that was not stored cannot pass for one that
    // was.
    table->SetCellDouble("D", 0, 45000, 0);
    Bind(std::move(table));
    m_sink.Clear();
    ASSERT_NO_FATAL_FAILURE(CellTyping(m_bound, CellOf("D", 0), QString::fromUtf8(c.typed), false));
    ProcessEvents();
    EXPECT_TRUE(m_sink.Messages().empty());
    FieldValue value;
    m_table->GetCellValue("D", 0, &value, 0);
    // Splits the serial into day and time: 45306.395833 gives day 45306 and 0.395833, which is 9.5
    // / 24 or half past nine.
    const double day = std::floor(value.m_dateSerial);
    EXPECT_EQ(day, c.day >= 0 ? c.day : COleDateTime(2025, 11, 20, 0, 0, 0).m_dt);
    // The tolerance of a millionth of a day is about 0.09 seconds, fine enough to tell 09:30:15
    // from 09:30:00.
    EXPECT_NEAR(value.m_dateSerial - day, c.time, 1e-6);
  }
}

// Each field takes its options from another kind of source: F from a column of the table Goods, G
// from the text a formula yields, H from the field's own list items.
TEST_F(BoundGrid, ComboOptionsComeFromTheCandidateSource) {
  auto goods = MakeTable({{"Name", kFieldText}}, 4);
  goods->SetTableName("Goods");
  const char* names[] = {"pen", "ink", "pen", "cup"};
  for (int i = 0; i < 4; ++i) goods->SetCellText("Name", i, names[i], 0);
  auto table = MakeTable({{"F", kFieldText}, {"G", kFieldText}, {"H", kFieldText}}, 1);
  table->FindField("F")->m_editStyle = 1;
  table->FindField("F")->m_candidateKind = 2;
  table->FindField("F")->m_candidateSource = "Goods@Name";
  table->FindField("G")->m_editStyle = 1;
  table->FindField("G")->m_candidateKind = 3;
  // The text |a|b| yields three options: a, b and the empty text behind the last bar. The bar in
  // front adds no empty option.
  table->FindField("G")->m_candidateFormula = "\"|a|b|\"";
  table->FindField("H")->m_editStyle = 1;
  table->FindField("H")->m_candidateKind = 4;
  table->FindField("H")->AddListItem("x");
  table->FindField("H")->AddListItem("y");
  Bind(std::move(table));
  // Goods joins only now because Bind creates the database. That is early enough, since the
  // options are asked for below.
  m_database->AddTable(std::move(goods));
  auto options = [&](const char* field) {
    const CCellID cell = CellOf(field, 0);
    return DynamicDowncast<CGridCellCombo>(m_bound->GetCell(cell.row, cell.col))->CandidateOptions();
  };
  EXPECT_EQ(options("F"), (std::vector<CString>{"pen", "ink", "cup"})) << "each name once, in row order";
  EXPECT_EQ(options("G"), (std::vector<CString>{"a", "b", ""}));
  EXPECT_EQ(options("H"), (std::vector<CString>{"x", "y"}));

  const CCellID f = CellOf("F", 0);
  m_bound->SetFocusCell(f);
  m_bound->OnEditCell(f.row, f.col, CPoint(1, 1), VK_LBUTTON);
  auto* list = m_bound->viewport()->findChild<CCellComboList*>();
  ASSERT_NE(list, nullptr);
  // The entry is picked by its text and then confirmed with Enter; the stored value is read after
  // the events have run, when the edit has ended.
  list->setCurrentIndex(list->findText("cup"));
  QTest::keyClick(list, Qt::Key_Return);
  ProcessEvents();
  EXPECT_EQ(Stored("F", 0), CString("cup"));
}

// Every way a column's candidates can name another table, read by every reader of
// candidates (the grid's drop-down, the record window's list, the pick list's table), for
// a member who may open that table and one who may not: to him it offers nothing.
TEST_F(BoundGrid, NoCandidateSourceOffersATableTheUserMayNotOpen) {
  // The name is used only in failure messages; kind, source and formula are copied into the field
  // F for each run. In the formula cases the missing half of the source, or all of it, comes from
  // the formula.
  const struct Source {
    const char* name;
    short kind;
    const char* source;
    const char* formula;
  } sources[] = {
      {"a column of a table", 2, "Goods@Name", ""},
      {"a column named by a formula", 2, "Goods@", "\"Name\""},
      {"a table named by a formula", 2, "@Name", "\"Goods\""},
      {"a table to pick from", 1, "Goods", ""},
      {"a table to pick from named by a formula", 1, "", "\"Goods\""},
  };
  using Reader = std::function<std::vector<CString>(COField*)>;
  // The readers share one signature so the loop below can treat them alike. The drop-down goes
  // through the grid's cell and ignores the field it is given; the other two ask the field itself.
  const struct {
    const char* name;
    Reader read;
  } readers[] = {
      {"the grid's drop-down",
       [this](COField*) {
         const CCellID cell = CellOf("F", 0);
         return DynamicDowncast<CGridCellCombo>(m_bound->GetCell(cell.row, cell.col))->CandidateOptions();
       }},
      {"the record window's list",
       [](COField* field) {
         CStringArray list;
         field->GetCandidateList(list, 0);
         return std::vector<CString>(list.begin(), list.end());
       }},
      {"the pick list's table",
       [](COField* field) {
         std::vector<CString> rows;
         COTableDef* lookup = field->GetLookupTable(0);
         // A source that is no table to pick from may give no lookup table; that counts as
         // offering nothing, not as a failure.
         if (lookup == nullptr) return rows;
         // The barred rows are brought up to date before the walk, which then goes only through
         // rows in scope and columns the current user may read.
         lookup->UpdateBarredRows();
         for (int i = 0; i < lookup->GetFieldCount(); ++i) {
           if (!MayReadColumn(lookup, lookup->GetField(i))) continue;
           lookup->ForEachRowInScope(0, lookup->GetRowCount(TRUE) - 1, TRUE, [&](int row) {
             rows.push_back(lookup->GetField(i)->GetCellText(row, 0));
           });
         }
         return rows;
       }},
  };
  // The text "pen" stands for the whole Goods table; a reader that offers anything else does not
  // count as reading it.
  const auto holdsGoods = [](const std::vector<CString>& options) {
    return std::find(options.begin(), options.end(), CString("pen")) != options.end();
  };
  for (const Source& source : sources) {
    // Li's empty lists alone would also pass if a source were set up wrongly and offered nothing
    // to anyone. This count has to rise above zero for the users who may open Goods, so each
    // source is shown to work.
    int reading = 0;
    for (const char* user : {"Li", "Wang", "Admin"}) {
      auto table = MakeTable({{"F", kFieldText}}, 1);
      COField* field = table->FindField("F");
      field->m_editStyle = 1;
      field->m_candidateKind = source.kind;
      field->m_candidateSource = source.source;
      field->m_candidateFormula = source.formula;
      // The bound table is open to both members, so only the list on Goods makes a difference
      // between them.
      table->m_allowedUsers = {"Li", "Wang"};
      Bind(std::move(table));
      auto goods = MakeTable({{"Name", kFieldText}}, 2);
      goods->SetTableName("Goods");
      goods->SetCellText("Name", 0, "pen", 0);
      goods->SetCellText("Name", 1, "ink", 0);
      goods->m_allowedUsers = {"Wang"};  // closed to Li
      m_database->AddTable(std::move(goods));
      for (const char* name : {"Admin", "Li", "Wang"}) m_database->AddUser(name, "");
      // Switched only after the tables and users are in place, since Adopt makes every new
      // database start as Admin.
      m_database->m_currentUser = user;
      // Bind filled the grid as Admin, so it is filled again under the user being tested.
      m_bound->RefreshGrid();
      const bool closed = std::string(user) == "Li";
      for (const auto& reader : readers) {
        const std::vector<CString> options = reader.read(m_table->FindField("F"));
        if (closed) {
          // The streamed text is evaluated only when the check fails, and then options has at
          // least one entry, so front() is valid.
          EXPECT_TRUE(options.empty())
              << source.name << ", " << reader.name << ": " << options.front().ToUtf8();
        } else {
          // Adds 1 when the reader offers Goods. Two users and three readers give at most 6 for a
          // source; one is enough, because not every reader serves every kind.
          reading += holdsGoods(options);
        }
      }
    }
    EXPECT_GT(reading, 0) << source.name << ": no reader offers the table to those who may open it";
  }
}

// A plain date cell opened without a typed key shows its date, not the stored serial:
// Enter on the unchanged box keeps the value (its time too, whatever part the box shows),
// and a style it cannot read back (month and day alone) edits as year-month-day.
TEST_F(BoundGrid, APlainDateCellsEditBoxStartsFromItsDate) {
  // The fraction 0.34375 times 24 is 8.25 hours. Reading the box back would lose a part of this
  // value: "2024-01-15" would store 45306 without the time, and "08:15:00" would take today's day.
  constexpr double kStored = 45306.34375;  // 2024-01-15 08:15
  const struct Case {
    short dateStyle;
    const char* box;
    double kept;
  } cases[] = {
      {0, "2024-01-15", kStored},
      {4, "2024\xE5\xB9\xB4" "1\xE6\x9C\x88" "15\xE6\x97\xA5", kStored},
      {9, "08:15:00", kStored},
      {100, "2024-01-15", kStored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dateStyle);
    auto table = MakeTable({{"D", kFieldDateTime}}, 1);
    table->FindField("D")->m_dateStyle = c.dateStyle;
    table->SetCellDouble("D", 0, kStored, 0);
    Bind(std::move(table));
    m_sink.Clear();
    const CCellID cell = CellOf("D", 0);
    m_bound->SetFocusCell(cell);
    // Opens the editor as a mouse button does and not with a character, so the box starts with the
    // cell's own text.
    m_bound->OnEditCell(cell.row, cell.col, CPoint(-1, -1), VK_LBUTTON);
    auto* box = m_bound->viewport()->findChild<QPlainTextEdit*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toPlainText(), QString::fromUtf8(c.box));
    // Enter without any change: the edit ends in the normal way, and the stored serial must come
    // through it whole.
    QTest::keyClick(box, Qt::Key_Return);
    ProcessEvents();
    FieldValue value;
    m_table->GetCellValue("D", 0, &value, 0);
    EXPECT_DOUBLE_EQ(value.m_dateSerial, c.kept);
    EXPECT_TRUE(m_sink.Messages().empty());
  }
}

// Both fields use the picker and hold the same day, 5 March 2024, but D shows year, month and day
// while M shows month and day alone. The paste goes to D; M is used for the picker's style and
// width.
TEST_F(BoundGrid, DateTimeCellsShowTheFieldsKindAndStorePastedDates) {
  auto table = MakeTable({{"D", kFieldDateTime}, {"M", kFieldDateTime}}, 1);
  table->FindField("D")->m_editStyle = 3;
  table->FindField("D")->m_dateStyle = 4;
  table->FindField("M")->m_editStyle = 3;
  table->FindField("M")->m_dateStyle = 100;
  table->SetCellDouble("D", 0, 45356, 0);  // 5 March 2024
  table->SetCellDouble("M", 0, 45356, 0);
  Bind(std::move(table));
  const CCellID d = CellOf("D", 0), m = CellOf("M", 0);
  EXPECT_EQ(m_bound->GetItemText(d.row, d.col), CString::FromUtf8("2024\xE5\xB9\xB4" "3\xE6\x9C\x88" "5\xE6\x97\xA5"));
  EXPECT_EQ(m_bound->GetItemText(m.row, m.col), CString::FromUtf8("3\xE6\x9C\x88" "5\xE6\x97\xA5"));
  auto* mcell = DynamicDowncast<CGridCellDateTime>(m_bound->GetCell(m.row, m.col));
  EXPECT_EQ(mcell->GetStyle(), DTS_LONGDATEFORMAT) << "kind 100 edits as a long date";

  ASSERT_TRUE(m_bound->PasteTextToGrid(d, Text("2025-01-02").get()));
  FieldValue value;
  m_table->GetCellValue("D", 0, &value, 0);
  // 31 December 2024 is 45657, so 2 January 2025 is 45659; floor leaves any time of day out of the
  // comparison.
  EXPECT_EQ(std::floor(value.m_dateSerial), 45659);
  m_sink.Clear();
  ASSERT_TRUE(m_bound->PasteTextToGrid(d, Text("no date").get()));
  m_table->GetCellValue("D", 0, &value, 0);
  EXPECT_EQ(std::floor(value.m_dateSerial), 45659) << "a text that is no date leaves the value";
  // Compares the whole list, so a second message for the same paste would fail as well.
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(61765)});

  // The column is made narrower than the picker should be, so the 115 pixels cannot come from the
  // column's width.
  m_bound->SetColumnWidth(m.col, 60);
  m_bound->SetFocusCell(m);
  m_bound->OnEditCell(m.row, m.col, CPoint(-1, -1), VK_LBUTTON);
  auto* picker = m_bound->viewport()->findChild<CCellDateTimeCtrl*>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->width(), 115) << "a long date gets a wider picker";
  // Ends the edit before the test does, and the events are run to let that finish.
  picker->EndEdit();
  ProcessEvents();
}

// The column is checked through its pixels: lines at fixed distances from the right edge, and dark
// digit pixels only in rows that hold an amount. Record 2 is left null for the empty row.
TEST_F(BoundGrid, MoneyLedgerColumnsAndDigits) {
  auto table = MakeTable({{"Amount", kFieldDouble}}, 3);
  table->FindField("Amount")->m_editStyle = 7;
  table->SetCellDouble("Amount", 0, 1234.5, 0);
  table->SetCellDouble("Amount", 1, -12, 0);
  Bind(std::move(table));
  EXPECT_EQ(m_bound->GetItemText(CellOf("Amount", 2).row, CellOf("Amount", 2).col), "")
      << "an empty cell holds no amount, not 0.00";
  const CCellID a = CellOf("Amount", 0);
  m_bound->SetColumnWidth(a.col, 112);  // 100 pixels of text after the margins: 10 columns
  m_bound->SetItemText(a.row, a.col, "1234.50");
  m_bound->SetItemText(a.row + 1, a.col, "-12.00");
  // Puts the focus in the fixed column of the second record's row, away from the amount cells that
  // are measured.
  m_bound->SetFocusCell(CCellID(a.row + 1, 0));
  const QImage image = Render();
  SaveScreenshot(image, "money.png");
  CRect cell;
  m_bound->GetCellRect(a.row + 1, a.col, &cell);  // the row that is not selected
  CRect text = cell;
  text.DeflateRect(1, 1);
  text.DeflateRect(static_cast<int>(m_bound->GetCell(a.row, a.col)->GetMargin()), 0);
  // Columns are counted from this edge, 10 pixels each. The two decimals take 20 pixels, so the
  // red line is there; three more digits bring the first thousands line to 50.
  const int right = text.right;
  EXPECT_EQ(PixelAt(image, right - 20 + 1, cell.top + 5), RGB(255, 0, 0)) << "the red line between 元 and 角";
  EXPECT_EQ(PixelAt(image, right - 50 + 1, cell.top + 5), RGB(140, 140, 140)) << "a grey thousands line";
  // Digits are drawn in the text colour, the column lines in their own: the empty cell
  // shows its lines and no digit, the -12.00 above it its digits.
  auto inkIn = [&](int row) {
    CRect r;
    m_bound->GetCellRect(row, a.col, &r);
    int ink = 0;
    for (int x = r.left + 1; x < r.right - 1; ++x) {
      for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        const COLORREF c = PixelAt(image, x, y);
        // Counts a pixel as ink when all three channels are below 100. The red line (255, 0, 0)
        // and the grey lines (140, 140, 140) both fail that, so only dark text is counted.
        ink += GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100 ? 1 : 0;
      }
    }
    return ink;
  };
  EXPECT_GT(inkIn(a.row + 1), 0);
  EXPECT_EQ(inkIn(a.row + 2), 0) << "an empty value draws only the column lines";
  CRect empty;
  m_bound->GetCellRect(a.row + 2, a.col, &empty);
  empty.DeflateRect(1, 1);
  empty.DeflateRect(static_cast<int>(m_bound->GetCell(a.row + 2, a.col)->GetMargin()), 0);
  bool red = false;  // within a pixel of where the focus row draws it
  // Three positions around right - 19, the place where the row above was checked as right - 20 +
  // 1.
  for (int x = empty.right - 20; x <= empty.right - 18; ++x)
    red |= PixelAt(image, x, empty.top + 5) == RGB(255, 0, 0);
  EXPECT_TRUE(red) << "its red line";
}

// The record grid turns one record on its side: names in column 0, values in column 1, one row for
// each field shown. Without Hidden the rows are Name, Money, Note and Day, so row 1 belongs to
// field 2 and row and field numbers differ from there on.
TEST_F(BoundGrid, RecordGridShowsOneRecordFieldByField) {
  auto table = MakeTable(
      {{"Name", kFieldText}, {"Hidden", kFieldText}, {"Money", kFieldDouble}, {"Note", kFieldText}, {"Day", kFieldDateTime}},
      2);
  table->FindField("Hidden")->m_showInRecordGrid = 0;
  table->FindField("Money")->m_editStyle = 7;
  table->SetCellText("Name", 1, "second", 0);
  table->SetCellDouble("Day", 1, 45357, 0);
  table->SetCellText("Note", 1, CString(std::string(37, 'n')), 0);
  Bind(std::move(table));
  auto* record = MakeQtChild<CORecordCtrl>(m_host.get());
  record->Create(CRect(0, 0, 300, 200), m_host.get(), 1002);
  record->SetTableDef(m_table);
  // The table has records 0 and 1, so record 5 does not exist and the grid must come out empty;
  // record 1 then has to fill it again.
  record->SetRecord(5);
  EXPECT_EQ(record->GetRowCount(), 0);
  EXPECT_EQ(record->GetColumnCount(), 0);
  record->SetRecord(1);
  ASSERT_EQ(record->GetRowCount(), 4) << "the field off the record window gets no row";
  EXPECT_EQ(record->GetItemText(0, 1), CString("second"));
  // The expected text is taken from the table's own formatting and then pinned to a literal, so
  // both agreeing on a wrong text would still fail: 45357 is the day after 5 March 2024.
  CString shown;
  m_table->FormatCellText("Day", 1, &shown);
  EXPECT_EQ(record->GetItemText(3, 1), shown) << "a date shows as the table grid shows it";
  EXPECT_EQ(shown, CString("2024-03-06"));
  EXPECT_EQ(record->GetCell(1, 0)->GetFieldIndex(), 2) << "rows carry their field index";
  EXPECT_FALSE(record->GetCell(1, 1)->IsKindOf(RUNTIME_CLASS(CChinaMoneyCell))) << "no money ledger here";
  EXPECT_GE(record->GetColumnWidth(1), 80);
  EXPECT_TRUE(record->IsCellEditable(0, 1));
  EXPECT_FALSE(record->IsCellEditable(2, 1)) << "37 characters go to the memo editor";
  EXPECT_FALSE(record->IsCellEditable(0, 0)) << "the names are read-only";
  record->SetFocusCell(CCellID(0, 1));
  // Hands the edit's end straight to the grid without opening an editor; the value must reach
  // record 1 of the table.
  record->OnEndEditCell(0, 1, "changed");
  ProcessEvents();
  EXPECT_EQ(Stored("Name", 1), CString("changed"));
  bool told = false;
  // Searches all recorded messages and keeps a hit once found, so other messages before or after
  // it do not matter.
  for (const auto& [message, w, l] : m_host->m_messages) told |= message == WM_GRID_CELLCHANGED && l == 1;
  EXPECT_TRUE(told) << "the record window hears of the change";
}

// Opening a named pipe for reading blocks until something opens it for writing, and here nothing
// does. If painting opened the file, the test would hang in Render and not fail with a message.
TEST_F(BoundGrid, PaintingNeverWaitsOnAFileThatIsNoRegularFile) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath("pipe.bmp");
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  auto table = MakeTable({{"P", kFieldPicture}, {"Q", kFieldPicture}}, 1);
  table->FindField("P")->m_pictureDisplay = 2;
  table->FindField("Q")->m_pictureDisplay = 2;
  table->SetCellText("P", 0, FromQString(fifo), 0);
  // The second picture names a file that does not exist, so the same painting also meets a path it
  // cannot load.
  table->SetCellText("Q", 0, FromQString(dir.filePath("missing.bmp")), 0);
  Bind(std::move(table));
  const QImage image = Render();  // returns: the pipe is not opened
  EXPECT_FALSE(image.isNull());
}

// ---- A database-backed table -----------------------------------------------------------

class BoundGridDb : public BoundGridTest {
 protected:
  // The base is set up first because TearDown runs after a skipped test too and undoes it. Without
  // a test database the body is not run, so tests may use m_db without checking it.
  void SetUp() override {
    BoundGridTest::SetUp();
    std::string skip;
    m_db = TestDatabase::Make(TestDatabase::sqlite, &skip);
    if (!m_db) GTEST_SKIP() << skip;
  }
  // `table` of the document `database` (on the test database) bound to a new grid.
  void BindInDocument(std::unique_ptr<CODatabase> database, COTableDef* table) {
    MakeGrid(0, 0, 0, 0);
    m_grid->hide();
    m_database = std::move(database);
    m_table = table;
    m_bound = MakeQtChild<CTableTestGrid>(0, 0, 0, 0, m_host.get());
    m_bound->Create(CRect(0, 0, 500, 300), m_host.get(), 1001);
    m_bound->SetTableDef(m_table);
    m_grid = m_bound;
  }
  // Outlives the document: TearDown resets m_database before the fixture's members are destroyed.
  std::unique_ptr<TestDatabase> m_db;
};

// After each grid action the stored data is read through a second document, so a change that
// reached only the first document's memory would be noticed.
TEST_F(BoundGridDb, TheDatabaseHoldsWhatTheGridShowsAfterEachStep) {
  auto database = std::make_unique<CODatabase>();
  database->m_currentUser = "Admin";
  database->m_connectionString = m_db->Text();
  auto table = MakeTable({{"Name", kFieldText}, {"N", kFieldInteger}}, 0);
  COTableDef* raw = table.get();
  ASSERT_TRUE(database->AddTable(std::move(table)));
  // The rows are appended after the table has joined the connected document, not made by MakeTable
  // beforehand.
  raw->AppendRow(-1);
  raw->AppendRow(-1);
  BindInDocument(std::move(database), raw);

  // Opens the database anew on each call, so nothing is read from an earlier look. If the table is
  // not found, the text stays empty.
  auto reopened = [&](const char* field, int record) {
    std::unique_ptr<CODatabase> again = ReopenDocument(m_db->Text());
    COTableDef* t = again->FindTable("T");
    CString text;
    if (t) t->GetCellText(field, record, &text, 0);
    return text;
  };
  Type(CellOf("Name", 0).row, CellOf("Name", 0).col, "typed");
  // Commas that group thousands are accepted and dropped, so 12345 is stored; "1,23" further down
  // is no such grouping and is refused.
  Type(CellOf("N", 1).row, CellOf("N", 1).col, "12,345");
  EXPECT_EQ(reopened("Name", 0), CString("typed"));
  EXPECT_EQ(reopened("N", 1), CString("12345"));
  Type(CellOf("N", 1).row, CellOf("N", 1).col, "1,23");  // refused
  EXPECT_EQ(reopened("N", 1), CString("12345")) << "a refused value changes no record";
  // A line without tabs is split at its comma: p1 goes to Name and 9 to N of the same record. Both
  // belong to one action, so the single undo below restores both fields.
  ASSERT_TRUE(m_bound->PasteTextToGrid(CellOf("Name", 1), Text("p1,9").get()));
  EXPECT_EQ(reopened("Name", 1), CString("p1"));
  EXPECT_EQ(reopened("N", 1), CString("9"));
  m_bound->SendCommand(ID_EDIT_UNDO);
  EXPECT_EQ(reopened("Name", 1), CString(""));
  EXPECT_EQ(reopened("N", 1), CString("12345"));
  m_bound->SendCommand(ID_EDIT_REDO);
  EXPECT_EQ(reopened("N", 1), CString("9"));
  m_bound->SetSelectedRange(CellOf("Name", 0).row, CellOf("Name", 0).col, CellOf("Name", 0).row, CellOf("Name", 0).col);
  m_bound->ClearSelection();
  EXPECT_EQ(reopened("Name", 0), CString(""));
  m_bound->SendCommand(ID_EDIT_UNDO);
  EXPECT_EQ(reopened("Name", 0), CString("typed"));
  EXPECT_EQ(m_bound->GetItemText(CellOf("Name", 0).row, CellOf("Name", 0).col), CString("typed"));
}

// The double click runs a chain within one call: the question, the formula builder, then the
// store. Both answers must therefore be in place before it, and the result is read from a reopened
// document.
TEST_F(BoundGridDb, ACellFormulaChangedByDoubleClickIsInTheDatabase) {
  auto database = std::make_unique<CODatabase>();
  database->m_currentUser = "Admin";
  database->m_connectionString = m_db->Text();
  auto table = MakeTable({{"N", kFieldInteger}}, 0);
  COTableDef* raw = table.get();
  ASSERT_TRUE(database->AddTable(std::move(table)));
  raw->AppendRow(-1);
  raw->FindField("N")->SetCellFormula(0, "1+1");
  // The first formula is saved explicitly, so the database holds 1+1 before the click and 3+3 can
  // only come from the click.
  ASSERT_TRUE(raw->StoreRowInfo(0));
  BindInDocument(std::move(database), raw);

  const CCellID cell = CellOf("N", 0);
  m_bound->SetItemState(cell.row, cell.col, m_bound->GetItemState(cell.row, cell.col) | GCS_READONLY);
  m_sink.QueueAnswer(IDYES);
  m_dialogs.m_cellFormula = CString("3+3");
  m_bound->GetCell(cell.row, cell.col)->OnDblClick(CPoint());
  std::unique_ptr<CODatabase> again = ReopenDocument(m_db->Text());
  COTableDef* t = again->FindTable("T");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->FindField("N")->GetCellFormula(0), CString("3+3"));
}

// ---- The screenshot ----------------------------------------------------------------------

TEST_F(BoundGrid, ScreenshotWithMoneyCheckAndPictureColumns) {
  // The folder is removed when this object goes, so it has to last until the grid has been painted
  // with the picture in it.
  QTemporaryDir dir;
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(QColor(40, 120, 200));
  const QString path = dir.filePath("blue.png");
  ASSERT_TRUE(picture.save(path));
  auto table = MakeTable({{"Item", kFieldText}, {"Amount", kFieldDouble}, {"Paid", kFieldLogical}, {"Photo", kFieldPicture}}, 3);
  table->FindField("Amount")->m_editStyle = 7;
  table->FindField("Paid")->m_editStyle = 2;
  table->FindField("Photo")->m_pictureDisplay = 2;
  const char* items[] = {"pens", "paper", "ink"};
  const double amounts[] = {1234.5, 87.25, 9};
  for (int i = 0; i < 3; ++i) {
    table->SetCellText("Item", i, items[i], 0);
    table->SetCellDouble("Amount", i, amounts[i], 0);
    // Gives 0, 1, 0 down the column, so the screenshot shows both states of the check box.
    table->SetCellShort("Paid", i, static_cast<short>(i % 2), 0);
    table->SetCellText("Photo", i, FromQString(path), 0);
  }
  Bind(std::move(table), QSize(560, 200));
  // Column 0 is the fixed one, so column 2 is Amount and column 4, measured below, is Photo.
  m_bound->SetColumnWidth(2, 170);
  for (int r = 1; r <= 3; ++r) m_bound->SetRowHeight(r, 36);
  m_bound->SetRowHeight(0, 34);
  m_bound->SetFocusCell(CCellID(2, 1));
  const QImage image = Render();
  SaveScreenshot(image, "bound_grid.png");
  CRect photo;
  m_bound->GetCellRect(1, 4, &photo);
  // The picture has a single colour, so its middle keeps that colour whatever size it is drawn at.
  EXPECT_EQ(PixelAt(image, (photo.left + photo.right) / 2, (photo.top + photo.bottom) / 2), RGB(40, 120, 200))
      << "the picture is drawn in its cell";
}

// A desktop whose file types all show one red square.
class CRedIconDesktop : public IDesktopServices {
 public:
  int OpenWithShell(const CString&) override { return 0; }
  // Reports no icon for the file itself, which leaves the extension as the only way to get one
  // from this desktop.
  BOOL GetFileIcon(const CString&, SHFILEINFO*) override { return FALSE; }
  BOOL GetExtensionIcon(const CString& extension, SHFILEINFO* info) override {
    // Keeps every request in order, so a test can check both what was asked and how often.
    m_asked.push_back(extension);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    info->hIcon = MakeIconHandle(QIcon(red));
    return TRUE;
  }
  int IsKeyDown(int) override { return 0; }
  long ReadRegistryDefault(const CString&, const CString&, CString&) override { return kRegistryNotFound; }
  std::vector<CString> m_asked;
};

TEST_F(BoundGrid, AFileCellShowsTheDesktopsIconOfItsType) {
  CRedIconDesktop desktop;
  // The desktop is a local object, so the pointer set here has to be taken back before the test
  // returns; that happens right after painting, the only step that needs the icon.
  SetDesktopServices(&desktop);
  auto table = MakeTable({{"Item", kFieldText}, {"File", kFieldExternalFile}}, 1);
  table->FindField("File")->m_pictureDisplay = 1;
  table->SetCellText("Item", 0, "plan", 0);
  // Only a name with an extension; the test makes no such file, so the icon has to follow from the
  // type.
  table->SetCellText("File", 0, "plan.xyz", 0);
  Bind(std::move(table), QSize(300, 80));
  const QImage image = Render();
  SetDesktopServices(nullptr);
  CRect cell;
  m_bound->GetCellRect(1, 2, &cell);
  EXPECT_EQ(PixelAt(image, cell.left + 6, cell.top + 6), RGB(255, 0, 0)) << "the icon at the cell's top left";
  EXPECT_EQ(desktop.m_asked, std::vector<CString>{"xyz"}) << "asked by the extension, once";
}

}  // namespace
