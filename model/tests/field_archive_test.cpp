/*
 * Checks the stored form of a COField for schemas 0 to 11. SampleField supplies the values,
 * WriteFieldItems spells out the item order by hand, and FieldBytes puts the class header and the
 * older leading lists around it. The current writer is compared with those bytes, and the reader
 * is fed the same bytes under each schema to see which items it takes and which defaults it fills
 * in. A new stored item therefore needs a value in the sample, a guarded line in the writer and a
 * check in the schema loop. The remaining tests cover derived values, sub-table cells and damaged
 * archives.
 */
#include <gtest/gtest.h>

#include "model/display_format.h"
#include "model/field.h"
#include "model/table_def.h"
#include "model/tests/table_archive_util.h"

namespace {

// A field with every stored member away from its default.
std::unique_ptr<COField> SampleField() {
  auto f = std::make_unique<COField>("Amount", kFieldDouble);
  f->m_hidden = 1;
  f->m_formula = "[A]*2";
  f->m_columnWidth = 120;
  f->m_flags = 8;
  f->m_defaultData = "0";
  f->m_required = 1;
  f->m_editStyle = 1;
  f->m_dateStyle = 9;
  f->m_showInRecordGrid = 0;
  f->m_candidateSource = "T@F";
  f->m_numberFormat = std::make_unique<CAttrib_Amount>(1, 3, 1);
  f->m_spareText = "s1";
  f->m_validationFormula = "[Amount]>=0";
  f->m_pictureDisplay = 2;
  f->m_valueList = {"x", "y"};
  f->m_cellTexts = {"1.5", "", G("二")};
  f->m_refreshFormulas = {"R1", "R2"};
  f->m_subTableTemplate = std::make_unique<COTableDef>("Tmpl");
  f->m_lockAfterInput = 1;
  f->m_customSortOrder = {"b", "a"};
  f->m_headerAlignment = 2;
  // Differs from 2, the alignment a double field gets when none is stored, so the schema test can
  // tell the two apart.
  f->m_cellAlignment = 1;
  f->m_font = std::make_unique<LOGFONT>(SampleFont(-13, "Arial"));
  f->m_textColour = RGB(1, 2, 3);
  auto format = std::make_unique<CConditionFormat>();
  format->m_condition = "[Amount]>1";
  f->m_conditionFormats.push_back(std::move(format));
  f->m_multiLine = 1;
  f->m_matchInput = 0;
  f->m_textSize = 33;
  f->m_candidateFormula = "CF";
  // Differs from 2, the kind worked out from "T@F" for older schemas, so a stored kind cannot be
  // mistaken for a derived one.
  f->m_candidateKind = 3;
  // The two viewer lists have different lengths and contents, so swapping them would be noticed.
  f->m_contentViewers1 = {"u1"};
  f->m_contentViewers2 = {"u2", "u3"};
  f->m_spareText2 = "s2";
  f->m_fieldId = 4321;
  f->m_duplicatesAllowed = 0;
  f->SetAuthor(COField::kFormulaAuthor, "member");
  return f;
}

// The field's items from the name on, as stored with `schema`, in the documented order.
void WriteFieldItems(CArchive& ar, const COField& f, UINT schema) {
  ar << f.m_name;                          // 1
  ar << f.m_type;                          // 2
  ar << f.m_hidden;                        // 3
  ar << f.m_formula;                       // 4
  ar << f.m_columnWidth;                   // 5
  ar << f.m_flags;                         // 6
  ar << f.m_defaultData;                   // 7
  ar << f.m_required;                      // 8
  ar << f.m_editStyle;                     // 9
  ar << f.m_dateStyle;                     // 10
  ar << f.m_showInRecordGrid;              // 11
  ar << f.m_candidateSource;               // 12
  // Without a format this writes a null object, so the item is present in either case.
  ar.WriteObject(f.m_numberFormat.get());  // 13
  ar << f.m_spareText;                     // 14
  ar << f.m_validationFormula;             // 15
  ar << f.m_pictureDisplay;                // 16
  // The guards follow the position in the stream, not the schema number: items 17 to 19 arrived
  // with schema 3 but stand before 20 to 23 of schema 2. For schemas 0 to 2 the two lists are at
  // the front instead, written by FieldBytes.
  if (schema >= 3) {
    // Stored for sub-table fields alone, so a reader must have the type, item 2, before it can
    // tell what comes next.
    if (f.m_type == kFieldSubTable) WriteObArray(ar, f.m_subTableCells);  // 17
    WriteStringArray(ar, f.m_valueList);                                  // 18
    WriteStringArray(ar, f.m_cellTexts);                                  // 19
  }
  if (schema >= 2) {
    WriteStringArray(ar, f.m_refreshFormulas);   // 20
    ar.WriteObject(f.m_subTableTemplate.get());  // 21
    ar << f.m_lockAfterInput;                    // 22
    WriteStringArray(ar, f.m_customSortOrder);   // 23
  }
  if (schema >= 4) {
    ar << f.m_headerAlignment << f.m_cellAlignment;  // 24, 25
    // Serves as a presence flag as well: 60 is the size of a LOGFONT with byte characters, and
    // after 0 no font block follows.
    ar << (f.m_font ? 60 : 0);                       // 26
    if (f.m_font) WriteLogFont(ar, *f.m_font);       // 27
    ar << f.m_textColour;                            // 28
    WriteObArray(ar, f.m_conditionFormats);          // 29
    ar << f.m_multiLine;                             // 30
  }
  if (schema >= 5) ar << f.m_matchInput;                             // 31
  if (schema >= 6) ar << f.m_textSize;                               // 32
  if (schema >= 7) ar << f.m_candidateFormula << f.m_candidateKind;  // 33, 34
  if (schema >= 8) {
    WriteStringArray(ar, f.m_contentViewers1);  // 35
    WriteStringArray(ar, f.m_contentViewers2);  // 36
    ar << f.m_spareText2;                       // 37
  }
  if (schema >= 9) ar << f.m_fieldId;             // 38
  if (schema >= 10) ar << f.m_duplicatesAllowed;  // 39
  if (schema >= 11) {
    // Serialize works in both directions and so needs a map it may change; `f` is const, hence the
    // copy.
    CMapStringToString authors = f.m_authors;  // 40
    authors.Serialize(ar);
  }
}

// The whole field stored with `schema`; schemas 0 to 2 begin with the rows as legacy
// cells holding text values, and the value list.
std::vector<BYTE> FieldBytes(const COField& f, UINT schema) {
  return OldSchemaObject("COField", static_cast<WORD>(schema), [&](CArchive& ar) {
    if (schema <= 2) {
      // An archive knows an object it has already written by its address and then stores a mere
      // reference. A cell freed inside the loop could lend its address to the next one, which
      // would then be written as a repeat.
      COwnedArray<COCell> cells;  // alive together, so that no two share an address
      for (const CString& text : f.m_cellTexts) {
        auto value = std::make_unique<CStrObj>();
        value->m_value = text;
        cells.push_back(std::make_unique<COCell>());
        cells.back()->SetValue(std::move(value));
      }
      WriteObArray(ar, cells);
      WriteStringArray(ar, f.m_valueList);
    }
    WriteFieldItems(ar, f, schema);
  });
}

// Gives `row` of the sub-table field `f` a sub-table of five text columns whose first row
// holds `text` in column `column`.
void GiveSubTable(COField& f, int row, int column, const char* text) {
  auto table = std::make_unique<COTableDef>("T");
  for (int c = 1; c <= 5; ++c) table->AddField(FormatString("C%d", c), kFieldText, FALSE);
  table->AppendRow(-1);
  table->m_fields[static_cast<std::size_t>(column)]->SetCellText(0, text);
  f.SetSubTable(row, std::move(table));
}

TEST(FieldArchive, WritesSchemaElevenInTheDocumentedOrder) {
  std::unique_ptr<COField> f = SampleField();
  // Two separate writers must agree byte for byte. A round trip alone would still pass if
  // COField's writer and reader were reordered together.
  EXPECT_EQ(StoreObject(f.get()), FieldBytes(*f, 11));

  // The cells of a sub-table field come before the value list. (Cells without a table
  // here: a nested field would meet the outer field's class, which the by-hand header
  // cannot stand for.)
  COField sub("S", kFieldSubTable);
  sub.AppendCell("a");
  sub.AppendCell("b");
  sub.m_subTableCells[1]->SetValue(std::make_unique<CInTableDefObj>());
  EXPECT_EQ(StoreObject(&sub), FieldBytes(sub, 11));
}

TEST(FieldArchive, EverySchemaReadsItsItemsAndDefaultsTheRest) {
  std::unique_ptr<COField> s = SampleField();
  // Comparing with a fresh field, instead of with literals, lets the defaults of these members
  // change without touching this test.
  const COField d;  // what creation by name gives
  for (UINT schema = 0; schema <= 11; ++schema) {
    SCOPED_TRACE(testing::Message() << "schema " << schema);
    std::unique_ptr<COField> f = LoadObject<COField>(FieldBytes(*s, schema));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->m_name, s->m_name);
    EXPECT_EQ(f->m_type, s->m_type);
    EXPECT_EQ(f->m_hidden, 1);
    EXPECT_EQ(f->m_formula, s->m_formula);
    EXPECT_EQ(f->m_columnWidth, 120);
    EXPECT_EQ(f->m_flags, 8);
    EXPECT_EQ(f->m_defaultData, s->m_defaultData);
    EXPECT_EQ(f->m_required, 1);
    EXPECT_EQ(f->m_editStyle, 1);
    EXPECT_EQ(f->m_dateStyle, 9);
    EXPECT_EQ(f->m_showInRecordGrid, 0);
    EXPECT_EQ(f->m_candidateSource, s->m_candidateSource);
    ASSERT_TRUE(f->GetNumberFormat());
    EXPECT_EQ(f->GetNumberFormat()->GetDecimals(), 3);
    EXPECT_EQ(f->m_spareText, s->m_spareText);
    EXPECT_EQ(f->m_validationFormula, s->m_validationFormula);
    EXPECT_EQ(f->m_pictureDisplay, 2);
    // Checked without a condition, although the source changes: below schema 3 the texts come from
    // the legacy cells and the list behind them, later from items 18 and 19.
    EXPECT_EQ(f->m_valueList, s->m_valueList);
    EXPECT_EQ(f->m_cellTexts, s->m_cellTexts);
    // A double field keeps no cells, even when the archive began with legacy ones; their contents
    // live on as texts.
    EXPECT_TRUE(f->m_subTableCells.empty());

    const bool v2 = schema >= 2, v4 = schema >= 4;
    EXPECT_EQ(f->m_refreshFormulas, v2 ? s->m_refreshFormulas : d.m_refreshFormulas);
    EXPECT_EQ(f->m_subTableTemplate != nullptr, v2);
    EXPECT_EQ(f->m_lockAfterInput, v2 ? 1 : 0);
    EXPECT_EQ(f->m_customSortOrder, v2 ? s->m_customSortOrder : d.m_customSortOrder);
    EXPECT_EQ(f->m_headerAlignment, v4 ? 2 : 1);
    EXPECT_EQ(f->m_cellAlignment, v4 ? 1 : 2);  // older double fields become right-aligned
    EXPECT_EQ(f->m_font != nullptr, v4);
    if (v4 && f->m_font) {
      EXPECT_EQ(*f->m_font, *s->m_font);
    }
    EXPECT_EQ(f->m_textColour, v4 ? RGB(1, 2, 3) : 0u);
    EXPECT_EQ(f->m_conditionFormats.size(), v4 ? 1u : 0u);
    EXPECT_EQ(f->m_multiLine, v4 ? 1 : 0);
    EXPECT_EQ(f->m_matchInput, schema >= 5 ? 0 : 1);
    EXPECT_EQ(f->m_textSize, schema >= 6 ? 33 : 0);
    EXPECT_EQ(f->m_candidateFormula, schema >= 7 ? s->m_candidateFormula : CString());
    EXPECT_EQ(f->m_candidateKind, schema >= 7 ? 3 : 2);  // derived from "T@F" before 7
    EXPECT_EQ(f->m_contentViewers2, schema >= 8 ? s->m_contentViewers2 : d.m_contentViewers2);
    EXPECT_EQ(f->m_spareText2, schema >= 8 ? s->m_spareText2 : CString());
    if (schema >= 9) {
      EXPECT_EQ(f->m_fieldId, 4321);
    }
    // Schemas before 9 store no id, so the reader has to find one itself. Its exact value is open,
    // and only the lower bound of 10 is checked.
    EXPECT_GE(f->m_fieldId, 10);
    EXPECT_EQ(f->m_duplicatesAllowed, schema >= 10 ? 0 : 1);
    // An older field's definitions are the administrator's.
    EXPECT_EQ(f->GetAuthor(COField::kFormulaAuthor), schema >= 11 ? CString("member") : CString());
    // Loading must leave the field ready to write its cells; WritingWithoutCellsOnce shows what a
    // 0 here would do.
    EXPECT_EQ(f->m_cellsHeld, 1);
  }
}

TEST(FieldArchive, OldCellAlignmentByType) {
  struct Case {
    FieldType type;
    int alignment;
  } cases[] = {{kFieldDouble, 2}, {kFieldLogical, 1}, {kFieldText, 0}, {kFieldInteger, 0}};
  for (const Case& c : cases) {
    COField f("F", c.type);
    // Set by hand so that 0 is stored for each type. Under schema 4 that 0 must survive even for a
    // double field, while schema 3 stores no alignment and the reader derives it from the type.
    f.m_cellAlignment = 0;
    for (UINT schema : {3u, 4u}) {
      std::unique_ptr<COField> back = LoadObject<COField>(FieldBytes(f, schema));
      ASSERT_TRUE(back);
      EXPECT_EQ(back->m_cellAlignment, schema <= 3 ? c.alignment : 0) << c.type << " schema " << schema;
    }
  }
}

TEST(FieldArchive, CandidateKindOfSchemasBeforeSeven) {
  struct Case {
    const char* what;
    short editStyle;
    const char* source;
    std::vector<CString> values;
    int kind;
  } cases[] = {
      {"table pick list", 8, "T@F", {"a"}, 1},
      {"field values", 0, "T@F", {}, 2},
      {"table name without @", 0, "T", {"a", "b"}, 0},
      {"value list", 0, "", {"a"}, 4},
      {"nothing", 0, "", {}, 0},
  };
  // The cases fix an order of precedence. Edit style 8 with a source gives 1 even if values exist,
  // and a source with @ gives 2. A source without @ gives 0 although there are two values; the
  // value list counts, as 4, only when the source is empty.
  for (const Case& c : cases) {
    COField f("F", kFieldText);
    f.m_editStyle = c.editStyle;
    f.m_candidateSource = c.source;
    f.m_valueList = c.values;
    // No case expects 3, so a kind that slipped into the bytes or was kept by mistake would be
    // seen.
    f.m_candidateKind = 3;  // not stored before 7
    std::unique_ptr<COField> back = LoadObject<COField>(FieldBytes(f, 6));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_candidateKind, c.kind) << c.what;
  }
}

TEST(FieldArchive, LegacyCellsOfSchemaTwoBecomeTexts) {
  for (FieldType type : {kFieldText, kFieldSubTable}) {
    SCOPED_TRACE(type);
    COField f("F", type);
    std::vector<BYTE> bytes = OldSchemaObject("COField", 2, [&](CArchive& ar) {
      // Both cells live until the lambda ends, so they keep separate addresses while the archive
      // is written.
      COCell five, ab;
      auto number = std::make_unique<CIntObj>();
      number->m_value = 5;
      five.SetValue(std::move(number));
      auto text = std::make_unique<CStrObj>();
      text->m_value = "ab";
      ab.SetValue(std::move(text));
      // The array is written by hand to place a null in the middle. The count has to match the
      // three WriteObject calls, or the value list would be read from the wrong place.
      ar.WriteCount(3);
      ar.WriteObject(&five);
      ar.WriteObject(nullptr);
      ar.WriteObject(&ab);
      WriteStringArray(ar, {"v"});
      // `f` has no texts of its own, and schema 2 would not write them here, so the texts checked
      // below can come from the cells alone.
      WriteFieldItems(ar, f, 2);
    });
    std::unique_ptr<COField> back = LoadObject<COField>(bytes);
    ASSERT_TRUE(back);
    // The number 5 turns into "5", and the null cell still takes up a row, as an empty text;
    // dropping it would shift "ab" to row 1.
    EXPECT_EQ(back->m_cellTexts, (std::vector<CString>{"5", "", "ab"}));
    EXPECT_EQ(back->m_valueList, (CStringArray{"v"}));
    if (type == kFieldSubTable) {
      ASSERT_EQ(back->m_subTableCells.size(), 3u);  // a sub-table field keeps its cells
      ASSERT_NE(back->m_subTableCells[1], nullptr) << "a missing cell becomes an empty one";
      EXPECT_EQ(back->m_subTableCells[1]->GetValue(), nullptr);
      EXPECT_EQ(back->GetSubTable(0, 0), nullptr);  // holds a number, not a table
    } else {
      EXPECT_TRUE(back->m_subTableCells.empty());
    }
  }
}

TEST(FieldArchive, WritingWithoutCellsOnce) {
  COField f("S", kFieldSubTable);
  f.AppendCell("a");
  f.GetSubTable(0, 0);
  // A one-time switch: with 0 the next write leaves out the texts and the sub-table cells, then
  // sets the member back to 1. Whoever wants the short form has to clear it again before each
  // write.
  f.m_cellsHeld = 0;
  std::unique_ptr<COField> back = LoadObject<COField>(StoreObject(&f));
  EXPECT_EQ(f.m_cellsHeld, 1);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->m_cellTexts.empty());
  EXPECT_TRUE(back->m_subTableCells.empty());
  EXPECT_TRUE(back->m_subTableTemplate);        // the definition travels whole
  back = LoadObject<COField>(StoreObject(&f));  // the next write has the cells again
  ASSERT_TRUE(back);
  EXPECT_EQ(back->m_cellTexts.size(), 1u);
  EXPECT_EQ(back->m_subTableCells.size(), 1u);
}

TEST(FieldArchive, SubTableCellsRoundTrip) {
  COField f("S", kFieldSubTable);
  f.AppendCell("");
  f.AppendCell("");
  GiveSubTable(f, 1, 2, "deep");
  std::unique_ptr<COField> back = ArchiveRoundTrip(f);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->m_subTableCells.size(), 2u);
  // A row that never got a table keeps a cell without a value, so it is not confused with row 1.
  EXPECT_EQ(back->m_subTableCells[0]->GetValue(), nullptr);
  COTableDef* sub = back->GetSubTable(1, 0);
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->m_fields[2]->m_cellTexts[0], CString("deep"));
}

TEST(FieldArchive, SubTableCellsMatchTheRowsAfterReading) {
  // Archives written elsewhere may hold fewer or more cells than rows, or null ones.
  for (std::size_t cells : {std::size_t{1}, std::size_t{5}}) {
    SCOPED_TRACE(cells);
    COField f("S", kFieldSubTable);
    f.m_cellTexts = {"a", "b", "c"};
    // Only the first cell is real and the others are null, so the reader must also replace null
    // entries inside the range.
    for (std::size_t i = 0; i < cells; ++i) f.m_subTableCells.push_back(i == 0 ? std::make_unique<COCell>() : nullptr);
    GiveSubTable(f, 0, 0, "first");
    std::unique_ptr<COField> back = LoadObject<COField>(StoreObject(&f));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->m_subTableCells.size(), 3u);
    for (const auto& cell : back->m_subTableCells) EXPECT_NE(cell, nullptr);
    // A row inserted at the top moves every sub-table down with its row.
    back->InsertCell(0);
    // Three rows plus the new one. The table of row 0 is now expected at row 1, which works only
    // if texts and cells were in step before the insertion.
    ASSERT_EQ(back->m_subTableCells.size(), 4u);
    COTableDef* moved = back->GetSubTable(1, 0);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->m_fields[0]->m_cellTexts[0], "first");
    // Row 3 is the former row 2, which was stored without a table. GetSubTable still hands one
    // back, as long as the row has an empty cell to put it in.
    EXPECT_NE(back->GetSubTable(3, 0), nullptr) << "the last row has a cell of its own";
  }
}

TEST(FieldArchive, FontLengthOtherThanZeroOrSixtyIsRefused) {
  COField f("F", kFieldText);
  std::vector<BYTE> bytes = OldSchemaObject("COField", 4, [&](CArchive& ar) {
    // The header says schema 4 but the items stop at 3; the first items of schema 4 follow by hand
    // so that the font length can be wrong.
    WriteFieldItems(ar, f, 3);
    ar << 1 << 0 << 61;  // alignments, then a font length of 61
    // 80 bytes are more than the 61 announced, so the exception cannot come from the data running
    // out within the font.
    std::vector<BYTE> filler(80, 0);
    ar.Write(filler.data(), static_cast<UINT>(filler.size()));
  });
  EXPECT_THROW(LoadObject<COField>(bytes), CArchiveException);
}

TEST(FieldArchive, TruncatedArchivesFail) {
  std::unique_ptr<COField> f = SampleField();
  ExpectEveryTruncationFails<COField>(StoreObject(f.get()), 3);
  // Schema 2 is cut as well because it starts with the legacy cells and the value list, which are
  // read by a different path than the schema 11 items.
  ExpectEveryTruncationFails<COField>(FieldBytes(*f, 2), 5);
}

}  // namespace
