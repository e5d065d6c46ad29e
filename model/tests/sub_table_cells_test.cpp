// A sub-table column's template is structure only, and an empty cell reads as empty: no
// road that gives the column a template brings another record's rows along, and a table
// made for a window to show an empty cell is no value of the cell until something is
// written into it.

#include <gtest/gtest.h>

#include <functional>

#include "model/field.h"
#include "model/field_value.h"
#include "model/table_def.h"
#include "model/tests/table_archive_util.h"

namespace sub_table_cells {
namespace {

// A detail table "Lines" (Item, Qty) holding the given items.
std::unique_ptr<COTableDef> Lines(std::initializer_list<const char*> items) {
  auto table = std::make_unique<COTableDef>("Lines");
  table->AddField("Item", kFieldText, FALSE);
  table->AddField("Qty", kFieldDouble, FALSE);
  int row = 0;
  for (const char* item : items) {
    table->AppendRow(-1);
    table->SetCellText("Item", row, item, 0);
    table->SetCellText("Qty", row, "2", 0);
    ++row;
  }
  return table;
}

// Orders with rows 0 to 2 and a sub-table column "Detail" whose cells are all empty.
std::unique_ptr<COTableDef> Orders() {
  auto table = std::make_unique<COTableDef>("Orders");
  table->AddField("No", kFieldText, FALSE);
  table->AddField("Detail", kFieldSubTable, FALSE);
  for (int row = 0; row < 3; ++row) table->AppendRow(-1);
  return table;
}

// Every text a table holds, its cells and those of its sub-tables and templates, joined.
std::string AllTexts(const COTableDef& table) {
  std::string texts;
  for (const auto& field : table.m_fields) {
    for (std::size_t r = 0; r < field->m_cellTexts.size(); ++r) texts += field->m_cellTexts[r].str() + "|";
    for (int r = 0; r < field->GetValueCount(); ++r) {
      if (const COTableDef* sub = field->PeekSubTable(r)) texts += AllTexts(*sub);
    }
    if (field->m_subTableTemplate) texts += AllTexts(*field->m_subTableTemplate);
  }
  return texts;
}

TEST(SubTableTemplate, TakesTheStructureOfWhatItIsGivenWithoutItsRows) {
  struct Road {
    const char* name;
    // Gives the column of `orders` its template, where a row's sub-table holds "bolt".
    std::function<std::unique_ptr<COTableDef>(std::unique_ptr<COTableDef>)> give;
  } roads[] = {
      {"the first sub-table set",
       [](std::unique_ptr<COTableDef> orders) {
         orders->SetSubTable("Detail", 0, Lines({"bolt", "nut"}), 0);
         return orders;
       }},
      {"a table set as the template",
       [](std::unique_ptr<COTableDef> orders) {
         orders->FindField("Detail")->m_subTableTemplate = Lines({"bolt"});
         return orders;
       }},
      {"a copy of the table",
       [](std::unique_ptr<COTableDef> orders) {
         orders->FindField("Detail")->m_subTableTemplate = Lines({});
         // Rows that came into a template anyhow do not travel with a copy.
         orders->FindField("Detail")->m_subTableTemplate->AppendRow(-1);
         orders->FindField("Detail")->m_subTableTemplate->SetCellText("Item", 0, "bolt", 0);
         return orders->Clone();
       }},
      {"a document written when the template kept the first sub-table's rows",
       [](std::unique_ptr<COTableDef> orders) {
         COTableDef* templ = (orders->FindField("Detail")->m_subTableTemplate = Lines({})).get();
         templ->AppendRow(-1);
         templ->SetCellText("Item", 0, "bolt", 0);
         EXPECT_NE(AllTexts(*orders).find("bolt"), std::string::npos) << "the old file holds the rows";
         return ArchiveRoundTrip(*orders);
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    std::unique_ptr<COTableDef> orders = road.give(Orders());
    ASSERT_NE(orders, nullptr);
    COField* detail = orders->FindField("Detail");
    ASSERT_TRUE(detail->m_subTableTemplate);
    EXPECT_EQ(detail->m_subTableTemplate->GetFieldCount(), 2) << "its structure";
    EXPECT_EQ(detail->m_subTableTemplate->GetRowCount(FALSE), 0);
    EXPECT_EQ(detail->m_subTableTemplate->FindField("Item")->GetValueCount(), 0);
    // An empty cell reads as empty: its statistics, its look-ups, what a copy or a save holds.
    const COTableDef* empty = detail->SubTableToRead(2);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_rowInfos.size(), 0u);
    EXPECT_EQ(orders->SubTableRowCount("Detail"), detail->PeekSubTable(0) ? 2 : 0);
    EXPECT_EQ(orders->FindRowInSubTable("Detail", 2, "[Item]==\"bolt\""), -1);
    const std::vector<BYTE> stored = StoreObject(orders.get());
    EXPECT_EQ(ContainsBytes(stored, "bolt"), detail->PeekSubTable(0) != nullptr)
        << "only in row 0's own cell";
    EXPECT_EQ(detail->PeekSubTable(2), nullptr) << "reading made no sub-table";
  }
}

TEST(SubTableTemplate, TheDefaultOneHasFiveTextColumnsAndNoRow) {
  std::unique_ptr<COTableDef> orders = Orders();
  COField* detail = orders->FindField("Detail");
  EXPECT_EQ(detail->SubTableToRead(0)->m_rowInfos.size(), 0u);
  COTableDef* shown = detail->GetSubTable(0, 0);
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(detail->m_subTableTemplate);
  EXPECT_EQ(detail->m_subTableTemplate->GetFieldCount(), 5);
  EXPECT_EQ(detail->m_subTableTemplate->GetRowCount(FALSE), 0);
  EXPECT_EQ(shown->GetFieldCount(), 5);
  EXPECT_EQ(shown->GetRowCount(FALSE), 0);
}

// What a window is given for an empty cell is there to be shown and filled, and nothing
// else: every reader still finds the cell empty, and the document stores it as it was.
TEST(SubTableCells, ATableShownForAnEmptyCellIsNoValueOfIt) {
  std::unique_ptr<COTableDef> orders = Orders();
  orders->SetSubTable("Detail", 0, Lines({"bolt"}), 0);
  COField* detail = orders->FindField("Detail");
  const std::vector<BYTE> before = StoreObject(orders.get());

  COTableDef* shown = orders->GetSubTable("Detail", 1, 0);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetFieldCount(), 2);
  EXPECT_EQ(shown->GetRowCount(FALSE), 0);
  EXPECT_EQ(shown->m_parentTable, orders.get());
  EXPECT_EQ(orders->GetSubTable("Detail", 1, 0), shown) << "the same table the next time";

  EXPECT_EQ(detail->PeekSubTable(1), nullptr);
  FieldValue value;
  orders->GetCellValue("Detail", 1, &value, 0);
  EXPECT_EQ(value.m_subTable, nullptr);
  EXPECT_EQ(value.m_null, 1);
  EXPECT_EQ(orders->SubTableRowCount("Detail"), 1);
  EXPECT_EQ(StoreObject(orders.get()), before) << "stored as it was";
  std::unique_ptr<COTableDef> copy = orders->Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->FindField("Detail")->PeekSubTable(1), nullptr);
  EXPECT_EQ(copy->FindField("Detail")->m_subTableCells[1]->GetPendingTable(), nullptr);

  // It goes with its row.
  orders->SwapRows(1, 2);
  EXPECT_EQ(orders->GetSubTable("Detail", 2, 0), shown);
}

TEST(SubTableCells, AWriteIntoTheShownTableMakesItTheCells) {
  struct Write {
    const char* name;
    std::function<void(COTableDef& orders, COTableDef& shown)> write;
    const char* item;  // what the cell's table holds after
  } writes[] = {
      {"a row added and typed into",
       [](COTableDef&, COTableDef& shown) {
         shown.AppendRow(-1);
         shown.SetCellText("Item", 0, "washer", 0);
       },
       "washer"},
      {"a table given to the cell (a paste, an undo, a record read again)",
       [](COTableDef& orders, COTableDef&) { orders.SetSubTable("Detail", 1, Lines({"spring"}), 0); },
       "spring"},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.name);
    std::unique_ptr<COTableDef> orders = Orders();
    orders->SetSubTable("Detail", 0, Lines({"bolt"}), 0);
    COTableDef* shown = orders->GetSubTable("Detail", 1, 0);
    ASSERT_NE(shown, nullptr);
    w.write(*orders, *shown);
    EXPECT_EQ(orders->FindField("Detail")->PeekSubTable(1), shown) << "the window's table is the cell's";
    EXPECT_FALSE(shown->m_pendingInCell);
    std::unique_ptr<COTableDef> back = ArchiveRoundTrip(*orders);
    ASSERT_NE(back, nullptr);
    const COTableDef* kept = back->FindField("Detail")->PeekSubTable(1);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->m_rowInfos.size(), 1u);
    EXPECT_EQ(kept->FindField("Item")->m_cellTexts[0], w.item);
  }
}

// A write into a sub-table shown inside a sub-table brings it into being in its cell.
TEST(SubTableCells, AWriteIntoANestedShownTableMakesItTheCells) {
  auto parts = std::make_unique<COTableDef>("Parts");
  parts->AddField("Part", kFieldText, FALSE);
  std::unique_ptr<COTableDef> lines = Lines({"bolt"});
  lines->AddField("Parts", kFieldSubTable, FALSE);
  lines->FindField("Parts")->m_subTableTemplate = std::move(parts);
  std::unique_ptr<COTableDef> orders = Orders();
  orders->SetSubTable("Detail", 0, std::move(lines), 0);
  COTableDef* outer = orders->FindField("Detail")->PeekSubTable(0);
  ASSERT_NE(outer, nullptr);
  COTableDef* inner = outer->GetSubTable("Parts", 0, 0);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(outer->FindField("Parts")->PeekSubTable(0), nullptr);
  inner->AppendRow(-1);
  EXPECT_EQ(outer->FindField("Parts")->PeekSubTable(0), inner);
}

}  // namespace
}  // namespace sub_table_cells
