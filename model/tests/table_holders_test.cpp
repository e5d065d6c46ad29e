// A cell's sub-table that a window holds: the roads that hand a cell another table keep
// the cell's table (the same object takes the new contents, and the holders hear that it
// was refilled), and the roads that really delete it tell the holders while it is still
// whole. Run under AddressSanitizer, a holder told too late, or a road that deletes the
// table behind the holders' backs, is a use after free.

#include "model/table_holders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "model/cell.h"
#include "model/field.h"
#include "model/field_value.h"
#include "model/table_def.h"
#include "model/tests/showing_holder.h"

namespace {

// A table of one text field "Item" holding `item` in its only row, named `name`.
std::unique_ptr<COTableDef> Lines(const CString& name, const CString& item) {
  auto table = std::make_unique<COTableDef>(name);
  table->AddField("Item", kFieldText, FALSE);
  table->AppendRow(-1);
  table->SetCellText("Item", 0, item, 0);
  return table;
}

// "Orders": a name and a sub-table column "Lines", three rows, row r holding the
// sub-table "L<r>".
std::unique_ptr<COTableDef> Orders() {
  auto orders = std::make_unique<COTableDef>("Orders");
  orders->AddField("Name", kFieldText, FALSE);
  orders->AddField("Lines", kFieldSubTable, FALSE);
  for (int r = 0; r < 3; ++r) {
    orders->AppendRow(-1);
    orders->SetCellText("Name", r, FormatString("O%d", r), 0);
    orders->FindField("Lines")->SetSubTable(r, Lines(FormatString("L%d", r), FormatString("item %d", r)));
  }
  return orders;
}

CString ItemOf(COTableDef* table) {
  CString text;
  table->GetCellText("Item", 0, &text, 0);
  return text;
}

struct Road {
  const char* name;
  std::function<void(COTableDef& orders)> run;
};

TEST(HeldSubTables, ATableHandedToACellThatHoldsOneBecomesTheContentsOfThatOne) {
  const Road roads[] = {
      {"SetSubTable", [](COTableDef& o) { o.SetSubTable("Lines", 0, Lines("New", "fresh"), 0); }},
      {"the field's SetSubTable",
       [](COTableDef& o) { o.FindField("Lines")->SetSubTable(0, Lines("New", "fresh")); }},
      {"SetCellValue (an undo, a paste)",
       [](COTableDef& o) {
         FieldValue value;
         value.m_type = kFieldSubTable;
         value.m_subTable = Lines("New", "fresh").release();  // the cell takes it
         o.SetCellValue("Lines", 0, &value, 0);
         EXPECT_EQ(value.m_subTable, o.GetSubTable("Lines", 0, 0)) << "the value names the cell's table";
       }},
      {"SetCellValueCopy",
       [](COTableDef& o) {
         auto source = Lines("New", "fresh");
         FieldValue value;
         value.m_type = kFieldSubTable;
         value.m_subTable = source.get();
         o.SetCellValueCopy("Lines", 0, value, 0);
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    auto orders = Orders();
    ShowingHolder window;
    window.shown = orders->GetSubTable("Lines", 0, 0);
    COTableDef* before = window.shown;
    road.run(*orders);
    ASSERT_EQ(orders->GetSubTable("Lines", 0, 0), before) << "the cell keeps its table";
    EXPECT_EQ(before->GetName(), "New");
    EXPECT_EQ(ItemOf(before), "fresh");
    EXPECT_EQ(before->m_parentTable, orders.get());
    EXPECT_EQ(before->m_owner, nullptr);
    EXPECT_EQ(before->FindField("Item")->GetTableDef(), before) << "the fields taken over are its own";
    EXPECT_EQ(window.refilled, 1);
    EXPECT_EQ(window.going, 0);
    EXPECT_EQ(orders->FindField("Lines")->m_cellTexts[0], CString("New"));
  }
}

TEST(HeldSubTables, EveryRoadThatDeletesACellsTableTellsItsHoldersFirst) {
  const Road roads[] = {
      {"DeleteRow", [](COTableDef& o) { o.DeleteRow(0, 0); }},
      {"DeleteRowRange", [](COTableDef& o) { o.DeleteRowRange(0, 1); }},
      {"DeleteAllRows", [](COTableDef& o) { o.DeleteAllRows(); }},
      {"DeleteRows",
       [](COTableDef& o) {
         CDWordArray rows{0, 2};
         o.DeleteRows(&rows);
       }},
      {"RemoveField", [](COTableDef& o) { o.RemoveField("Lines"); }},
      {"a change of the field's type", [](COTableDef& o) { o.FindField("Lines")->ChangeType(kFieldText); }},
      {"a cell emptied of its value",
       [](COTableDef& o) { o.FindField("Lines")->SetCellTextAndValue(0, "", nullptr); }},
      {"the fields and rows replaced", [](COTableDef& o) { o.CopyFieldsAndRowsFrom(Orders().get()); }},
      {"the table cleared", [](COTableDef& o) { o.Clear(); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    auto orders = Orders();
    ShowingHolder window;
    window.shown = orders->GetSubTable("Lines", 0, 0);
    road.run(*orders);
    EXPECT_EQ(window.going, 1);
    EXPECT_EQ(window.goneName, "L0");
    EXPECT_EQ(window.goneRows, 1);
    EXPECT_EQ(window.shown, nullptr);
  }
}

TEST(HeldSubTables, ClosingTheDocumentTellsTheHoldersOfItsTablesAndOfTheirSubTables) {
  auto orders = Orders();
  // A sub-table of a sub-table: the second level goes with the first.
  COTableDef* first = orders->GetSubTable("Lines", 1, 0);
  first->AddField("Parts", kFieldSubTable, FALSE);
  first->FindField("Parts")->SetSubTable(0, Lines("P", "bolt"));
  ShowingHolder table, sub, subSub;
  table.shown = orders.get();
  sub.shown = first;
  subSub.shown = first->GetSubTable("Parts", 0, 0);
  orders.reset();
  EXPECT_EQ(table.going, 1);
  EXPECT_EQ(table.goneName, "Orders");
  EXPECT_EQ(sub.goneName, "L1");
  EXPECT_EQ(subSub.goneName, "P");
}

TEST(HeldSubTables, TablesNoWindowHeldTellNoOneAndRowsMovedKeepTheirTables) {
  auto orders = Orders();
  ShowingHolder window;
  window.shown = orders->GetSubTable("Lines", 2, 0);
  COTableDef* held = window.shown;
  orders->SwapRows(0, 2);
  ASSERT_EQ(orders->GetSubTable("Lines", 0, 0), held);
  orders->SortRows("Name", 0, -1, TRUE);
  EXPECT_EQ(orders->GetSubTable("Lines", 2, 0), held) << "O2 is last again after the sort";
  // Copies and the tables of other rows are no window's: their going is nobody's news.
  orders->Clone().reset();
  orders->DeleteRow(1, 0);
  EXPECT_EQ(window.going, 0);
  EXPECT_EQ(window.refilled, 0);
  EXPECT_FALSE(orders->GetSubTable("Lines", 0, 0)->IsHeld());
  EXPECT_TRUE(held->IsHeld());
}

TEST(HeldSubTables, AHolderMadeOrDestroyedWhileHoldersAreToldIsSafe) {
  auto orders = Orders();
  struct Destroyer : CTableHolder {
    void TableGoing(COTableDef*) override {
      other.reset();  // a tab deleted by another holder's word
      made = std::make_unique<ShowingHolder>();
    }
    void TableRefilled(COTableDef*) override {}
    std::unique_ptr<ShowingHolder> other;
    std::unique_ptr<ShowingHolder> made;
  } destroyer;
  destroyer.other = std::make_unique<ShowingHolder>();
  destroyer.other->shown = orders->GetSubTable("Lines", 0, 0);
  ShowingHolder last;
  last.shown = orders->GetSubTable("Lines", 0, 0);
  orders->DeleteRow(0, 0);
  EXPECT_EQ(destroyer.other, nullptr);
  EXPECT_EQ(last.going, 1);
  // The holders' list is whole again: a new word reaches every holder alive.
  ShowingHolder again;
  again.shown = orders->GetSubTable("Lines", 0, 0);
  orders->DeleteRow(0, 0);
  EXPECT_EQ(again.going, 1);
}

}  // namespace
