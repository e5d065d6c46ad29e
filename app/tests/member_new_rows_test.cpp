// A member's new row stays his: a new flow's form and an input window's new record stand
// on the row they added whatever his row-rights formula says of its empty values; values
// that formula bars are refused and told, and no other record of his takes them; one he
// leaves unsaved goes with its window. Checked in the database file itself, read with
// SQLite's own library after the program closed it.

#include <sqlite3.h>

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <functional>

#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "app/tests/new_flow.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/runtime/run_controls.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/database_password.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "workflow/flow_item_view.h"
#include "workflow/flow_list_views.h"
#include "workflow/flow_views.h"
#include "workflow/model/flow_store.h"
#include "workflow/workflow_ids.h"

namespace member_new_rows {

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

constexpr UINT IDS_ADDED_ROW_BARRED = 40802;
constexpr UINT IDS_RECORD_LEFT = 40803;
const char* const kFlow = "订货";

// What the member types into a new order: a product only (his formula bars an order of
// no client), then the client whose orders he may see, and a number.
void TypeProductOnly(const CWndDesignData* design) {
  ASSERT_NE(FieldEdit(design, "产品编号"), nullptr);
  FieldEdit(design, "产品编号")->setText("ZZZ");
}
void TypeHisClient(const CWndDesignData* design) {
  ASSERT_NE(FieldEdit(design, "客户"), nullptr);
  FieldEdit(design, "客户")->setText(QString::fromUtf8("王芳"));
  FieldEdit(design, "订单号")->setText("D0009");
}

class MemberNewRowsTest : public ProgramTest {
 protected:
  // The sample as a database file: 订单 with its generated input window 录入, a row-rights
  // formula showing 张明 王芳's orders only (D0001 and D0003), and the flow 订货 on it,
  // judged by Admin.
  void SetUp() override {
    ProgramTest::SetUp();
    CDataDoc* doc = OpenSampleCopy("orders.odb");
    ASSERT_NE(doc, nullptr);
    COTableDef* orders = doc->GetDatabase()->FindTable(U("订单"));
    ASSERT_NE(orders, nullptr);
    auto* window = DynamicDowncast<CWndDesignData>(orders->FindInputWindow(U("录入"), TRUE));
    ASSERT_NE(window, nullptr);
    window->GenerateInputWindow();
    orders->m_userFilter = U("[客户]=\"王芳\"");
    m_database = Scratch("orders.mdb");
    ASSERT_TRUE(doc->ExportToAccessFile(m_database, FixedDatabasePassword(), CString()));
    Close();

    QueueLoginAs("Admin", "", m_database);
    doc = Open(m_database);
    ASSERT_NE(doc, nullptr);
    CFlowStore store;
    store.SetDatabase(doc->GetDatabase());
    CFlowMachine flow;
    flow.m_name = U(kFlow);
    flow.m_tableName = U("订单");
    auto step = std::make_unique<CFlowItem>();
    step->m_name = U("审批");
    step->m_stepType = "ManualJudge";
    step->m_handler = "Admin";
    step->m_answerTargets = {"", "", ""};
    step->m_endStep = 1;
    flow.Append(std::move(step));
    ASSERT_TRUE(store.SaveTemplate(&flow));
    Close();
    m_before = StoredOrders();
    ASSERT_EQ(m_before.size(), 4u);
  }

  // Closes the documents, No to whatever is asked (keeping changes, a backup).
  void Close() {
    for (int i = 0; i < 4; ++i) m_sink.QueueAnswer(IDNO);
    m_app->CloseAllDocuments();
    ProcessEvents();
    m_sink.Clear();
  }
  CDataDoc* OpenAsMember() {
    QueueLoginAs(U("张明"), "1234", m_database);
    return Open(m_database);
  }
  // A copy of the database file `fresh`, Scratch(`name`), made the test's database and
  // opened as the member.
  CDataDoc* OpenCopyAsMember(const CString& fresh, const std::string& name) {
    m_database = Scratch(name.c_str());
    if (!QFile::copy(ToQString(fresh), ToQString(m_database))) return nullptr;
    return OpenAsMember();
  }
  // The orders as the database file holds them, read by SQLite: number, client, product,
  // quantity and flow number of each record, in record order, each row's values joined
  // by "|" (an empty value for a NULL).
  std::vector<std::string> StoredOrders() const {
    std::vector<std::string> rows;
    RunSql(
        "SELECT \"订单号\", \"客户\", \"产品编号\", \"数量\", CAST(osysMachineID AS INTEGER) "
        "FROM \"订单\" ORDER BY rowid",
        &rows);
    return rows;
  }
  // Runs `sql` (UTF-8) on the database file as another session would; the rows it gives
  // go to `rows` when given.
  void RunSql(const char* sql, std::vector<std::string>* rows = nullptr) const {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(ToQString(m_database).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
      ADD_FAILURE() << "cannot open the database: " << sqlite3_errmsg(db);
      sqlite3_close(db);
      return;
    }
    sqlite3_busy_timeout(db, 60000);
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
      rc = SQLITE_OK;  // the next row
      std::string row;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        if (c) row += '|';
        if (const unsigned char* text = sqlite3_column_text(statement, c))
          row += reinterpret_cast<const char*>(text);
      }
      if (rows) rows->push_back(row);
    }
    if (rc != SQLITE_DONE) ADD_FAILURE() << "SQLite: " << sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    sqlite3_close(db);
  }
  // The stored orders are those before and one more, `added`; none of the others changed.
  void ExpectOnlyAdded(const std::string& added) {
    std::vector<std::string> expected = m_before;
    expected.push_back(added);
    EXPECT_EQ(StoredOrders(), expected);
  }
  std::vector<CString> Told(UINT id) const { return {LoadResString(id)}; }

  CString m_database;
  std::vector<std::string> m_before;  // the orders as stored before the member came
};

TEST_F(MemberNewRowsTest, ANewFlowsFormStaysOnItsRowAndRefusesValuesThatWouldBarIt) {
  CDataDoc* doc = OpenAsMember();
  ASSERT_NE(doc, nullptr);
  CChildFrame* child = Frame()->GetActiveChildFrame();
  CNewFlowView* newFlow = OpenTheOnlyNewFlow(Frame(), m_sink);
  ASSERT_NE(newFlow, nullptr);
  CFlowItemView* form = newFlow->JudgeFrame()->ItemView();
  const int id = form->m_newFlowNumber;
  ASSERT_GE(id, 0);
  COTableDef* orders = doc->GetDatabase()->FindTable(U("订单"));
  ASSERT_NE(form->m_design, nullptr);
  EXPECT_EQ(form->m_design->m_record, orders->FindFlowRow(form->m_newFlowRowName, id))
      << "the form stands on the flow's row";
  ASSERT_NE(FieldEdit(form->m_design, "订单号"), nullptr);
  EXPECT_EQ(FieldEdit(form->m_design, "订单号")->text(), QString()) << "not another order";

  // An order of no client his formula would bar: refused, told, and nothing started.
  TypeProductOnly(form->m_design);
  m_sink.Clear();
  ASSERT_TRUE(newFlow->JudgeFrame()->SendCommand(ID_FLOW_SUBMIT));
  ProcessEvents();
  EXPECT_EQ(m_sink.Messages(), Told(IDS_ADDED_ROW_BARRED));
  EXPECT_EQ(child->GetOtherView(), newFlow) << "the form stays for him to mend";
  CFlowStore store;
  store.SetDatabase(doc->GetDatabase());
  EXPECT_EQ(store.LoadInstance(U(kFlow), id), nullptr);

  // With his client the row takes it all and the flow starts.
  TypeHisClient(form->m_design);
  m_sink.Clear();
  ASSERT_TRUE(newFlow->JudgeFrame()->SendCommand(ID_FLOW_SUBMIT));
  ProcessEvents();
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{});
  EXPECT_NE(qobject_cast<CFlowTemplateView*>(child->GetOtherView()), nullptr);
  EXPECT_NE(store.LoadInstance(U(kFlow), id), nullptr);
  Close();
  ExpectOnlyAdded("D0009|王芳|ZZZ||" + std::to_string(id));
}

// The roads by which an input window adds a record for him: its own 添加 button in the
// document's window, the main frame's 添加行 there, and the button in the table's window.
TEST_F(MemberNewRowsTest, AnInputWindowsNewRecordStaysHisOrIsNotSaved) {
  struct Road {
    const char* name;
    bool modal;
    std::function<void(CInputView*)> add;
  };
  const Road roads[] = {
      {"the window's button", false,
       [](CInputView* view) { ClickWindowButton(*view->m_design, "NewRecord()"); }},
      {"添加行", false,
       [this](CInputView*) {
         Frame()->SendCommand(CInputView::ID_ADD_ROW);
         ProcessEvents();
       }},
      {"the table's window", true, {}},
  };
  const CString fresh = m_database;
  int copy = 0;
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    CDataDoc* doc = OpenCopyAsMember(fresh, "orders" + std::to_string(++copy) + ".mdb");
    ASSERT_NE(doc, nullptr);
    COTableDef* orders = doc->GetDatabase()->FindTable(U("订单"));
    ASSERT_NE(orders, nullptr);
    const int added = orders->GetRowCount(TRUE);

    // Adds, checks that the window stands on the new record, saves a barred order
    // (refused and told, the window staying) and then his own (the window closing).
    auto run = [&](CWndDesignData* design, const std::function<void()>& add,
                   const std::function<bool()>& open) {
      add();
      EXPECT_EQ(design->m_record, added) << "the window stands on the new record";
      ASSERT_NE(FieldEdit(design, "订单号"), nullptr);
      EXPECT_EQ(FieldEdit(design, "订单号")->text(), QString()) << "not another order";
      TypeProductOnly(design);
      m_sink.Clear();
      ClickWindowButton(*design, "OK()");
      EXPECT_EQ(m_sink.Messages(), Told(IDS_ADDED_ROW_BARRED));
      EXPECT_TRUE(open()) << "the window stays";
      EXPECT_EQ(design->m_record, added);
      TypeHisClient(design);
      m_sink.Clear();
      ClickWindowButton(*design, "OK()");
      EXPECT_EQ(m_sink.Messages(), std::vector<CString>{});
      EXPECT_FALSE(open()) << "saved, the window went back";
    };
    if (road.modal) {
      ASSERT_TRUE(doc->OpenTable(U("订单"), TRUE));
      ProcessEvents();
      bool shown = false;
      WhenDialogShows(CWndRunDlg::kDialogId, [&](QDialog* dialog) {
        shown = true;
        auto* window = dynamic_cast<CWndRunDlg*>(dialog);
        ASSERT_NE(window, nullptr);
        CWndDesignData* design = window->m_design;
        run(
            design, [&] { ClickWindowButton(*design, "NewRecord()"); }, [&] { return dialog->isVisible(); });
        if (dialog->isVisible()) dialog->reject();
      });
      ASSERT_TRUE(Frame()->SendCommand(ID_SHOW_INPUT_WINDOW));
      EXPECT_TRUE(shown);
    } else {
      ASSERT_TRUE(doc->OpenInputWindow(U("录入"), U("订单"), TRUE, 1));
      ProcessEvents();
      CChildFrame* child = Frame()->GetActiveChildFrame();
      CInputView* view = child->GetActiveInputView();
      ASSERT_NE(view, nullptr);
      ASSERT_NE(view->m_design, nullptr);
      run(
          view->m_design, [&] { road.add(view); }, [&] { return child->GetActiveInputView() == view; });
    }
    Close();
    ExpectOnlyAdded("D0009|王芳|ZZZ||-1");  // a record no flow numbered
  }
}

// A new record he leaves without saving, with values his formula bars or none, goes with
// the window that added it: the window closed, the table window's dialog cancelled, the
// new flow's document closed.
TEST_F(MemberNewRowsTest, ANewRecordHeLeavesUnsavedIsNotLeftInTheFile) {
  const struct {
    const char* name;
    std::function<void(CDataDoc*)> leave;
  } roads[] = {
      {"the input window closed",
       [this](CDataDoc* doc) {
         ASSERT_TRUE(doc->OpenInputWindow(U("录入"), U("订单"), TRUE, 1));
         ProcessEvents();
         CInputView* view = Frame()->GetActiveChildFrame()->GetActiveInputView();
         ASSERT_NE(view, nullptr);
         ClickWindowButton(*view->m_design, "NewRecord()");
         TypeProductOnly(view->m_design);
         Close();
       }},
      {"the table's window cancelled",
       [this](CDataDoc* doc) {
         ASSERT_TRUE(doc->OpenTable(U("订单"), TRUE));
         ProcessEvents();
         WhenDialogShows(CWndRunDlg::kDialogId, [](QDialog* dialog) {
           auto* window = dynamic_cast<CWndRunDlg*>(dialog);
           ASSERT_NE(window, nullptr);
           ClickWindowButton(*window->m_design, "NewRecord()");
           dialog->reject();
         });
         ASSERT_TRUE(Frame()->SendCommand(ID_SHOW_INPUT_WINDOW));
         Close();
       }},
      {"the new flow's document closed",
       [this](CDataDoc*) {
         ASSERT_NE(OpenTheOnlyNewFlow(Frame(), m_sink), nullptr);
         Close();
       }},
  };
  const CString fresh = m_database;
  int copy = 0;
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    CDataDoc* doc = OpenCopyAsMember(fresh, "left" + std::to_string(++copy) + ".mdb");
    ASSERT_NE(doc, nullptr);
    road.leave(doc);
    EXPECT_EQ(StoredOrders(), m_before);
  }
}

TEST_F(MemberNewRowsTest, AWindowWhoseRecordIsTakenFromHimSaysItShowsAnotherOne) {
  CDataDoc* doc = OpenAsMember();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(doc->OpenInputWindow(U("录入"), U("订单"), TRUE, 1));
  ProcessEvents();
  CInputView* view = Frame()->GetActiveChildFrame()->GetActiveInputView();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(FieldEdit(view->m_design, "订单号")->text(), "D0001");
  Frame()->SendCommand(CInputView::ID_NEXT_ROW);
  ProcessEvents();
  ASSERT_EQ(FieldEdit(view->m_design, "订单号")->text(), "D0003");

  // Another session gives D0003 to another client; 更新数据 reads it again.
  RunSql("UPDATE \"订单\" SET \"客户\"='李强' WHERE \"订单号\"='D0003'");
  m_sink.Clear();
  Frame()->SendCommand(CInputView::ID_RELOAD);
  ProcessEvents();
  EXPECT_EQ(m_sink.Messages(), Told(IDS_RECORD_LEFT)) << "he is told the window shows another record";
  EXPECT_EQ(FieldEdit(view->m_design, "订单号")->text(), "D0001");
}

}  // namespace member_new_rows
