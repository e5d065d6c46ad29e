// What a member's table grid shows of a table whose row-rights formula bars him some rows
// and whose column rights hide him some columns: the group rows of every statistic kind,
// the summary rows of every kind, the conditional formats and the related-table tab give
// him the same figures as a table holding only his rows and columns (built from his view
// with CloneForUser), shown to the administrator; a relation through a column hidden
// from him relates no row.

#include <map>
#include <string>
#include <vector>

#include "grid/relation_def_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "grid/tests/table_grid_support.h"
#include "model/collect_row.h"
#include "model/condition_format.h"
#include "model/database.h"
#include "model/user.h"
#include "platform/ui/qt_owned.h"
#include "model/member_copy.h"

namespace {

// Orders by category; the formula bars the rows of customer "x" to Li: the first row of
// category B, and the whole of category C. "price" is read-only to him, "note" and
// "cost" hidden.
std::unique_ptr<COTableDef> Orders() {
  auto table = std::make_unique<COTableDef>("O");
  table->AddField("cat", kFieldText, FALSE);
  table->AddField("who", kFieldText, FALSE);
  table->AddField("n", kFieldDouble, FALSE);
  table->AddField("price", kFieldDouble, FALSE);
  table->AddField("note", kFieldText, FALSE);
  table->AddField("cost", kFieldDouble, FALSE);
  const struct {
    const char* cat;
    const char* who;
    double n;
  } rows[] = {{"A", "y", 1}, {"A", "x", 20}, {"A", "y", 3},  {"B", "x", 40},
              {"B", "y", 5}, {"C", "x", 60}, {"C", "x", 70}, {"D", "y", 8}};
  int row = 0;
  for (const auto& r : rows) {
    table->AppendRow(-1);
    table->SetCellText("cat", row, r.cat, 0);
    table->SetCellText("who", row, r.who, 0);
    table->SetCellDouble("n", row, r.n, 0);
    table->SetCellDouble("price", row, r.n * 10, 0);
    table->SetCellText("note", row, FormatString("h%d", row), 0);
    table->SetCellDouble("cost", row, 100 * (row + 1), 0);
    ++row;
  }
  table->m_userFilter = "[who]<>\"x\"";
  table->m_allowedUsers = {"Li"};
  table->m_displayMode = 2;
  table->m_groupFields = {"cat", "note"};
  table->m_subtotalLabel = "sub ";
  // Conditional formats of n: on the hidden note, on the read-only price, and on the
  // greatest n of the table.
  const struct {
    const char* condition;
    COLORREF colour;
  } formats[] = {{"[note]==\"h0\"", 0x0000FF},
                 {"[price]>25", 0x00FF00},
                 {"[n]>=DMAX(\"n\")", 0xFF0000},
                 {"[cost]>250", 0x00FFFF}};
  for (const auto& f : formats) {
    auto format = std::make_unique<CConditionFormat>();
    format->m_condition = f.condition;
    format->m_colour = f.colour;
    LOGFONT font{};
    format->SetFont(&font);
    table->FindField("n")->AddConditionFormat(std::move(format));
  }
  return table;
}

const char* const kKinds[] = {"SUM", "AVERAGE", "MIN", "MAX", "COUNT", "FIRSTVALUE", "LASTVALUE"};

// Group rows of `kind` over n, price and cost, and one summary row of every kind.
void SetStatistics(COTableDef* table, const char* kind) {
  table->m_statFields = {"n", "price", "cost"};
  table->m_statKinds = {kind, kind, kind};
  table->m_summaryRows.clear();
  for (int key = -2; key >= -8; --key) {
    auto row = std::make_unique<CCollectRow>();
    row->m_rowKey = key;
    for (const char* field : {"n", "price", "cost"}) row->SetStatistic(field);
    table->AddSummaryRow(std::move(row));
  }
}

class MemberView : public TableGridTest {
 protected:
  // The grid's texts and text colours below its header rows, by column name.
  std::map<std::string, std::vector<std::string>> Shown() {
    std::map<std::string, std::vector<std::string>> shown;
    COTableDefCtrl& grid = *m_tableGrid;
    for (int col = 1; col < grid.GetColumnCount(); ++col) {
      const std::string name = At(0, col).str();
      for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
        const CGridCellBase* cell = grid.GetCell(row, col);
        shown[name].push_back(
            At(row, col).str() +
            FormatString(" #%06X", cell ? static_cast<unsigned>(cell->GetTextClr()) : 0u).str());
      }
    }
    return shown;
  }
  // Shows the orders to Li and his copy of them to the administrator, both with the
  // statistics of `kind`; expects the same texts in every column the copy holds.
  void Compare(const char* kind) {
    auto orders = Orders();
    SetStatistics(orders.get(), kind);
    Adopt(std::move(orders), QSize(700, 400));
    m_database->AddUser("Admin", "");
    m_database->AddUser("Li", "");
    CUser* li = m_database->FindUser("Li");
    li->m_columnRights.SetAt("O@price", kRightReadOnly);
    li->m_columnRights.SetAt("O@note", kRightStarHide);
    li->m_columnRights.SetAt("O@cost", kRightStarHide);
    m_database->m_currentUser = "Li";
    std::unique_ptr<COTableDef> copy = CloneForUser(m_table);
    ASSERT_NE(copy, nullptr);
    ShowBound(QSize(700, 400));
    const auto his = Shown();
    SaveScreenshot(Render(), FormatString("member_view_%s.png", kind).GetString());

    // His rows and columns as a table of their own, in a document without rights.
    copy->SetTableName("M");
    copy->m_userFilter.Empty();
    m_database->m_currentUser = "Admin";
    m_table = copy.get();
    m_database->AddTable(std::move(copy));
    ShowBound(QSize(700, 400));
    const auto mine = Shown();
    ASSERT_EQ(mine.count("note"), 0u) << "the copy holds his columns only";
    for (const auto& [name, texts] : mine) {
      ASSERT_EQ(his.count(name), 1u) << name;
      EXPECT_EQ(his.at(name), texts) << kind << ": column " << name;
    }
    EXPECT_EQ(his.size(), mine.size()) << kind << ": his grid shows no column hidden from him";
  }
};

TEST_F(MemberView, GroupAndSummaryRowsOfEveryKindAndConditionalFormatsCountHisRowsAndColumnsOnly) {
  for (const char* kind : kKinds) Compare(kind);
}

TEST_F(MemberView, TheRelatedTabShowsHisRelatedRowsAndNoneThroughAHiddenLinkColumn) {
  auto orders = Orders();
  orders->m_displayMode = 0;
  Adopt(std::move(orders), QSize(600, 300));
  auto customers = std::make_unique<COTableDef>("C");
  customers->AddField("name", kFieldText, FALSE);
  customers->AddField("key", kFieldText, FALSE);
  for (int row = 0; row < 3; ++row) {
    customers->AppendRow(-1);
    customers->SetCellText("name", row, row == 0 ? "y" : row == 1 ? "x" : "z", 0);
    customers->SetCellText("key", row, FormatString("h%d", row), 0);
  }
  customers->m_allowedUsers = {"Li"};
  COTableDef* master = customers.get();
  m_database->AddTable(std::move(customers));
  m_database->AddUser("Admin", "");
  m_database->AddUser("Li", "");
  m_database->FindUser("Li")->m_columnRights.SetAt("O@note", kRightStarHide);
  m_database->m_currentUser = "Li";
  std::unique_ptr<COTableDef> copy = CloneForUser(m_table);
  copy->SetTableName("M");
  copy->m_userFilter.Empty();
  m_database->AddTable(std::move(copy));

  // The keys of the rows the related tab shows for customer row `record` of table `related`.
  const auto tab = [&](const char* related, int record, const char* user) {
    m_database->m_currentUser = user;
    auto* grid = MakeQtChild<CORelationDefCtrl>(m_host.get());
    grid->Create(CRect(0, 0, 600, 300), m_host.get(), 1002);
    grid->SetMaster("C", record);
    grid->SetTableDef(m_database->FindTable(related), 2, CString());
    ProcessEvents();
    std::string keys;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
      keys += grid->GetItemText(row, 1).str() + grid->GetItemText(row, 3).str() + ",";
    grid->hide();
    return keys;
  };
  m_database->AddRelation("C@name", "O@who", FALSE);
  m_database->AddRelation("C@name", "M@who", FALSE);
  for (int record = 0; record < 3; ++record)
    EXPECT_EQ(tab("O", record, "Li"), tab("M", record, "Admin")) << "customer row " << record;
  EXPECT_EQ(tab("O", 0, "Li"), "A1,A3,B5,D8,");
  EXPECT_EQ(tab("O", 1, "Li"), "") << "x's orders are barred";

  // Joined on the hidden note, the tab would tell Li which note each order holds: it
  // shows him no row.
  m_database->m_relations.clear();
  m_database->AddRelation("C@key", "O@note", FALSE);
  for (int record = 0; record < 3; ++record)
    EXPECT_EQ(tab("O", record, "Li"), "") << "customer row " << record;
  EXPECT_EQ(tab("O", 0, "Admin"), "A1,") << "the administrator follows every relation";
}

}  // namespace
