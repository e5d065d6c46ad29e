// Every window that runs a business window's design lets go of it when the document
// that owns the design closes, or the program does, whatever the window is and wherever
// it sits: a view of the document's window, one replaced and not gone yet, a flow's form,
// a modal window, the designer's test run. Run under valgrind or the sanitizers, these
// cases read no freed design, table or store.

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <functional>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/doc_template.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "app/tests/new_flow.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_design_data.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "platform/ui/dialog.h"
#include "platform/ui/tests/modal_script.h"
#include "tableview/table_view_link_ids.h"
#include "workflow/flow_item_view.h"
#include "workflow/flow_list_views.h"
#include "workflow/flow_views.h"
#include "workflow/workflow_ids.h"

namespace {

// The designer's dialog and its Test command (their id header clashes with the grid's).
constexpr UINT kDesignerDialog = 147;
constexpr UINT kTestWindowCommand = 33704;

class DesignHostsTest : public FlowProgramTest {
 protected:
  // The window running a design that a road leaves open, and how to reach it afterwards.
  struct Host {
    QPointer<QWidget> widget;      // null for a modal window, gone with its command
    CWndHostCore* core = nullptr;  // valid while `widget` is
  };

  // How the closing comes: the document's, or the program's main window's.
  void CloseDocumentOrProgram(bool program) {
    for (int i = 0; i < 4; ++i) m_sink.QueueAnswer(IDNO);
    if (program) {
      Frame()->close();
    } else {
      m_app->CloseAllDocuments();
    }
  }

  // The shown form of the active window, a flow's or a business window's.
  Host Shown() {
    QWidget* shown = Frame()->GetActiveChildFrame()->GetOtherView();
    CWndHostCore* core = nullptr;
    if (auto* input = qobject_cast<CInputView*>(shown)) core = input;
    if (auto* newFlow = qobject_cast<CNewFlowView*>(shown)) core = newFlow->JudgeFrame()->ItemView();
    if (auto* lists = qobject_cast<CFlowView*>(shown)) core = lists->Frame()->ItemView();
    EXPECT_NE(core, nullptr) << "no form shown";
    EXPECT_NE(core != nullptr ? core->m_design : nullptr, nullptr) << "the form shows no window";
    return Host{shown, core};
  }
};

// Types into the first edit box of the running design, so that the window holds input.
void TypeInto(CWndDesignData* design) {
  if (QLineEdit* name = FieldEdit(design, "Name")) name->setText("typed");
}

TEST_F(DesignHostsTest, EveryWindowRunningADesignLetsGoOfItWhenTheDocumentOrTheProgramCloses) {
  CString path;
  CDataDoc* doc = OpenOrdersDatabase("hosts", &path);
  ASSERT_NE(doc, nullptr);
  SaveOneStepFlow(doc, "leave");
  // One flow waits in Admin's in-box, a row of the table for the table's windows.
  CNewFlowView* started = OpenTheOnlyNewFlow(Frame(), m_sink);
  ASSERT_NE(started, nullptr);
  ASSERT_TRUE(started->JudgeFrame()->SendCommand(ID_FLOW_SUBMIT));
  ProcessEvents();
  CloseAnsweringNo();

  // Each road opens the document's windows as a user does and leaves a design running,
  // the closing `close` asked for while it runs; the host it leaves, if any.
  using Road = std::function<Host(CDataDoc * doc, const std::function<void()>& close)>;
  const struct {
    const char* name;
    Road open;
  } roads[] = {
      {"an input window",
       [&](CDataDoc* d, const std::function<void()>&) {
         EXPECT_TRUE(d->OpenInputWindow(CString::FromUtf8("录入"), "Orders", TRUE, 1));
         ProcessEvents();
         Host host = Shown();
         if (host.core != nullptr) TypeInto(host.core->m_design);
         return host;
       }},
      {"an input window replaced by its table, not gone yet",
       [&](CDataDoc* d, const std::function<void()>&) {
         EXPECT_TRUE(d->OpenInputWindow(CString::FromUtf8("录入"), "Orders", TRUE, 1));
         ProcessEvents();
         Host host = Shown();
         EXPECT_TRUE(d->OpenTable("Orders", TRUE));
         return host;
       }},
      {"a navigation window",
       [&](CDataDoc* d, const std::function<void()>&) {
         auto window = std::make_unique<CWndDesignData>();
         window->SetName("Start");
         auto button = std::make_unique<CWndButton>();
         button->SetRect(10, 10, 110, 40);
         button->m_command = "OpenTable(Orders)";
         window->AddObject(std::move(button));
         d->GetDatabase()->AddNavigationWindow(std::move(window));
         EXPECT_TRUE(Frame()->SendCommand(ID_SHOW_NAVIGATION_WINDOW));
         ProcessEvents();
         return Shown();
       }},
      {"a new flow's form with a value typed",
       [&](CDataDoc*, const std::function<void()>&) {
         EXPECT_NE(OpenTheOnlyNewFlow(Frame(), m_sink), nullptr);
         Host host = Shown();
         if (host.core != nullptr) TypeInto(host.core->m_design);
         return host;
       }},
      {"a new flow's form replaced by the template list, not gone yet",
       [&](CDataDoc*, const std::function<void()>&) {
         EXPECT_NE(OpenTheOnlyNewFlow(Frame(), m_sink), nullptr);
         Host host = Shown();
         EXPECT_TRUE(Frame()->SendCommand(ID_FLOW_TEMPLATES));
         return host;
       }},
      {"a flow's form in the in-box",
       [&](CDataDoc*, const std::function<void()>&) {
         EXPECT_TRUE(Frame()->SendCommand(ID_FLOW_AWAITING));
         ProcessEvents();
         auto* lists = qobject_cast<CFlowView*>(Frame()->GetActiveChildFrame()->GetOtherView());
         if (lists == nullptr || lists->Frame()->InBoxView()->topLevelItemCount() != 1) {
           ADD_FAILURE() << "no flow in the in-box";
           return Host{};
         }
         QTreeWidgetItem* item = lists->Frame()->InBoxView()->topLevelItem(0);
         lists->Frame()->InBoxView()->setCurrentItem(item);
         item->setSelected(true);
         ProcessEvents();
         Host host = Shown();
         if (host.core != nullptr) TypeInto(host.core->m_design);
         return host;
       }},
      {"the table's modal window",
       [&](CDataDoc* d, const std::function<void()>& close) {
         EXPECT_TRUE(d->OpenTable("Orders", TRUE));
         ProcessEvents();
         WhenDialogShows(CWndRunDlg::kDialogId, [close](QDialog* dialog) {
           TypeInto(dynamic_cast<CWndRunDlg*>(dialog)->m_design);
           close();
           dialog->reject();
         });
         EXPECT_TRUE(Frame()->SendCommand(ID_SHOW_INPUT_WINDOW));
         return Host{};
       }},
      {"the designer's test run",
       [&](CDataDoc* d, const std::function<void()>& close) {
         EXPECT_TRUE(d->OpenTable("Orders", TRUE));
         ProcessEvents();
         WhenDialogShows(kDesignerDialog, [close](QDialog* designer) {
           WhenDialogShows(CWndRunDlg::kDialogId, [close](QDialog* test) {
             TypeInto(dynamic_cast<CWndRunDlg*>(test)->m_design);
             close();
             test->reject();
           });
           static_cast<CDialog*>(designer)->SendCommand(kTestWindowCommand);
           designer->reject();
         });
         EXPECT_TRUE(Frame()->SendCommand(ID_DESIGN_INPUT_WINDOW));
         return Host{};
       }},
  };
  for (const bool program : {false, true}) {
    for (const auto& road : roads) {
      SCOPED_TRACE(std::string(road.name) + (program ? ", the program closed" : ", the document closed"));
      doc = Open(path);
      ASSERT_NE(doc, nullptr);
      bool closed = false;
      const std::function<void()> close = [&] {
        CloseDocumentOrProgram(program);
        closed = true;
      };
      Host host = road.open(doc, close);
      if (!closed) close();
      // Whatever still stands until control returns to the event loop holds nothing of
      // the document: the host the road left, and any other a road made unasked.
      if (!host.widget.isNull()) {
        EXPECT_EQ(host.core->m_design, nullptr);
      }
      int running = 0;
      ForEachRunHost([&running](CWndRunHost& any) {
        if (auto* core = dynamic_cast<CWndHostCore*>(&any); core != nullptr && core->m_design != nullptr)
          ++running;
      });
      EXPECT_EQ(running, 0) << "a window still runs a design of the closed document";
      ProcessEvents();
      EXPECT_TRUE(host.widget.isNull());
      EXPECT_TRUE(m_app->GetDocTemplate()->GetDocuments().empty());
      m_sink.Clear();
      if (program) Restart();
    }
  }
  // Nothing a road left behind was written: the flow's row alone is stored.
  doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetDatabase()->FindTable("Orders")->GetRowCount(TRUE), 1);
}

}  // namespace
