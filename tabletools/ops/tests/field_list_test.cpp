// Applying a design list to an archive table: renames, type changes with converted
// cells, new and deleted fields, order, and the entries that are skipped.

#include "tabletools/ops/field_list.h"

#include <gtest/gtest.h>

#include "model/field.h"
#include "platform/base/ui_sink.h"
#include "tabletools/ops/design_names.h"
#include "tabletools/ops/tests/engine_fixture.h"

namespace {

using engine_test::Header;
using engine_test::MakeTable;

// Gives one entry per field in table order, so items[i] starts out describing field i. Each test
// takes the list before it edits names or types, and an entry still finds its field after both its
// name and its place in the list have changed.
std::vector<FieldDesignItem> ItemsOf(COTableDef& table) {
  std::vector<FieldDesignItem> items;
  for (const auto& field : table.m_fields) items.push_back(MakeFieldDesignItem(field.get()));
  return items;
}

// An entry made from no field, which asks for a field to be added.
FieldDesignItem NewItem(const char* name, FieldType type) {
  FieldDesignItem item;
  item.name = name;
  item.type = type;
  return item;
}

TEST(FieldList, RenamesRetypesReordersAddsAndDeletesInMemory) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  auto table = MakeTable("T", {{"Name", kFieldText}, {"Qty", kFieldText}, {"Gone", kFieldText}, {"Day", kFieldDateTime}},
                         {{"a", "12", "x", "45000"}, {"b", "zz", "y", ""}});
  COField* name = table->FindField("Name");
  std::vector<FieldDesignItem> items = ItemsOf(*table);
  items[0].name = "Title";
  items[1].type = kFieldDouble;
  // The formula uses the name that items[0] takes in this same list, not the table's present
  // "Name".
  items[1].formula = "[Title]";
  // The indices below count on this erase coming first: it moves Day from 3 to 2, where the swap
  // picks it up.
  items.erase(items.begin() + 2);                     // Gone
  std::swap(items[0], items[2]);                      // Day, Qty, Title
  items.insert(items.begin() + 1, NewItem("Flag", kFieldLogical));
  items.push_back(NewItem("", kFieldText));            // an empty line is skipped
  items.push_back(NewItem("flag", kFieldText));        // a taken name (case aside) too

  // Queued ahead of the call because the question is asked inside ApplyFieldList.
  sink.QueueAnswer(IDYES);  // "zz" is no number: its cell may be emptied
  EXPECT_TRUE(ApplyFieldList(table.get(), items).empty());
  ASSERT_EQ(sink.Messages().size(), 1u) << "asked once, before anything changed";
  EXPECT_GE(sink.Messages()[0].Find("Qty"), 0);
  EXPECT_EQ(Header(*table), "Day|Flag|Qty|Title");
  EXPECT_EQ(table->FindField("Title"), name) << "the field object keeps its cells";
  EXPECT_EQ(name->m_cellTexts, (std::vector<CString>{"a", "b"}));
  COField* qty = table->FindField("Qty");
  EXPECT_EQ(qty->GetType(), kFieldDouble);
  EXPECT_EQ(qty->m_cellTexts, (std::vector<CString>{"12", ""})) << "cells are converted";
  EXPECT_EQ(qty->GetFormula(), "[Title]");
  COField* flag = table->FindField("Flag");
  EXPECT_EQ(flag->GetValueCount(), 2) << "a new field gets a cell per row";
  EXPECT_EQ(flag->m_editStyle, 2);
  EXPECT_EQ(table->FindField("Day")->m_editStyle, 3);
  EXPECT_EQ(flag->GetTableDef(), table.get());
}

// Refused, a type change that would empty cells is not made; the rest of the list is
// applied, and the entry says what was.
TEST(FieldList, ATypeChangeThatWouldEmptyCellsWaitsForTheUsersYes) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  auto table = MakeTable("T", {{"Qty", kFieldText}, {"Day", kFieldText}, {"Note", kFieldText}},
                         {{"12", "2024/3/7", "x"}, {"zz", "", "y"}});
  std::vector<FieldDesignItem> items = ItemsOf(*table);
  items[0].type = kFieldDouble;
  // "2024/3/7" reads as a date and the second cell is already empty, so only Qty's "zz" is at
  // stake and one question is asked.
  items[1].type = kFieldDateTime;  // converts without a loss
  items[2].name = "Remark";
  sink.QueueAnswer(IDNO);
  ApplyFieldList(table.get(), items);
  ASSERT_EQ(sink.Messages().size(), 1u);
  EXPECT_EQ(table->FindField("Qty")->GetType(), kFieldText);
  // The list is changed in place: the refused type goes back to text in the caller's own entry.
  EXPECT_EQ(items[0].type, kFieldText);
  EXPECT_EQ(table->FindField("Qty")->m_cellTexts, (std::vector<CString>{"12", "zz"}));
  EXPECT_EQ(table->FindField("Day")->GetType(), kFieldDateTime);
  EXPECT_NE(table->FindField("Remark"), nullptr);

  // Asked by the caller already: no second question.
  sink.Clear();
  // A fresh list is needed, since the table now has a Remark field and a date column. No answer is
  // queued this time.
  items = ItemsOf(*table);
  items[0].type = kFieldDouble;
  // The final true says the loss was already agreed to, so "zz" is emptied without a message. The
  // null holder and empty column name go with a table that is no sub-table template.
  ApplyFieldList(table.get(), items, nullptr, CString(), true);
  EXPECT_TRUE(sink.Messages().empty());
  EXPECT_EQ(table->FindField("Qty")->m_cellTexts, (std::vector<CString>{"12", ""}));
  CStringArray fields;
  // A list that matches the table changes no type, so no cell is counted and no field name is
  // collected.
  EXPECT_EQ(CountCellsLostByFieldList(table.get(), ItemsOf(*table), &fields), 0);
  EXPECT_TRUE(fields.empty());
}

// Even an unedited list sets the edit styles again. Candidate kind 1 gives style 8 and kind 4
// gives 1; without candidates the number field keeps its 7, while the text field's 5 falls back to
// 0.
TEST(FieldList, ExistingFieldsKeepTheirCandidateEditStyle) {
  auto table = MakeTable("T", {{"Pick", kFieldText}, {"List", kFieldText}, {"Money", kFieldDouble}, {"Plain", kFieldText}},
                         {{"a", "b", "1", "c"}});
  table->FindField("Pick")->m_candidateKind = 1;
  table->FindField("List")->m_candidateKind = 4;
  table->FindField("Money")->m_editStyle = 7;
  table->FindField("Plain")->m_editStyle = 5;
  std::vector<FieldDesignItem> items = ItemsOf(*table);
  ApplyFieldList(table.get(), items);
  std::vector<short> styles;
  for (const auto& f : table->m_fields) styles.push_back(f->m_editStyle);
  EXPECT_EQ(styles, (std::vector<short>{8, 1, 7, 0}));
}

TEST(FieldList, AnExistingFieldNeverLosesItsCellsToAnEmptyName) {
  auto table = MakeTable("T", {{"A", kFieldText}}, {{"kept"}});
  std::vector<FieldDesignItem> items = ItemsOf(*table);
  // Unlike a new entry without a name, which is skipped, this one stands for a field that exists.
  // It must count neither as a rename to nothing nor as a deletion.
  items[0].name.Empty();
  ApplyFieldList(table.get(), items);
  ASSERT_NE(table->FindField("A"), nullptr);
  EXPECT_EQ(table->FindField("A")->m_cellTexts[0], "kept");
}

TEST(FieldList, FormulasFollowRenamedFieldsEvenWhenTwoNamesSwap) {
  auto table =
      MakeTable("T", {{"A", kFieldDouble}, {"B", kFieldDouble}, {"D", kFieldDouble}}, {{"5", "2", ""}});
  // Names the fields in three ways: in brackets, bare, and as a quoted argument. Both renames have
  // to happen in one step: A to B and then B to A would turn [A]-B into [A]-A. The value is 5-2+5
  // = 8 before and after.
  table->FindField("D")->SetFormula("[A]-B+CELL(ROW,\"A\")");
  std::vector<FieldDesignItem> items = ItemsOf(*table);
  items[0].name = "B";
  items[1].name = "A";
  EXPECT_TRUE(ApplyFieldList(table.get(), items).empty());
  EXPECT_EQ(table->FindField("D")->GetFormula(), "[B]-A+CELL(ROW,\"B\")");
  CString value;
  table->GetCellText("D", 0, &value, 0);
  EXPECT_EQ(value, "8") << "the same fields as before";
}

// The design of a sub-table field's template, as the design dialog applies it: the
// template with its holder, then each sub-table in the column's cells.
TEST(FieldList, ASubTableTemplateRenameReachesItsHolderAndEverySubTable) {
  auto holder = MakeTable("Orders", {{"No", kFieldText}, {"Lines", kFieldSubTable}, {"Sum", kFieldDouble}},
                          {{"1", "", ""}});
  COField* lines = holder->FindField("Lines");
  auto sub = MakeTable("", {{"Qty", kFieldDouble}, {"Twice", kFieldDouble}}, {{"3", ""}, {"4", ""}});
  sub->FindField("Twice")->SetFormula("[Qty]*2");
  // The template is a copy and the cell takes the table itself, so the two share no fields and
  // each needs its own pass. The copy has to be made before the move empties `sub`.
  lines->m_subTableTemplate = sub->Clone();
  lines->SetSubTable(0, std::move(sub));
  holder->FindField("Sum")->SetFormula("DSUBSUM(\"Qty\",\"Lines\")");
  COTableDef* design = lines->m_subTableTemplate.get();
  std::vector<FieldDesignItem> items = ItemsOf(*design);
  // The two fields swap their names.
  items[0].name = "Twice";
  items[1].name = "Qty";
  // Passing the holder and its column lets this pass also rewrite the holder's formulas that name
  // the template's fields.
  ApplyFieldList(design, items, holder.get(), "Lines");
  COTableDef* cell = lines->GetSubTable(0, FALSE);
  // The list was taken before the template was renamed, so it still fits the cell's old names. No
  // holder is passed: a second swap would turn Sum's "Twice" back into "Qty".
  ApplyFieldList(cell, items);
  EXPECT_EQ(design->FindField("Qty")->GetFormula(), "[Twice]*2");
  EXPECT_EQ(cell->FindField("Qty")->GetFormula(), "[Twice]*2");
  EXPECT_EQ(holder->FindField("Sum")->GetFormula(), "DSUBSUM(\"Twice\",\"Lines\")")
      << "renamed once, by the template's pass";
  CString sum;
  // The field holding 3 and 4 is now called "Twice", so the sum is still 7.
  holder->GetCellText("Sum", 0, &sum, 0);
  EXPECT_EQ(sum, "7");
}

TEST(FieldList, ColumnDeclarations) {
  struct Case {
    short type;
    int size;
    const char* declaration;
  };
  // Small or negative text sizes come out as 50 and 300 is cut to 255. The int column ignores its
  // size of 9.
  const Case cases[] = {{kFieldText, 1, "char (50) null"},      {kFieldText, 300, "char (255) null"},
                        {kFieldText, -5, "char (50) null"},     {kFieldExternalFile, 10, "char (100) null"},
                        {kFieldMemo, 0, "text null"},           {kFieldSubTable, 0, "image null"},
                        {kFieldInternalFile, 0, "image null"},  {kFieldLong, 9, "int null"},
                        {kFieldLogical, 0, "Bit null"}};
  for (const Case& c : cases) EXPECT_EQ(BuildColumnDeclaration(c.type, c.size), c.declaration) << c.type;
}

TEST(DesignNames, RefusedNamesOfTablesAndFields) {
  auto table = MakeTable("Orders", {{"Name", kFieldText}, {"Qty", kFieldLong}}, {});
  COField* qty = table->FindField("Qty");
  struct Case {
    const char* name;
    // The number the check is expected to return; 0 means the name is accepted. The table names
    // below use it too.
    UINT field;
  };
  // "qty" passes because it is the checked field's own name, while "NAME" meets another field,
  // case aside. In the last entry the "|" follows a complete double-byte character, so it counts
  // as a real one.
  const Case fields[] = {{"Price", 0},     {"qty", 0},          {"NAME", 34128},  {"a|b", 34153},
                         {"x@y", 34153},   {"osysTask", 40502}, {"OSYS1", 40502}, {"myORowInfo", 34158},
                         {"\xB1\xCA|", 34153}};
  for (const Case& c : fields) EXPECT_EQ(CheckFieldName(table.get(), qty, c.name), c.field) << c.name;
  // A trail byte 0x7C of a double-byte character is no "|".
  EXPECT_EQ(CheckFieldName(table.get(), nullptr, "\x81\x7C"), 0u);
  EXPECT_EQ(StripFieldNameChars("a.b[c]^d"), "abcd");

  CODatabase db;
  auto other = MakeTable("Items", {{"A", kFieldText}}, {});
  // Taken before the move below leaves `table` null; the object itself lives on.
  COTableDef* self = table.get();
  db.AddTable(std::move(table));
  db.AddTable(std::move(other));
  // As with fields, a table may keep its own name in any case but not take that of another. Here
  // "-" is refused with the same number as "|".
  const Case tables[] = {{"Orders", 0}, {"ORDERS", 0}, {"items", 34260}, {"a-b", 34150}, {"a|b", 34150},
                         {"osysX", 40502}};
  for (const Case& c : tables) EXPECT_EQ(CheckTableName(&db, self, c.name), c.field) << c.name;
}

}  // namespace
