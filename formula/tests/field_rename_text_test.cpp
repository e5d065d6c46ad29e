// The references of a formula to renamed fields, as the grammar reads them: written again
// with the new names wherever the formula names the renamed table's field, and nowhere
// else; the rest of the text byte for byte.

#include "formula/field_rename_text.h"

#include <gtest/gtest.h>

#include "formula/tests/formula_fixture.h"
#include "model/field.h"
#include "model/field_rename.h"

namespace {

class FieldRenameText : public ::testing::Test, public FormulaFixture {
 protected:
  // Renames of Goods: Price -> Cost, 单价 -> 售价, 编号 -> No.
  FieldRenames GoodsRenames() const {
    FieldRenames renames;
    renames.table = goods;
    renames.database = database.get();
    renames.names = {{"Price", "Cost"}, {U("单价"), U("售价")}, {U("编号"), "No"}};
    return renames;
  }
  // Renames of the template of Orders.明细: 数量 -> 件数.
  FieldRenames DetailRenames() const {
    FieldRenames renames;
    renames.table = orders->FindField(U("明细"))->m_subTableTemplate.get();
    renames.holder = orders;
    renames.holderField = U("明细");
    renames.database = database.get();
    renames.names = {{U("数量"), U("件数")}};
    return renames;
  }
};

TEST_F(FieldRenameText, ReferencesToTheRenamedFieldsTakeTheNewNames) {
  struct Case {
    const char* formula;  // UTF-8
    const char* on;       // the formula's table; "" for none known
    bool detail;          // the sub-table template's renames, else Goods'
    const char* expected;
  };
  const Case cases[] = {
      // The formula's own table: brackets, bare names, ranges; texts and dates stay.
      {"[Price]*[SUM]", "Goods", false, "[Cost]*[SUM]"},
      {"Price*2+[单价]", "Goods", false, "Cost*2+[售价]"},
      {"SUM([Price]:[SUM])", "Goods", false, "SUM([Cost]:[SUM])"},
      {"\"[Price]\"+[Price]", "Goods", false, "\"[Price]\"+[Cost]"},
      {"IF([日期]>&\"2024-1-1\",[Price],0)", "Goods", false, "IF([日期]>&\"2024-1-1\",[Cost],0)"},
      {"[Price]&&\"Price\"", "Goods", false, "[Cost]&&\"Price\""},
      {"[Price]  +  Code", "Goods", false, "[Cost]  +  Code"},
      {"编号", "Goods", false, "编号"},  // no bare name of two-byte characters: not a reference
      {"[编号]+Price", "Goods", false, "[No]+Cost"},
      {"[Price]*2", "Sales", false, "[Price]*2"},  // another table's field of that name
      {"ROW+[ROW]", "Goods", false, "ROW+[ROW]"},
      // Other tables look the field up by table and name.
      {"[Goods@Price]+[Stock@库存]", "Sales", false, "[Goods@Cost]+[Stock@库存]"},
      {"[goods@Price]", "Sales", false, "[goods@Cost]"},  // table names ignore case
      {"[Stock@Price]", "Goods", false, "[Stock@Price]"},
      {"[Goods@Price]", "", false, "[Goods@Cost]"},
      // Field names and conditions the functions take as literal texts.
      {"CELL(ROW,\"Price\")", "Goods", false, "CELL(ROW,\"Cost\")"},
      {"CELL(1,\"Price\",\"Goods\")", "Sales", false, "CELL(1,\"Cost\",\"Goods\")"},
      {"CELL(1,\"Price\",\"Sales\")", "Goods", false, "CELL(1,\"Price\",\"Sales\")"},
      {"CELL(1,\"Price\",\"Go\"+\"ods\")", "Sales", false, "CELL(1,\"Price\",\"Go\"+\"ods\")"},  // not known
      {"DSUM(\"Price\")+DSUM(\"Price\",\"Goods\")", "Sales", false,
       "DSUM(\"Price\")+DSUM(\"Cost\",\"Goods\")"},
      {"DSUMIF(\"Price\",\"[Price]>1 AND [Goods@单价]<3\",\"Goods\")", "Sales", false,
       "DSUMIF(\"Cost\",\"[Cost]>1 AND [Goods@售价]<3\",\"Goods\")"},
      {"DCOUNTIF(\"[编号]==\\\"a\\\\\\\"b\\\"\")", "Goods", false, "DCOUNTIF(\"[No]==\\\"a\\\\\\\"b\\\"\")"},
      {"DCOUNTIF \"[Price]>1\"", "Goods", false, "DCOUNTIF \"[Cost]>1\""},
      {"DSUMFOR(\"Price\",\"编号\",\"==\",\"A1\",0,2,\"Goods\")", "Sales", false,
       "DSUMFOR(\"Cost\",\"No\",\"==\",\"A1\",0,2,\"Goods\")"},
      {"DSUMFOR2(\"Goods\",\"Price\",\"编号\",\"==\",\"A1\",\"单价\",\">\",1)", "Sales", false,
       "DSUMFOR2(\"Goods\",\"Cost\",\"No\",\"==\",\"A1\",\"售价\",\">\",1)"},
      {"DFINDTEXT(\"编号\",\"==\",\"A1\",\"Price\",\"Goods\")", "Sales", false,
       "DFINDTEXT(\"No\",\"==\",\"A1\",\"Cost\",\"Goods\")"},
      {"DSELECTFILL(\"Goods\",\"Price\",\"金\",\"[Price]>0\")", "Target", false,
       "DSELECTFILL(\"Goods\",\"Cost\",\"金\",\"[Cost]>0\")"},
      {"SHOWROW(\"[Price]>1\")", "Goods", false, "SHOWROW(\"[Cost]>1\")"},
      {"PAGESUM(\"[Price]\")+PAGESUM(\"Price\")", "Goods", false, "PAGESUM(\"[Cost]\")+PAGESUM(\"Cost\")"},
      // The sub-tables of a sub-table field.
      {"DSUBSUM(\"数量\",\"明细\")", "Orders", true, "DSUBSUM(\"件数\",\"明细\")"},
      {"CELLINTABLE(0,\"数量\",\"明细\")", "Orders", true, "CELLINTABLE(0,\"件数\",\"明细\")"},
      {"FINDINSUBTABLE(\"明细\",ROW,\"[数量]>1\")", "Orders", true,
       "FINDINSUBTABLE(\"明细\",ROW,\"[件数]>1\")"},
      {"CELL(0,\"数量\",\"明细\")", "Orders", true, "CELL(0,\"件数\",\"明细\")"},
      {"DSUM(\"数量\",\"明细\")", "Sales", true, "DSUM(\"数量\",\"明细\")"},  // the table 明细
      // What cannot be read is left alone.
      {"[Price", "Goods", false, "[Price"},
      {"\"Price", "Goods", false, "\"Price"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    const COTableDef* on = *c.on == 0 ? nullptr : database->FindTable(U(c.on));
    const FieldRenames renames = c.detail ? DetailRenames() : GoodsRenames();
    EXPECT_EQ(RenameFieldsInFormulaText(U(c.formula), on, renames).ToUtf8(), c.expected);
  }
}

TEST_F(FieldRenameText, NamesRenamedTogetherSwapWithoutTakingEachOther) {
  FieldRenames renames = GoodsRenames();
  renames.names = {{"Price", "Code"}, {"Code", "Price"}};
  EXPECT_EQ(RenameFieldsInFormulaText("[Price]-Code+CELL(1,\"Code\")", goods, renames).ToUtf8(),
            "[Code]-Price+CELL(1,\"Price\")");
}

TEST_F(FieldRenameText, ANewNameThatCannotStandBareIsWrittenInBrackets) {
  // A two-byte name, a function's name and a name with a blank read only in brackets.
  for (const char* name : {"价格", "SUM", "Total 2", "and"}) {
    FieldRenames renames = GoodsRenames();
    renames.names = {{"Code", U(name)}};
    EXPECT_EQ(RenameFieldsInFormulaText("Code*2", goods, renames).ToUtf8(), "[" + std::string(name) + "]*2");
  }
  FieldRenames renames = GoodsRenames();
  renames.names = {{"Code", "Total2"}};
  EXPECT_EQ(RenameFieldsInFormulaText("Code*2", goods, renames).ToUtf8(), "Total2*2");
}

}  // namespace
