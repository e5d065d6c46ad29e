// The member's copies of the orders on every road that hands him a table's data outside
// the grid, walked as 张明 through the program on the rights document (as an archive and
// as a database file) with two more things his copy may not carry: a sub-table column 附件
// whose viewer list names only 李四 (each order's sub-table holding a marked text), and
// the price hidden from him, the one column the orders share with 产品. Every export
// (a new document, a database file, text, comma-separated, workbook, dBASE and page files),
// the import of the orders from the rights document as he logs into it, and his SQL carry
// neither: what they write, read back by readers of their own, holds no mark, and the
// orders' copies have no price column. 自然连接 of the orders with 产品 finds no common
// key, and 合并格中表 offers no column he may not see into.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "app/document_dialogs.h"
#include "app/tests/rights_fixture.h"
#include "platform/base/string_table.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/db_dialogs.h"
#include "tabletools/merge_sub_table_dlg.h"
#include "tabletools/natural_join_dlg.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/sql_statement_dlg.h"

namespace member_copies {
namespace {

using namespace rights_fixture;
using rights_fixture::U;  // found before another test's U in the same unity file

constexpr UINT kNaturalJoin = 33547;     // 自然连接运算...
constexpr UINT kNoCommonKey = 33883;     // 两表没有相同的主键，不能进行自然连接。
const char* const kImported = "订单甲";  // the orders taken in again

class MemberCopiesTest : public MemberTest {
 protected:
  void MoreRights(CODatabase* db) override {
    AddRefusedContents(db);
    db->FindUser(U("张明"))->m_columnRights.SetAt(U(kOrders) + "@" + U(kPrice), kRightStarHide);
  }

  // Every save question answered with a file `name` of the export folder.
  void SaveAs(const QString& name) {
    SetFileDialogHook([this, name](const FileDialogRequest& request) -> std::optional<CString> {
      ++m_fileDialogs;
      if (request.open) return std::nullopt;
      return FromQString(QStringLiteral("%1/%2-%3").arg(m_exports).arg(++m_files).arg(name));
    });
  }
  // The file the last road wrote.
  QString LastFile(const QString& name) const {
    return QStringLiteral("%1/%2-%3").arg(m_exports).arg(m_files).arg(name);
  }

  // The orders of a document the road wrote: no price column, and no sub-table, nor a
  // template, holding a row of 附件.
  void ExpectOrdersCopy(COTableDef* orders, const char* road) {
    ASSERT_NE(orders, nullptr) << road;
    EXPECT_EQ(orders->FindField(U(kPrice)), nullptr) << road << ": the hidden price";
    COField* contents = orders->FindField(U(kContents));
    ASSERT_NE(contents, nullptr) << road << ": the column is his, its contents are not";
    for (int row = 0; row < orders->GetRowCount(TRUE); ++row) {
      COTableDef* sub = contents->PeekSubTable(row);
      EXPECT_TRUE(sub == nullptr || sub->GetRowCount(FALSE) == 0) << road << ": row " << row;
    }
    if (contents->m_subTableTemplate) {
      EXPECT_EQ(contents->m_subTableTemplate->GetRowCount(FALSE), 0) << road;
    }
    EXPECT_FALSE(HoldsBarred(TableTexts(*orders))) << road;
  }

  // A road and, for a file it writes, the name and what to read of it.
  struct Road {
    const char* name;
    const char* file;  // the file the road writes into the export folder; null: none
    std::function<void()> run;
    std::function<void(const QString& path)> read;  // what the file holds; may be empty
  };

  // The orders' heading in a file of the table's rows: no price column. The readers
  // (unzip) are found on the path the program was not given.
  void ExpectNoPriceHeading(const QString& path) {
    const QByteArray programPath = qgetenv("PATH");
    qputenv("PATH", m_savedPath);
    const QByteArray text = FileText(path);
    qputenv("PATH", programPath);
    EXPECT_FALSE(text.isEmpty()) << path.toStdString();
    EXPECT_FALSE(text.contains(QByteArray(kPrice)) || text.contains(QByteArray(U(kPrice).GetString())))
        << path.toStdString();
  }

  // Every road that hands him the orders' data outside the grid but his SQL and the
  // engines' tables, which their own walks drive (member_new_tables_test).
  std::vector<Road> Roads() {
    std::vector<Road> roads = {
        {"导出数据 > 青格舟文件", "orders.odb", [this] { ExportEveryTable(); },
         [this](const QString& path) {
           CDocumentData data;
           LoadAsAdministrator(FromQString(path), data);
           ASSERT_NE(data.GetDatabase(), nullptr);
           ExpectOrdersCopy(data.GetDatabase()->FindTable(U(kOrders)), "导出数据 > 青格舟文件");
         }},
        {"导出数据 > Access数据库", "orders.mdb",
         [this] {
           Run(ID_EXPORT_ACCESS, {{CSetDbPasswordDlg::IDD, [](QDialog* dialog) {
                                     DialogItem<QRadioButton>(dialog, 1015)->click();
                                     Ok(dialog);
                                   }}});
         },
         [](const QString& path) {
           // Read by SQLite itself: the orders' table of the file has no price column.
           sqlite3* db = nullptr;
           ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
                     SQLITE_OK);
           sqlite3_stmt* columns = nullptr;
           ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &columns, nullptr),
                     SQLITE_OK);
           sqlite3_bind_text(columns, 1, kOrders, -1, SQLITE_STATIC);
           int found = 0;
           while (sqlite3_step(columns) == SQLITE_ROW) {
             const std::string name(reinterpret_cast<const char*>(sqlite3_column_text(columns, 0)));
             EXPECT_NE(name, kPrice);
             found += name == kContents ? 1 : 0;
           }
           sqlite3_finalize(columns);
           EXPECT_EQ(found, 1) << "the orders' table of the file";
           sqlite3_close(db);
         }},
    };
    // 导出数据 > 其它文件, of the orders shown, by each kind of file.
    for (const char* file : {"orders.txt", "orders.csv", "orders.xlsx", "orders.dbf", "orders.htm"})
      roads.push_back({"导出数据 > 其它文件", file, [this] { Run(ID_EXPORT_TO_FILE); },
                       [this](const QString& path) { ExpectNoPriceHeading(path); }});
    roads.push_back({"追加数据表 > 青格舟文件",
                     nullptr,
                     [this] {
                       // His login into the other document: the rights document as an archive.
                       m_login.QueueAttempt(U("张明"), U("1234"));
                       Run(kImportDocument,
                           {{IDD_IMPORT_DOCUMENT,
                             [this](QDialog* dialog) {
                               auto* import = static_cast<CImportDocumentDlg*>(dialog);
                               ASSERT_TRUE(import->LoadDocument(m_path));
                               auto* tables = DialogItem<QListWidget>(dialog, 1493);
                               for (int i = 0; i < tables->count(); ++i)
                                 tables->item(i)->setCheckState(
                                     tables->item(i)->text() == QString::fromUtf8(kOrders) ? Qt::Checked
                                                                                           : Qt::Unchecked);
                               Ok(dialog);
                             }},
                            {CNewTableNameDlg::IDD, [](QDialog* dialog) {
                               SetText(dialog, CNewTableNameDlg::kName, QString::fromUtf8(kImported));
                               Ok(dialog);
                             }}});
                       ExpectOrdersCopy(Document()->m_data.GetDatabase()->FindTable(U(kImported)),
                                        "追加数据表 > 青格舟文件");
                     },
                     {}});
    return roads;
  }
};

TEST_P(MemberCopiesTest, NoRoadCarriesContentsHisViewerListRefusesOrHisHiddenColumn) {
  for (const Road& road : Roads()) {
    SCOPED_TRACE(road.name);
    if (road.file != nullptr) SaveAs(QString::fromUtf8(road.file));
    m_calls = m_sink.m_calls.size();
    m_shown.clear();
    road.run();
    if (road.file != nullptr) {
      const QString path = LastFile(QString::fromUtf8(road.file));
      ASSERT_TRUE(QFileInfo::exists(path)) << road.file << " written";
      if (road.read) road.read(path);
    }
    Check(road.name);
  }
}

TEST_P(MemberCopiesTest, TheNaturalJoinFindsNoKeyInHisHiddenPrice) {
  const int fields = Orders()->GetFieldCount();
  bool refused = false;
  Run(kNaturalJoin, {{CNaturalJoinDlg::IDD, [&refused](QDialog* dialog) {
                        auto* tables = DialogItem<QComboBox>(dialog, CNaturalJoinDlg::kTable);
                        tables->setCurrentIndex(tables->findText(QStringLiteral("产品")));
                        Q_EMIT tables->activated(tables->currentIndex());
                        Ok(dialog);
                        refused = dialog->isVisible();  // the dialog stays open on its refusal
                        if (refused) dialog->reject();
                      }}});
  EXPECT_TRUE(refused);
  EXPECT_EQ(Told(LoadResString(kNoCommonKey)), 1);
  EXPECT_EQ(Orders()->GetFieldCount(), fields) << "the orders are as they were";
  Check("自然连接运算");
}

TEST_P(MemberCopiesTest, MergingSubTablesOffersNoColumnHeMayNotSeeInto) {
  QStringList offered;
  const bool archive = GetParam() == Kind::archive;
  Run(kMergeSubTables,
      {{CMergeSubTableDlg::IDD, [&offered, archive](QDialog* dialog) {
          offered = OfferedTexts(dialog);
          if (archive)
            EXPECT_TRUE(SaveScreenshot(dialog->grab(), QStringLiteral("app/member_copies_merge.png")));
          AnswerWidest(dialog, offered);
        }}});
  EXPECT_TRUE(offered.contains(QStringLiteral("订单号"))) << "the dialog showed the orders' columns";
  EXPECT_FALSE(offered.contains(QString::fromUtf8(kContents)));
  EXPECT_EQ(Document()->m_data.GetDatabase()->FindTable(U(kContents)), nullptr) << "nothing merged";
  Check("合并格中表");
}

TEST_P(MemberCopiesTest, HisSqlReadsNeitherTheContentsNorThePrice) {
  if (GetParam() != Kind::database) GTEST_SKIP() << "SQL runs on a database file";
  const struct {
    const char* sql;
    const char* told;  // the reason after 40372 (the statement is faulty); null: it runs
  } statements[] = {
      {"SELECT 订单号, 附件 FROM 订单", nullptr},
      {"SELECT 订单号 FROM 订单 WHERE instr(附件, CAST('格秘' AS BLOB)) > 0", nullptr},
      {"SELECT 单价 FROM 订单", "列“单价”不存在。"},
      {"SELECT count(*) FROM 订单 NATURAL JOIN 产品", nullptr},
  };
  for (const auto& s : statements) {
    SCOPED_TRACE(s.sql);
    m_calls = m_sink.m_calls.size();
    m_shown.clear();
    Run(kNewQueryTable, {{CSqlStatementDlg::IDD,
                          [&s](QDialog* dialog) {
                            SetText(dialog, CSqlStatementDlg::kStatement, QString::fromUtf8(s.sql));
                            Ok(dialog);
                            if (dialog->isVisible()) dialog->reject();
                          }},
                         {407, [](QDialog* dialog) { dialog->reject(); }}});
    if (s.told != nullptr) {
      EXPECT_EQ(Told(LoadResString(40372) + "\n" + U(s.told)), 1);
    }
    Check("新表 > 查询表");
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MemberCopiesTest, ::testing::Values(Kind::archive, Kind::database),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param == Kind::archive ? "archive" : "database");
                         });

}  // namespace
}  // namespace member_copies
