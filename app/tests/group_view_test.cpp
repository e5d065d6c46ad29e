// The group view: the tree of a table's grouping columns and the filters its items put on
// the table's grid.

#include "app/group_view.h"

#include <QTreeWidgetItemIterator>

#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/group_tree.h"
#include "app/main_frame.h"
#include "app/tab_sizing_bar.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "platform/base/date_time.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"

namespace {

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// Midnight gives a date number with no fraction, so the casts to int in the tests below lose
// nothing.
double Day(int year, int month, int day) { return COleDateTime(year, month, day, 0, 0, 0).m_dt; }

// Sales: Region (text), When (date), Amount (double), Count (long).
std::unique_ptr<COTableDef> SalesTable() {
  // Rows 0, 2 and 3 are North, 1 and 5 South, 4 the quoted name. The expected lists in the tests
  // depend on this order and on the two gaps: row 3 has no amount and row 5 no date.
  auto table = std::make_unique<COTableDef>("Sales");
  table->AddField("Region", kFieldText, FALSE);
  table->AddField("When", kFieldDateTime, FALSE);
  table->AddField("Amount", kFieldDouble, FALSE);
  table->AddField("Count", kFieldLong, FALSE);
  struct Row {
    const char* region;
    double when;
    const char* amount;
  };
  const Row rows[] = {
      {"North", Day(2024, 3, 5), "10"},      {"South", Day(2024, 3, 9), "20"},
      {"North", Day(2024, 3, 20), "30"},     {"North", Day(2024, 4, 1), ""},
      {"Say \"hi\"", Day(2024, 5, 2), "10"}, {"South", 0, "5.5"},  // an empty date
  };
  for (int r = 0; r < static_cast<int>(std::size(rows)); ++r) {
    table->AppendRow(-1);
    table->SetCellText("Region", r, rows[r].region, 0);
    // A zero is skipped rather than stored, so row 5 keeps a truly empty date cell instead of the
    // date numbered 0.
    if (rows[r].when != 0) table->SetCellDouble("When", r, rows[r].when, 0);
    // atof("") would give 0, and a stored 0 is not an empty cell; skipping the call leaves row 3's
    // Amount blank.
    if (*rows[r].amount != 0) table->SetCellDouble("Amount", r, atof(rows[r].amount), 0);
    // Counts alternate 0, 1, 0, 1, 0, 1 by row, so North's rows 0, 2 and 3 hold 0, 0 and 1.
    table->SetCellLong("Count", r, r % 2, 0);
  }
  return table;
}

// Fields and modes are parallel lists: entry i of one belongs to entry i of the other. Both are
// cleared first, so a second call replaces the grouping instead of adding to it.
void Group(COTableDef* table, std::vector<std::pair<const char*, int>> columns) {
  table->m_groupDisplayFields.clear();
  table->m_groupDisplayOptions.clear();
  for (auto [name, mode] : columns) {
    table->m_groupDisplayFields.push_back(name);
    table->m_groupDisplayOptions.push_back(mode);
  }
}

std::vector<CString> Texts(const std::vector<GroupItem>& items) {
  std::vector<CString> out;
  for (const GroupItem& item : items) out.push_back(item.text);
  return out;
}

using Texts_ = std::vector<CString>;

TEST(GroupTree, FirstLevelInOrderOfFirstOccurrenceWithTheSecondColumnsValuesUnderEach) {
  auto table = SalesTable();
  Group(table.get(), {{"Region", 0}, {"When", 2}});
  const std::vector<GroupItem> tree = BuildGroupTree(table.get());
  EXPECT_EQ(Texts(tree), (Texts_{"North", "South", "Say \"hi\""}));
  ASSERT_EQ(tree.size(), 3u);
  // North's dates are March 5, March 20 and April 1; the two March days fall into one item.
  EXPECT_EQ(Texts(tree[0].children), (Texts_{U("2024年3月"), U("2024年4月")}))
      << "one item per month, however many days";
  // South has rows 1 and 5; only row 1 carries a date, so a single month is left.
  EXPECT_EQ(Texts(tree[1].children), (Texts_{U("2024年3月")})) << "the empty date never shows";
  // The item stands for March 5 and March 20 but carries the day number of March 5, the earlier
  // row. Its text is only a label; the date itself travels in data.
  EXPECT_EQ(tree[0].children[0].data, static_cast<int>(Day(2024, 3, 5))) << "the first date of the month";
}

TEST(GroupTree, DateModesNameTheItemsAndOtherModesGiveNone) {
  auto table = SalesTable();
  struct Case {
    int mode;
    Texts_ texts;
  };
  // Mode 0 makes an item per day, 2 per month, 4 per year. Five of the six rows have dates: five
  // days, which shrink to three months because three lie in March, then to one year. Mode 1 yields
  // no items.
  const Case cases[] = {
      {0, {U("2024年3月5日"), U("2024年3月9日"), U("2024年3月20日"), U("2024年4月1日"), U("2024年5月2日")}},
      {2, {U("2024年3月"), U("2024年4月"), U("2024年5月")}},
      {4, {U("2024年")}},
      {1, {}},
  };
  for (const Case& c : cases) {
    Group(table.get(), {{"When", c.mode}});
    EXPECT_EQ(Texts(BuildGroupTree(table.get())), c.texts) << "mode " << c.mode;
  }
}

TEST(GroupTree, NothingWithoutGroupsOrWithModesMissingAndOnlyTwoLevels) {
  auto table = SalesTable();
  EXPECT_TRUE(BuildGroupTree(table.get()).empty()) << "no grouping columns";
  Group(table.get(), {{"Region", 0}, {"Count", 0}});
  // Leaves two columns with one mode. The whole tree must come back empty, not just lose its
  // second level.
  table->m_groupDisplayOptions.pop_back();
  EXPECT_TRUE(BuildGroupTree(table.get()).empty()) << "a mode missing";
  Group(table.get(), {{"Region", 0}, {"Count", 0}, {"When", 0}});
  const std::vector<GroupItem> tree = BuildGroupTree(table.get());
  // An empty tree would let the loop below pass without checking anything, and tree[0] after it
  // would be out of range.
  ASSERT_FALSE(tree.empty());
  for (const GroupItem& item : tree) {
    for (const GroupItem& child : item.children)
      EXPECT_TRUE(child.children.empty()) << "the third column is not shown";
  }
  EXPECT_EQ(Texts(tree[0].children), (Texts_{"0", "1"}));
  EXPECT_TRUE(BuildGroupTree(nullptr).empty());
}

TEST(GroupTree, FiltersQuoteTextsAndTestNumbersDatesAndEmptyNumbers) {
  auto table = SalesTable();
  // The cases pick a column by its position here: 0 Region, 1 Amount, 2 When, 3 Count, 4 a name
  // the table has no field for. Position 7 lies past the end.
  Group(table.get(), {{"Region", 0}, {"Amount", 0}, {"When", 0}, {"Count", 0}, {"Missing", 0}});
  table->m_groupDisplayOptions = {0, 0, 0, 0, 0};
  // The When cases pass an empty text, so year, month and day in their filters can come only from
  // this number.
  const int day = static_cast<int>(Day(2024, 3, 5));
  struct Case {
    int index;
    const char* text;
    int data;
    int mode;
    const char* filter;
  };
  // Expected filters by field type: a text is quoted, with a backslash before each quotation mark
  // inside it; a double is written with six decimals, in parentheses when negative; an empty
  // double becomes an ISBLANK test; a date is split into as many parts as its mode needs.
  const Case cases[] = {
      {0, "North", 0, 0, "[Region]==\"North\""},
      {0, "Say \"hi\"", 0, 0, "[Region]==\"Say \\\"hi\\\"\""},
      {1, "5.5", 0, 0, "[Amount]==5.500000"},
      {1, "-2", 0, 0, "[Amount]==(-2.000000)"},
      {1, "", 0, 0, "ISBLANK(\"Amount\")==1"},
      {2, "", day, 0, "(Year([When]) == 2024)And (Month([When]) == 3)And (Day([When]) == 5)"},
      {2, "", day, 2, "(Year([When]) == 2024)And (Month([When]) == 3)"},
      {2, "", day, 4, "(Year([When]) == 2024)"},
      {2, "", day, 1, ""},
      {3, "1", 0, 0, "[Count]==\"1\""},  // numbers other than double compare as text
      {4, "x", 0, 0, ""},                // no such field
      {7, "x", 0, 0, ""},                // no such grouping column
  };
  for (const Case& c : cases) {
    // Slot 2 is When's mode, so this changes only the date cases; the other columns stay at mode
    // 0.
    table->m_groupDisplayOptions[2] = c.mode;
    EXPECT_EQ(BuildGroupFilter(table.get(), c.index, c.text, c.data), c.filter) << c.index << " " << c.text;
  }
  EXPECT_EQ(BuildGroupFilter(nullptr, 0, "x", 0), "");
  // Each side gets its own parentheses, since a filter may itself contain And, as the month filter
  // does. With one side empty, the other comes back unchanged, without parentheses.
  EXPECT_EQ(JoinGroupFilters("[A]==1", "[B]==2"), "([A]==1)And([B]==2)");
  EXPECT_EQ(JoinGroupFilters("", "[B]==2"), "[B]==2");
}

// The group view of the running program over a document with the Sales table.
class GroupViewTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    auto sales = SalesTable();
    // Grouping has to be set before the move below, which leaves sales empty.
    Group(sales.get(), {{"Region", 0}, {"When", 2}});
    // Plain comes first, so the window does not start on the grouped table; the tests open Sales
    // themselves.
    OpenWindow("sales.odb", Tables(MakeTable("Plain", 2), std::move(sales)));
  }
  CGroupView* Tree() const { return m_frame->m_pGroupView; }
  // Looks at direct children only. The same month text can occur under several regions (March 2024
  // is under both North and South), so the caller must name the parent. Returns null when no child
  // matches.
  QTreeWidgetItem* Find(const CString& text, QTreeWidgetItem* under) {
    for (int i = 0; i < under->childCount(); ++i) {
      if (FromQString(under->child(i)->text(0)) == text) return under->child(i);
    }
    return nullptr;
  }
  // The Region texts of the grid's rows.
  std::vector<CString> Regions() {
    std::vector<CString> out;
    COTableDefCtrl* grid = View()->GetGrid();
    const int col = grid->FindColumnByFieldName("Region");
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row) {
      // Rows with a negative record index show no record and are left out, so the result counts
      // records, not grid lines.
      if (grid->GetRowRecordIndex(row) >= 0) out.push_back(grid->GetItemText(row, col));
    }
    return out;
  }
};

TEST_F(GroupViewTest, ChoosingAGroupAndAMonthFiltersTheGridAndTheRootShowsEveryRow) {
  ASSERT_TRUE(View()->GetDataDoc()->OpenTable("Sales", TRUE));
  ProcessEvents();
  EXPECT_FALSE(m_frame->m_wndGroupBar->isHidden()) << "the table has grouping columns";
  ASSERT_EQ(Tree()->topLevelItemCount(), 1);
  QTreeWidgetItem* root = Tree()->topLevelItem(0);
  EXPECT_EQ(FromQString(root->text(0)), U("全部"));
  EXPECT_TRUE(root->isExpanded());
  ASSERT_EQ(root->childCount(), 3);

  QTreeWidgetItem* north = Find("North", root);
  ASSERT_NE(north, nullptr);
  // Making an item current is all it takes to filter; the grid is read straight afterwards.
  Tree()->setCurrentItem(north);
  EXPECT_EQ(Regions(), (Texts_{"North", "North", "North"}));
  QTreeWidgetItem* march = Find(U("2024年3月"), north);
  ASSERT_NE(march, nullptr);
  Tree()->setCurrentItem(march);
  // North alone gave three rows; the month drops the one of April 1. South's March row stays out
  // because the parent's filter still applies.
  EXPECT_EQ(Regions(), (Texts_{"North", "North"})) << "North in March: both levels hold";

  // A value holding quotation marks picks exactly its own rows.
  Tree()->setCurrentItem(Find("Say \"hi\"", root));
  // The previous choice was North in March. Its filter must be replaced, not joined to the new
  // one, or no row would match.
  EXPECT_EQ(Regions(), (Texts_{"Say \"hi\""}));

  Tree()->expandAll();
  // Returns to a filtered state, so that choosing the root below really has a filter to remove.
  Tree()->setCurrentItem(march);
  m_frame->resizeDocks({m_frame->m_wndGroupBar}, {360}, Qt::Vertical);
  ProcessEvents();
  EXPECT_TRUE(SaveScreenshot(m_frame->grab().toImage(), QStringLiteral("app/group_view.png")));

  Tree()->setCurrentItem(root);
  EXPECT_EQ(Regions().size(), 6u) << "the root shows every row again";
}

TEST_F(GroupViewTest, ATableWithoutGroupsHidesTheBarAndEmptiesTheTree) {
  CDataDoc* doc = View()->GetDataDoc();
  ASSERT_TRUE(doc->OpenTable("Sales", TRUE));
  // Shows the tree was filled first; otherwise the zero count after opening Plain would prove
  // nothing.
  EXPECT_GT(Tree()->topLevelItemCount(), 0);
  ASSERT_TRUE(doc->OpenTable("Plain", TRUE));
  EXPECT_TRUE(m_frame->m_wndGroupBar->isHidden());
  EXPECT_EQ(Tree()->topLevelItemCount(), 0);
  // Back (no history of its own) brings the grouped table's tree back with it.
  ASSERT_TRUE(doc->OpenTable("Sales", FALSE));
  EXPECT_EQ(Tree()->topLevelItemCount(), 1);
  EXPECT_EQ(Tree()->GetOwner(), View());
}

TEST_F(GroupViewTest, ATableChosenInTheTablesTreeBringsItsOwnGroups) {
  ASSERT_TRUE(View()->GetDataDoc()->OpenTable("Sales", TRUE));
  ASSERT_EQ(Tree()->topLevelItemCount(), 1);
  QTreeWidget* tables = m_frame->m_pTableTree;
  // A failed ASSERT inside the lambda leaves only the lambda, not the test, so the checks after
  // each call must stand on their own. The search is recursive because a table's item may sit
  // below the top level.
  auto choose = [&](const char* name) {
    const QList<QTreeWidgetItem*> found =
        tables->findItems(QString::fromUtf8(name), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << name;
    tables->setCurrentItem(found.first());
    ProcessEvents();
  };
  choose("Plain");
  // Confirms that the choice in the tree really switched the table before the group bar is judged.
  ASSERT_EQ(View()->GetTableName(), "Plain");
  EXPECT_TRUE(m_frame->m_wndGroupBar->isHidden());
  EXPECT_EQ(Tree()->topLevelItemCount(), 0) << "no items of the last table's groups";
  choose("Sales");
  EXPECT_FALSE(m_frame->m_wndGroupBar->isHidden());
  ASSERT_EQ(Tree()->topLevelItemCount(), 1);
  EXPECT_EQ(Tree()->topLevelItem(0)->childCount(), 3);
  EXPECT_EQ(Tree()->GetOwner(), View());
}

// A document whose first table is grouped.
class GroupViewAtOpenTest : public GroupViewTest {
 protected:
  // Does not call the base SetUp, which would open its own document with Plain first. Here Sales
  // leads and is grouped by Region alone.
  void SetUp() override {
    auto sales = SalesTable();
    Group(sales.get(), {{"Region", 0}});
    OpenWindow("sales_first.odb", Tables(std::move(sales), MakeTable("Plain", 2)));
  }
};

TEST_F(GroupViewAtOpenTest, TheFirstTablesGroupBarShowsAtOpen) {
  // No test step opens a table here: Sales is current merely by being first, so the bar and tree
  // must have been filled while the document opened.
  ASSERT_EQ(View()->GetTableName(), "Sales");
  EXPECT_FALSE(m_frame->m_wndGroupBar->isHidden());
  ASSERT_EQ(Tree()->topLevelItemCount(), 1);
  EXPECT_EQ(Tree()->topLevelItem(0)->childCount(), 3);
}

}  // namespace
