/*
 * Exercises COField, a table column that holds its cell texts, its display settings and, for the
 * sub-table type, a cell object per row plus a template table. Row edits go through the field's
 * own calls so that texts and cell objects stay in step. GetSubTable turns the template into a
 * row's table when that row is first asked for, and the new table's parent is the table the field
 * is bound to. FullField supplies a richly filled field for the CopyFrom, Clone and Clear tests,
 * which differ in how much of it survives.
 */
#include "model/field.h"

#include <gtest/gtest.h>

#include "model/display_format.h"
#include "model/table_def.h"
#include "model/tests/table_archive_util.h"

namespace {

// Both constructors are covered: the unnamed one gives an integer field 98 wide with alignment 0,
// while the named one gives width -1 and picks the alignment by type, 2 for the numeric types and
// 0 for text and logical. Of the types listed, text is the one that starts with a size, 50.
TEST(Field, ConstructorDefaultsByType) {
  struct Case {
    bool byName;
    FieldType type;
    int width, cellAlignment, textSize;
  } cases[] = {
      {false, kFieldInteger, 98, 0, 0}, {true, kFieldDouble, -1, 2, 0},
      {true, kFieldInteger, -1, 2, 0},  // whole numbers are right-aligned like fractions
      {true, kFieldLong, -1, 2, 0},     {true, kFieldText, -1, 0, 50},
      {true, kFieldLogical, -1, 0, 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<COField> f =
        c.byName ? std::make_unique<COField>("F", c.type) : std::make_unique<COField>();
    EXPECT_EQ(f->m_type, c.type);
    EXPECT_EQ(f->m_columnWidth, c.width) << c.type;
    EXPECT_EQ(f->m_cellAlignment, c.cellAlignment) << c.type;
    EXPECT_EQ(f->m_textSize, c.textSize) << c.type;
    EXPECT_EQ(f->m_headerAlignment, 1);
    EXPECT_EQ(f->m_showInRecordGrid, 1);
    EXPECT_EQ(f->m_pictureDisplay, 1);
    EXPECT_EQ(f->m_matchInput, 1);
    EXPECT_EQ(f->m_cellsHeld, 1);
    EXPECT_EQ(f->m_duplicatesAllowed, 1);
    // The id is drawn, not fixed, so only its range of 10 to 10000 can be checked.
    EXPECT_GE(f->m_fieldId, 10);
    EXPECT_LE(f->m_fieldId, 10000);
  }
}

TEST(Field, FieldIdsAreDrawnAndKeptByCopies) {
  COField a("A", kFieldText), b("B", kFieldText), c("C", kFieldText);
  // Three draws in a row are not all equal (the sequence moves on).
  EXPECT_FALSE(a.m_fieldId == b.m_fieldId && b.m_fieldId == c.m_fieldId);
  // A clone keeps the source's id instead of drawing its own, so an id alone does not tell a field
  // from its copy.
  std::unique_ptr<COField> clone = a.Clone();
  EXPECT_EQ(clone->m_fieldId, a.m_fieldId);
}

TEST(Field, InsertDeleteAndSwapRows) {
  COField f("F", kFieldText);
  for (const char* t : {"a", "b", "c"}) f.AppendCell(t);
  // Insert positions are pulled into range: -5 goes to the front, and an index equal to the row
  // count, 4 by the next line, appends. The three rows thus gain an empty row at each end.
  f.InsertCell(-5);
  f.InsertCell(f.GetValueCount());
  EXPECT_EQ(f.m_cellTexts, (std::vector<CString>{"", "a", "b", "c", ""}));
  // Unlike inserting, deleting does not clamp: with five rows, -1 and 9 remove nothing, and only
  // index 0 takes a row away.
  f.DeleteCell(-1);
  f.DeleteCell(9);
  f.DeleteCell(0);
  EXPECT_EQ(f.m_cellTexts, (std::vector<CString>{"a", "b", "c", ""}));
  f.SwapCells(0, 2);
  f.SwapCells(0, 4);  // out of range: nothing
  EXPECT_EQ(f.m_cellTexts, (std::vector<CString>{"c", "b", "a", ""}));
  // Index 4 is one past the last of the four rows. Setting a text neither writes there nor adds a
  // row; only index 1 changes.
  f.SetCellText(4, "x");
  f.SetCellText(-1, "x");
  f.SetCellText(1, "B");
  EXPECT_EQ(f.m_cellTexts, (std::vector<CString>{"c", "B", "a", ""}));
  f.SetRowCount(6, FALSE);
  EXPECT_EQ(f.GetValueCount(), 6);
  f.SetRowCount(2, FALSE);  // never shrinks
  EXPECT_EQ(f.GetValueCount(), 6);
}

TEST(Field, SubTableRowsKeepTheirCellsInStep) {
  COField f("S", kFieldSubTable);
  f.AppendCell("a");
  f.AppendCell("b");
  ASSERT_EQ(f.m_subTableCells.size(), 2u);
  // The address serves as the row's identity: it lets the test follow the cell object of "a" while
  // its index goes from 0 to 1 by the insert and from 1 to 2 by the swap. The object must move
  // with its text, or a row would show another row's sub-table.
  COCell* first = f.m_subTableCells[0].get();
  f.InsertCell(0);
  EXPECT_EQ(f.m_subTableCells.size(), 3u);
  EXPECT_EQ(f.m_subTableCells[1].get(), first);
  f.SwapCells(1, 2);
  EXPECT_EQ(f.m_subTableCells[2].get(), first);
  EXPECT_EQ(f.m_cellTexts[2], CString("a"));
  f.DeleteCell(2);
  EXPECT_EQ(f.m_subTableCells.size(), 2u);
  EXPECT_EQ(f.GetValueCount(), 2);

  auto value = std::make_unique<CStrObj>();
  value->m_value = "v";
  // The row's text and the cell's value are stored separately and may differ: the row shows "t"
  // while the cell object answers "v" from the value it now owns.
  f.SetCellTextAndValue(1, "t", std::move(value));
  EXPECT_EQ(f.m_cellTexts[1], CString("t"));
  EXPECT_EQ(f.m_subTableCells[1]->GetText(), CString("v"));
  f.SetCellTextAndValue(7, "t", nullptr);  // no such row: nothing
}

TEST(Field, SubTableTemplateIsMadeOnFirstUse) {
  COTableDef owner("Owner");
  // Adding the field through the owner binds it to that table, which is why the sub-table below
  // has the owner as its parent without a SetTableDef call.
  owner.AddField("S", kFieldSubTable, FALSE);
  COField* f = owner.FindField("S");
  f->AppendCell("");
  // Appending rows does not create a template; the first GetSubTable call does.
  ASSERT_EQ(f->m_subTableTemplate, nullptr);

  COTableDef* sub = f->GetSubTable(0, 0);
  ASSERT_TRUE(sub);
  ASSERT_TRUE(f->m_subTableTemplate);
  const COTableDef& tmpl = *f->m_subTableTemplate;
  ASSERT_EQ(tmpl.GetFieldCount(), 5);
  for (int i = 0; i < 5; ++i) {
    // The default template has five text columns numbered from 1, so i = 0 expects 列1 and i = 4
    // expects 列5.
    EXPECT_EQ(tmpl.GetField(i)->m_name, G("列") + FormatString("%d", i + 1));
    EXPECT_EQ(tmpl.GetField(i)->m_type, kFieldText);
  }
  EXPECT_EQ(tmpl.m_rowInfos.size(), 0u) << "structure only";
  // The row gets a table of its own, not the template itself, so changing the row's table leaves
  // the structure for other rows alone.
  EXPECT_NE(sub, f->m_subTableTemplate.get());
  EXPECT_EQ(sub->GetFieldCount(), 5);
  EXPECT_EQ(sub->GetRowCount(FALSE), 0);
  // PeekSubTable creates nothing and does not report a table that was only made for showing. The
  // field still remembers that table, since a repeated GetSubTable returns the same pointer.
  EXPECT_EQ(f->PeekSubTable(0), nullptr) << "shown, not yet the cell's";
  EXPECT_EQ(sub->m_parentTable, &owner);
  EXPECT_EQ(sub->GetDatabase(), nullptr);
  EXPECT_EQ(f->GetSubTable(0, 0), sub);  // the same table the second time

  EXPECT_EQ(f->GetSubTable(1, 0), nullptr);
  EXPECT_EQ(f->GetSubTable(-1, 0), nullptr);
  // Row 0 exists here, so the null result comes from the field's type and not from the index.
  COField plain("P", kFieldText);
  plain.AppendCell("");
  EXPECT_EQ(plain.GetSubTable(0, 0), nullptr);
}

TEST(Field, SubTableOfALegacyValue) {
  COField f("S", kFieldSubTable);
  f.AppendCell("");
  f.AppendCell("");
  // A cell whose value is of another kind yields null; the value is not replaced by a table made
  // from a template.
  f.m_subTableCells[0]->SetValue(std::make_unique<CStrObj>());
  EXPECT_EQ(f.GetSubTable(0, 0), nullptr);  // not a sub-table value
  f.m_subTableCells[1]->SetValue(std::make_unique<CInTableDefObj>());
  EXPECT_EQ(f.GetSubTable(1, 0), nullptr);  // no table and no template
  // The failed lookup above is not remembered: once a template is set, the same call on the same
  // row succeeds, and the name "Tmpl" shows that the table was copied from it.
  f.m_subTableTemplate = std::make_unique<COTableDef>("Tmpl");
  COTableDef* sub = f.GetSubTable(1, 0);
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->m_name, CString("Tmpl"));
  // Pushing straight into the list puts the null at index 2 while there are only two texts. The
  // AppendCell that follows makes row 2 exist, so the lookup meets a real row with a null cell and
  // must return null.
  f.m_subTableCells.push_back(nullptr);  // a NULL legacy cell
  f.AppendCell("");
  EXPECT_EQ(f.GetSubTable(2, 0), nullptr);
}

TEST(Field, SetTableDefMakesTheTableEverySubTablesParent) {
  COField f("S", kFieldSubTable);
  for (int i = 0; i < 3; ++i) f.AppendCell("");
  COTableDef owner("Owner");
  f.SetTableDef(&owner);
  // Only row 0 gets its table before the field is bound to the second owner. Rows 1 and 2 get
  // theirs afterwards, so the final loop covers both the tables that are moved along and those
  // made later.
  COTableDef* first = f.GetSubTable(0, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->m_parentTable, &owner);
  COTableDef other("Other");
  f.SetTableDef(&other);  // rebinding moves the existing sub-tables along
  EXPECT_EQ(first->m_parentTable, &other);
  for (int row = 0; row < 3; ++row) {  // and the others get it when first asked for
    COTableDef* sub = f.GetSubTable(row, 0);
    ASSERT_TRUE(sub) << row;
    EXPECT_EQ(sub->m_parentTable, &other) << row;
  }
}

TEST(Field, NestedSubTableTemplatesAreNotExpandedWhileRead) {
  // Each level: a sub-table field with three empty rows whose template is the next
  // level. Copying the template into every row of every level would need 4^n tables
  // for n levels, so a small document could hold a table bomb. (A template keeps no rows
  // besides: the levels below the top have none.)
  std::unique_ptr<COTableDef> top;
  // The nest is built from the inside out: the first pass has no template to give, and each later
  // pass moves the previous table into the new field's template. After six passes top owns the
  // whole chain.
  for (int level = 0; level < 6; ++level) {
    auto table = std::make_unique<COTableDef>("L");
    auto field = std::make_unique<COField>("S", kFieldSubTable);
    for (int row = 0; row < 3; ++row) field->AppendCell("");
    field->m_subTableTemplate = std::move(top);
    table->m_fields.push_back(std::move(field));
    top = std::move(table);
  }
  // Storing and loading is the step under test, as reading is where templates could be multiplied
  // into rows. The null value checked below shows that the rows come back without tables.
  std::unique_ptr<COTableDef> back = LoadObject<COTableDef>(StoreObject(top.get()));
  ASSERT_TRUE(back);
  COField* field = back->m_fields[0].get();
  EXPECT_EQ(field->m_subTableCells[0]->GetValue(), nullptr);
  COTableDef* sub = field->GetSubTable(0, 0);  // one copy of the template, made on demand
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->m_parentTable, back.get());
  // The copy's own sub-table field has no rows, so asking for one table does not pull in the
  // levels beneath it.
  EXPECT_TRUE(sub->m_fields[0]->m_subTableCells.empty());
  std::unique_ptr<COTableDef> clone = back->Clone();
  ASSERT_TRUE(clone);
}

TEST(Field, SetSubTable) {
  COTableDef owner("Owner");
  COField f("S", kFieldSubTable);
  f.SetTableDef(&owner);
  f.AppendCell("");
  // A row that does not exist and a null table are both refused with FALSE.
  EXPECT_FALSE(f.SetSubTable(3, std::make_unique<COTableDef>("X")));
  EXPECT_FALSE(f.SetSubTable(0, nullptr));

  auto table = std::make_unique<COTableDef>("Parts");
  table->AddField("No", kFieldText, FALSE);
  table->AppendRow(-1);
  table->SetCellText("No", 0, "bolt", 0);
  // Ownership passes to the field in the next call, so the raw pointer is kept to check that the
  // very same object is stored, not a copy.
  COTableDef* raw = table.get();
  EXPECT_TRUE(f.SetSubTable(0, std::move(table)));
  // Setting a table also sets the row's text to the table's name, and makes the field's table its
  // parent.
  EXPECT_EQ(f.m_cellTexts[0], CString("Parts"));
  EXPECT_EQ(f.GetSubTable(0, 0), raw);
  EXPECT_EQ(raw->m_parentTable, &owner);
  ASSERT_TRUE(f.m_subTableTemplate);  // the first table set becomes the template
  EXPECT_NE(f.m_subTableTemplate.get(), raw);
  EXPECT_EQ(f.m_subTableTemplate->m_name, CString("Parts"));
  EXPECT_EQ(f.m_subTableTemplate->GetFieldCount(), 1);
  EXPECT_EQ(f.m_subTableTemplate->GetRowCount(FALSE), 0) << "the structure, not the rows";

  EXPECT_TRUE(f.SetSubTable(0, std::make_unique<COTableDef>("Other")));
  EXPECT_EQ(f.m_subTableTemplate->m_name, CString("Parts"));  // kept
}

TEST(Field, SimpleMembers) {
  COField f("F", kFieldDouble);
  // Only exact repeats are dropped. The comparison is case-sensitive, so "[a]+1" counts as new and
  // two of the three formulas remain.
  f.AddRefreshFormula("[A]+1");
  f.AddRefreshFormula("[A]+1");
  f.AddRefreshFormula("[a]+1");
  EXPECT_EQ(f.m_refreshFormulas.size(), 2u);

  f.m_editStyle = 7;
  // A null format leaves the edit style alone, while a real one resets it to 0. Code that wants
  // both must therefore set the style after the format.
  f.SetNumberFormat(nullptr);
  EXPECT_EQ(f.m_editStyle, 7);
  f.SetNumberFormat(std::make_unique<CAttrib_Amount>(1, 2, 0));
  EXPECT_EQ(f.m_editStyle, 0);
  EXPECT_TRUE(f.GetNumberFormat());

  LOGFONT font = SampleFont(-12, "Arial");
  f.SetFont(&font);
  ASSERT_TRUE(f.m_font);
  EXPECT_EQ(*f.m_font, font);
  f.SetFont(nullptr);
  EXPECT_EQ(f.m_font, nullptr);

  // A null format is not stored, so the real one added next sits at index 0 and index 1 is out of
  // range.
  f.AddConditionFormat(nullptr);
  f.AddConditionFormat(std::make_unique<CConditionFormat>());
  EXPECT_NE(f.GetConditionFormat(0), nullptr);
  EXPECT_EQ(f.GetConditionFormat(1), nullptr);
  EXPECT_EQ(f.GetConditionFormat(-1), nullptr);
  f.RemoveAllConditionFormats();
  EXPECT_EQ(f.GetConditionFormat(0), nullptr);
  EXPECT_EQ(f.GetBinary(0), nullptr);
}

// The expected sizes fit the longest text plus 30, held between 80 and 255: 60 gives 90, 224 gives
// 254, {3, 10} gives 40 and is raised to 80, and 230 gives 260 and is cut to 255. A field without
// rows gets 80.
TEST(Field, SuggestedTextSize) {
  struct Case {
    std::vector<int> lengths;
    int size;
  } cases[] = {{{}, 80}, {{3, 10}, 80}, {{60}, 90}, {{224}, 254}, {{225}, 255}, {{230, 5}, 255}};
  for (const Case& c : cases) {
    COField f("F", kFieldText);
    for (int n : c.lengths) f.AppendCell(CString('x', n));
    EXPECT_EQ(f.GetSuggestedTextSize(), c.size);
  }
}

// Builds the shared sample, with values chosen to differ from a new field's so that a member
// missed by a copy shows up. It is a number field that still carries a sub-table template, which
// lets the tests check template copying without sub-table cells.
std::unique_ptr<COField> FullField() {
  auto field = std::make_unique<COField>("Amount", kFieldDouble);
  COField& f = *field;
  f.m_hidden = 1;
  f.m_columnWidth = 120;
  f.m_dateStyle = 4;
  f.m_showInRecordGrid = 0;
  f.m_pictureDisplay = 2;
  f.m_headerAlignment = 2;
  f.m_cellAlignment = 1;
  f.m_textColour = RGB(1, 2, 3);
  LOGFONT font = SampleFont(-13, "Arial");
  f.SetFont(&font);
  auto format = std::make_unique<CConditionFormat>();
  format->m_condition = "[Amount]>1";
  f.AddConditionFormat(std::move(format));
  f.m_multiLine = 1;
  f.m_textSize = 33;
  f.SetNumberFormat(std::make_unique<CAttrib_Amount>(1, 3, 1));
  f.m_refreshFormulas = {"R"};
  // This must come after SetNumberFormat, which resets the edit style to 0.
  f.m_editStyle = 1;
  f.m_valueList = {"x", "y"};
  f.m_candidateSource = "T@F";
  f.m_matchInput = 0;
  f.m_candidateFormula = "CF";
  f.m_candidateKind = 3;
  f.m_defaultData = "0";
  f.m_formula = "[A]*2";
  f.m_validationFormula = "[Amount]>=0";
  f.m_spareText = "s1";
  f.m_flags = COField::kLockedColumnFlag;
  f.m_required = 1;
  f.m_subTableTemplate = std::make_unique<COTableDef>("Tmpl");
  f.m_lockAfterInput = 1;
  f.m_customSortOrder = {"b", "a"};
  f.m_contentViewers1 = {"u1"};
  f.m_contentViewers2 = {"u2"};
  f.m_spareText2 = "s2";
  f.m_fieldId = 4321;
  f.m_duplicatesAllowed = 0;
  f.AppendCell("1.5");
  f.AppendCell("2");
  return field;
}

TEST(Field, CopyFromTakesTheDefinitionOnly) {
  std::unique_ptr<COField> full = FullField();
  COField& source = *full;
  COTableDef table("T");
  source.SetTableDef(&table);
  COField copy("Old", kFieldText);
  copy.AppendCell("keep");
  // The target starts with its own row and refresh formula because CopyFrom must leave both alone;
  // empty lists could not show that.
  copy.m_refreshFormulas = {"mine"};
  copy.CopyFrom(&source);
  EXPECT_EQ(copy.m_name, CString("Amount"));
  EXPECT_EQ(copy.m_type, kFieldDouble);
  EXPECT_EQ(copy.m_cellTexts, (std::vector<CString>{"keep"}));  // cells are not copied
  EXPECT_EQ(copy.m_refreshFormulas, (CStringArray{"mine"}));
  EXPECT_EQ(copy.m_table, nullptr);
  EXPECT_EQ(copy.m_fieldId, 4321);
  EXPECT_EQ(copy.m_duplicatesAllowed, 0);
  EXPECT_EQ(copy.m_candidateKind, 3);
  EXPECT_EQ(copy.m_validationFormula, CString("[Amount]>=0"));
  ASSERT_TRUE(copy.m_font && copy.GetNumberFormat() && copy.m_subTableTemplate);
  // Owned objects are duplicated: equal content at different addresses, so either field can be
  // changed or destroyed without touching the other.
  EXPECT_NE(copy.m_font.get(), source.m_font.get());
  EXPECT_NE(copy.GetNumberFormat(), source.GetNumberFormat());
  EXPECT_EQ(copy.GetNumberFormat()->GetDecimals(), 3);
  EXPECT_NE(copy.m_subTableTemplate.get(), source.m_subTableTemplate.get());
  ASSERT_NE(copy.GetConditionFormat(0), nullptr);
  EXPECT_NE(copy.GetConditionFormat(0), source.GetConditionFormat(0));
  // Copying onto itself must not release the owned objects before they are read.
  copy.CopyFrom(&copy);  // itself: nothing lost
  EXPECT_EQ(copy.m_name, CString("Amount"));
  ASSERT_NE(copy.GetConditionFormat(0), nullptr);
}

TEST(Field, CloneCopiesCellsAndSubTables) {
  std::unique_ptr<COField> full = FullField();
  COField& source = *full;
  std::unique_ptr<COField> clone = source.Clone();
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->m_cellTexts, source.m_cellTexts);
  EXPECT_TRUE(clone->m_refreshFormulas.empty());
  // Written alike but for the refresh formulas, which a clone does not take.
  clone->m_refreshFormulas = source.m_refreshFormulas;
  // Comparing the stored bytes covers the members that are written without naming them one by one,
  // so the one known difference has to be evened out first.
  EXPECT_EQ(StoreObject(clone.get()), StoreObject(&source));

  COField sub("S", kFieldSubTable);
  sub.AppendCell("");
  auto made = std::make_unique<COTableDef>("T");
  made->AddField("A", kFieldText, FALSE);
  made->AppendRow(-1);
  COTableDef* original = made.get();
  ASSERT_TRUE(sub.SetSubTable(0, std::move(made)));
  // The raw pointer still reaches the table inside the field, so this text belongs to the source
  // before it is cloned.
  original->m_fields[0]->SetCellText(0, "x");
  std::unique_ptr<COField> subClone = sub.Clone();
  ASSERT_EQ(subClone->m_subTableCells.size(), 1u);
  COTableDef* copied = subClone->GetSubTable(0, 0);
  ASSERT_TRUE(copied);
  EXPECT_NE(copied, original);
  EXPECT_EQ(copied->m_fields[0]->m_cellTexts[0], CString("x"));
  // Destroying the clone first and then reading the original shows that the two share no table.
  subClone.reset();
  EXPECT_EQ(original->m_fields[0]->m_cellTexts[0], CString("x"));
}

TEST(Field, ClearDropsOwnedObjectsAndSomeLists) {
  std::unique_ptr<COField> full = FullField();
  COField& f = *full;
  // Clear is not a reset to a new field: the owned objects, the value list and both viewer lists
  // go, while cell texts, sort order and formulas remain.
  f.Clear();
  EXPECT_EQ(f.m_font, nullptr);
  EXPECT_EQ(f.GetNumberFormat(), nullptr);
  EXPECT_EQ(f.m_subTableTemplate, nullptr);
  EXPECT_TRUE(f.m_conditionFormats.empty());
  EXPECT_TRUE(f.m_valueList.empty());
  EXPECT_TRUE(f.m_contentViewers1.empty());
  EXPECT_TRUE(f.m_contentViewers2.empty());
  EXPECT_EQ(f.m_cellTexts.size(), 2u);  // texts and the other lists stay
  EXPECT_EQ(f.m_customSortOrder.size(), 2u);
  EXPECT_EQ(f.m_formula, CString("[A]*2"));
}

}  // namespace
