// Every window that shows or works on a table, a record, a document or a design, left
// standing while its table is taken away by each road that does so: its table's window
// closed (Ctrl+F4), its document closed (文件 > 关闭), another user logging in to it, the
// table deleted (数据表 > 删除数据表), the program ended (文件 > 退出). The windows are
// opened and the closings made through the program's own routes, in a database document
// of two tables, a report, an input window and a flow. Afterwards the events, the idle
// updates and a paint of every window still standing run, and the program ends: under the
// sanitizers no case reads what went. A preview never outlives what it previews, nor a
// find window its grid's table. Windows a modal dialog shows (the query window's preview,
// the report designer's) and a print under way meet the closings from outside, as another
// program's hand-over or the window manager brings them, while they show.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/cool_bar.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "app/tests/new_flow.h"
#include "grid/grid_preview.h"
#include "grid/print_range_dlg.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/long_work.h"
#include "platform/ui/print_preview.h"
#include "platform/ui/print_progress.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "reports/model/reporter_data.h"
#include "reports/ui/report_ctrl.h"
#include "reports/ui/report_design_dlg.h"
#include "tabletools/one_dim_stat_dlg.h"
#include "tabletools/query_dlg.h"
#include "tabletools/record_wnd_dlg.h"
#include "tabletools/sql_statement_dlg.h"
#include "tableview/sub_table_dlg.h"
#include "tableview/table_view_ids.h"
#include "tableview/table_view_link_ids.h"
#include "workflow/flow_item_view.h"
#include "workflow/flow_list_views.h"
#include "workflow/flow_views.h"
#include "workflow/workflow_ids.h"

namespace window_closings {

constexpr UINT kReportDesignDialog = 180;
constexpr UINT kInputDesignerDialog = 147;

// How the table goes.
enum class Closing { kWindow, kDocument, kSwitchUser, kDeleteTable, kExit };

struct ClosingCase {
  Closing closing;
  const char* name;
};

const ClosingCase kClosings[] = {
    {Closing::kWindow, "the table's window closed"},
    {Closing::kDocument, "the document closed"},
    {Closing::kSwitchUser, "another user logged in"},
    {Closing::kDeleteTable, "the table deleted"},
    {Closing::kExit, "the program ended"},
};

class WindowClosingsTest;

// A window as the user leaves it open: `open` opens it in the document shown (its table
// "Orders" in the active window) and returns it; a window that lives inside a modal
// dialog or a running command gets the closing to make while it shows (`close`), and
// makes it there.
struct WindowCase {
  const char* name;
  const char* shot;  // the screenshot's name
  std::function<QPointer<QWidget>(WindowClosingsTest&, const std::function<void()>& close)> open;
  // The window goes with what it shows: a preview, a find window.
  bool goesWithItsTable;
  // The closings that can reach it (none named: all of them). Under a modal dialog or a
  // print's progress window the user's hands are tied: closings come from outside.
  std::vector<Closing> closings = {};
};

// Windows walked in one case: the program starts once for them.
struct WindowGroup {
  const char* name;
  std::vector<WindowCase> windows;
};

// How a failing case names its group.
void PrintTo(const WindowGroup& group, std::ostream* out) { *out << group.name; }

// Under a modal dialog: what another program or the window manager can bring.
const std::vector<Closing> kFromOutside = {Closing::kWindow, Closing::kDocument, Closing::kSwitchUser,
                                           Closing::kExit};

class WindowClosingsTest : public FlowProgramTest, public ::testing::WithParamInterface<WindowGroup> {
 protected:
  void SetUp() override {
    FlowProgramTest::SetUp();
    // Made once a process: every case starts from a copy.
    static std::unique_ptr<QTemporaryDir> prepared;
    if (prepared == nullptr) {
      auto folder = std::make_unique<QTemporaryDir>();
      Prepare(FromQString(folder->filePath(QStringLiteral("closings.mdb"))));
      if (HasFatalFailure()) return;
      prepared = std::move(folder);
    }
    m_original = FromQString(prepared->filePath(QStringLiteral("closings.mdb")));
  }

  // Writes the database the cases start from at `target`: Orders (with its input window,
  // a report and a flow waiting in the in-box) and a second table; the administrator and
  // a member.
  void Prepare(const CString& target) {
    const CString source = Scratch("closings.odb");
    auto orders = MakeTableWithWindow("Orders", 40);
    // A sub-table in the first order's cell, for the 格中表 window.
    orders->AddField("Lines", kFieldSubTable, FALSE);
    auto lines = std::make_unique<COTableDef>("Lines of 0");
    lines->AddField("Item", kFieldText, FALSE);
    lines->AppendRow(-1);
    lines->SetCellText("Item", 0, "L-0", 0);
    orders->FindField("Lines")->SetSubTable(0, std::move(lines));
    auto report = std::make_unique<CReporterData>();
    report->SetName("R");
    orders->AddReport(std::move(report));
    WriteDocument(source, Tables(std::move(orders), MakeTable("Clients", 3)), {{"Admin", ""}, {"Li", ""}});
    QueueLoginAs("Admin", "", source);
    CDataDoc* doc = Open(source);
    ASSERT_NE(doc, nullptr);
    const CString exported = ExportAndClose(doc, "closings.mdb");
    QueueLoginAs("Admin", "", exported);
    doc = Open(exported);
    ASSERT_NE(doc, nullptr);
    SaveOneStepFlow(doc, "leave");
    CNewFlowView* started = OpenTheOnlyNewFlow(Frame(), m_sink);
    ASSERT_NE(started, nullptr);
    ASSERT_TRUE(started->JudgeFrame()->SendCommand(ID_FLOW_SUBMIT));
    ProcessEvents();
    CloseAnsweringNo();
    ASSERT_TRUE(QFile::copy(ToQString(exported), ToQString(target)));
  }

  // A fresh copy of the prepared database, opened by the administrator on Orders.
  CDataDoc* OpenFresh(int round) {
    // The program's window shown and active, as the user works in it.
    Frame()->show();
    Frame()->activateWindow();
    m_path = Scratch(FormatString("round%d.mdb", round).GetString());
    QFile::remove(ToQString(m_path));
    if (!QFile::copy(ToQString(m_original), ToQString(m_path))) return nullptr;
    QueueLoginAs("Admin", "", m_path);
    CDataDoc* doc = Open(m_path);
    if (doc == nullptr || !doc->OpenTable("Orders", TRUE)) return nullptr;
    ProcessEvents();
    m_sink.Clear();
    return doc;
  }

 public:
  CMainFrame* MainFrame() { return Frame(); }
  CDataView* ShownView() { return Frame()->GetActiveDataView(); }
  CRecordingUiSink& Sink() { return m_sink; }
  // The next file dialog answers Scratch(`name`).
  void AnswerFile(const char* name) { QueueFileName(Scratch(name)); }

  // Makes `closing` through the program's routes, answering No to every question of
  // saving and backing up (Yes to deleting the table).
  void Close(Closing closing) {
    // A window's close asks first whether to stop the long work under way: it stops.
    if (IsLongWorkRunning() && (closing == Closing::kWindow || closing == Closing::kExit))
      m_sink.QueueAnswer(IDYES);
    for (int i = 0; i < 6; ++i) m_sink.QueueAnswer(IDNO);
    switch (closing) {
      case Closing::kWindow:
        if (QMdiSubWindow* window = Frame()->GetActiveChildFrame()) window->close();
        break;
      case Closing::kDocument: Frame()->SendCommand(ID_FILE_CLOSE); break;
      case Closing::kSwitchUser:
        Frame()->SendCommand(ID_FILE_CLOSE);
        m_switchPending = true;  // the login, once the close went through
        break;
      case Closing::kDeleteTable:
        m_sink.Clear();
        m_sink.QueueAnswer(IDYES);
        Frame()->SendCommand(ID_DELETE_TABLE);
        break;
      case Closing::kExit: Frame()->SendCommand(ID_APP_EXIT); break;
    }
  }

  // Everything that runs before the user's next step, a turn of the program's event loop
  // at a time as the loop takes them: the events posted, the deletions due, then the idle
  // moment before it waits again (the idle updates) and the paints of the windows
  // standing. A deletion posted by a deletion is due only at the next turn, after an idle
  // moment. The loop ends when the program's window closed: what is posted then is never
  // delivered, and the windows go with the program.
  void LetTheProgramRun() {
    for (int turn = 0; turn < 4 && Frame()->isVisible(); ++turn) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      if (!Frame()->isVisible()) break;
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      RunIdleUpdates();
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible()) top->grab();
      }
    }
  }

 protected:
  // Opens `window` anew for each closing that can reach it and makes the closing.
  void Walk(const WindowCase& window, int& round);

  CString m_original;
  CString m_path;
  bool m_switchPending = false;
};

// The preview window showing now, if any.
QPointer<QWidget> ShownPreview() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* preview = qobject_cast<CPrintPreviewWnd*>(top);
    if (preview != nullptr && preview->isVisible() && !preview->IsClosed()) return preview;
  }
  return nullptr;
}

TEST_P(WindowClosingsTest, NothingReadsWhatTheClosingTookAway) {
  int round = 0;
  for (const WindowCase& window : GetParam().windows) {
    SCOPED_TRACE(window.name);
    Walk(window, round);
  }
}

void WindowClosingsTest::Walk(const WindowCase& window, int& round) {
  bool pictured = false;
  for (const ClosingCase& closing : kClosings) {
    if (!window.closings.empty() &&
        std::find(window.closings.begin(), window.closings.end(), closing.closing) == window.closings.end())
      continue;
    SCOPED_TRACE(closing.name);
    CDataDoc* doc = OpenFresh(round++);
    ASSERT_NE(doc, nullptr);
    bool closed = false;
    const std::function<void()> close = [&] {
      if (closed) return;
      closed = true;
      Close(closing.closing);
    };
    EXPECT_EQ(QApplication::activeWindow(), Frame());
    QPointer<QWidget> shown = window.open(*this, close);
    EXPECT_TRUE(closed || shown != nullptr) << window.name << ": not opened";
    if (shown != nullptr && !pictured) {
      pictured = SaveScreenshot(shown->window()->grab(),
                                QStringLiteral("app/closings_%1.png").arg(QString::fromUtf8(window.shot)));
    }
    close();
    LetTheProgramRun();
    if (m_switchPending) {
      m_switchPending = false;
      QueueLoginAs("Li", "", m_path);
      EXPECT_NE(Open(m_path), nullptr) << "the member logs in";
      LetTheProgramRun();
    }
    if (window.goesWithItsTable && closing.closing != Closing::kExit) {
      EXPECT_TRUE(shown.isNull() || !shown->isVisible()) << window.name << " stays after " << closing.name;
      EXPECT_EQ(ShownPreview(), nullptr) << "a preview stays after " << closing.name;
    }
    if (closing.closing == Closing::kExit) {
      // The program ends: its windows go with the main window.
      EXPECT_FALSE(Frame()->isVisible()) << "the program's window closed";
      m_app.reset();
      ProcessEvents();
      EXPECT_TRUE(shown.isNull()) << window.name << " outlives the program";
      Restart();
    } else {
      CloseAnsweringNo();
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top != Frame()) top->close();
    }
    ProcessEvents();
  }
}

// Runs `command` through the main window's route; the window `find` finds afterwards.
QPointer<QWidget> Through(WindowClosingsTest& test, UINT command, const std::function<QWidget*()>& find) {
  EXPECT_TRUE(test.MainFrame()->SendCommand(command)) << command;
  ProcessEvents();
  return find();
}

// A modal window `command` opens (its dialog `dialog`): the closing comes from outside
// while it shows, and the window is cancelled then.
WindowCase ModalWindow(const char* name, const char* shot, UINT command, UINT dialog) {
  return {name, shot,
          [command, dialog, shot](WindowClosingsTest& test, const std::function<void()>& close) {
            bool shown = false;
            WhenDialogShows(dialog, [&shown, close, shot](QDialog* modal) {
              if (!shown) {
                SaveScreenshot(modal->grab(),
                               QStringLiteral("app/closings_%1.png").arg(QString::fromUtf8(shot)));
              }
              shown = true;
              close();
              modal->reject();
            });
            test.MainFrame()->SendCommand(command);
            EXPECT_TRUE(shown) << "no dialog";
            return QPointer<QWidget>();
          },
          false, kFromOutside};
}

std::vector<WindowGroup> Groups() {
  std::vector<WindowCase> windows = {
      {"the table's print preview", "preview",
       [](WindowClosingsTest& test, const std::function<void()>&) {
         return Through(test, ID_FILE_PRINT_PREVIEW,
                        [] { return static_cast<QWidget*>(ShownPreview().data()); });
       },
       true},
      {"the find and replace window", "find_window",
       [](WindowClosingsTest& test, const std::function<void()>&) {
         CDataView* view = test.ShownView();
         if (view == nullptr) return QPointer<QWidget>();
         auto* grid = dynamic_cast<COTableDefCtrl*>(view->GetGrid());
         grid->SetFocusCell(CCellID(1, 1));
         return Through(test, ID_FIND_REPLACE, [grid] { return grid->GetFindWindow(); });
       },
       true},
      {"the find, record, picture, note and sub-table bars", "bars",
       [](WindowClosingsTest& test, const std::function<void()>&) {
         for (UINT bar : {ID_VIEW_FINDBAR, ID_VIEW_IMAGEBAR, ID_VIEW_NOTEBAR, ID_VIEW_GRIDBAR})
           Through(test, bar, [] { return static_cast<QWidget*>(nullptr); });
         return Through(test, ID_VIEW_RECORDBAR, [&test] { return test.MainFrame()->window(); });
       },
       false},
      {"an input window", "input_window",
       [](WindowClosingsTest& test, const std::function<void()>&) {
         CDataView* view = test.ShownView();
         CDataDoc* doc = view != nullptr ? view->GetDataDoc() : nullptr;
         if (doc == nullptr || !doc->OpenInputWindow(CString::FromUtf8("录入"), "Orders", TRUE, 1))
           return QPointer<QWidget>();
         ProcessEvents();
         return QPointer<QWidget>(test.MainFrame()->GetActiveChildFrame()->GetOtherView());
       },
       false},
      {"the in-box with a flow's form", "in_box",
       [](WindowClosingsTest& test, const std::function<void()>&) {
         return Through(test, ID_FLOW_AWAITING, [&test]() -> QWidget* {
           auto* lists = qobject_cast<CFlowView*>(test.MainFrame()->GetActiveChildFrame()->GetOtherView());
           if (lists == nullptr || lists->Frame()->InBoxView()->topLevelItemCount() == 0) return nullptr;
           QTreeWidgetItem* item = lists->Frame()->InBoxView()->topLevelItem(0);
           lists->Frame()->InBoxView()->setCurrentItem(item);
           item->setSelected(true);
           ProcessEvents();
           return lists;
         });
       },
       false},
      {"a new flow's form", "new_flow",
       [](WindowClosingsTest& test, const std::function<void()>&) {
         return QPointer<QWidget>(OpenTheOnlyNewFlow(test.MainFrame(), test.Sink()));
       },
       false},
      {"the query window's preview", "query_preview",
       [](WindowClosingsTest& test, const std::function<void()>& close) {
         WhenDialogShows(CQueryDlg::IDD, [close](QDialog* dialog) {
           auto* query = static_cast<CQueryDlg*>(dialog);
           query->GetDlgItem<QPushButton>(CQueryDlg::kRun)->click();
           query->GetDlgItem<QPushButton>(CQueryDlg::kPreview)->click();
           ProcessEvents();
           EXPECT_NE(ShownPreview(), nullptr) << "the query's preview";
           close();
           query->EndDialog(IDCANCEL);
         });
         test.MainFrame()->SendCommand(ID_QUERY_WINDOW);
         return QPointer<QWidget>();
       },
       true, kFromOutside},
      {"the report designer's preview", "report_preview",
       [](WindowClosingsTest& test, const std::function<void()>& close) {
         WhenDialogShows(kReportDesignDialog, [close](QDialog* dialog) {
           auto* designer = static_cast<CReportDesignDlg*>(dialog);
           // Every record, as the preview asks first.
           WhenDialogShows(CPrintRangeDlg::IDD, [](QDialog* range) { range->accept(); });
           designer->GetCanvas()->ShowPreview();
           EXPECT_NE(ShownPreview(), nullptr) << "the report's preview";
           close();
           designer->EndDialog(IDCANCEL);
         });
         test.MainFrame()->SendCommand(ID_REPORT_FIRST);
         return QPointer<QWidget>();
       },
       true, kFromOutside},
      {"the 格中表 window with its preview", "sub_table_window",
       [](WindowClosingsTest& test, const std::function<void()>& close) {
         // A double click, not a command: the close waits for the window it opened as for
         // a command's, and the user ends the window's preview and the window first.
         CDataView* view = test.ShownView();
         if (view == nullptr) return QPointer<QWidget>();
         COTableDefCtrl* grid = view->GetGrid();
         const CCellID cell(grid->FindRowOfRecord(0, 1), grid->FindColumnByFieldName("Lines"));
         bool shown = false;
         WhenDialogShows(CSubTableDlg::IDD, [&shown, close](QDialog* dialog) {
           shown = true;
           auto* window = static_cast<CSubTableDlg*>(dialog);
           window->SendCommand(ID_FILE_PRINT_PREVIEW);
           ProcessEvents();
           auto* preview = qobject_cast<CPrintPreviewWnd*>(ShownPreview().data());
           EXPECT_NE(preview, nullptr) << "the sub-table's preview";
           SaveScreenshot(dialog->grab(), QStringLiteral("app/closings_sub_table_window.png"));
           const QPointer<CSubTableDlg> still(window);
           close();
           ProcessEvents();
           ASSERT_FALSE(still.isNull()) << "the 格中表 window went under its double click";
           EXPECT_TRUE(still->isVisible());
           if (ShownPreview() != nullptr) preview->SendCommand(AFX_ID_PREVIEW_CLOSE);
           ProcessEvents();
           EXPECT_EQ(ShownPreview(), nullptr) << "the preview's close is done at once";
           EXPECT_FALSE(still->GetGrid()->IsPreviewRunning());
           still->reject();
         });
         grid->EnsureVisible(cell.row, cell.col);
         CRect rect;
         EXPECT_TRUE(grid->GetCellRect(cell.row, cell.col, &rect));
         const CPoint center = rect.CenterPoint();
         QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(center.x, center.y));
         EXPECT_TRUE(shown) << "no 格中表 window";
         return QPointer<QWidget>();
       },
       false, kFromOutside},
      {"a print under way",
       "printing",
       [](WindowClosingsTest& test, const std::function<void()>& close) {
         // The closing comes as soon as the job lets the events through: at its first
         // step, as a job of a few pages would end before its first turn came.
         const int delay = SetPrintProgressDelay(0);
         const int interval = SetPrintEventsInterval(0);
         QTimer::singleShot(0, [close] {
           EXPECT_TRUE(IsLongWorkRunning()) << "the job runs";
           close();
         });
         test.AnswerFile("printing.pdf");
         test.MainFrame()->SendCommand(ID_FILE_PRINT);
         SetPrintEventsInterval(interval);
         SetPrintProgressDelay(delay);
         return QPointer<QWidget>();
       },
       false,
       {Closing::kDocument, Closing::kExit}},
      ModalWindow("the statistics window", "statistics", ID_ONE_DIM_STATISTICS, COneDimStatDlg::IDD),
      ModalWindow("the record window's dialog", "record_dialog", ID_RECORD_WINDOW, CRecordWndDlg::IDD),
      ModalWindow("the SQL dialog of a new query table", "sql", ID_NEW_QUERY_TABLE, CSqlStatementDlg::IDD),
      ModalWindow("an input window's designer", "designer", ID_DESIGN_INPUT_WINDOW, kInputDesignerDialog),
  };
  // The cases, each a run of the windows above.
  const struct {
    const char* name;
    std::size_t count;
  } runs[] = {{"previews_find_and_bars", 3},
              {"business_windows_and_flows", 3},
              {"previews_under_dialogs_and_printing", 4},
              {"modal_dialogs", 4}};
  std::vector<WindowGroup> groups;
  std::size_t next = 0;
  for (const auto& run : runs) {
    groups.push_back(WindowGroup{run.name, {}});
    for (std::size_t i = 0; i < run.count && next < windows.size(); ++i)
      groups.back().windows.push_back(windows[next++]);
  }
  assert(next == windows.size() && "every window in a case");
  return groups;
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowClosingsTest, ::testing::ValuesIn(Groups()),
                         [](const ::testing::TestParamInfo<WindowGroup>& info) { return info.param.name; });

}  // namespace window_closings
