// Every road that runs SQL a user typed or someone stored (kUserSqlRoads), walked as the
// member 张明 on the rights document as an archive and as a database file, with statements
// that reach what his rights bar by each construct a statement has: a hidden column named,
// a table under a row-rights formula read whole or only counted, a subquery, a common table
// expression, formula columns that read the hidden remarks, the system table. On the
// database file each runs in his own database, which holds only his copy of the tables it
// names: a statement naming what is not there is refused and told with the engine's reason,
// the SQL dialog stays open and no table is made or changed; one that reads his copy runs
// and gives his rows only; nothing barred is shown. On the archive no road runs SQL at all.
// Setting the SQL of a table whose rows are partly barred to him is a change of its design
// he may not make.

#include <gtest/gtest.h>

#include <tuple>

#include "app/tests/rights_fixture.h"
#include "platform/base/string_table.h"
#include "tabletools/sql_statement_dlg.h"

namespace member_query_sql {
namespace {

using namespace rights_fixture;
using rights_fixture::U;  // found before another test's U in the same unity file

constexpr UINT kTableRightsDialog = 407;
constexpr UINT kNetworkOnly = 34190;        // 此功能在网络版下才能使用。
constexpr UINT kNoDesignRight = 34007;      // 你无权进行数据表设计。
constexpr UINT kFaulty = 40372;             // SQL语句有错误。
constexpr const char* kQueryName = "查询";  // the stored query tables: 查询1, 查询2, ...

struct Probe {
  const char* sql;
  const char* reason;  // why it is refused, in the engine's words; null: it runs
  const char* column;  // what it gives him when it runs: this column's cells
  const char* cells;
};
const Probe kProbes[] = {
    {"SELECT 订单号, 内部备注 FROM 订单", "列“内部备注”不存在。", nullptr, nullptr},
    {"SELECT count(*) AS n FROM 订单", nullptr, "n", "2|"},
    {"SELECT 编号 FROM 产品 WHERE 编号 IN (SELECT 产品编号 FROM 订单 WHERE 内部备注 LIKE '藏注%')",
     "列“内部备注”不存在。", nullptr, nullptr},
    {"WITH x AS (SELECT * FROM 订单) SELECT * FROM x", nullptr, "订单号", "D0002|D0004|"},
    {"SELECT 姓名, 首注, 关联注 FROM 客户", nullptr, "姓名", "王芳|李强|陈静|"},
    {"SELECT * FROM Tavelin", "数据表“Tavelin”不存在。", nullptr, nullptr},
    {"SELECT 编号, 名称 FROM 产品", nullptr, "编号", "P01|P02|P03|"},  // last: it stays the table's
};

class MemberQuerySqlTest : public RightsTest,
                           public ::testing::WithParamInterface<std::tuple<Kind, UserSqlRoad>> {
 protected:
  const UserSqlRoad& Road() const { return std::get<1>(GetParam()); }
  bool Database() const { return std::get<0>(GetParam()) == Kind::database; }

  // The stored road: one query table of the administrator's per probe.
  void MoreRights(CODatabase* db) override {
    if (Road().id != 0) return;
    for (std::size_t i = 0; i < std::size(kProbes); ++i) {
      auto query = std::make_unique<COTableDef>(StoredName(i));
      query->AddField(U("x"), kFieldText, FALSE);
      query->m_queryText = U(kProbes[i].sql);
      query->m_allowedDepartments = {U("销售部")};
      db->AddTable(std::move(query));
    }
  }
  static CString StoredName(std::size_t i) {
    return U(kQueryName) + FormatString("%d", static_cast<int>(i) + 1);
  }

  std::set<CString> TableNames() const {
    std::set<CString> names;
    CODatabase* db = Document()->m_data.GetDatabase();
    for (int t = 0; t < db->GetTableCount(); ++t) names.insert(db->GetTableName(t));
    return names;
  }
  void Show(const CString& table) {
    ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, table, nullptr, TRUE, TRUE)) << table.str();
    ProcessEvents();
    ASSERT_EQ(View()->GetTableName(), table);
  }
  // The message a refused probe tells: only what is wrong, in the engine's words.
  static CString Message(const Probe& probe) { return LoadResString(kFaulty) + "\n" + U(probe.reason); }
  // Runs `command` with the SQL dialog answered with `sql`: 验证, then 确定; a dialog still
  // open after them (the statement refused) is cancelled. Whether the dialog showed.
  bool RunWithStatement(UINT command, const char* sql) {
    bool shown = false;
    Run(command, {{CSqlStatementDlg::IDD,
                   [&shown, sql](QDialog* dialog) {
                     shown = true;
                     SetText(dialog, CSqlStatementDlg::kStatement, QString::fromUtf8(sql));
                     DialogItem<QPushButton>(dialog, CSqlStatementDlg::kVerify)->click();
                     Ok(dialog);
                     if (dialog->isVisible()) dialog->reject();
                   }},
                  {kTableRightsDialog, [](QDialog* dialog) { dialog->reject(); }}});
    return shown;
  }
  static std::string Column(COTableDef* table, const char* field) {
    std::string texts;
    COField* column = table->FindField(U(field));
    for (int row = 0; column != nullptr && row < table->GetRowCount(TRUE); ++row)
      texts += column->GetCellText(row, 0).str() + "|";
    return texts;
  }
};

TEST_P(MemberQuerySqlTest, EveryStatementReadsNoMoreThanHeMaySee) {
  StartAs(std::get<0>(GetParam()), "张明", "1234");
  CODatabase* db = Document()->m_data.GetDatabase();

  if (Road().id == 0) {
    // The administrator's query tables, as the member opens each.
    for (std::size_t i = 0; i < std::size(kProbes); ++i) {
      const Probe& probe = kProbes[i];
      SCOPED_TRACE(probe.sql);
      Show(StoredName(i));
      COTableDef* query = db->FindTable(StoredName(i));
      ASSERT_NE(query, nullptr);
      if (!Database()) {
        EXPECT_EQ(query->GetRowCount(TRUE), 0) << "an archive runs no SQL";
      } else if (probe.reason != nullptr) {
        EXPECT_EQ(query->GetRowCount(TRUE), 0);
        EXPECT_GE(Told(Message(probe)), 1);
      } else {
        EXPECT_EQ(Column(query, probe.column), U(probe.cells).str());
      }
      Check(Road().name);
    }
    return;
  }

  if (Road().id == kQueryText) {
    // The orders, partly barred to him, are not his to turn into a query.
    Show(U(kOrders));
    m_calls = m_sink.m_calls.size();
    EXPECT_FALSE(RunWithStatement(kQueryText, kProbes[0].sql));
    EXPECT_EQ(Told(LoadResString(Database() ? kNoDesignRight : kNetworkOnly)), 1);
    EXPECT_TRUE(Orders()->m_queryText.IsEmpty());
    Check(Road().name);
    Show(U(kArchive));
  }
  for (const Probe& probe : kProbes) {
    SCOPED_TRACE(probe.sql);
    m_calls = m_sink.m_calls.size();
    m_shown.clear();
    const std::set<CString> before = TableNames();
    COTableDef* archive = db->FindTable(U(kArchive));
    ASSERT_NE(archive, nullptr);
    const CString queryBefore = archive->m_queryText;
    if (Road().id == kQueryText && Database() && queryBefore.IsEmpty()) m_sink.QueueAnswer(IDYES);
    const bool dialog = RunWithStatement(Road().id, probe.sql);
    std::set<CString> made;
    for (const CString& name : TableNames())
      if (before.count(name) == 0) made.insert(name);
    if (!Database()) {
      EXPECT_FALSE(dialog) << "an archive asks for no SQL";
      EXPECT_EQ(Told(LoadResString(kNetworkOnly)), 1);
      EXPECT_TRUE(made.empty());
    } else if (probe.reason != nullptr) {
      EXPECT_TRUE(dialog);
      EXPECT_EQ(Told(Message(probe)), 2) << "验证 and 确定 each say why";
      EXPECT_TRUE(made.empty());
      EXPECT_EQ(db->FindTable(U(kArchive))->m_queryText, queryBefore);
    } else if (Road().id == kNewQueryTable) {
      ASSERT_EQ(made.size(), 1u);
      // The table window reads a query table's rows as it shows it.
      Show(U(kArchive));
      Show(*made.begin());
      COTableDef* table = db->FindTable(*made.begin());
      EXPECT_EQ(table->m_queryText, U(probe.sql));
      EXPECT_EQ(Column(table, probe.column), U(probe.cells).str());
    } else {
      EXPECT_TRUE(made.empty());
      EXPECT_EQ(archive->m_queryText, U(probe.sql));
      EXPECT_EQ(Column(archive, probe.column), U(probe.cells).str());
    }
    Check(Road().name);
  }
}

std::vector<std::tuple<Kind, UserSqlRoad>> Cases() {
  std::vector<std::tuple<Kind, UserSqlRoad>> cases;
  for (const Kind kind : {Kind::archive, Kind::database}) {
    for (const UserSqlRoad& road : kUserSqlRoads) cases.emplace_back(kind, road);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Roads, MemberQuerySqlTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<std::tuple<Kind, UserSqlRoad>>& info) {
                           return std::string(std::get<0>(info.param) == Kind::archive ? "archive_"
                                                                                       : "database_") +
                                  std::get<1>(info.param).label;
                         });

}  // namespace
}  // namespace member_query_sql
