// A stored definition runs with no more than its author and the session's user both may,
// whoever's session it runs in; one evaluated to read writes nothing; one that writes is
// judged by every row it would change when stored. The document: O, the orders, whose
// row-rights formula bars customer x to every member and whose note Li may not see; S, a
// table only Wang may open; L, a table of Li's own. Li stores definitions, and the
// administrator, Li and Wang run them.

#include "model/definitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/formula_hook.h"
#include "model/model_strings.h"
#include "model/tests/rows/rows_fixture.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace definitions_test {
namespace {

using namespace rows_test;

struct Document {
  Document() {
    db.AddUser("Admin", "");
    db.AddUser("Li", "");
    db.AddUser("Wang", "");
    db.m_currentUser = "Admin";
    orders =
        AddTable(db, "O", {{"who", kFieldText}, {"k", kFieldText}, {"note", kFieldText}, {"out", kFieldText}},
                 {{"x", "SECk0", "SECn0", ""}, {"y", "k1", "SECn1", ""}, {"y", "k2", "SECn2", ""}});
    orders->m_userFilter = "[who]<>\"x\"";
    secret = AddTable(db, "S", {{"good", kFieldText}}, {{"SECg"}});
    own = AddTable(db, "L", {{"a", kFieldText}, {"b", kFieldText}}, {{"a0", ""}, {"a1", ""}});
    orders->m_allowedUsers = {"Li", "Wang"};
    secret->m_allowedUsers = {"Wang"};
    own->m_allowedUsers = {"Li", "Wang"};
    db.FindUser("Li")->m_columnRights.SetAt("O@note", kRightStarHide);
  }
  void As(const char* user) { db.m_currentUser = user; }

  CODatabase db;
  COTableDef* orders = nullptr;
  COTableDef* secret = nullptr;
  COTableDef* own = nullptr;
};

bool HoldsSecret(const std::string& text) { return text.find("SEC") != std::string::npos; }

// What a reader of `author` computes for `formula` on row `row` of `table` in the session.
std::string Read(Document& d, COTableDef* table, int row, const char* author, const char* formula) {
  const CDefinitionRun run(&d.db, Definition::kConditionFormat, author);
  FormulaValue value;
  EvaluateFormula(table, row, CString(), formula, value);
  return value.m_strText.str() + "/" + std::to_string(value.m_dNumber);
}

TEST(Definitions, AMembersDefinitionReadsNoMoreThanHeMayInAnyonesSession) {
  struct Case {
    const char* what;
    const char* formula;
  } cases[] = {
      {"a table he may not open", "CELL(0,\"good\",\"S\")"},
      {"a column hidden from him", "CELL(1,\"note\",\"O\")"},
      {"a row barred to him", "CELL(0,\"k\",\"O\")"},
      {"a barred row by search", "DCOUNTIF(\"[k]==\\\"SECk0\\\"\",\"O\")"},
  };
  for (const Case& c : cases) {
    for (const char* session : {"Admin", "Li", "Wang"}) {
      Document d;
      d.As(session);
      const std::string got = Read(d, d.own, 0, "Li", c.formula);
      EXPECT_FALSE(HoldsSecret(got)) << c.what << " in " << session << "'s session: " << got;
      if (std::string(c.what) == "a barred row by search") EXPECT_EQ(got, "/0.000000") << session;
    }
  }
  // The administrator's own definitions read for him as they always did.
  Document d;
  EXPECT_EQ(Read(d, d.own, 0, "", "CELL(0,\"good\",\"S\")"), "SECg/0.000000");
  d.As("Wang");
  EXPECT_EQ(Read(d, d.own, 0, "", "CELL(0,\"good\",\"S\")"), "SECg/0.000000") << "Wang may open S";
  EXPECT_TRUE(HoldsSecret(Read(d, d.own, 0, "", "CELL(1,\"note\",\"O\")"))) << "hidden from Li only";
}

TEST(Definitions, AColumnFormulaReadsAsItsTableNoFurtherThanItsAuthor) {
  Document d;
  // Stored by the administrator: the table's eyes read the note, whoever shows the column.
  COField* out = d.orders->FindField("out");
  ASSERT_TRUE(out->SetFormula("[note]"));
  d.As("Li");
  EXPECT_EQ(out->GetCellText(1, 0), "SECn1") << "the table's own definition, as before";
  // Stored by Li on his own table, reading O's hidden note by a name built as it runs,
  // and his own table's columns: the first finds nothing in any session.
  COField* b = d.own->FindField("b");
  ASSERT_TRUE(b->SetFormula("CELL(1,\"no\"+\"te\",\"O\")+[a]"));
  EXPECT_EQ(b->GetAuthor(COField::kFormulaAuthor), "Li");
  for (const char* session : {"Admin", "Li", "Wang"}) {
    d.As(session);
    EXPECT_FALSE(HoldsSecret(b->GetCellText(0, 0).str())) << session;
    EXPECT_FALSE(HoldsSecret(Column(*d.own, "b")[0])) << session << ": nothing stored of it";
  }
}

TEST(Definitions, AReaderWritesNothingAndADefaultFillingItsOwnTableAddsOneRow) {
  Document d;
  // A format of Li's own table holding a fill: painting the cell in the administrator's
  // session changes no table.
  d.As("Li");
  auto format = std::make_unique<CConditionFormat>();
  format->m_condition = "DSELECTFILL(\"O\",\"k\",\"a\")+1";
  LOGFONT font{};
  format->SetFont(&font);
  COField* a = d.own->FindField("a");
  ASSERT_TRUE(a->AddConditionFormat(std::move(format)));
  EXPECT_EQ(a->GetConditionFormat(0)->m_author, "Li");
  for (const char* session : {"Admin", "Li"}) {
    d.As(session);
    a->GetAppliedConditionFormat(0);
    EXPECT_EQ(Rows(*d.own), (Lines{"a0|", "a1|"})) << session;
  }
  // The administrator's own format holding a fill, painted for Wang, who may not modify
  // L: it fills nothing either, and no refusal is told once per painted cell.
  d.As("Admin");
  auto fill = std::make_unique<CConditionFormat>();
  fill->m_condition = "DSELECTFILL(\"O\",\"k\",\"a\")+1";
  fill->SetFont(&font);
  ASSERT_TRUE(a->AddConditionFormat(std::move(fill)));
  d.own->m_barredModifyUsers = {"Wang"};
  {
    CRecordingUiSink sink;
    CScopedUiSink scope(&sink);
    for (const char* session : {"Wang", "Admin"}) {
      d.As(session);
      for (int row = 0; row < 2; ++row) a->GetAppliedConditionFormat(row);
      EXPECT_EQ(Rows(*d.own), (Lines{"a0|", "a1|"})) << session;
    }
    EXPECT_TRUE(sink.m_calls.empty()) << sink.m_calls.front().text.ToUtf8();
  }
  d.own->m_barredModifyUsers.clear();
  // A default value filling its own table: every appended row would ask it again. It is a
  // reader: the row comes, and nothing else.
  d.As("Li");
  ASSERT_TRUE(d.own->FindField("b")->SetDefaultData("DSELECTFILL(\"L\",\"a\",\"a\",1)"));
  for (const char* session : {"Li", "Admin"}) {
    d.As(session);
    const int rows = d.own->GetRowCount(TRUE);
    ASSERT_TRUE(d.own->AppendRow(-1));
    EXPECT_EQ(d.own->GetRowCount(TRUE), rows + 1) << session;
  }
}

TEST(Definitions, AFillOfHisReadsNothingHeMayNotAndJudgesEveryRowItChanges) {
  Document d;
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  d.As("Li");
  // The orders have rows barred to him: no table-wide definition of his.
  EXPECT_FALSE(d.orders->SetFillFormula("DSELECTFILL(\"S\",\"good\",\"k\",\"\")"));
  EXPECT_TRUE(d.orders->m_fillFormula.IsEmpty());
  // His own table takes it, but run in the administrator's session it reads S as Li: no row.
  ASSERT_TRUE(d.own->SetFillFormula("DSELECTFILL(\"S\",\"good\",\"a\",\"\")"));
  d.As("Admin");
  d.own->RunFillFormula();
  for (const std::string& line : Rows(*d.own)) EXPECT_FALSE(HoldsSecret(line)) << line;
  // The administrator's own fill does what it did. (His OK over Li's text unchanged would
  // leave it Li's.)
  d.As("Admin");
  ASSERT_TRUE(d.own->SetFillFormula("DSELECTFILL(\"S\",\"good\",\"a\")"));
  EXPECT_EQ(d.own->GetDefinitionAuthor(COTableDef::kFillAuthor), "");
  d.own->RunFillFormula();
  EXPECT_EQ(Column(*d.own, "a"), (Lines{"SECg"}));
}

TEST(Definitions, HisColumnAndCellFormulasTakeNoRowOutOfHisView) {
  Document d;
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  d.As("Li");
  // A column of a table with rows barred to him takes no formula of his: it would be
  // written into them too.
  COField* k = d.orders->FindField("k");
  EXPECT_FALSE(k->SetFormula("\"z\""));
  EXPECT_TRUE(k->GetFormula().IsEmpty());
  // With no row barred, a formula whose results bar rows is refused whole.
  d.orders->m_userFilter = "[k]<>\"gone\"";
  EXPECT_FALSE(k->SetFormula("\"gone\""));
  EXPECT_TRUE(k->GetFormula().IsEmpty());
  EXPECT_EQ(sink.m_calls.back().text, LoadResString(IDS_NEW_ROW_BARRED));
  EXPECT_TRUE(k->SetFormula("[k]+\"!\"")) << "one that keeps them his";
  // A cell formula taking his row out of his view is refused; one that does not is kept.
  COField* who = d.orders->FindField("who");
  d.orders->m_userFilter = "[who]<>\"x\"";
  EXPECT_FALSE(who->SetCellFormula(1, "\"x\""));
  EXPECT_TRUE(who->GetCellFormula(1).IsEmpty());
  EXPECT_EQ(Column(*d.orders, "who"), (Lines{"x", "y", "y"}));
  EXPECT_TRUE(who->SetCellFormula(1, "\"w\""));
  EXPECT_EQ(d.orders->CellFormulaAuthor("who", 1), "Li");
}

TEST(Definitions, AnUnchangedTextKeepsItsAuthorAndAChangedOneIsTheSetters) {
  Document d;
  COField* b = d.own->FindField("b");
  d.As("Li");
  ASSERT_TRUE(b->SetValidationFormula("[a]<>\"\""));
  d.As("Admin");
  ASSERT_TRUE(b->SetValidationFormula("[a]<>\"\""));
  EXPECT_EQ(b->GetAuthor(COField::kValidationAuthor), "Li") << "the administrator's OK launders nothing";
  ASSERT_TRUE(b->SetValidationFormula("[a]<>\"a9\""));
  EXPECT_EQ(b->GetAuthor(COField::kValidationAuthor), "") << "his own text";
  // A copy of the table carries the authors; a table a member makes is his whole.
  d.As("Li");
  ASSERT_TRUE(b->SetFormula("[a]"));
  std::unique_ptr<COTableDef> copy = d.own->Clone();
  EXPECT_EQ(copy->FindField("b")->GetAuthor(COField::kFormulaAuthor), "Li");
  d.As("Wang");
  d.db.GiveToCurrentUser(copy.get());
  EXPECT_EQ(copy->FindField("b")->GetAuthor(COField::kFormulaAuthor), "Wang");
  EXPECT_EQ(copy->FindField("b")->GetAuthor(COField::kValidationAuthor), "Wang");
}

TEST(Definitions, NamedConditionsAndSummaryRowsArePartOfTheDesign) {
  Document d;
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  d.orders->SetNamedCondition("mine", "[who]==\"y\"");
  d.orders->AddSummaryRow(std::make_unique<CCollectRow>(nullptr));
  d.orders->m_barredDesignUsers = {"Li"};
  d.As("Li");
  EXPECT_FALSE(d.orders->RemoveNamedCondition("mine"));
  EXPECT_FALSE(d.orders->ReplaceNamedCondition("mine", "mine", "1"));
  EXPECT_EQ(d.orders->GetNamedCondition("mine"), "[who]==\"y\"");
  EXPECT_FALSE(d.orders->DeleteRow(-2, TRUE)) << "a summary row is no row to delete";
  EXPECT_NE(d.orders->FindSummaryRow(-2), nullptr);
  // Filtering by it is a read, and his.
  EXPECT_TRUE(d.orders->FilterByNamedCondition("mine"));
}

TEST(Definitions, ARowRightsFormulaOfTheUserNameJudgesTheAuthorsRowsApart) {
  Document d;
  // Each member sees the orders of his name.
  d.orders->m_userFilter = "[who]==USERNAME";
  d.orders->SetCellText("who", 1, "Li", 0);
  d.orders->SetCellText("who", 2, "Wang", 0);
  // Li's reader counting the orders, run in Wang's session: no row is both's.
  d.As("Wang");
  EXPECT_EQ(Read(d, d.own, 0, "Li", "DCOUNTIF(\"1\",\"O\")"), "/0.000000");
  EXPECT_EQ(Read(d, d.own, 0, "", "DCOUNTIF(\"1\",\"O\")"), "/1.000000") << "Wang's own row";
  d.As("Admin");
  EXPECT_EQ(Read(d, d.own, 0, "Li", "DCOUNTIF(\"1\",\"O\")"), "/1.000000") << "Li's row";
  EXPECT_EQ(Read(d, d.own, 0, "", "DCOUNTIF(\"1\",\"O\")"), "/3.000000");
}

TEST(Definitions, RunsNestOnlySoDeep) {
  Document d;
  std::vector<std::unique_ptr<CDefinitionRun>> runs;
  for (int i = 0; i < kMaxDefinitionDepth; ++i) {
    runs.push_back(std::make_unique<CDefinitionRun>(&d.db, Definition::kFillFormula, CString()));
    EXPECT_TRUE(runs.back()->Allowed());
  }
  {
    const CDefinitionRun deeper(&d.db, Definition::kFillFormula, CString());
    EXPECT_FALSE(deeper.Allowed());
  }
  // Runs end innermost first, as scopes do.
  while (!runs.empty()) runs.pop_back();
  EXPECT_EQ(RunningDefinition(), Definition::kCount);
}

}  // namespace
}  // namespace definitions_test
