// A row the member adds is his on every road that adds one in the table window and the
// record window. Under a row-rights formula on 客户 that shows 张明 the clients of 上海
// only (an empty row is none of them): the row shows where he added it and takes his
// values; leaving it with a city the formula bars is refused and told, leaving it with his
// own city keeps it; a row he leaves as it came goes, and so does one left behind as the
// document is saved and closed. Checked in the file itself once the program closed it: the
// database file read with the SQLite library, the archive with odb-dump. On the rights
// document as an archive and as a database file.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QProcess>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/rights_fixture.h"
#include "grid/record_ctrl.h"
#include "platform/base/string_table.h"
#include "tabletools/record_wnd_dlg.h"
#include "tabletools/row_count_dlg.h"

namespace member_added_rows {
namespace {

using namespace rights_fixture;
using rights_fixture::U;

constexpr UINT kAddedRowBarred = 40802;  // 所填的内容使这条新记录不在你的行授权范围内……
constexpr UINT kAddRow = 33450, kInsertRow = 33492, kAddRows = 33524, kInsertRows = 33532,
               kRecordWindow = 33478;
const char* const kClients = "客户";
// The clients as the sample stores them, name and city, and the one he adds.
const std::vector<std::string> kStored = {"王芳|北京", "李强|上海", "陈静|广州"};
const char* const kHisClient = "李强";

// A window's side of the walk: its road that adds a row, typing into the row it stands on,
// leaving that row for his client's, and where it stands.
struct Window {
  std::function<void()> add;
  std::function<void(const char* field, const char* text)> type;
  std::function<void()> leave;
  std::function<int()> record;  // the table row the window stands on
  std::function<int()> shown;   // the rows the window shows him
  QWidget* picture = nullptr;   // pictured as it refuses a row, into `pictureName`.png
  QString pictureName;
};

class MemberAddedRowsTest : public RightsTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void MoreRights(CODatabase* db) override {
    COTableDef* clients = db->FindTable(U(kClients));
    ASSERT_NE(clients, nullptr);
    clients->m_userFilter = U("[城市]=\"上海\"");
  }
  COTableDef* Clients() const {
    CDataDoc* doc = Document();
    return doc != nullptr ? doc->m_data.GetDatabase()->FindTable(U(kClients)) : nullptr;
  }
  // The clients in the table window, as a fresh copy of the document shows them to him.
  void ShowClients() {
    OpenDocument();
    m_database = Document()->GetPathName();
    ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, U(kClients), nullptr, TRUE, TRUE));
    ProcessEvents();
    ASSERT_EQ(Grid()->GetTableDef(), Clients());
    ASSERT_EQ(BodyRows(), 1) << "his one client";
  }
  int BodyRows() const { return Grid()->GetRowCount() - Grid()->GetFixedRowCount(); }
  int Told() const { return RightsTest::Told(LoadResString(kAddedRowBarred)); }
  // The messages shown since `m_calls`.
  int Said() const {
    int n = 0;
    for (std::size_t i = m_calls; i < m_sink.m_calls.size(); ++i)
      n += m_sink.m_calls[i].kind == CRecordingUiSink::Kind::message ? 1 : 0;
    return n;
  }

  // The grid of the table window as a window of the walk, its row added by `road`.
  Window GridWindow(const std::function<void()>& road) {
    COTableDefCtrl* grid = Grid();
    Window window;
    window.add = road;
    window.type = [grid](const char* field, const char* text) {
      const int col = grid->FindColumnByFieldName(U(field));
      ASSERT_GT(col, 0) << field;
      grid->SetCellTextAsEdited(grid->GetFocusCell().row, col, U(text));
      ProcessEvents();
    };
    window.leave = [this, grid] {
      const int row = grid->FindRowOfRecord(RowOf(kHisClient));
      ASSERT_GT(row, 0);
      ClickCell(grid, row, 1);
    };
    window.record = [grid] { return grid->GetFocusRecordIndex(); };
    window.shown = [this] { return BodyRows(); };
    return window;
  }
  // The table row of the client named `name`; -1 when none.
  int RowOf(const char* name) const {
    COTableDef* clients = Clients();
    for (int row = 0; row < clients->GetRowCount(TRUE); ++row) {
      if (clients->GetField(0)->m_cellTexts[static_cast<std::size_t>(row)] == U(name)) return row;
    }
    return -1;
  }

  // The walk on one window: a row added and left as it came goes; a row given a city his
  // formula bars cannot be left, one given his city is kept; a third row is added and left
  // standing for the window's closing.
  void Walk(const Window& window) {
    COTableDef* clients = Clients();
    const int stored = clients->GetRowCount(TRUE);
    const int shown = window.shown();

    m_calls = m_sink.m_calls.size();
    window.add();
    const int added = window.record();
    ASSERT_GE(added, 0);
    EXPECT_EQ(window.shown(), shown + 1) << "the row shows";
    EXPECT_EQ(clients->GetRowCount(TRUE), stored + 1);
    EXPECT_NE(clients->RowAddedBy(added), nullptr) << "his while he is on it";
    window.leave();
    EXPECT_EQ(Said(), 0) << "left as it came: nothing to say";
    EXPECT_EQ(clients->GetRowCount(TRUE), stored) << "and nothing left behind";
    EXPECT_EQ(window.shown(), shown);

    window.add();
    const int filled = window.record();
    ASSERT_GE(filled, 0);
    window.type("姓名", "赵六");
    window.type("城市", "北京");
    EXPECT_EQ(Said(), 0) << "he types what he likes while on it";
    window.leave();
    EXPECT_EQ(Told(), 1) << "a city his formula bars";
    EXPECT_EQ(window.record(), filled) << "the window stays on the row";
    if (window.picture != nullptr)
      EXPECT_TRUE(window.picture->grab().toImage().save(
          QStringLiteral(TV_BINARY_DIR "/app/") + window.pictureName +
          (GetParam() == Kind::archive ? "_archive.png" : "_database.png")));
    EXPECT_EQ(clients->GetRowCount(TRUE), stored + 1);
    window.type("城市", "上海");
    m_calls = m_sink.m_calls.size();
    window.leave();
    EXPECT_EQ(Said(), 0) << "his city";
    EXPECT_EQ(window.record(), RowOf(kHisClient));
    EXPECT_EQ(window.shown(), shown + 1) << "the row stays his";
    EXPECT_EQ(clients->RowAddedBy(RowOf("赵六")), nullptr) << "a row like any other now";

    window.add();
    EXPECT_EQ(window.shown(), shown + 2);
  }

  // Saves, closes and reads the clients from the file: name and city of each, in order.
  std::vector<std::string> SaveCloseAndRead() {
    Frame()->SendCommand(ID_FILE_SAVE);
    ProcessEvents();
    for (int i = 0; i < 4; ++i) m_sink.QueueAnswer(IDNO);
    m_app->CloseAllDocuments();
    ProcessEvents();
    return GetParam() == Kind::database ? ReadDatabase() : ReadArchive();
  }
  std::vector<std::string> ReadDatabase() const {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(ToQString(m_database).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << m_database.ToUtf8();
      sqlite3_close(db);
      return rows;
    }
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT \"姓名\", \"城市\" FROM \"客户\" ORDER BY rowid";
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (st != nullptr && sqlite3_step(st) == SQLITE_ROW) {
      auto text = [st](int column) {
        const unsigned char* value = sqlite3_column_text(st, column);
        return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : std::string();
      };
      rows.push_back(text(0) + "|" + text(1));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
  }
  // odb-dump's row lines of the clients: name (first field) and city (third).
  std::vector<std::string> ReadArchive() const {
    std::vector<std::string> rows;
    QProcess dump;
    dump.start(QStringLiteral(TV_BINARY_DIR "/tools/odb-dump/odb-dump"), {ToQString(m_database)});
    if (!dump.waitForFinished(60000) || dump.exitCode() != 0) {
      ADD_FAILURE() << "odb-dump: " << dump.readAllStandardError().toStdString();
      return rows;
    }
    bool inClients = false;
    for (const QString& line : QString::fromUtf8(dump.readAllStandardOutput()).split('\n')) {
      const QStringList cells = line.split('\t');
      if (cells.front() == QStringLiteral("table")) inClients = cells.value(1) == QString::fromUtf8(kClients);
      if (inClients && cells.front() == QStringLiteral("row"))
        rows.push_back((cells.value(1) + '|' + cells.value(3)).toStdString());
    }
    return rows;
  }
  // The file holds the clients it held and his new one (where an insertion put it), and
  // no row he left.
  void ExpectFileHoldsHisClientOnly(const char* road) {
    std::vector<std::string> expected = kStored;
    expected.push_back("赵六|上海");
    std::vector<std::string> stored = SaveCloseAndRead();
    std::sort(expected.begin(), expected.end());
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, expected) << road;
  }

  CString m_database;  // the file of the document opened last
};

// The roads of the table window: its four row commands, Enter in the last row and Tab
// past the last cell.
TEST_P(MemberAddedRowsTest, EveryRoadOfTheTableWindowAddsARowThatStaysHis) {
  StartAs(GetParam(), "张明", "1234");
  auto command = [this](UINT id) {
    return [this, id] {
      Run(id, {{CRowCountDlg::IDD, [](QDialog* dialog) {
                  SetText(dialog, CRowCountDlg::kCount, QStringLiteral("1"));
                  Ok(dialog);
                }}});
    };
  };
  auto key = [this](Qt::Key pressed, bool lastColumn) {
    return [this, pressed, lastColumn] {
      COTableDefCtrl* grid = Grid();
      const int last = grid->GetRowCount() - 1;
      grid->setFocus();
      grid->SetFocusCell(CCellID(last, lastColumn ? grid->GetColumnCount() - 1 : 1));
      QTest::keyClick(grid, pressed);
      ProcessEvents();
    };
  };
  const struct {
    const char* name;
    std::function<void()> add;
  } roads[] = {
      {"添加行", command(kAddRow)},
      {"插入行", command(kInsertRow)},
      {"添加多行", command(kAddRows)},
      {"插入多行", command(kInsertRows)},
      {"Enter in the last row", key(Qt::Key_Return, false)},
      {"Tab past the last cell", key(Qt::Key_Tab, true)},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    ShowClients();
    Window window = GridWindow(road.add);
    if (&road == &roads[0]) {
      window.picture = Frame();
      window.pictureName = QStringLiteral("member_added_row");
    }
    Walk(window);
    ExpectFileHoldsHisClientOnly(road.name);
  }
}

// The record window's 新记录 button and Tab past its last field; closing the window with a
// row he left as it came takes the row away too.
TEST_P(MemberAddedRowsTest, TheRecordWindowsNewRecordStaysHis) {
  StartAs(GetParam(), "张明", "1234");
  const struct {
    const char* name;
    bool tab;
  } roads[] = {{"新记录", false}, {"Tab past the last field", true}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    ShowClients();
    bool shown = false;
    Run(kRecordWindow,
        {{CRecordWndDlg::IDD, [&](QDialog* dialog) {
            shown = true;
            auto* records = static_cast<CRecordWndDlg*>(dialog);
            CORecordCtrl* grid = records->RecordGrid();
            auto button = [dialog](UINT id) {
              auto* found = dialog->findChild<QPushButton*>(QString::number(id));
              ASSERT_NE(found, nullptr) << id;
              found->click();
              ProcessEvents();
            };
            Window window;
            window.add = [&, grid] {
              if (!road.tab) return button(CRecordWndDlg::kNewRecord);
              grid->setFocus();
              grid->SetFocusCell(CCellID(grid->GetRowCount() - 1, 1));
              QTest::keyClick(grid, Qt::Key_Tab);
              ProcessEvents();
            };
            window.type = [grid](const char* field, const char* text) {
              int row = grid->GetRowCount() - 1;
              while (row >= 0 && grid->GetItemText(row, 0) != U(field)) --row;
              ASSERT_GE(row, 0) << field;
              grid->SetCellTextAsEdited(row, 1, U(text));
              ProcessEvents();
            };
            window.leave = [&] { button(CRecordWndDlg::kPrevious); };
            window.record = [records] { return records->m_nRecord - 1; };
            if (!road.tab) {
              window.picture = dialog;
              window.pictureName = QStringLiteral("member_added_record");
            }
            window.shown = [this, grid] {
              return grid->GetRecord() >= 0 && grid->GetRowCount() > 0 ? Clients()->UserRowCount() : -1;
            };
            Walk(window);
            dialog->reject();
          }}});
    EXPECT_TRUE(shown);
    EXPECT_EQ(Clients()->GetRowCount(TRUE), 4) << "the row left as the window closed went";
    ExpectFileHoldsHisClientOnly(road.name);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MemberAddedRowsTest, ::testing::Values(Kind::archive, Kind::database),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return info.param == Kind::archive ? "archive" : "database";
                         });

}  // namespace
}  // namespace member_added_rows
