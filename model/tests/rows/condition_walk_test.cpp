// A walk over random tables: whatever way the model's condition commands (counts, sums,
// max and min, filters, deletions) test a condition over many rows, in blocks or row by
// row, each row must come out as testing the condition on that row alone does. The
// tables mix every number type with texts that are no numbers and empty cells; a member
// sees some rows barred by his row-rights formula and one column hidden, and some rows
// are filtered out already.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/display_format.h"
#include "model/formula_hook.h"
#include "model/number_sum.h"
#include "model/tests/rows/rows_fixture.h"
#include "model/user.h"

using namespace rows_test;

namespace {

// More rows than one block of the condition, so that a block boundary falls inside.
constexpr int kRows = 600;

// Column names, their types, and the cell texts each may hold ("#" a random number).
struct RandomColumn {
  const char* name;
  FieldType type;
  std::vector<const char*> texts;
};

const std::vector<RandomColumn>& Columns() {
  static const std::vector<RandomColumn> columns = {
      {"k", kFieldText, {}},  // the row's number, to find it after a deletion
      {"who", kFieldText, {"x", "y", "y"}},
      {"x", kFieldDouble, {"#", "#", "0", "", "abc", "-3.5", "1e3", "2.349"}},
      {"y", kFieldLong, {"#", "#", "0", "", "-2"}},
      {"i", kFieldInteger, {"#", "", "7"}},
      {"b", kFieldByte, {"#", "0", ""}},
      {"g", kFieldLogical, {"1", "0", ""}},
      {"d", kFieldDateTime, {"38000.25", "38001", "", "#"}},
      {"r", kFieldDouble, {"#", "2.349", "1.005", ""}},  // shown with two decimals
      {"h", kFieldDouble, {"#", "", "5"}},               // hidden from the member
      {"t", kFieldText, {"w", "9", ""}},
  };
  return columns;
}

// The table drawn from `seed`, in a database where Li may not see "h" and has the rows
// of "who" x barred.
struct Walk {
  explicit Walk(unsigned seed, const char* user) {
    db.AddUser("Admin", "");
    db.AddUser("Li", "");
    db.FindUser("Li")->m_columnRights.SetAt("W@h", kRightStarHide);
    table = AddTable(db, "W", {}, {});
    const CWritesAsTable asTable;
    for (const RandomColumn& c : Columns()) table->AddField(c.name, c.type, FALSE);
    table->FindField("r")->SetNumberFormat(std::make_unique<CAttrib_Amount>(0, 2, 0));
    std::mt19937 random(seed);
    char text[32];
    for (int row = 0; row < kRows; ++row) {
      table->AppendRow(-1);
      for (const RandomColumn& c : Columns()) {
        const char* cell = c.texts.empty() ? "" : c.texts[random() % c.texts.size()];
        if (c.texts.empty()) {
          std::snprintf(text, sizeof text, "%d", row);
          cell = text;
        } else if (std::strcmp(cell, "#") == 0) {
          std::snprintf(text, sizeof text, c.type == kFieldDouble ? "%d.%02d" : "%d",
                        static_cast<int>(random() % 140) - 20, static_cast<int>(random() % 100));
          cell = text;
        }
        table->FindField(c.name)->SetCellText(row, cell);
      }
      if (random() % 5 == 0) table->GetRowInfo(row)->m_filteredOut = 1;
    }
    table->m_userFilter = "[who]<>\"x\"";
    table->m_allowedUsers = {"Li"};
    db.m_currentUser = user;
    table->UpdateBarredRows();
  }
  CODatabase db;
  COTableDef* table = nullptr;
};

// A random condition: comparisons of number columns (the hidden one among them) with
// constants and with each other, a division that fails on zero and empty divisors, ROW,
// a text comparison, joined by AND, OR and NOT.
std::string RandomCondition(std::mt19937& random) {
  const char* columns[] = {"x", "y", "i", "b", "g", "d", "r", "h"};
  const char* ops[] = {"<", ">", "<=", ">=", "==", "<>"};
  const char* constants[] = {"0", "1", "2.35", "50", "-3.5", "38000.5", "7"};
  auto pick = [&random](const auto& list) { return std::string(list[random() % std::size(list)]); };
  auto column = [&] { return "[" + pick(columns) + "]"; };
  auto atom = [&]() -> std::string {
    switch (random() % 6) {
      case 0: return column() + pick(ops) + column();
      case 1: return column() + "/" + column() + pick(ops) + pick(constants);
      case 2: return column() + "*" + column() + "-ROW" + pick(ops) + pick(constants);
      case 3: return "[t]==\"w\"";
      default: return column() + pick(ops) + pick(constants);
    }
  };
  switch (random() % 4) {
    case 0: return atom();
    case 1: return atom() + " AND " + atom();
    case 2: return atom() + " OR (" + atom() + " AND " + atom() + ")";
    default: return "!(" + atom() + ") AND " + atom();
  }
}

bool SameNumber(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The "k" texts of the rows in order.
std::vector<std::string> Keys(COTableDef& table) {
  std::vector<std::string> keys;
  for (int row = 0; row < table.GetRowCount(FALSE); ++row)
    keys.push_back(table.GetField(0)->m_cellTexts[static_cast<std::size_t>(row)].str());
  return keys;
}

}  // namespace

TEST(ConditionWalk, RandomTablesAnswerAsEachRowTestedAlone) {
  std::mt19937 conditions(2024);
  for (unsigned seed = 1; seed <= 2; ++seed) {
    for (const char* user : {"Li", "Admin"}) {
      for (int n = 0; n < 5; ++n) {
        const CString condition = RandomCondition(conditions).c_str();
        Walk w(seed, user);
        COTableDef& t = *w.table;
        const std::string where =
            std::string(user) + " seed " + std::to_string(seed) + ": " + condition.str();

        // Row by row, as the user: which rows hold, and what they read.
        std::vector<bool> holds, barred, filtered;
        {
          CFormulaOperation operation;
          for (int row = 0; row < kRows; ++row) {
            holds.push_back(IsConditionTrue(&t, row, condition) != FALSE);
            barred.push_back(t.IsRowBarred(row));
            filtered.push_back(t.IsRowFiltered(row));
          }
        }
        int count = 0;
        CNumberSum sum;
        double max = 0, min = 0;
        bool any = false;
        COField* x = t.FindField("x");
        for (int row = 0; row < kRows; ++row) {
          if (barred[row] || !holds[row]) continue;
          ++count;
          const double number = x->GetCellNumber(row, 0);
          sum.Add(number);
          if (x->IsCellEmpty(row)) continue;
          if (!any || number >= max) max = number;
          if (!any || number <= min) min = number;
          any = true;
        }
        EXPECT_EQ(t.CountRowsWhere(condition, 0, -1), count) << where;
        EXPECT_TRUE(SameNumber(t.SumWhere(condition, "x", 0, -1), sum.Value())) << where;
        EXPECT_TRUE(SameNumber(t.MaxWhere(condition, "x", 0, -1), max)) << where;
        EXPECT_TRUE(SameNumber(t.MinWhere(condition, "x", 0, -1), min)) << where;

        for (const bool includeFiltered : {false, true}) {
          const std::string how = where + (includeFiltered ? ", filtered rows too" : "");
          // A row the command passes by keeps its mark; one it tests shows where it holds.
          t.FilterRowsByCondition(condition, includeFiltered ? TRUE : FALSE);
          std::vector<bool> expected, shown;
          for (int row = 0; row < kRows; ++row) {
            const bool tested = !barred[row] && (includeFiltered || !filtered[row]);
            expected.push_back(tested ? holds[row] : !filtered[row]);
            shown.push_back(!t.IsRowFiltered(row));
            if (t.IsRowFiltered(row) != filtered[row])
              t.GetRowInfo(row)->m_filteredOut = filtered[row] ? 1 : 0;
          }
          EXPECT_EQ(shown, expected) << how;

          Walk d(seed, user);
          d.table->DeleteRowsWhere(condition, includeFiltered ? TRUE : FALSE);
          std::vector<std::string> left;
          for (int row = 0; row < kRows; ++row) {
            const bool tested = !barred[row] && (includeFiltered || !filtered[row]);
            if (!(tested && holds[row])) left.push_back(std::to_string(row));
          }
          EXPECT_EQ(Keys(*d.table), left) << how;
        }
      }
    }
  }
}
