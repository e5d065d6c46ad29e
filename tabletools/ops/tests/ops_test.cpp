// Related cells, appended rows and cascade tables on small tables that show their rules.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "formula/formula_batch.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "tabletools/ops/append_rows.h"
#include "tabletools/ops/cascade_table.h"
#include "tabletools/ops/related_cell.h"

namespace {

// A database that owns its tables. Each table is also given the database's address, because a
// related look-up from a table without a database finds nothing, so a Db has to stay where it was
// built while its tables are in use.
struct Db {
  COTableDef* Add(const CString& name) {
    auto table = std::make_unique<COTableDef>(name);
    table->SetDatabase(&database);
    database.m_tables.push_back(std::move(table));
    // The pointer is borrowed from the database. It stays valid when later calls to Add grow the
    // list, because the table itself lives on the heap and only its owning pointer moves.
    return database.m_tables.back().get();
  }
  CODatabase database;
};

// Adds one column and writes its cells from row 0 down, appending rows only where the table is
// still too short. Columns filled one after another therefore share their rows: a longer list
// extends the table, a shorter one leaves its last cells unset, and an empty list adds just the
// field.
void Fill(COTableDef* table, const CString& field, FieldType type, std::initializer_list<const char*> cells) {
  table->AddField(field, type, FALSE);
  int row = 0;
  for (const char* text : cells) {
    while (table->GetRowCount(FALSE) <= row) table->AppendRow(-1);
    table->FindField(field)->SetCellText(row++, text);
  }
}

// Reads the text kept in the column itself, so a check sees what was written and not a value
// computed on demand.
CString Stored(COTableDef* table, const CString& field, int row) {
  return table->FindField(field)->m_cellTexts.at(static_cast<std::size_t>(row));
}

// Orders(id, item) and Items(id, name, price); Orders@item | Items@id.
struct Shop : Db {
  // Sets up one case of each kind: order 0 asks for b, which items 1 and 2 both hold; order 1 asks
  // for a, held by item 0 alone; order 2 asks for zz, which no item holds.
  Shop() {
    orders = Add("Orders");
    Fill(orders, "id", kFieldText, {"o1", "o2", "o3"});
    Fill(orders, "item", kFieldText, {"b", "a", "zz"});
    items = Add("Items");
    Fill(items, "id", kFieldText, {"a", "b", "b"});
    Fill(items, "name", kFieldText, {"apple", "bread", "second b"});
    Fill(items, "price", kFieldDouble, {"1.5", "2", "9"});
    database.AddRelation("Orders@item", "Items@id", FALSE);
  }
  // Both pointers are borrowed; the tables belong to the inherited database.
  COTableDef* orders;
  COTableDef* items;
};

}  // namespace

TEST(RelatedCell, FindsTheFirstRelatedRow) {
  Shop shop;
  // The second pass repeats the look-ups with a formula batch open, and both passes must agree.
  // The batch is declared inside the loop, so it closes at the end of its pass.
  for (int batch = 0; batch < 2; ++batch) {
    std::unique_ptr<CFormulaBatch> open;
    if (batch) open = std::make_unique<CFormulaBatch>();
    FieldValue out;
    // The result is the row found in the target table, and the cell's value goes to the last
    // argument. Order 0 holds b, so item 1 is found and not item 2.
    EXPECT_EQ(GetRelatedCell("", 0, shop.orders, shop.items, "name", &out), 1);
    EXPECT_EQ(out.m_text, "bread") << "the first row holding the key";
    EXPECT_EQ(GetRelatedCell("", 1, shop.orders, shop.items, "price", &out), 0);
    EXPECT_EQ(out.m_double, 1.5);
    // A failed look-up must leave the caller's value as it was, so it is filled beforehand with a
    // text that could not come from the tables.
    FieldValue untouched;
    untouched.m_text = "keep";
    EXPECT_EQ(GetRelatedCell("", 2, shop.orders, shop.items, "name", &untouched), -1) << "no such key";
    EXPECT_EQ(untouched.m_text, "keep");
    // Either direction of the relation.
    EXPECT_EQ(GetRelatedCell("", 0, shop.items, shop.orders, "id", &out), 1);
    // Going from items to orders, item 0 has the id a, which order 1 asks for, hence o2.
    EXPECT_EQ(out.m_text, "o2");
  }
}

TEST(RelatedCell, RefusesWhatItCannotRelate) {
  Shop shop;
  // Lies in the same database and holds a matching "a", but no relation names it.
  COTableDef* other = shop.Add("Other");
  Fill(other, "id", kFieldText, {"a"});
  // Never given a database, so there are no relations to search.
  COTableDef loose("Loose");
  FieldValue out;
  EXPECT_EQ(GetRelatedCell("", 0, nullptr, shop.items, "name", &out), -1);
  EXPECT_EQ(GetRelatedCell("", 0, shop.orders, nullptr, "name", &out), -1);
  EXPECT_EQ(GetRelatedCell("", 0, &loose, shop.items, "name", &out), -1) << "no database";
  // The orders fill rows 0 to 2, so 3 is the first row past the end.
  EXPECT_EQ(GetRelatedCell("", 3, shop.orders, shop.items, "name", &out), -1) << "row past the end";
  EXPECT_EQ(GetRelatedCell("", -1, shop.orders, shop.items, "name", &out), -1);
  EXPECT_EQ(GetRelatedCell("", 0, shop.orders, shop.items, "nope", &out), -1);
  EXPECT_EQ(GetRelatedCell("", 0, shop.orders, other, "id", &out), -1) << "not related";
  // The first argument names the column whose formula is asking. Here it is item, the source's
  // key, and the look-up would need its own result; id in the next call is no key, so the same
  // look-up succeeds.
  EXPECT_EQ(GetRelatedCell("item", 0, shop.orders, shop.items, "name", &out), -1)
      << "a formula in the key column does not look itself up";
  EXPECT_EQ(GetRelatedCell("id", 0, shop.orders, shop.items, "name", &out), 1);
}

TEST(RelatedCell, AFirstRelationBuiltOnTheLookedUpColumnGivesWay) {
  Shop shop;
  // The first name is chosen so that the two relations disagree for order 0: by name it leads to
  // item 0 (apple), by item to item 1 (bread). The row returned thus tells which relation was
  // used.
  Fill(shop.orders, "name", kFieldText, {"apple", "x", "y"});
  // Inserted by hand because the relation has to come first in the list. The flag list runs
  // parallel to the relations, so it gets an entry at the same position.
  shop.database.m_relations.insert(shop.database.m_relations.begin(), "Orders@name|Items@name");
  shop.database.m_cascadeFlags.insert(shop.database.m_cascadeFlags.begin(), 0);
  FieldValue out;
  // Looking up "name": the first relation (on name) is passed over, the second (item/id)
  // is used, so row 0 (item b) finds bread.
  EXPECT_EQ(GetRelatedCell("", 0, shop.orders, shop.items, "name", &out), 1);
  EXPECT_EQ(out.m_text, "bread");
  // Looking up "price": the first relation decides: name apple is row 0.
  EXPECT_EQ(GetRelatedCell("", 0, shop.orders, shop.items, "price", &out), 0);
  EXPECT_EQ(out.m_double, 1.5);
  // An end that contains the looked-up name ("Items@name" holds "nam") gives way too.
  Fill(shop.items, "nam", kFieldText, {"A", "B", "B2"});
  // Through the name relation this would return row 0 and "A"; row 1 and "B" prove that the item
  // relation was taken.
  EXPECT_EQ(GetRelatedCell("", 0, shop.orders, shop.items, "nam", &out), 1);
  EXPECT_EQ(out.m_text, "B");
}

TEST(RelatedCell, TableNamesAreMatchedWhole) {
  Shop shop;
  COTableDef* longer = shop.Add("OrdersOld");
  Fill(longer, "item", kFieldText, {"a"});
  // Replaces the shop's own relation, leaving only one whose table name starts with "Orders".
  // Matched by prefix, order 0 would find item 1 through it.
  shop.database.m_relations = {"OrdersOld@item|Items@id"};
  shop.database.m_cascadeFlags = {0};
  FieldValue out;
  EXPECT_EQ(GetRelatedCell("", 0, shop.orders, shop.items, "name", &out), -1)
      << "a relation of another table whose name begins alike";
  // The table that the relation does name finds its partner: its row 0 holds a, the id of item 0.
  EXPECT_EQ(GetRelatedCell("", 0, longer, shop.items, "name", &out), 0);
}

TEST(RelatedCell, ABatchSeesTablesThatChangeUnderIt) {
  Shop shop;
  // Stays open to the end, so the look-ups after each change run in the same batch as those before
  // it.
  CFormulaBatch batch;
  FieldValue out;
  EXPECT_EQ(GetRelatedCell("", 2, shop.orders, shop.items, "name", &out), -1);
  // Row 3 is one past the last item, so writing to it adds the row. The key zz, missed a moment
  // ago, must now be found there.
  shop.items->SetCellText("id", 3, "zz", 0);
  shop.items->SetCellText("name", 3, "new", 0);
  EXPECT_EQ(GetRelatedCell("", 2, shop.orders, shop.items, "name", &out), 3) << "a row was added";
  EXPECT_EQ(out.m_text, "new");
  // Both rows holding b have to change. If only row 1 did, the look-up would still succeed with
  // row 2.
  shop.items->SetCellText("id", 1, "c", 0);
  shop.items->SetCellText("id", 2, "c", 0);
  EXPECT_EQ(GetRelatedCell("", 0, shop.orders, shop.items, "name", &out), -1) << "the key moved away";
}

// The first row whose key value equals the source's, for keys of each type, whether a
// formula operation is open (its own hash of the keys) or not (the key column's index).
TEST(RelatedCell, KeysOfEachTypeFindTheFirstEqualValue) {
  // Each case relates one source cell to a list of target cells; expected is the first matching
  // row, or -1 when none matches.
  struct Case {
    const char* what;
    FieldType sourceType;
    const char* source;
    FieldType targetType;
    std::initializer_list<const char*> targets;
    int expected;
  } cases[] = {
      {"a text, the first of two", kFieldText, "b", kFieldText, {"a", "b", "b"}, 1},
      {"texts by their bytes", kFieldText, "B", kFieldText, {"b", " B", "B "}, -1},
      {"a whole number read from a decimal text", kFieldLong, "1", kFieldLong, {"2", "1.0", "1"}, 1},
      {"a whole number truncates", kFieldLong, "1", kFieldLong, {"1.7"}, 0},
      {"decimals", kFieldDouble, "1", kFieldDouble, {"1.5", "1.000", "1"}, 1},
      {"an empty key finds an empty cell, not 0", kFieldLong, "", kFieldLong, {"0", ""}, 1},
      {"0 finds -0, not an empty cell", kFieldLong, "0", kFieldLong, {"", "-0", "0"}, 1},
      {"a date by its serial", kFieldDateTime, "45000.5", kFieldDateTime, {"45000.25", "45000.5"}, 1},
      {"values of two types never equal", kFieldLong, "1", kFieldDouble, {"1"}, -1},
      {"no partner", kFieldDouble, "4", kFieldDouble, {"1", "2"}, -1},
  };
  for (const Case& c : cases) {
    for (int batch = 0; batch < 2; ++batch) {
      std::unique_ptr<CFormulaBatch> open;
      if (batch) open = std::make_unique<CFormulaBatch>();
      // Built anew for each pass, so no index or hash from an earlier case can answer.
      Db db;
      COTableDef* source = db.Add("S");
      Fill(source, "key", c.sourceType, {c.source});
      COTableDef* target = db.Add("T");
      Fill(target, "key", c.targetType, c.targets);
      // Three names give the target at least three rows, so a shorter key list ends in unset keys.
      // In the empty key case rows 1 and 2 are both empty, and the first of them must be returned.
      Fill(target, "name", kFieldText, {"t0", "t1", "t2"});
      db.database.AddRelation("S@key", "T@key", FALSE);
      FieldValue out;
      EXPECT_EQ(GetRelatedCell("", 0, source, target, "name", &out), c.expected)
          << c.what << " batch " << batch;
    }
  }
}

// Between two look-ups without a formula operation the key column changes: the next one
// sees the change (an edit, a deleted and an inserted row).
TEST(RelatedCell, LooksUpTheKeysAsTheyAreNow) {
  Shop shop;
  FieldValue out;
  EXPECT_EQ(GetRelatedCell("", 0, shop.orders, shop.items, "name", &out), 1);
  // The ids are now b, b, b, so the first match moves from row 1 up to row 0.
  shop.items->FindField("id")->SetCellText(0, "b");
  EXPECT_EQ(GetRelatedCell("", 0, shop.orders, shop.items, "name", &out), 0) << "an edited key";
  EXPECT_EQ(out.m_text, "apple");
  // Bread moves up into row 0. The row number is the same as before the deletion, so only the text
  // shows that the look-up noticed it.
  shop.items->DeleteRow(0, 0);
  EXPECT_EQ(GetRelatedCell("", 0, shop.orders, shop.items, "name", &out), 0) << "a deleted row";
  EXPECT_EQ(out.m_text, "bread");
  // The new row is blank until its key and name are written, and it pushes bread back down to row
  // 1.
  shop.items->InsertRow(0, 0);
  shop.items->FindField("id")->SetCellText(0, "b");
  shop.items->FindField("name")->SetCellText(0, "new");
  EXPECT_EQ(GetRelatedCell("", 0, shop.orders, shop.items, "name", &out), 0) << "an inserted row";
  EXPECT_EQ(out.m_text, "new");
  // Row 1 is bread, whose key now computes to zz, the item that order 2 asks for. The match has to
  // use the computed value, not the stored b.
  shop.items->FindField("id")->SetCellFormula(1, "\"zz\"");
  EXPECT_EQ(GetRelatedCell("", 2, shop.orders, shop.items, "name", &out), 1) << "a key from a cell formula";
  EXPECT_EQ(out.m_text, "bread");
  // Now the key column has a formula giving b: order 0 matches at row 0, while the a of order 1 is
  // found nowhere.
  shop.items->FindField("id")->SetFormula("\"b\"");
  shop.items->FindField("name")->SetCellText(0, "computed");
  EXPECT_EQ(GetRelatedCell("", 0, shop.orders, shop.items, "name", &out), 0) << "a computed key column";
  EXPECT_EQ(GetRelatedCell("", 1, shop.orders, shop.items, "name", &out), -1);
}

TEST(AppendTableRows, CopiesFieldsOfEqualNameAndType) {
  Db db;
  COTableDef* target = db.Add("Target");
  Fill(target, "name", kFieldText, {"t0"});
  Fill(target, "qty", kFieldLong, {"1"});
  Fill(target, "only", kFieldText, {"x"});
  COTableDef* source = db.Add("Source");
  Fill(source, "name", kFieldText, {"s0", "s1"});
  Fill(source, "qty", kFieldDouble, {"5", "6"});  // another type: not written
  Fill(source, "extra", kFieldText, {"e0", "e1"});
  // With this formula the column's value is the row's name, so e0 and e1 must not turn up in the
  // target.
  source->FindField("extra")->SetFormula("[name]");

  // The target's single row is followed by the two source rows. With FALSE, a field that only the
  // source has is left out.
  EXPECT_EQ(AppendTableRows(target, source, FALSE), 1);
  EXPECT_EQ(target->GetRowCount(FALSE), 3);
  EXPECT_EQ(Stored(target, "name", 2), "s1");
  EXPECT_EQ(Stored(target, "qty", 2), "");
  EXPECT_EQ(Stored(target, "only", 2), "");
  EXPECT_FALSE(target->HasField("extra"));

  // TRUE adds the missing field. The target now has 1 + 2 + 2 = 5 rows, of which the earlier three
  // are blank in the new column; row 4 comes from source row 1.
  EXPECT_EQ(AppendTableRows(target, source, TRUE), 1);
  ASSERT_TRUE(target->HasField("extra"));
  EXPECT_EQ(target->FindField("extra")->GetFormula(), "") << "added without its column formula";
  EXPECT_EQ(target->FindField("extra")->GetValueCount(), 5);
  EXPECT_EQ(Stored(target, "extra", 0), "");
  EXPECT_EQ(Stored(target, "extra", 4), "s1") << "the source column computes [name]";

  COTableDef* stranger = db.Add("Stranger");
  // The name exists in both tables, but as a long here and a text in the target. With TRUE such a
  // pair is refused, with FALSE the call still reports success.
  Fill(stranger, "name", kFieldLong, {"1"});
  EXPECT_EQ(AppendTableRows(target, stranger, TRUE), 0) << "no field of equal name and type";
  EXPECT_EQ(AppendTableRows(target, stranger, FALSE), 1);
  EXPECT_EQ(AppendTableRows(nullptr, stranger, FALSE), 0);
}

TEST(AppendTableRows, SubTablesAreCopied) {
  Db db;
  COTableDef* target = db.Add("Target");
  target->AddField("sub", kFieldSubTable, FALSE);
  COTableDef* source = db.Add("Source");
  source->AddField("sub", kFieldSubTable, FALSE);
  // Ownership of the inner table passes to the source cell.
  source->SetSubTable("sub", 0, std::make_unique<COTableDef>("inner"), 0);
  ASSERT_EQ(AppendTableRows(target, source, FALSE), 1);
  // The target started without rows, so the appended row is row 0. Its sub-table must be a
  // separate object with the same content, not the source's pointer.
  COTableDef* copied = target->GetSubTable("sub", 0, 0);
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, source->GetSubTable("sub", 0, 0));
  EXPECT_EQ(copied->GetTableName(), "inner");
}

namespace {

// Two tables of the same structure: key, a and b (doubles), n (integer).
COTableDef* Ledger(Db& db, const char* name, std::initializer_list<const char*> keys,
                   std::initializer_list<const char*> a, std::initializer_list<const char*> b) {
  COTableDef* t = db.Add(name);
  Fill(t, "key", kFieldText, keys);
  Fill(t, "a", kFieldDouble, a);
  Fill(t, "b", kFieldDouble, b);
  // The integer column is there to be rejected: it belongs to the structure but cannot be
  // combined. Its cells stay unset.
  Fill(t, "n", kFieldInteger, {});
  return t;
}

}  // namespace

TEST(CascadeTable, CombinesRowsByKey) {
  Db db;
  // The keys of A and B overlap in x and y, stand in different order, and each table has one key
  // of its own: z in A and w in B.
  COTableDef* a = Ledger(db, "A", {"x", "y", "z"}, {"10", "20", ""}, {"1", "2", "3"});
  COTableDef* b = Ledger(db, "B", {"y", "w", "x"}, {"4", "7", "0"}, {"5", "8", ""});
  // The builder edits this list in place: it drops n, which is an integer, and missing, which does
  // not exist, and keeps the order of the rest.
  CStringArray columns = {"a", "n", "missing", "b"};
  auto sum = BuildCascadeTable(a, b, &columns, "key", kCascadeAdd);
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(columns, (CStringArray{"a", "b"})) << "only double fields stay in the caller's list";
  EXPECT_EQ(sum->GetTableName(), CString::FromUtf8("A和B的层叠表"));
  ASSERT_EQ(sum->GetFieldCount(), 3);
  EXPECT_EQ(sum->GetFieldName(0), "key");
  // A's three rows come first in their order, followed by B's unmatched w. For y the sums are 20 +
  // 4 = 24 and 2 + 5 = 7; for x, B's empty cell leaves A's 1 as it is.
  ASSERT_EQ(sum->GetRowCount(FALSE), 4);
  EXPECT_EQ(Stored(sum.get(), "a", 0), "10");
  EXPECT_EQ(Stored(sum.get(), "b", 0), "1");
  EXPECT_EQ(Stored(sum.get(), "a", 1), "24");
  EXPECT_EQ(Stored(sum.get(), "b", 1), "7");
  EXPECT_EQ(Stored(sum.get(), "a", 2), "") << "an empty cell stays empty";
  EXPECT_EQ(Stored(sum.get(), "key", 3), "") << "B's row without a partner comes last, without key";
  EXPECT_EQ(Stored(sum.get(), "a", 3), "7");
  EXPECT_EQ(Stored(sum.get(), "b", 3), "8");

  columns = {"a", "b"};
  // An undefined quotient leaves the cell empty: x divides 10 by 0 and 1 by an empty cell. y gives
  // 20 / 4 = 5.
  auto quotient = BuildCascadeTable(a, b, &columns, "key", kCascadeDivide);
  ASSERT_NE(quotient, nullptr);
  EXPECT_EQ(Stored(quotient.get(), "a", 0), "") << "divided by zero";
  EXPECT_EQ(Stored(quotient.get(), "b", 0), "") << "divided by an empty cell";
  EXPECT_EQ(Stored(quotient.get(), "a", 1), "5");
  columns = {"a"};
  // A is the left operand: 20 - 4 = 16 for y.
  auto difference = BuildCascadeTable(a, b, &columns, "key", kCascadeSubtract);
  EXPECT_EQ(Stored(difference.get(), "a", 1), "16");
  columns = {"a"};
  auto product = BuildCascadeTable(a, b, &columns, "key", kCascadeMultiply);
  EXPECT_EQ(Stored(product.get(), "a", 1), "80");
  columns = {"a"};
  // With 9 as the operation, y keeps A's 20 and B's 4 plays no part.
  auto unchanged = BuildCascadeTable(a, b, &columns, "key", 9);
  EXPECT_EQ(Stored(unchanged.get(), "a", 1), "20");
}

TEST(CascadeTable, RefusesWhatItCannotCombine) {
  Db db;
  COTableDef* a = Ledger(db, "A", {"x", "y"}, {"1", "2"}, {"1", "2"});
  // x occurs twice, so a row of A would have no single partner.
  COTableDef* b = Ledger(db, "B", {"x", "x"}, {"1", "2"}, {"1", "2"});
  COTableDef* c = db.Add("C");
  Fill(c, "key", kFieldText, {"x"});
  CStringArray columns = {"n"};
  EXPECT_EQ(BuildCascadeTable(a, a, &columns, "key", kCascadeAdd), nullptr) << "no double column left";
  // The list is emptied even though the call fails, which is why it is set again before the calls
  // below that need a column.
  EXPECT_TRUE(columns.empty());
  columns = {"a"};
  EXPECT_EQ(BuildCascadeTable(a, b, &columns, "key", kCascadeAdd), nullptr) << "a repeated key in B";
  columns = {"a"};
  EXPECT_EQ(BuildCascadeTable(a, c, &columns, "key", kCascadeAdd), nullptr) << "another structure";
  columns = {"a"};
  EXPECT_EQ(BuildCascadeTable(a, a, &columns, "nokey", kCascadeAdd), nullptr);
  EXPECT_EQ(BuildCascadeTable(nullptr, a, &columns, "key", kCascadeAdd), nullptr);
}

TEST(RelatedCell, ALookUpWhoseKeyIsItselfALookUp) {
  // Sales@item | Prices@code, Prices@ref | Codes@id; Prices' key column looks its code up
  // in Codes. Each sale's price comes through both relations in one operation, so
  // hashing Prices' keys computes them, which hashes Codes meanwhile.
  Db db;
  COTableDef* sales = db.Add("Sales");
  Fill(sales, "item", kFieldText, {"b", "a", "c", "a", "zz"});
  sales->AddField("price", kFieldDouble, FALSE);
  sales->FindField("price")->SetFormula("[Prices@val]");
  COTableDef* prices = db.Add("Prices");
  Fill(prices, "ref", kFieldText, {"1", "2", "3"});
  Fill(prices, "val", kFieldDouble, {"10", "20", "30"});
  prices->AddField("code", kFieldText, FALSE);
  prices->FindField("code")->SetFormula("[Codes@kk]");
  COTableDef* codes = db.Add("Codes");
  // The ids are out of order, so a key's row differs between the tables. Ref 1 finds row 1 (a),
  // ref 2 row 2 (b) and ref 3 row 0 (c), which gives the prices the codes a, b, c.
  Fill(codes, "id", kFieldText, {"3", "1", "2"});
  Fill(codes, "kk", kFieldText, {"c", "a", "b"});
  db.database.AddRelation("Sales@item", "Prices@code", FALSE);
  db.database.AddRelation("Prices@ref", "Codes@id", FALSE);
  for (int pass = 0; pass < 2; ++pass) {
    // Each pass opens its own batch, so both relations are looked up afresh and must give the same
    // prices again.
    CFormulaBatch batch;
    std::vector<double> got;
    for (int row = 0; row < 5; ++row) got.push_back(sales->FindField("price")->GetCellNumber(row, 0));
    // Item b leads to code b and its price 20, a to 10 and c to 30. The repeated a gives 10 again,
    // and zz, which has no partner, reads as 0.
    EXPECT_EQ(got, (std::vector<double>{20, 10, 30, 10, 0})) << "pass " << pass;
  }
}
