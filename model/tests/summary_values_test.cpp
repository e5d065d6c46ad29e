// What a summary row shows in each field: the statistic over the rows no filter hides.

#include <gtest/gtest.h>

#include "model/display_format.h"
#include "model/table_def.h"

namespace {

// Builds three rows of which the last is hidden, so a statistic that wrongly counts it is easy to
// spot: the price sum is 1000 + 234.5 = 1234.5, and would be 1241.5 with the 7 included.
std::unique_ptr<COTableDef> Prices() {
  auto t = std::make_unique<COTableDef>("P");
  t->AddField("price", kFieldDouble, FALSE);
  t->AddField("money", kFieldDouble, FALSE);
  t->AddField("n", kFieldLong, FALSE);
  t->AddField("name", kFieldText, FALSE);
  const char* rows[][4] = {{"1000", "1000", "3", "a"}, {"234.5", "234.5", "-1", "b"}, {"7", "7", "9", "c"}};
  for (int r = 0; r < 3; ++r) {
    t->AppendRow(-1);
    for (int f = 0; f < 4; ++f) t->GetField(f)->SetCellText(r, rows[r][f]);
  }
  t->GetRowInfo(2)->m_filteredOut = 1;
  // The edit style alone sets money apart from price: both hold the same cells, yet their sums
  // read "1234.50" and "1234.5".
  t->FindField("money")->m_editStyle = 7;
  return t;
}

// Takes the path a summary cell takes, from keyword to value to the field's own format, so a case
// covers the statistic and its display together.
CString Text(COTableDef* t, const char* field, const char* keyword) {
  CCollectStatement item(field, keyword);
  CString out;
  item.FormatValue(out, t);
  return out;
}

}  // namespace

TEST(SummaryValues, EachStatisticAsTheFieldShowsIt) {
  auto t = Prices();
  const struct {
    const char* field;
    const char* keyword;
    const char* text;
  } cases[] = {
      {"price", "SUM", "1234.5"},  {"money", "SUM", "1234.50"}, {"price", "average", "617.25"},  // any case
      {"n", "MIN", "-1"},          {"n", "MAX", "3"},           {"n", "COUNT", "2"},
      {"n", "FIRSTVALUE", "3"},    {"n", "LASTVALUE", "9"},  // the last row, hidden or not
      {"name", "FIRSTVALUE", "0"}, {"price", "MEDIAN", "0"},    {"nope", "SUM", ""},
  };
  // An unknown keyword (MEDIAN) and a text field both give "0", while a field name that does not
  // exist gives empty text.
  for (const auto& c : cases) EXPECT_EQ(Text(t.get(), c.field, c.keyword), c.text) << c.field << c.keyword;

  // Compute returns the bare number, without the field's format. The lower-case keyword is held in
  // capitals, and a null table yields 0.
  CCollectStatement lower("price", "average");
  EXPECT_EQ(lower.Compute(t.get()), 617.25);
  EXPECT_EQ(lower.m_keyword, "AVERAGE");
  EXPECT_EQ(lower.Compute(nullptr), 0);

  auto empty = std::make_unique<COTableDef>("E");
  empty->AddField("n", kFieldLong, FALSE);
  EXPECT_EQ(Text(empty.get(), "n", "COUNT"), "0");

  // A formula column hiding its zero results shows nothing for a 0.
  t->FindField("money")->SetFormula("[n]*0");
  // The switch belongs to the table, but the field decides whether it applies: with the same zero
  // formula, money shows nothing while plain and n still show "0".
  t->m_hideZero = 1;
  EXPECT_EQ(Text(t.get(), "money", "SUM"), "");
  // A plain number field shows its 0; so does a number field of another type.
  t->AddField("plain", kFieldDouble, FALSE);
  t->FindField("plain")->SetFormula("[n]*0");
  t->FindField("n")->SetFormula("[n]*0");
  EXPECT_EQ(Text(t.get(), "plain", "SUM"), "0");
  EXPECT_EQ(Text(t.get(), "n", "MAX"), "0");
  t->FindField("plain")->SetNumberFormat(std::make_unique<CAttrib_Amount>(0, 2, 0));
  EXPECT_EQ(Text(t.get(), "plain", "SUM"), "") << "a number format hides it";
  t->FindField("price")->SetNumberFormat(std::make_unique<CAttrib_Amount>(0, 2, 0));
  EXPECT_EQ(Text(t.get(), "price", "SUM"), "1234.50");

  CCollectRow row(nullptr);
  row.SetStatistic("price");
  // The old text shows that the second lookup, which misses because of its capitals, empties the
  // output and does not leave it as it was.
  CString out = "stale";
  row.GetItemText(out, t.get(), "price");
  EXPECT_EQ(out, "1234.50");
  row.GetItemText(out, t.get(), "PRICE");
  EXPECT_EQ(out, "") << "the field's exact name";
}

TEST(SummaryValues, ATotalOfManyAmountsShowsItsDecimalsWithoutBinaryNoise) {
  // `rows` cells of `value` and one of `last`.
  struct Case {
    double value;
    int rows;
    double last;
    const char* keyword;
    const char* text;
  };
  const Case cases[] = {
      // 999 x 500132.19 + 500141.51: a running sum gives 500132199.319998
      {500132.19, 999, 500141.51, "SUM", "500132199.32"},
      {500132.2, 999, 500132.2, "SUM", "500132200"},  // a running sum gives 500132199.999992
      {0.1, 999, 0.1, "SUM", "100"},
      {500132.2, 999, 500132.2, "AVERAGE", "500132.2"},
      {0, 0, 12345678901.123456, "SUM", "12345678901.1235"},  // fifteen digits
      {-0.25, 3, -0.25, "SUM", "-1"},
  };
  for (const Case& c : cases) {
    COTableDef t("T");
    t.AddField("amount", kFieldDouble, FALSE);
    // The loop includes c.rows itself, so 999 means 999 cells of value and one of last, 1000 in
    // all. With 0 rows only last is written.
    for (int r = 0; r <= c.rows; ++r) {
      t.AppendRow(-1);
      t.SetCellDouble("amount", r, r < c.rows ? c.value : c.last, 0);
    }
    EXPECT_EQ(Text(&t, "amount", c.keyword), c.text) << c.value << " x " << c.rows;
  }
}
