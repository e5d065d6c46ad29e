// Changing a field's type, candidate lists, the table of a pick list and the right to
// open a cell's content.

#include <gtest/gtest.h>

#include "model/field_type_change.h"
#include "model/number_text.h"
#include "model/tests/rows/rows_fixture.h"
#include "model/user.h"
#include "platform/base/date_time.h"

using namespace rows_test;

namespace {

// Gives a table that stands in no database, which the lookup test below relies on. A row is
// appended before its text is set, so the table ends with exactly one row per text, an empty text
// included.
std::unique_ptr<COTableDef> OneColumn(FieldType type, std::initializer_list<const char*> texts) {
  auto t = std::make_unique<COTableDef>("T");
  t->AddField("f", type, FALSE);
  int row = 0;
  for (const char* text : texts) {
    t->AppendRow(-1);
    t->GetField(0)->SetCellText(row++, U(text));
  }
  return t;
}

// Reads the stored cell texts directly rather than through GetCellText, so the checks compare what
// the field holds: a date shows as its serial number and a text such as "$=[x]" as itself.
Lines Utf8(const COField& f) {
  Lines out;
  for (const CString& text : f.m_cellTexts) out.push_back(text.ToUtf8());
  return out;
}

Lines ValueList(const COField& f) {
  Lines out;
  for (const CString& text : f.m_valueList) out.push_back(text.ToUtf8());
  return out;
}

}  // namespace

// A text is judged by its leading character: "真的" gives 1 through 真 and "关门" gives 0 through 关.
// The value list becomes the true and false pair that character belongs to. A cell that matches no
// pair leaves the list alone, so "是" followed by "未付" still ends with 是 and 否.
TEST(ChangeType, TextToLogicalByTheTrueAndFalseCharacters) {
  const struct {
    std::initializer_list<const char*> texts;
    Lines converted;
    Lines valueList;
  } cases[] = {
      {{"男", "女", ""}, {"1", "0", ""}, {"男", "女"}},
      // The pair of the last row converted.
      {{"是", "真的"}, {"1", "1"}, {"真", "假"}},
      {{"关门"}, {"0"}, {"开", "关"}},
      {{"1"}, {"1"}, {"1", "0"}},
      {{"\"quoted\""}, {"1"}, {"\"", ""}},
      // Neither a true nor a false character: no value, not true.
      {{"maybe"}, {""}, {}},
      {{"是", "未付"}, {"1", ""}, {"是", "否"}},
  };
  for (const auto& c : cases) {
    auto t = OneColumn(kFieldText, c.texts);
    COField* f = t->GetField(0);
    f->ChangeType(kFieldLogical);
    EXPECT_EQ(f->GetType(), kFieldLogical);
    EXPECT_EQ(Utf8(*f), c.converted);
    EXPECT_EQ(ValueList(*f), c.valueList);
    // These hold for every case, "maybe" included, where no cell gets a value: the field's
    // alignment and edit style follow the new type, not the success of the conversion.
    EXPECT_EQ(f->m_cellAlignment, 1);
    EXPECT_EQ(f->m_editStyle, 2);
  }
}

TEST(ChangeType, DatesNumbersAndTexts) {
  {
    auto t = OneColumn(kFieldDateTime, {"", ""});
    // A date cell stores its date as the text of a serial number, counted in days from 30 December
    // 1899; 7 March 2005 is day 38418.
    const CString serial = FormatNumber(COleDateTime(2005, 3, 7, 0, 0, 0), -1);
    t->GetField(0)->SetCellText(0, serial);
    COField* f = t->GetField(0);
    // The date style picks the wording a date takes when it becomes text; style 4 gives the year,
    // month and day form expected below.
    f->m_dateStyle = 4;
    f->ChangeType(kFieldText);
    EXPECT_EQ(Utf8(*f), (Lines{"2005年3月7日", ""}));
    EXPECT_EQ(f->m_editStyle, 1);
    f->ChangeType(kFieldDateTime);  // and back: the day, without the clock's time
    EXPECT_EQ(Utf8(*f), (Lines{serial.str(), ""}));
  }
  {
    // Only "abc" is lost here. The text starting with "$=" is no date either, yet it must come
    // through the change untouched.
    auto t = OneColumn(kFieldText, {"2005-3-7", "abc", "$=[x]", ""});
    COField* f = t->GetField(0);
    f->ChangeType(kFieldDateTime);
    EXPECT_EQ(Utf8(*f), (Lines{FormatNumber(COleDateTime(2005, 3, 7, 0, 0, 0), -1).str(), "", "$=[x]", ""}));
    EXPECT_EQ(f->m_editStyle, 3);
  }
  {
    // Numbers are written afresh, so "3.50" becomes "3.5". "12abc" is emptied as a whole; its
    // leading 12 is not taken.
    auto t = OneColumn(kFieldText, {"3.50", "12abc", "-7", ""});
    COField* f = t->GetField(0);
    // Set before the change, so that the edit style 8 checked below is the one for a number field
    // with this candidate kind.
    f->m_candidateKind = 1;
    f->ChangeType(kFieldDouble);
    EXPECT_EQ(Utf8(*f), (Lines{"3.5", "", "-7", ""}));
    EXPECT_EQ(f->m_editStyle, 8);
    EXPECT_EQ(f->m_cellAlignment, 2);
  }
  {
    auto t = OneColumn(kFieldDouble, {"1", "", "$=1+1"});
    COField* f = t->GetField(0);
    // The column's formula is dropped by the change to a sub-table, while the third cell's own
    // "$=1+1" stays in its text.
    f->SetFormula("[x]*2");
    f->ChangeType(kFieldSubTable);
    EXPECT_EQ(Utf8(*f), (Lines{"", "", "$=1+1"}));
    EXPECT_TRUE(f->GetFormula().IsEmpty());
    // There is one slot for each of the three rows, filled or not, and the change back to text
    // must release them all.
    EXPECT_EQ(f->m_subTableCells.size(), 3u);
    EXPECT_NE(f->GetSubTable(0, 0), nullptr);
    f->ChangeType(kFieldText);
    EXPECT_TRUE(f->m_subTableCells.empty());
  }
}

// Nothing but a sub-table field holds a sub-table, nor a binary field its bytes: every
// filled cell is counted as going, to a text type too, where the name stays as text.
TEST(ChangeType, EveryFilledSubTableOrBinaryCellCountsAsLost) {
  // Each field has four rows. Of the sub-table's, row 1 (written into) and row 3 (named) count,
  // while row 0 (only looked at) and row 2 (never touched) do not, hence 2. The binary field fills
  // row 2 alone, hence 1.
  const struct {
    FieldType from, to;
    int lost;
  } cases[] = {{kFieldSubTable, kFieldText, 2},   {kFieldSubTable, kFieldMemo, 2},
               {kFieldSubTable, kFieldDouble, 2}, {kFieldSubTable, kFieldBinary, 2},
               {kFieldBinary, kFieldText, 1},     {kFieldBinary, kFieldSubTable, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    auto t = OneColumn(c.from, {"", "", "", ""});
    COField* f = t->GetField(0);
    if (c.from == kFieldSubTable) {
      // A table written into without a name, and one named by its cell; a table only
      // shown for an empty cell is none of the cell's.
      f->GetSubTable(0, 0);
      // The appended row is what makes this table count: asking for it, as for row 0, is not
      // enough.
      f->GetSubTable(1, 0)->AppendRow(-1);
      auto named = std::make_unique<COTableDef>("lines");
      named->AddField("item", kFieldText, FALSE);
      f->SetSubTable(3, std::move(named));
    } else {
      f->SetCellText(2, "bytes");
    }
    EXPECT_EQ(f->CountCellsLostByTypeChange(c.to), c.lost);
    EXPECT_EQ(f->CountCellsLostByTypeChange(c.from), 0);
  }
}

// A text becomes a date as typing into a date cell reads it, and a number as typing into
// a number cell reads it; what the new type cannot hold is emptied, and counted first.
TEST(ChangeType, TextsAreReadAsTypingReadsThemAndWhatCannotBeIsCounted) {
  // The day is number 45358, and its text is the expected result of every case that keeps this
  // date without a time.
  const double day = COleDateTime(2024, 3, 7, 0, 0, 0);
  const CString serial = FormatNumber(day, -1);
  const struct {
    const char* what;
    FieldType from, to;
    std::initializer_list<const char*> texts;
    Lines converted;
  } cases[] = {
      {"dates in every typed form",
       kFieldText,
       kFieldDateTime,
       {"2024-3-7", "2024/3/7", "2024.03.07", "20240307", "2024年3月7日", " 2024/3/7 "},
       {serial.str(), serial.str(), serial.str(), serial.str(), serial.str(), serial.str()}},
      {"a time is kept",
       kFieldText,
       kFieldDateTime,
       {"2024/3/7 9:30"},
       {FormatNumber(COleDateTime(2024, 3, 7, 9, 30, 0), -1).str()}},
      {"no dates",
       kFieldText,
       kFieldDateTime,
       {"下周", "2024-01-1x", "2024/2/30", "", "$=[x]"},
       {"", "", "", "", "$=[x]"}},
      {"no part is taken from the clock",
       kFieldText,
       kFieldDateTime,
       {"2024年3月", "2024/3/7/8", "9:30", "2024-3-7 9"},
       {"", "", "", ""}},
      {"a date stays its day in another date type",
       kFieldDateTime,
       22,
       {serial.GetString(), ""},
       {serial.str(), ""}},
      {"numbers", kFieldText, kFieldDouble, {"1,200", "-3.5", "七", "12abc"}, {"1200", "-3.5", "", ""}},
      {"a byte holds 0 to 255", kFieldText, kFieldByte, {"255", "256", "-1"}, {"255", "", ""}},
      {"a whole number holds 32 bits",
       kFieldDouble,
       kFieldLong,
       {"2147483647", "3000000000"},
       {"2147483647", ""}},
      {"a sub-table holds no text", kFieldText, kFieldSubTable, {"a", ""}, {"", ""}},
      {"texts hold anything", kFieldDouble, kFieldText, {"1.5", ""}, {"1.5", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = OneColumn(c.from, c.texts);
    COField* f = t->GetField(0);
    int lost = 0;
    // The expected loss is worked out from the case itself: a cell that had text and ends empty.
    // In "no dates" that is three of five, as the fourth was empty already and the fifth keeps its
    // text. It has to be counted before ChangeType, which overwrites the source texts.
    for (std::size_t i = 0; i < c.converted.size(); ++i) {
      if (!f->m_cellTexts.IsEmpty(i) && c.converted[i].empty()) ++lost;
    }
    EXPECT_EQ(f->CountCellsLostByTypeChange(c.to), lost);
    EXPECT_EQ(f->CountCellsLostByTypeChange(c.from), 0) << "no change, nothing lost";
    // Worked out aside, the change counts the same loss and touches nothing yet; taken,
    // it gives what a change converting itself gives.
    const Lines before = Utf8(*f);
    CFieldTypeChange prepared;
    // The empty callback means that nobody watches the progress, so the preparation runs to its
    // end.
    ASSERT_TRUE(PrepareTypeChange(*f, c.to, prepared, {}));
    EXPECT_EQ(prepared.lost, lost);
    EXPECT_EQ(f->GetType(), c.from);
    EXPECT_EQ(Utf8(*f), before);
    // A second, identical column is converted without a prepared change, so that both ways can be
    // compared, edit style and alignment included.
    auto again = OneColumn(c.from, c.texts);
    again->GetField(0)->ChangeType(c.to);
    f->ChangeType(c.to, &prepared);
    EXPECT_EQ(Utf8(*f), c.converted);
    EXPECT_EQ(Utf8(*again->GetField(0)), c.converted);
    EXPECT_EQ(f->m_editStyle, again->GetField(0)->m_editStyle);
    EXPECT_EQ(f->m_cellAlignment, again->GetField(0)->m_cellAlignment);
  }
}

// A change worked out with a progress that stops leaves the field as it was; one worked
// out before the cells changed is not taken: the change converts the cells as they are.
TEST(ChangeType, AStoppedOrOutdatedPreparedChangeIsNotTaken) {
  auto t = OneColumn(kFieldText, {"1", "2", "x"});
  COField* f = t->GetField(0);
  CFieldTypeChange stopped;
  int asked = 0;
  // The progress is given the row count as its total, and returning false ends the work at once:
  // it is asked one time for three rows.
  EXPECT_FALSE(PrepareTypeChange(*f, kFieldDouble, stopped, [&](std::uint64_t, std::uint64_t total) {
    EXPECT_EQ(total, 3u);
    ++asked;
    return false;
  }));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(f->GetType(), kFieldText);
  EXPECT_EQ(Utf8(*f), (Lines{"1", "2", "x"}));

  CFieldTypeChange outdated;
  // Prepared while row 1 still holds "2". Were these results taken after the cell becomes "7", the
  // column would end with the old 2.
  ASSERT_TRUE(PrepareTypeChange(*f, kFieldDouble, outdated, {}));
  f->SetCellText(1, "7");
  f->ChangeType(kFieldDouble, &outdated);
  EXPECT_EQ(Utf8(*f), (Lines{"1", "7", ""})) << "the cell typed since is converted, not lost";
}

// Changing to the type the field already has must still bring the text size into range: 300 comes
// down to 255 and 1 goes up to 50, with the cells untouched.
TEST(ChangeType, TextSizeIsClampedEvenWithoutAChange) {
  auto t = OneColumn(kFieldText, {"a"});
  COField* f = t->GetField(0);
  f->m_textSize = 300;
  f->ChangeType(kFieldText);
  EXPECT_EQ(f->m_textSize, 255);
  f->m_textSize = 1;
  f->ChangeType(kFieldText);
  EXPECT_EQ(f->m_textSize, 50);
  EXPECT_EQ(Utf8(*f), (Lines{"a"}));
}

TEST(CandidateList, FromEachKindOfSource) {
  CODatabase db;
  COTableDef* goods = AddTable(db, "Goods", {{"name", kFieldText}, {"pick", kFieldText}}, {{"a"}, {"b"}});
  AddTable(db, "Stock", {{"place", kFieldText}}, {{"north"}, {"south"}, {"north"}, {"east"}});
  COField* pick = goods->FindField("pick");

  pick->m_candidateKind = 2;
  // With no table before the "@", the table's name comes from the candidate formula, here "Stock",
  // and only the column's name from the source.
  pick->m_candidateSource = "@place";
  pick->m_candidateFormula = "\"Stock\"";
  // Candidates are added to what the caller's list already holds, without repeats: "south" keeps
  // its first place, then come north and east, and the second north is skipped.
  CStringArray out{"south"};
  pick->GetCandidateList(out, 0);
  EXPECT_EQ(out, (CStringArray{"south", "north", "east"}));

  const struct {
    int kind;
    const char* source;
    const char* formula;
    CStringArray expected;
  } cases[] = {
      {2, "Stock@place", "", {"north", "south", "east"}},
      {2, "Stock@nope", "", {}},
      {2, "stock@place", "", {}},  // the table's exact name
      {2, "Stock", "", {}},
      {3, "", "\"|x|y|x|\"", {"x", "y"}},
      {3, "", "\"|x|\"+", {}},  // does not evaluate
      {4, "", "", {"v1", "v2"}},
      {0, "", "", {"v1", "v2"}},
      {1, "Stock", "", {}},
  };
  // Filled for all the cases, so an empty result also shows that a source that fails, or kind 1,
  // does not fall back on these values. Kinds 0 and 4 do return them.
  pick->m_valueList = {"v1", "v2"};
  for (const auto& c : cases) {
    pick->m_candidateKind = c.kind;
    pick->m_candidateSource = c.source;
    pick->m_candidateFormula = c.formula;
    CStringArray list;
    pick->GetCandidateList(list, 1);
    EXPECT_EQ(list, c.expected) << c.kind << c.source;
    pick->GetCandidateList(list, -1);
    EXPECT_EQ(list, c.expected) << "nothing for a negative row";
  }
}

// A source that names a table is used as it is; with an empty source, the formula is evaluated on
// the row, where [name] gives "Stock". A name that no table bears gives null.
TEST(CandidateList, LookupTable) {
  CODatabase db;
  COTableDef* goods = AddTable(db, "Goods", {{"name", kFieldText}, {"pick", kFieldText}}, {{"Stock"}});
  COTableDef* stock = AddTable(db, "Stock", {{"place", kFieldText}}, {});
  COField* pick = goods->FindField("pick");
  pick->m_candidateSource = "Stock";
  EXPECT_EQ(pick->GetLookupTable(0), stock);
  pick->m_candidateSource = "";
  pick->m_candidateFormula = "[name]";
  EXPECT_EQ(pick->GetLookupTable(0), stock);
  pick->m_candidateFormula = "\"Nowhere\"";
  EXPECT_EQ(pick->GetLookupTable(0), nullptr);
  // The same source finds nothing here, because this field's table belongs to no database in which
  // to look the name up.
  auto outside = OneColumn(kFieldText, {"Stock"});
  outside->GetField(0)->m_candidateSource = "Stock";
  EXPECT_EQ(outside->GetField(0)->GetLookupTable(0), nullptr);
}

TEST(CanViewContent, AdministratorOrAListedViewer) {
  CODatabase db;
  db.AddUser("Admin", "");
  db.AddUser("Li", "");
  db.AddUser("Wang", "");
  COField field("memo", kFieldMemo);
  EXPECT_TRUE(field.CanViewContent(&db.m_users, "Li")) << "no lists: everyone";
  // One listed viewer is enough to shut out everyone else but the administrator. Names are
  // compared without regard to case: "wang" matches "WANG", and "admin" passes without being
  // listed.
  field.m_contentViewers2 = {"WANG"};
  EXPECT_FALSE(field.CanViewContent(&db.m_users, "Li"));
  EXPECT_TRUE(field.CanViewContent(&db.m_users, "wang"));
  EXPECT_TRUE(field.CanViewContent(&db.m_users, "admin"));
  EXPECT_FALSE(field.CanViewContent(&db.m_users, "")) << "an empty name is nobody";
  // The viewer list still names only WANG, so Li passes here through the empty user array alone.
  COwnedArray<CUser> none;
  EXPECT_TRUE(field.CanViewContent(&none, "Li")) << "without users everyone is administrator";
}
