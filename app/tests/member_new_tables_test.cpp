// Every command that makes a table (the list the rights walk checks every table it sees
// made against), driven as the member 张明 to the point where it makes one, on the rights
// document as an archive and as a database file, whose orders have a sub-table column 附件
// whose viewer list refuses him. Each gives him, with no refusal, a whole table that is his
// from its first line: the same table (name, columns, rows, what its sub-tables hold) the
// same command gives the administrator on the document holding only the member's rows,
// columns and contents, with him as its creator and among the users allowed to open it. He then
// designs it (a column added) and edits it (a cell typed), and it is all there, still his,
// when the document is saved and opened again. 复制数据表 is the administrator's alone: the
// member is told so and gets no table.

#include <gtest/gtest.h>

#include <tuple>

#include "app/document_dialogs.h"
#include "app/tests/rights_fixture.h"
#include "platform/base/string_table.h"
#include "platform/base/work_progress.h"
#include "platform/data/ado_database.h"
#include "tabletools/group_stat_dlg.h"
#include "tabletools/import_data_dlg.h"
#include "tabletools/import_text_dlg.h"
#include "tabletools/merge_sub_table_dlg.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/new_table_prompt_dlg.h"
#include "tabletools/one_dim_stat_dlg.h"
#include "tabletools/pivot_table_dlg.h"
#include "tabletools/sql_statement_dlg.h"
#include "tabletools/table_arithmetic_dlg.h"
#include "tabletools/table_design_dlg.h"
#include "tabletools/two_dim_stat_dlg.h"
#include "tabletools/two_table_dlg.h"

namespace member_new_tables {
namespace {

using namespace rights_fixture;
using rights_fixture::U;  // found before another test's U in the same unity file

constexpr UINT kDesignTable = 33465;
constexpr UINT kTableRightsDialog = 407;
constexpr UINT kNoCopyRight = 34008;         // 你无权进行复制数据表。
const char* const kSecondOrders = "订单二";  // the orders' fields: D0002 again and D0009
const char* const kShipments = "发货单";     // with a sub-table column 明细
const char* const kNewName = "新做之表";     // the name given where a command asks for one
constexpr UINT kSavingNewTable = 34987;      // 正在保存新表......

// A table as its user reads it: its name, its columns with their types, its rows and what
// the rows of their sub-tables hold.
std::string Snapshot(COTableDef* table) {
  std::string out = table->GetName().str() + "\n";
  for (int f = 0; f < table->GetFieldCount(); ++f) {
    const COField* field = table->GetField(f);
    out += field->GetName().str() + ":" + std::to_string(field->GetType()) + "|";
  }
  for (int row = 0; row < table->GetRowCount(TRUE); ++row) {
    out += "\n";
    for (int f = 0; f < table->GetFieldCount(); ++f) {
      COField* field = table->GetField(f);
      if (field->GetType() != kFieldSubTable) {
        out += field->FormatCellText(row, 0).str() + "|";
        continue;
      }
      // A sub-table by its rows: a cell without one and one without rows hold the same.
      COTableDef* sub = field->PeekSubTable(row);
      if (sub != nullptr && sub->GetRowCount(FALSE) > 0) out += "[" + TableTexts(*sub).str() + "]";
      out += "|";
    }
  }
  return out;
}

class MemberNewTablesTest : public RightsTest,
                            public ::testing::WithParamInterface<std::tuple<Kind, TableMakingCommand>> {
 protected:
  void SetUp() override {
    // The tests' own ODBC driver list, before the driver manager first reads one.
    setenv("ODBCSYSINI", TV_BINARY_DIR "/platform/data/odbc", 0);
    RightsTest::SetUp();
    m_kind = std::get<0>(GetParam());
    if (Command().id == kNewQueryTable && m_kind != Kind::database)
      GTEST_SKIP() << "a query table reads a database";
    ASSERT_TRUE(Start());
    Frame()->resize(1100, 760);
    Frame()->show();
    // A text file and a data source to import, the same for both runs.
    m_textFile = Scratch("货品.csv");
    QFile text(ToQString(m_textFile));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QStringLiteral("名称,数量\n白茶,3\n红茶,5\n").toUtf8());
    text.close();
    // The data source through SQLite's ODBC driver, in the tests' own driver list.
    QFile drivers(QStringLiteral(TV_BINARY_DIR "/platform/data/odbc/odbcinst.ini"));
    if (Command().id == kImportDatabase &&
        (!drivers.open(QIODevice::ReadOnly) || !drivers.readAll().contains("[SQLite3]")))
      GTEST_SKIP() << "SQLite's ODBC driver is not installed";
    const CString source = FromQString(m_root->path() + QStringLiteral("/source.db"));
    m_source = "Driver={SQLite3};Database=" + source;
    CADODataBase db;
    ASSERT_TRUE(db.Open(m_source)) << db.GetLastError().str();
    for (const char* sql : {"CREATE TABLE goods (name varchar(20), qty integer)",
                            "INSERT INTO goods VALUES ('tea', 3)", "INSERT INTO goods VALUES ('cup', 5)"})
      ASSERT_TRUE(db.Execute(sql)) << sql;
    db.Close();
    // Opened files are the text file; nothing is saved elsewhere.
    SetFileDialogHook([this](const FileDialogRequest& request) -> std::optional<CString> {
      if (request.open) return m_textFile;
      return std::nullopt;
    });
  }
  const TableMakingCommand& Command() const { return std::get<1>(GetParam()); }

  void MoreRights(CODatabase* db) override {
    COTableDef* orders = db->FindTable(U(kOrders));
    ASSERT_NE(orders, nullptr);
    // 附件: each order's sub-table holds a text only 李四 may see.
    AddRefusedContents(db);
    // 订单二: the orders' columns (the remark hidden from him, the price his to read only
    // here too), D0002 again and an order D0009 of 李强's; related to the orders by number.
    auto second = std::make_unique<COTableDef>(U(kSecondOrders));
    second->CopyDefinitionFrom(orders);
    second->SetTableName(U(kSecondOrders));
    second->m_userFilter.Empty();
    second->m_reports.clear();
    for (const int from : {1, 3}) {
      const int row = second->GetRowCount(FALSE);
      second->AppendRow(-1);
      for (int f = 0; f < orders->GetFieldCount(); ++f) {
        // No barred text here.
        if (orders->GetFieldName(f) == U(kRemarks) || orders->GetFieldName(f) == U(kContents)) continue;
        FieldValue value;
        orders->GetCellValue(orders->GetFieldName(f), from, &value, 0);
        second->SetCellValueCopy(orders->GetFieldName(f), row, value, 0);
      }
    }
    second->SetCellText(U("订单号"), 1, U("D0009"), 0);
    // Its 附件 holds nothing, and its design no order's text (the template the orders' column
    // took from its first sub-table).
    COField* contents = second->FindField(U(kContents));
    auto bare = std::make_unique<COTableDef>(contents->m_subTableTemplate->GetName());
    bare->CopyDefinitionFrom(contents->m_subTableTemplate.get());
    contents->m_subTableTemplate = std::move(bare);
    db->AddTable(std::move(second));
    CUser* member = db->FindUser(U("张明"));
    member->m_columnRights.SetAt(U(kSecondOrders) + "@" + U(kPrice), kRightReadOnly);
    member->m_columnRights.SetAt(U(kSecondOrders) + "@" + U(kRemarks), kRightStarHide);
    db->AddRelation(U(kOrders) + U("@订单号"), U(kSecondOrders) + U("@订单号"), FALSE);
    // 发货单: shipments S1 and S2 with the lines each holds in 明细.
    auto shipments = std::make_unique<COTableDef>(U(kShipments));
    shipments->AddField(U("单号"), kFieldText, FALSE);
    shipments->AddField(U("明细"), kFieldSubTable, FALSE);
    for (int s = 0; s < 2; ++s) {
      shipments->AppendRow(-1);
      shipments->SetCellText(U("单号"), s, FormatString("S%d", s + 1), 0);
      auto lines = std::make_unique<COTableDef>(FormatString("L%d", s + 1));
      lines->AddField(U("货品"), kFieldText, FALSE);
      for (int i = 0; i <= s; ++i) {
        lines->AppendRow(-1);
        lines->SetCellText(U("货品"), i, FormatString("G%d%d", s + 1, i), 0);
      }
      shipments->FindField(U("明细"))->SetSubTable(s, std::move(lines));
    }
    shipments->m_allowedDepartments = {U("销售部")};
    db->AddTable(std::move(shipments));
  }

  CString FreshDocument() override {
    if (!m_mirror) return RightsTest::FreshDocument();
    const CString path = CopySample("mirror");
    MakeRightsDocument(path, [this](CODatabase* db) { MoreRights(db); });
    HoldOnlyTheMembersOwn(path);
    m_mirrorPath = path;
    return m_kind == Kind::database ? FreshDatabaseCopy(path, "newmirror") : path;
  }

  // The file the session opened, to open again.
  CString DocumentPath() const { return m_kind == Kind::archive ? m_path : Scratch("database/rights.mdb"); }
  CODatabase* Database() const { return Document()->m_data.GetDatabase(); }
  std::set<CString> TableNames() const {
    std::set<CString> names;
    for (int t = 0; t < Database()->GetTableCount(); ++t) names.insert(Database()->GetTableName(t));
    return names;
  }
  // Shows `table` in the table window as the tree does.
  void Show(const CString& table) {
    ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, table, nullptr, TRUE, TRUE)) << table.str();
    ProcessEvents();
    ASSERT_EQ(View()->GetTableName(), table);
  }
  // The name prompt of a nested dialog's button, answered with the road's name.
  static void NameNextTable() {
    WhenDialogShows(CNewTableNameDlg::IDD, [](QDialog* dialog) {
      SetText(dialog, CNewTableNameDlg::kName, QString::fromUtf8(kNewName));
      Ok(dialog);
    });
  }
  static void CheckItem(QListWidget* list, const char* text) {
    ASSERT_NE(list, nullptr);
    const QList<QListWidgetItem*> found = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text;
    found.front()->setCheckState(Qt::Checked);
  }

  // Runs the command with its dialogs answered to the point where it makes a table, on
  // the document open now, as the user logged in.
  void Drive() {
    const UINT id = Command().id;
    std::map<UINT, std::function<void(QDialog*)>> answers = {
        // The rights a new table may be given are not changed here.
        {kTableRightsDialog, [](QDialog* dialog) { dialog->reject(); }},
        {CNewTableNameDlg::IDD,
         [](QDialog* dialog) {
           SetText(dialog, CNewTableNameDlg::kName, QString::fromUtf8(kNewName));
           Ok(dialog);
         }},
    };
    auto twoTables = [&answers](UINT dialogId, const char* first, const char* second) {
      answers[dialogId] = [first, second](QDialog* dialog) {
        auto* two = static_cast<CTwoTableDlg*>(dialog);
        two->m_table1 = U(first);
        two->m_table2 = U(second);
        two->EndDialog(IDOK);
      };
    };
    switch (id) {
      case kNewQueryTable:
        answers[CSqlStatementDlg::IDD] = [](QDialog* dialog) {
          static_cast<CSqlStatementDlg*>(dialog)->m_statement = U("SELECT * FROM 产品");
          static_cast<CSqlStatementDlg*>(dialog)->EndDialog(IDOK);
        };
        break;
      case kImportText:
        answers[CImportTextDlg::IDD] = [](QDialog* dialog) {
          DialogItem<QPushButton>(dialog, CImportTextDlg::kChooseFile)->click();
          Ok(dialog);
        };
        break;
      case kImportDatabase:
        answers[CImportDataDlg::IDD] = [this](QDialog* dialog) {
          SetText(dialog, CImportDataDlg::kSource, ToQString(m_source));
          static_cast<CImportDataDlg*>(dialog)->OnSelectSource();
          Ok(dialog);
        };
        break;
      case kImportDocument:
        // His login into the other document: the rights document as an archive.
        m_login.QueueAttempt(U("张明"), U("1234"));
        answers[IDD_IMPORT_DOCUMENT] = [this](QDialog* dialog) {
          auto* import = static_cast<CImportDocumentDlg*>(dialog);
          ASSERT_TRUE(import->LoadDocument(m_mirror ? m_mirrorPath : m_path));
          auto* tables = DialogItem<QListWidget>(dialog, 1493);
          for (int i = 0; i < tables->count(); ++i)
            tables->item(i)->setCheckState(
                tables->item(i)->text() == QString::fromUtf8(kOrders) ? Qt::Checked : Qt::Unchecked);
          Ok(dialog);
        };
        break;
      case kGroupStatistics:
        answers[CGroupStatDlg::IDD] = [](QDialog* dialog) {
          auto* stat = static_cast<CGroupStatDlg*>(dialog);
          stat->m_groupFields = {U("客户")};
          stat->m_dateUnits = {0};
          stat->m_statFields = {U("金额")};
          stat->m_statKeywords = {U("SUM")};
          stat->m_nSortMode = 1;
          stat->EndDialog(IDOK);
        };
        break;
      case kPivotTable:
        answers[CPivotTableDlg::IDD] = [](QDialog* dialog) {
          auto* pivot = static_cast<CPivotTableDlg*>(dialog);
          pivot->m_rowField = U("客户");
          pivot->m_columnField = U("产品编号");
          pivot->m_valueField = U("金额");
          pivot->EndDialog(IDOK);
        };
        break;
      case kUnion: twoTables(CUnionDlg::IDD, kOrders, kSecondOrders); break;
      case kIntersection: twoTables(CIntersectDlg::IDD, kOrders, kSecondOrders); break;
      case kDifference: twoTables(CDifferenceDlg::IDD, kOrders, kSecondOrders); break;
      case kCartesianProduct: twoTables(CCartesianDlg::IDD, kOrders, "产品"); break;
      case kCascade:
        answers[CTableArithmeticDlg::IDD] = [](QDialog* dialog) {
          auto* cascade = static_cast<CTableArithmeticDlg*>(dialog);
          cascade->m_table1 = U(kOrders);
          cascade->m_table2 = U(kSecondOrders);
          cascade->m_fields = {U("金额")};
          cascade->m_operation = 0;
          cascade->m_newTableName = U(kNewName);
          cascade->EndDialog(IDOK);
        };
        break;
      case kMergeSubTables:
        Show(U(kShipments));
        answers[CMergeSubTableDlg::IDD] = [](QDialog* dialog) {
          auto* merge = static_cast<CMergeSubTableDlg*>(dialog);
          merge->m_subTableField = U("明细");
          merge->m_linkFields = {U("单号")};
          merge->EndDialog(IDOK);
        };
        break;
      case kQueryWindow:
        answers[CQueryDlg::IDD] = [](QDialog* dialog) {
          DialogItem<QCheckBox>(dialog, CQueryDlg::kIsFormula[0])->setChecked(true);
          SetText(dialog, CQueryDlg::kText[0], QStringLiteral("1"));
          DialogItem<QPushButton>(dialog, CQueryDlg::kRun)->click();
          NameNextTable();
          DialogItem<QPushButton>(dialog, CQueryDlg::kSave)->click();
          dialog->reject();
        };
        break;
      case kOneDimStatistics:
        answers[COneDimStatDlg::IDD] = [](QDialog* dialog) {
          auto* stat = static_cast<COneDimStatDlg*>(dialog);
          auto* item = DialogItem<QComboBox>(dialog, COneDimStatDlg::kItem);
          item->setCurrentIndex(item->findText(QStringLiteral("客户")));
          stat->OnStart();
          NameNextTable();
          stat->OnSaveResult();
          dialog->reject();
        };
        break;
      case kTwoDimStatistics:
        answers[CTwoDimStatDlg::IDD] = [](QDialog* dialog) {
          auto* stat = static_cast<CTwoDimStatDlg*>(dialog);
          CheckItem(DialogItem<QListWidget>(dialog, CTwoDimStatDlg::kRowFields), "客户");
          CheckItem(DialogItem<QListWidget>(dialog, CTwoDimStatDlg::kColumnFields), "产品编号");
          stat->OnStart();
          NameNextTable();
          stat->OnSaveResult();
          dialog->reject();
        };
        break;
      default: break;
    }
    Run(id, answers);
  }

  // The table the command made in the document open now: exactly one.
  COTableDef* Made(const std::set<CString>& before) {
    COTableDef* made = nullptr;
    int count = 0;
    for (int t = 0; t < Database()->GetTableCount(); ++t) {
      if (before.count(Database()->GetTableName(t)) != 0) continue;
      made = Database()->GetTable(t);
      ++count;
    }
    EXPECT_EQ(count, 1) << "tables made";
    return count == 1 ? made : nullptr;
  }
  // The refusals told since `calls`.
  std::vector<std::string> Refusals(std::size_t calls) const {
    std::vector<std::string> refusals;
    for (std::size_t i = calls; i < m_sink.m_calls.size(); ++i) {
      const CString& text = m_sink.m_calls[i].text;
      if (text.Find(U("无权")) >= 0 || text.Find(U("只有管理员")) >= 0) refusals.push_back(text.ToUtf8());
    }
    return refusals;
  }
  void ExpectHis(COTableDef* table, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(table->m_creator, U("张明"));
    EXPECT_NE(std::find(table->m_allowedUsers.begin(), table->m_allowedUsers.end(), U("张明")),
              table->m_allowedUsers.end());
    EXPECT_TRUE(table->CanView(CString()));
    EXPECT_TRUE(table->CanDesign(CString()));
    EXPECT_TRUE(table->CanModify(CString()));
  }
  // The document saved, closed and opened again by the member; the table `name` found.
  COTableDef* SaveAndReopen(const CString& name) {
    Frame()->SendCommand(ID_FILE_SAVE);
    ProcessEvents();
    m_app->CloseAllDocuments();
    ProcessEvents();
    QueueLogin(DocumentPath());
    EXPECT_NE(m_app->OpenDocumentFile(DocumentPath()), nullptr);
    ProcessEvents();
    if (Document() == nullptr) return nullptr;
    COTableDef* table = Database()->FindTableExact(name);
    EXPECT_NE(table, nullptr) << "reopened";
    return table;
  }

  bool m_mirror = false;
  CString m_mirrorPath;
  CString m_textFile;
  CString m_source;
};

TEST_P(MemberNewTablesTest, TheTableHeMakesIsWholeAndHisFromItsFirstLine) {
  // What the command gives the administrator on the member's own document.
  m_mirror = true;
  m_user = "Admin";
  m_password = "";
  OpenDocument();
  ASSERT_NE(Document(), nullptr);
  std::set<CString> before = TableNames();
  FocusFirstCells();
  Drive();
  std::string expected;
  if (Command().id != kCopyTable) {
    COTableDef* own = Made(before);
    ASSERT_NE(own, nullptr) << "the administrator's table";
    expected = Snapshot(own);
  }

  // The member on the rights document.
  m_mirror = false;
  m_user = "张明";
  m_password = "1234";
  OpenDocument();
  NoteBarredRows();
  before = TableNames();
  FocusFirstCells();
  m_calls = m_sink.m_calls.size();
  Drive();
  if (Command().id == kCopyTable) {
    EXPECT_EQ(Told(LoadResString(kNoCopyRight)), 1) << "the administrator's command";
    EXPECT_EQ(TableNames(), before);
    return;
  }
  COTableDef* made = Made(before);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Refusals(m_calls), std::vector<std::string>{});
  EXPECT_EQ(Snapshot(made), expected) << "the table his own document gives";
  EXPECT_GT(made->GetFieldCount(), 0);
  EXPECT_GT(made->GetRowCount(TRUE), 0);
  ExpectHis(made, "made");
  Check(Command().name);
  const CString name = made->GetName();

  made = SaveAndReopen(name);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Snapshot(made), expected) << "reopened";
  ExpectHis(made, "reopened");
  if (!made->m_queryText.IsEmpty()) return;  // a query decides a query table's columns

  // He designs it (a column added) and edits it (刷新列 writes 7 into every row of it).
  Show(name);
  const int fields = made->GetFieldCount();
  m_calls = m_sink.m_calls.size();
  Run(kDesignTable, {{CTableDesignDlg::IDD, [](QDialog* dialog) {
                        static_cast<CTableDesignDlg*>(dialog)->OnAdd();
                        Ok(dialog);
                      }}});
  ASSERT_EQ(made->GetFieldCount(), fields + 1) << "a column added";
  const CString added = made->GetFieldName(fields);
  COTableDefCtrl* grid = Grid();
  const int col = grid->FindColumnByFieldName(added);
  ASSERT_GE(col, 0);
  grid->SetFocusCell(CCellID(grid->GetFixedRowCount(), col));
  grid->SetSelectedRange(grid->GetFixedRowCount(), col, grid->GetRowCount() - 1, col);
  Run(ID_REFRESH_COLUMN, {{CRefreshColDlg::IDD, [](QDialog* dialog) {
                             SetText(dialog, CRefreshColDlg::kFormula, QStringLiteral("7"));
                             Ok(dialog);
                           }}});
  auto column = [](COTableDef* table, const CString& field) {
    std::string texts;
    for (int row = 0; row < table->GetRowCount(TRUE); ++row)
      texts += table->FindField(field)->GetCellText(row, 0).str() + "|";
    return texts;
  };
  std::string sevens;
  for (int row = 0; row < made->GetRowCount(TRUE); ++row) sevens += "7|";
  EXPECT_EQ(column(made, added), sevens) << "the column edited";
  EXPECT_EQ(Refusals(m_calls), std::vector<std::string>{});

  made = SaveAndReopen(name);
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->FindField(added), nullptr) << "the column kept";
  EXPECT_EQ(column(made, added), sevens) << "the cells kept";
  ExpectHis(made, "designed, edited and reopened");
  ExpectBarredRowsKept(QString::fromUtf8(Command().name));
}

// The commands whose table is written under a progress window of their own.
bool HasItsOwnProgressWindow(UINT id) {
  for (const UINT own : {kImportText, kImportDatabase, kGroupStatistics, kPivotTable, kUnion, kIntersection,
                         kDifference, kProjection, kCartesianProduct, kCascade}) {
    if (id == own) return true;
  }
  return false;
}

// The program's progress window while a new table's rows are written into the database:
// it stops them at once. Other work (a statement) goes on.
class StoppingProgress : public IWorkProgress {
 public:
  bool GoesOn(const CString& what) override {
    if (what != LoadResString(kSavingNewTable)) return true;
    ++m_stops;
    return false;
  }
  int m_stops = 0;
};

// Every command that makes a table, on the database file: writing the table's rows is
// work he can stop. The commands with a progress window of their own (the engines run
// from the table view, which stop from it) aside, each meets the program's window, and
// stopped there it leaves no table, in the document or its file, and says nothing.
TEST_P(MemberNewTablesTest, ATableHeStopsWhileItIsWrittenIsNowhere) {
  if (m_kind != Kind::database) GTEST_SKIP() << "an archive writes its tables when it is saved";
  const UINT id = Command().id;
  OpenDocument();
  ASSERT_NE(Document(), nullptr);
  const std::set<CString> before = TableNames();
  const QString inFile = FileTables();
  FocusFirstCells();
  m_calls = m_sink.m_calls.size();
  StoppingProgress window;
  {
    CScopedWorkProgress scope(&window);
    Drive();
  }
  if (id == kCopyTable) return;  // the administrator's: he gets none anyway
  // A query table's rows are its statement's: only its definition is written, nothing long.
  if (id == kNewQueryTable) {
    EXPECT_EQ(window.m_stops, 0);
    EXPECT_EQ(TableNames().size(), before.size() + 1);
    return;
  }
  if (window.m_stops == 0) {
    EXPECT_TRUE(HasItsOwnProgressWindow(id)) << "writes a table with nothing to stop it";
    return;
  }
  EXPECT_FALSE(HasItsOwnProgressWindow(id));
  EXPECT_EQ(TableNames(), before);
  EXPECT_EQ(FileTables(), inFile);
  std::vector<std::string> said;
  for (std::size_t i = m_calls; i < m_sink.m_calls.size(); ++i) {
    if (m_sink.m_calls[i].kind == CRecordingUiSink::Kind::message)
      said.push_back(m_sink.m_calls[i].text.ToUtf8());
  }
  EXPECT_EQ(said, std::vector<std::string>{}) << "stopped as asked: nothing to tell";
}

std::vector<std::tuple<Kind, TableMakingCommand>> Cases() {
  std::vector<std::tuple<Kind, TableMakingCommand>> cases;
  for (const Kind kind : {Kind::archive, Kind::database}) {
    for (const TableMakingCommand& command : kTableMakingCommands) cases.emplace_back(kind, command);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Commands, MemberNewTablesTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<std::tuple<Kind, TableMakingCommand>>& info) {
                           return std::string(std::get<0>(info.param) == Kind::archive ? "archive_"
                                                                                       : "database_") +
                                  std::get<1>(info.param).label;
                         });

}  // namespace
}  // namespace member_new_tables
