// Rows written for the member pass his row-rights formula and column rights before they
// are his, on the roads that write many rows (转移数据, 合并数据表, 自然连接) and on the
// cell editor's keys of a row he adds; a new row he filled with values his formula bars
// is not saved without his hearing it, and closing over it asks; a row of his he changes
// stays his on every road, or the change is not made. And a transfer, the
// administrator's as much as his, takes from the source only what the target holds: the
// fields the target lacked are made as it makes its own, columns in a database file. On
// the rights document (its formula bars 王芳's orders to 张明, 单价 is 只读 to him) as an
// archive and as a database file; what is stored is read back with the database file's
// own library or odb-dump after the program closed it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/tests/rights_fixture.h"
#include "grid/record_ctrl.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "tabletools/find_replace_dlg.h"
#include "tabletools/merge_table_dlg.h"
#include "tabletools/natural_join_dlg.h"
#include "tabletools/record_wnd_dlg.h"
#include "tabletools/refresh_col_dlg.h"

namespace member_written_rows {
namespace {

using namespace rights_fixture;
using rights_fixture::U;

constexpr UINT kNewRowBarred = 40802;  // 所填的内容使这条新记录不在你的行授权范围内……
constexpr UINT kCloseDropsRow = 40811;  // 现在关闭，这条新记录将不被保存。仍要关闭吗？
constexpr UINT kNoModify = 34355;       // 你无权修改数据！
constexpr UINT kTransferDone = 34043;  // 转移数据成功。是否删除源数据表中已转移的数据？
constexpr UINT kAddRow = 33450, kInsertRow = 33492, kRecordWindow = 33478;
// The table view's commands (its id header clashes with the application's).
constexpr UINT kMergeTable = 32898, kNaturalJoin = 33547;
const char* const kProducts = "产品";

class WrittenRowsTest : public RightsTest, public ::testing::WithParamInterface<Kind> {
 protected:
  CString DocumentPath() const {
    return GetParam() == Kind::archive ? m_path : Scratch("database/rights.mdb");
  }
  CODatabase* Db() const { return Document()->m_data.GetDatabase(); }
  COTableDef* Table(const char* name) const { return Db()->FindTable(U(name)); }
  int Said(UINT id) const { return Told(LoadResString(id)); }
  // The messages shown since m_calls.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (std::size_t i = m_calls; i < m_sink.m_calls.size(); ++i) {
      if (m_sink.m_calls[i].kind == CRecordingUiSink::Kind::message)
        texts.push_back(m_sink.m_calls[i].text.ToUtf8());
    }
    return texts;
  }
  // The program closes its documents as a test ends them, asking nothing (a document closed
  // by the user asks first, CDataDoc::SaveModified).
  void CloseAll() {
    m_app->CloseAllDocuments();
    ProcessEvents();
    m_sink.Clear();
    m_calls = 0;
  }

  // The rows of `table` in the closed file, each the texts of `fields` joined by "|",
  // read by SQLite from the database file or by odb-dump from the archive.
  std::vector<std::string> StoredRows(const char* table, const std::vector<const char*>& fields) const {
    return GetParam() == Kind::database ? SqliteRows(table, fields) : DumpedRows(table, fields);
  }
  std::vector<std::string> SqliteRows(const char* table, const std::vector<const char*>& fields) const {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(ToQString(DocumentPath()).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
      ADD_FAILURE() << "cannot open the database file";
      sqlite3_close(db);
      return rows;
    }
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < fields.size(); ++i)
      sql += (i ? ", \"" : "\"") + std::string(fields[i]) + "\"";
    sql += " FROM \"" + std::string(table) + "\" ORDER BY rowid";
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (st != nullptr && sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < static_cast<int>(fields.size()); ++c) {
        const unsigned char* text = sqlite3_column_text(st, c);
        row += (c ? "|" : "") + (text ? std::string(reinterpret_cast<const char*>(text)) : std::string());
      }
      rows.push_back(row);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
  }
  std::vector<std::string> DumpedRows(const char* table, const std::vector<const char*>& fields) const {
    std::vector<std::string> rows;
    QProcess dump;
    dump.start(QStringLiteral(TV_BINARY_DIR "/tools/odb-dump/odb-dump"), {ToQString(DocumentPath())});
    if (!dump.waitForFinished(60000) || dump.exitCode() != 0) {
      ADD_FAILURE() << "odb-dump: " << dump.readAllStandardError().toStdString();
      return rows;
    }
    bool inTable = false;
    QStringList names;
    for (const QString& line : QString::fromUtf8(dump.readAllStandardOutput()).split('\n')) {
      const QStringList cells = line.split('\t');
      if (cells.front() == QStringLiteral("table")) {
        inTable = cells.value(1) == QString::fromUtf8(table);
        names.clear();
      } else if (inTable && cells.front() == QStringLiteral("field")) {
        names << cells.value(1);
      } else if (inTable && cells.front() == QStringLiteral("row")) {
        std::string row;
        for (std::size_t i = 0; i < fields.size(); ++i) {
          const int at = static_cast<int>(names.indexOf(QString::fromUtf8(fields[i])));
          row += (i ? "|" : "") + (at >= 0 ? cells.value(at + 1).toStdString() : std::string("-"));
        }
        rows.push_back(row);
      }
    }
    return rows;
  }

  // 转移数据 of every row of the table shown, every field, into `target`.
  void TransferEveryRowInto(const char* target) {
    Run(kTransferData, {{CTransferDataDlg::IDD, [target](QDialog* dialog) {
                           auto* box = DialogItem<QComboBox>(dialog, CTransferDataDlg::kTarget);
                           box->setCurrentIndex(box->findText(QString::fromUtf8(target)));
                           Q_EMIT box->activated(box->currentIndex());
                           DialogItem<QRadioButton>(dialog, CTransferDataDlg::kAll)->click();
                           AnswerWidestFields(dialog);
                           Ok(dialog);
                         }}});
  }
  // A command whose dialog picks the table `name` from the combo box `box` and says OK.
  void RunPicking(UINT command, UINT dialogId, UINT box, const char* name) {
    Run(command, {{dialogId, [box, name](QDialog* dialog) {
                     auto* list = DialogItem<QComboBox>(dialog, box);
                     list->setCurrentIndex(list->findText(QString::fromUtf8(name)));
                     Q_EMIT list->activated(list->currentIndex());
                     Ok(dialog);
                   }}});
  }
  // The orders' numbers, in row order, as the session holds them.
  std::vector<std::string> OrderNumbers() const {
    std::vector<std::string> numbers;
    COTableDef* orders = Orders();
    for (int row = 0; row < orders->GetRowCount(TRUE); ++row)
      numbers.push_back(orders->GetField(0)->GetCellText(row, 0).ToUtf8());
    return numbers;
  }
  // The keys go where the user's would. On a slow machine a command's work lasts past
  // half a second and shows its progress window, which takes the keyboard; offscreen,
  // nothing hands it back to the main window when that goes, as a desktop would.
  void HoldTheKeyboard() {
    Frame()->activateWindow();
    (void)QTest::qWaitForWindowActive(Frame(), 2000);
  }
  // Types `text` into the cell of `field` in the grid row `row` with the cell editor (F2),
  // ended by `key`.
  void TypeWithEditor(int row, const char* field, const char* text, Qt::Key key) {
    COTableDefCtrl* grid = Grid();
    const int col = grid->FindColumnByFieldName(U(field));
    ASSERT_GT(col, 0) << field;
    HoldTheKeyboard();
    grid->setFocus();
    grid->SetFocusCell(CCellID(row, col));
    QTest::keyClick(grid, Qt::Key_F2);
    ProcessEvents();
    auto* box = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr) << "the cell editor opened";
    box->setPlainText(QString::fromUtf8(text));
    QTest::keyClick(box, key);
    ProcessEvents();
  }
  // Adds a row through 添加行 and types `client` into its 客户 cell with the cell editor,
  // ended by `key`. The grid row the new row stands in.
  int AddOrderTyping(const char* client, Qt::Key key) {
    Run(kAddRow);
    const int row = Grid()->GetFocusCell().row;
    TypeWithEditor(row, "客户", client, key);
    return row;
  }
};

// ---- the roads writing many rows ---------------------------------------------------------

TEST_P(WrittenRowsTest, ATransferIntoATableWhoseFormulaBarsOneOfTheRowsWritesAndDeletesNothing) {
  StartAs(GetParam(), "张明", "1234");
  COTableDef* archive = Table(kArchive);
  // As the administrator set it: 陈静's orders are not his in the archive.
  archive->m_userFilter = U("[客户]<>\"陈静\"");
  const std::vector<std::string> orders = OrderNumbers();
  const int fields = archive->GetFieldCount();
  m_calls = m_sink.m_calls.size();
  TransferEveryRowInto(kArchive);
  EXPECT_EQ(Said(kNewRowBarred), 1) << "told once";
  EXPECT_EQ(Said(kTransferDone), 0) << "no deletion is offered";
  EXPECT_EQ(archive->GetRowCount(TRUE), 0);
  EXPECT_EQ(archive->GetFieldCount(), fields);
  EXPECT_EQ(OrderNumbers(), orders);

  // Where the formula lets every one of them be his, they move, and leave the orders.
  archive->m_userFilter = U("[客户]<>\"王芳\"");
  m_calls = m_sink.m_calls.size();
  TransferEveryRowInto(kArchive);
  EXPECT_EQ(Said(kTransferDone), 1);
  EXPECT_EQ(archive->GetRowCount(TRUE), 2);
  EXPECT_EQ(Orders()->UserRowCount(), 0);
  Check("转移数据");
}

TEST_P(WrittenRowsTest, MergingATableWithARowHisFormulaBarsWritesNothing) {
  StartAs(GetParam(), "张明", "1234");
  // The archive holds an order of 王芳's and one of his; merged into 订单 the first
  // would be barred to him.
  COTableDef* archive = Table(kArchive);
  {
    const CWritesAsTable asTable;
    for (const char* client : {"李强", "王芳"}) {
      const int row = archive->GetRowCount(TRUE);
      archive->AppendRow(-1);
      archive->SetCellText(U("订单号"), row, U("并") + client, 1);
      archive->SetCellText(U("客户"), row, U(client), 1);
    }
  }
  const std::vector<std::string> orders = OrderNumbers();
  m_calls = m_sink.m_calls.size();
  RunPicking(kMergeTable, CMergeTableDlg::IDD, CMergeTableDlg::kList, kArchive);
  EXPECT_EQ(Said(kNewRowBarred), 1);
  EXPECT_EQ(Said(kNoModify), 0);
  EXPECT_EQ(OrderNumbers(), orders);
  Check("合并数据表");
}

TEST_P(WrittenRowsTest, ANaturalJoinThatWouldWriteHisReadOnlyColumnIsRefusedWhole) {
  StartAs(GetParam(), "张明", "1234");
  const std::vector<std::string> orders = OrderNumbers();
  const int fields = Orders()->GetFieldCount();
  m_calls = m_sink.m_calls.size();
  // 订单 ⋈ 产品 joins on 单价, 只读 to him: the product no order of his joins would be
  // appended with its price.
  RunPicking(kNaturalJoin, CNaturalJoinDlg::IDD, CNaturalJoinDlg::kTable, kProducts);
  EXPECT_EQ(Said(kNoModify), 1) << "told once";
  EXPECT_EQ(Said(kNewRowBarred), 0);
  EXPECT_EQ(OrderNumbers(), orders) << "no row appended";
  EXPECT_EQ(Orders()->GetFieldCount(), fields) << "no field added";
  Check("自然连接");
}

// The administrator's transfer into a table lacking six of the fields: the fields are made
// with their columns, the values stay, and the orders leave the source only once the target
// holds them; read back from the closed file.
TEST_P(WrittenRowsTest, ATransferMakesTheFieldsTheTargetLacksAndDeletesWhatItHolds) {
  StartAs(GetParam(), "Admin", "");
  TransferEveryRowInto(kProducts);
  EXPECT_EQ(Orders()->GetRowCount(TRUE), 0) << "是 to the deletion";
  Frame()->SendCommand(ID_FILE_SAVE);
  ProcessEvents();
  CloseAll();
  EXPECT_EQ(
      StoredRows(kProducts, {"编号", "订单号", "客户", "数量", "内部备注"}),
      (std::vector<std::string>{"P01||||", "P02||||", "P03||||", "|秘单一|王芳|6|藏注一",
                                "|D0002|李强|1|藏注二", "|秘单三|王芳|2|藏注三", "|D0004|陈静|12|藏注四"}));
  EXPECT_EQ(StoredRows(kOrders, {"订单号"}), std::vector<std::string>{});
}

// ---- a new row he fills in the table window ----------------------------------------------

TEST_P(WrittenRowsTest, AKeyLeavingANewRowWithABarredValueInTheCellEditorIsRefused) {
  StartAs(GetParam(), "张明", "1234");
  const struct {
    const char* name;
    Qt::Key key;
  } keys[] = {{"Enter", Qt::Key_Return}, {"Down", Qt::Key_Down}};
  for (const auto& key : keys) {
    SCOPED_TRACE(key.name);
    if (&key != &keys[0]) Reopen();
    m_calls = m_sink.m_calls.size();
    const int row = AddOrderTyping("王芳", key.key);
    EXPECT_EQ(Said(kNewRowBarred), 1);
    EXPECT_EQ(Grid()->GetFocusCell().row, row) << "the focus stays on his row";
    EXPECT_NE(Orders()->RowAddedBy(Grid()->GetFocusRecordIndex()), nullptr) << "still his to change";
    if (&key == &keys[0])
      EXPECT_TRUE(Frame()->grab().save(QStringLiteral(TV_BINARY_DIR "/app/member_enter_refused_") +
                                       (GetParam() == Kind::archive ? "archive.png" : "database.png")));
  }
}

TEST_P(WrittenRowsTest, ANewRowWithABarredValueIsNotSavedWithoutAWordAndClosingAsks) {
  StartAs(GetParam(), "张明", "1234");
  AddOrderTyping("王芳", Qt::Key_Return);
  const int rows = Orders()->GetRowCount(TRUE);
  // Ctrl+S: the rest is saved, the row is not, and he hears why.
  m_calls = m_sink.m_calls.size();
  Frame()->SendCommand(ID_FILE_SAVE);
  ProcessEvents();
  if (GetParam() == Kind::archive) EXPECT_EQ(Said(kNewRowBarred), 1);
  // 关闭, and 否 to closing without it: the document stays, the row with it.
  m_calls = m_sink.m_calls.size();
  m_sink.QueueAnswer(IDNO);
  Frame()->SendCommand(ID_FILE_CLOSE);
  ProcessEvents();
  ASSERT_EQ(Messages().size(), 1u);
  ASSERT_FALSE(LoadResString(kCloseDropsRow).IsEmpty());
  EXPECT_EQ(Messages()[0], (LoadResString(kNewRowBarred) + "\n" + LoadResString(kCloseDropsRow)).ToUtf8());
  ASSERT_NE(Document(), nullptr) << "the document stays open";
  EXPECT_EQ(Orders()->GetRowCount(TRUE), rows);
  // 是: closed without it; 是 to saving an archive saves the rest.
  m_sink.QueueAnswer(IDYES);
  m_sink.QueueAnswer(GetParam() == Kind::archive ? IDYES : IDNO);  // saving, or a backup
  Frame()->SendCommand(ID_FILE_CLOSE);
  ProcessEvents();
  EXPECT_EQ(Document(), nullptr);
  EXPECT_EQ(StoredRows(kOrders, {"客户"}), (std::vector<std::string>{"王芳", "李强", "王芳", "陈静"}))
      << "the file holds the orders it held";
}

TEST_P(WrittenRowsTest, ClosingTheRecordWindowOverANewRecordWithABarredValueAsks) {
  StartAs(GetParam(), "张明", "1234");
  const int rows = Orders()->GetRowCount(TRUE);
  int asked = 0;
  bool stayed = false;
  Run(kRecordWindow, {{CRecordWndDlg::IDD, [&](QDialog* dialog) {
                         auto* records = static_cast<CRecordWndDlg*>(dialog);
                         dialog->findChild<QPushButton*>(QString::number(CRecordWndDlg::kNewRecord))->click();
                         ProcessEvents();
                         CORecordCtrl* grid = records->RecordGrid();
                         for (int row = 0; row < grid->GetRowCount(); ++row) {
                           if (grid->GetItemText(row, 0) == U("客户"))
                             grid->SetCellTextAsEdited(row, 1, U("王芳"));
                         }
                         const std::size_t before = m_sink.m_calls.size();
                         m_sink.QueueAnswer(IDNO);
                         dialog->reject();
                         ProcessEvents();
                         asked += static_cast<int>(m_sink.m_calls.size() - before);
                         stayed = dialog->isVisible();
                         m_sink.QueueAnswer(IDYES);
                         dialog->reject();
                         ProcessEvents();
                       }}});
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(stayed) << "否: the window stays for him to change the record";
  EXPECT_EQ(Orders()->GetRowCount(TRUE), rows) << "是: the record went with the window";
}

// ---- the walk of the roads writing a row for him -------------------------------------------

// Every road by which a row of his reaches 订单 × his formula allowing the row (李强's
// order) or barring it (王芳's): allowed, the file holds it once the document is closed;
// barred, he is told 40802 and the file never holds it, whatever he answers on the way
// out. The business windows' and the flows' new records are walked by the new-rows cases
// (member_new_rows_test), the table window's other row commands by member_added_rows_test.
const char* const kWalked = "走单";

class WritingRoadsWalk : public WrittenRowsTest {
 protected:
  struct Road {
    const char* name;
    std::function<void(const char* client)> write;  // writes the order "走单" of `client`
  };
  // The roads, each writing the order for him through the program.
  std::vector<Road> Roads() {
    auto addThenEditor = [this](UINT command, Qt::Key key) {
      return [this, command, key](const char* client) {
        Run(command);
        const int row = Grid()->GetFocusCell().row;
        Type(row, "订单号", kWalked);
        TypeWithEditor(row, "客户", client, key);
      };
    };
    return {
        {"添加行, the cell editor's Enter", addThenEditor(kAddRow, Qt::Key_Return)},
        {"插入行, the cell editor's Down", addThenEditor(kInsertRow, Qt::Key_Down)},
        {"添加行, a click on another row",
         [this](const char* client) {
           Run(kAddRow);
           const int row = Grid()->GetFocusCell().row;
           Type(row, "订单号", kWalked);
           Type(row, "客户", client);
           LeaveForTheFirstRow();
         }},
        {"添加行, a paste into the row",
         [this](const char* client) {
           Run(kAddRow);
           COTableDefCtrl* grid = Grid();
           const int row = grid->GetFocusCell().row;
           grid->SetFocusCell(CCellID(row, grid->FindColumnByFieldName(U("订单号"))));
           QApplication::clipboard()->setText(QString::fromUtf8(kWalked) + QStringLiteral("\t2024-3-10\t") +
                                              QString::fromUtf8(client));
           grid->setFocus();
           QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
           ProcessEvents();
           LeaveForTheFirstRow();
         }},
        {"the record window's 新记录",
         [this](const char* client) {
           InRecordWindow(CRecordWndDlg::kNewRecord, {{"订单号", kWalked}, {"客户", client}},
                          CRecordWndDlg::kPrevious);
         }},
        {"转移数据 into 订单",
         [this](const char* client) {
           FillArchive(client);
           ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, U(kArchive), nullptr, TRUE, TRUE));
           ProcessEvents();
           TransferEveryRowInto(kOrders);
         }},
        {"合并数据表",
         [this](const char* client) {
           FillArchive(client);
           RunPicking(kMergeTable, CMergeTableDlg::IDD, CMergeTableDlg::kList, kArchive);
         }},
        {"自然连接",
         [this](const char* client) {
           FillArchive(client);
           // Joined on 订单号, the archive's order is appended with its empty 单价: nothing
           // goes into the column he may only read.
           RunPicking(kNaturalJoin, CNaturalJoinDlg::IDD, CNaturalJoinDlg::kTable, kArchive);
         }},
    };
  }
  // The record window opened from the table, its button `to` clicked, the texts given to
  // the fields named (name, text), the button `leave` clicked and the window closed.
  void InRecordWindow(UINT to, const std::vector<std::pair<const char*, const char*>>& texts, UINT leave) {
    Run(kRecordWindow, {{CRecordWndDlg::IDD, [&](QDialog* dialog) {
                           auto button = [dialog](UINT id) {
                             dialog->findChild<QPushButton*>(QString::number(id))->click();
                             ProcessEvents();
                           };
                           button(to);
                           CORecordCtrl* grid = static_cast<CRecordWndDlg*>(dialog)->RecordGrid();
                           for (int row = 0; row < grid->GetRowCount(); ++row) {
                             for (const auto& [field, text] : texts) {
                               if (grid->GetItemText(row, 0) == U(field))
                                 grid->SetCellTextAsEdited(row, 1, U(text));
                             }
                           }
                           button(leave);
                           dialog->reject();
                         }}});
  }
  // The cell of `field` in the grid row `row` takes `text` as an edit ending there.
  void Type(int row, const char* field, const char* text) {
    const int col = Grid()->FindColumnByFieldName(U(field));
    ASSERT_GT(col, 0) << field;
    Grid()->SetCellTextAsEdited(row, col, U(text));
    ProcessEvents();
  }
  // The archive holds the one order to move, as the administrator wrote it.
  void FillArchive(const char* client) {
    COTableDef* archive = Table(kArchive);
    const CWritesAsTable asTable;
    archive->AppendRow(-1);
    archive->SetCellText(U("订单号"), 0, U(kWalked), 1);
    archive->SetCellText(U("客户"), 0, U(client), 1);
  }
  void LeaveForTheFirstRow() {
    ClickCell(Grid(), Grid()->GetFixedRowCount(), 1);
    ProcessEvents();
  }

  // Every road by which he changes a row of his that stands in 订单 (D0002, 李强's, his
  // first row in the grid), each giving its 客户 the client named.
  std::vector<Road> EditRoads() {
    auto editor = [this](Qt::Key key) {
      return [this, key](const char* client) {
        TypeWithEditor(Grid()->GetFixedRowCount(), "客户", client, key);
      };
    };
    auto paste = [this](const QString& text) {
      COTableDefCtrl* grid = Grid();
      const int row = grid->GetFixedRowCount();
      const int col = grid->FindColumnByFieldName(U("客户"));
      grid->SetFocusCell(CCellID(row, col));
      grid->SetSelectedRange(row, col, row, col);
      QApplication::clipboard()->setText(text);
      grid->setFocus();
      QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
      ProcessEvents();
    };
    return {
        {"the cell editor's Enter", editor(Qt::Key_Return)},
        {"the cell editor's Tab", editor(Qt::Key_Tab)},
        {"the cell editor, a click on another row",
         [this](const char* client) {
           COTableDefCtrl* grid = Grid();
           const int row = grid->GetFixedRowCount();
           HoldTheKeyboard();
           grid->setFocus();
           grid->SetFocusCell(CCellID(row, grid->FindColumnByFieldName(U("客户"))));
           QTest::keyClick(grid, Qt::Key_F2);
           ProcessEvents();
           auto* box = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
           ASSERT_NE(box, nullptr) << "the cell editor opened";
           box->setPlainText(QString::fromUtf8(client));
           ClickCell(grid, row + 1, 1);
           ProcessEvents();
         }},
        {"a paste into the cell", [paste](const char* client) { paste(QString::fromUtf8(client)); }},
        // His second row (陈静's) takes 李强 in the same paste: all of it stands or none.
        {"a block paste over his two rows",
         [paste](const char* client) {
           paste(QString::fromUtf8(client) + QStringLiteral("\n") + QString::fromUtf8("李强"));
         }},
        {"刷新列 of 客户 over his rows",
         [this](const char* client) {
           FocusColumn("客户");
           Run(ID_REFRESH_COLUMN,
               {{CRefreshColDlg::IDD, [client](QDialog* dialog) {
                   SetText(dialog, CRefreshColDlg::kFormula,
                           QStringLiteral("\"") + QString::fromUtf8(client) + QStringLiteral("\""));
                   Ok(dialog);
                 }}});
         }},
        {"替换 in 客户",
         [this](const char* client) {
           // The command shows the bar or hides it.
           if (Frame()->m_wndFindBar == nullptr || !Frame()->m_wndFindBar->isVisible()) {
             Frame()->SendCommand(ID_VIEW_FINDBAR);
             ProcessEvents();
           }
           // The bar follows the grid clicked.
           FocusColumn("客户");
           ClickCell(Grid(), Grid()->GetFocusCell().row, Grid()->GetFocusCell().col);
           ProcessEvents();
           CFindReplaceDlg* bar = Frame()->m_wndFindBar->GetForm();
           ASSERT_NE(bar, nullptr);
           for (const UINT id : {CFindReplaceDlg::kFindField, CFindReplaceDlg::kReplaceField}) {
             auto* field = bar->findChild<QComboBox*>(QString::number(id));
             field->setCurrentIndex(field->findText(QString::fromUtf8("客户")));
           }
           SetText(bar, CFindReplaceDlg::kFindText, QString::fromUtf8("李强"));
           SetText(bar, CFindReplaceDlg::kReplaceText, QString::fromUtf8(client));
           // Found from the first order on: his first row.
           bar->m_currentRecord = 0;
           bar->findChild<QPushButton*>(QString::number(CFindReplaceDlg::kReplace))->click();
           ProcessEvents();
         }},
        {"the record window, moving on",
         [this](const char* client) {
           InRecordWindow(CRecordWndDlg::kFirst, {{"客户", client}}, CRecordWndDlg::kNext);
         }},
    };
  }
  // Each road × his formula allowing the client `allowed` or barring 王芳's: he is told
  // 40802 exactly when barred (once), never 34355, and `check` reads 订单号|客户 of the
  // orders stored once the document is saved (a database file holds its rows already)
  // and closed. The first road's refusal is photographed.
  void Walk(const std::vector<Road>& roads, const char* allowed,
            const std::function<void(const std::vector<std::string>&, const char*, bool)>& check) {
    const struct {
      const char* client;
      bool allowed;
    } verdicts[] = {{allowed, true}, {"王芳", false}};
    bool started = false;
    for (const Road& road : roads) {
      for (const auto& verdict : verdicts) {
        SCOPED_TRACE(std::string(road.name) + (verdict.allowed ? ", allowed" : ", barred"));
        if (!started) {
          StartAs(GetParam(), "张明", "1234");
          started = true;
        } else {
          OpenDocument();
        }
        ASSERT_NE(Document(), nullptr);
        m_calls = m_sink.m_calls.size();
        road.write(verdict.client);
        EXPECT_EQ(Said(kNewRowBarred), verdict.allowed ? 0 : 1) << "told exactly when barred, once";
        EXPECT_EQ(Said(kNoModify), 0);
        if (!verdict.allowed && &road == &roads.front())
          EXPECT_TRUE(Frame()->grab().save(QStringLiteral(TV_BINARY_DIR "/app/member_walk_refused_") +
                                           (GetParam() == Kind::archive ? "archive.png" : "database.png")));
        Frame()->SendCommand(ID_FILE_SAVE);
        ProcessEvents();
        CloseAll();
        check(StoredRows(kOrders, {"订单号", "客户"}), verdict.client, verdict.allowed);
      }
    }
  }
  // 订单号|客户 of every order as the rights document holds them.
  static std::vector<std::string> FirstOrders() {
    return {"秘单一|王芳", "D0002|李强", "秘单三|王芳", "D0004|陈静"};
  }
};

TEST_P(WritingRoadsWalk, EveryRoadWritesHisRowAndNoRowHisFormulaBars) {
  Walk(Roads(), "李强", [](const std::vector<std::string>& stored, const char* client, bool allowed) {
    const std::string row = std::string(kWalked) + "|" + client;
    EXPECT_EQ(std::count(stored.begin(), stored.end(), row), allowed ? 1 : 0);
  });
}

// Every road by which he changes a row of his × the client it gives the row allowing it
// (陈静) or barring it (王芳): allowed, the file holds the change once the document is
// closed; barred, he is told 40802 once and the file holds every order as it was.
TEST_P(WritingRoadsWalk, EveryRoadChangesHisRowOnlyIntoOneHisFormulaAllows) {
  Walk(EditRoads(), "陈静", [](const std::vector<std::string>& stored, const char* client, bool allowed) {
    if (allowed) {
      EXPECT_EQ(std::count(stored.begin(), stored.end(), std::string("D0002|") + client), 1);
    } else {
      EXPECT_EQ(stored, FirstOrders()) << "nothing of the change stays";
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Kinds, WritingRoadsWalk, ::testing::Values(Kind::archive, Kind::database),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return info.param == Kind::archive ? "archive" : "database";
                         });

INSTANTIATE_TEST_SUITE_P(Kinds, WrittenRowsTest, ::testing::Values(Kind::archive, Kind::database),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return info.param == Kind::archive ? "archive" : "database";
                         });

}  // namespace
}  // namespace member_written_rows
