// The document's flow commands in a running program: the views they show take the place
// of the table view in the document's window, and opening a table brings it back.

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/doc_template.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "app/tests/new_flow.h"
#include "forms/model/wnd_design_data.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/data/db_connection.h"
#include "platform/ui/database_password.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"
#include "workflow/flow_item_view.h"
#include "workflow/flow_list_views.h"
#include "workflow/flow_views.h"
#include "workflow/model/flow_store.h"
#include "workflow/workflow_controls.h"
#include "workflow/workflow_ids.h"

namespace {

class FlowCommandsTest : public FlowProgramTest {
 protected:
  // Starts the only flow of the template list as the user logged in: double-clicked,
  // Yes to the question, and the form's tool bar submits it.
  void StartTheOnlyFlow() {
    CNewFlowView* newFlow = OpenTheOnlyNewFlow(Frame(), m_sink);
    ASSERT_NE(newFlow, nullptr);
    ASSERT_GE(newFlow->JudgeFrame()->ItemView()->m_newFlowNumber, 0);
    ASSERT_TRUE(newFlow->JudgeFrame()->SendCommand(ID_FLOW_SUBMIT));
    ProcessEvents();
  }
  // The in-box (待审公文) with the flow (name, id) selected, its form showing it; null
  // when it is not listed.
  CFlowFrame* SelectAwaiting(const char* name, int id) {
    EXPECT_TRUE(Frame()->SendCommand(ID_FLOW_AWAITING));
    ProcessEvents();
    auto* lists = qobject_cast<CFlowView*>(Frame()->GetActiveChildFrame()->GetOtherView());
    if (lists == nullptr) return nullptr;
    CInBoxView* inBox = lists->Frame()->InBoxView();
    for (int i = 0; i < inBox->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = inBox->topLevelItem(i);
      if (item->text(0) != name || item->data(0, Qt::UserRole).toInt() != id) continue;
      inBox->setCurrentItem(item);
      item->setSelected(true);
      ProcessEvents();
      return lists->Frame();
    }
    return nullptr;
  }
  // The text of "Name" in the row of flow (name, id) of the document's "Orders"; "gone"
  // when the flow has no row.
  static QString RowName(CDataDoc* doc, const char* name, int id) {
    COTableDef* orders = doc->GetDatabase()->FindTable("Orders");
    const int row = orders != nullptr ? orders->FindFlowRow(name, id) : -1;
    if (row < 0) return QStringLiteral("gone");
    CString text;
    orders->GetCellText("Name", row, &text, 0);
    return ToQString(text);
  }
  // The orders database `name` (its path to `path`) with the flow `name` started: a
  // check, then the final judgement (同意 leads to no step, 不同意 back to the check),
  // both Admin's. Null when it could not be opened.
  CDataDoc* StartReview(const char* name, CString* path = nullptr) {
    CDataDoc* doc = OpenOrdersDatabase(name, path);
    if (doc == nullptr) return nullptr;
    std::vector<std::unique_ptr<CFlowItem>> steps;
    steps.push_back(JudgeStep("check", "Admin", {"final", "final", ""}, 0));
    steps.push_back(JudgeStep("final", "Admin", {"", "check", ""}, 1));
    SaveFlow(doc, name, std::move(steps));
    StartTheOnlyFlow();
    return doc;
  }
};

TEST_F(FlowCommandsTest, ANewFlowWithNothingToFillInSaysSoAndShowsNoEmptyPage) {
  // "Orders" has no input window; the table of "lost" is gone.
  const CString source = Scratch("bare.odb");
  WriteDocument(source, Tables(MakeTable("Orders", 1)));
  CDataDoc* doc = Open(source);
  ASSERT_NE(doc, nullptr);
  doc = Open(ExportAndClose(doc, "bare.mdb"));
  ASSERT_NE(doc, nullptr);
  for (const char* name : {"leave", "lost"}) {
    std::vector<std::unique_ptr<CFlowItem>> steps;
    steps.push_back(JudgeStep("check", "Admin", {"", "", ""}, 1));
    SaveFlow(doc, name, std::move(steps), name[1] == 'e' ? "Orders" : "Gone");
  }
  const struct {
    const char* flow;
    CString told;
  } cases[] = {{"leave", FormatResString(IDS_NO_FLOW_WINDOW, "Orders")},
               {"lost", LoadResString(IDS_NO_FLOW_TABLE)}};
  CChildFrame* child = Frame()->GetActiveChildFrame();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flow);
    ASSERT_TRUE(Frame()->SendCommand(ID_FLOW_TEMPLATES));
    auto* templates = qobject_cast<CFlowTemplateView*>(child->GetOtherView());
    ASSERT_NE(templates, nullptr);
    const QList<QListWidgetItem*> found = templates->findItems(c.flow, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    templates->setCurrentItem(found.front());
    found.front()->setSelected(true);
    m_sink.Clear();
    m_sink.QueueAnswer(IDYES);
    emit templates->itemDoubleClicked(found.front());
    ProcessEvents();
    EXPECT_EQ(m_sink.Messages(), (std::vector<CString>{LoadResString(IDS_NEW_FLOW_QUESTION), c.told}));
    EXPECT_EQ(child->GetOtherView(), templates) << "the template list stays";
    CFlowStore store;
    store.SetDatabase(doc->GetDatabase());
    EXPECT_EQ(store.GetMaxMachineID(c.flow), 0) << "no number is used up";
  }
  EXPECT_EQ(doc->GetDatabase()->FindTable("Orders")->GetRowCount(TRUE), 1) << "no row was added";
}

// A flow starts on its template's table whatever table the window showed when the
// template list took its place: a member who may change the flow's table but not the
// shown one fills its form in and submits it, writing the flow's own row, though the
// flow's table, holding rows and another flow's, was not read before.
TEST_F(FlowCommandsTest, AFlowStartsOnItsTemplatesTableWhateverTableWasShown) {
  const CString source = Scratch("shop.odb");
  auto goods = MakeTable("Goods", 2);
  goods->m_barredModifyUsers = {"ann"};  // she looks the goods up, she does not change them
  WriteDocument(source, Tables(std::move(goods), MakeTableWithWindow("Orders", 2)),
                {{"Admin", ""}, {"ann", ""}});
  m_login.QueueAttempt("Admin", "");
  CDataDoc* doc = Open(source);
  ASSERT_NE(doc, nullptr);
  for (const char* table : {"Orders", "Goods"})
    doc->GetDatabase()->FindTable(table)->m_allowedUsers = {"ann"};
  std::vector<std::unique_ptr<CFlowItem>> steps;
  steps.push_back(JudgeStep("check", "Admin", {"", "", ""}, 1));
  const CString path = ExportAndClose(doc, "shop.mdb");
  QueueLoginAs("Admin", "", path);
  doc = Open(path);
  ASSERT_NE(doc, nullptr);
  SaveFlow(doc, "purchase", std::move(steps));
  ASSERT_TRUE(doc->GetDatabase()->FindTable("Orders")->AppendFlowRow("another", 0));
  m_sink.QueueAnswer(IDNO);
  m_app->CloseAllDocuments();
  ProcessEvents();

  QueueLoginAs("ann", "", path);
  doc = Open(path);
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
  ProcessEvents();
  ASSERT_EQ(Frame()->GetActiveDataView()->GetTableName(), "Goods");
  ASSERT_EQ(doc->GetDatabase()->FindTable("Orders")->m_rowsLoaded, 0) << "the flow's table not read yet";
  CNewFlowView* newFlow = OpenTheOnlyNewFlow(Frame(), m_sink);
  ASSERT_NE(newFlow, nullptr);
  CFlowItemView* form = newFlow->JudgeFrame()->ItemView();
  ASSERT_GE(form->m_newFlowNumber, 0);
  const int number = form->m_newFlowNumber;
  ASSERT_EQ(doc->GetDatabase()->m_currentUser, "ann");
  ASSERT_FALSE(doc->GetDatabase()->FindTable("Goods")->CanModify(CString()));
  QLineEdit* name = FieldEdit(form->m_design, "Name");
  ASSERT_NE(name, nullptr);
  m_sink.Clear();
  name->setFocus();
  QTest::keyClicks(name, QStringLiteral("ten cups"));
  ProcessEvents();
  ASSERT_TRUE(newFlow->JudgeFrame()->SendCommand(ID_FLOW_SUBMIT));
  ProcessEvents();
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{}) << "nothing refused";
  EXPECT_EQ(RowName(doc, "purchase", number), QStringLiteral("ten cups"));
  CFlowStore store;
  store.SetDatabase(doc->GetDatabase());
  EXPECT_NE(store.LoadInstance("purchase", number), nullptr) << "the flow started";
  EXPECT_EQ(doc->GetDatabase()->FindTable("Goods")->GetRowCount(TRUE), 2) << "the shown table gained no row";
  EXPECT_EQ(doc->GetDatabase()->FindTable("Orders")->GetRowCount(TRUE), 4)
      << "two rows, another flow's and this";
}

// Two templates on one table number their flows alike: each flow is started, cancelled
// and judged on its own row, and the other flow's row and numbers stay.
TEST_F(FlowCommandsTest, FlowsOfTwoTemplatesOnOneTableTouchOnlyTheirOwnRows) {
  CString path;
  CDataDoc* doc = OpenOrdersDatabase("two", &path);
  ASSERT_NE(doc, nullptr);
  for (const char* name : {"first", "second"}) SaveOneStepFlow(doc, name);

  // Started from the template list, each with its own value typed into its own new row.
  for (const auto& [flow, typed] :
       {std::pair{"first", "first 0"}, {"second", "second 0"}, {"first", "first 1"}}) {
    SCOPED_TRACE(typed);
    CNewFlowView* view = OpenNewFlow(Frame(), m_sink, flow);
    ASSERT_NE(view, nullptr);
    QLineEdit* name = FieldEdit(view->JudgeFrame()->ItemView()->m_design, "Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QString()) << "its own new row";
    name->setText(typed);
    m_sink.Clear();
    ASSERT_TRUE(view->JudgeFrame()->SendCommand(ID_FLOW_SUBMIT));
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{}) << "started without a word";
    ProcessEvents();
  }
  // The second template's next flow takes the number of the first's last one and is
  // cancelled: its own empty row goes, and no other.
  CNewFlowView* cancelled = OpenNewFlow(Frame(), m_sink, "second");
  ASSERT_NE(cancelled, nullptr);
  ASSERT_EQ(cancelled->JudgeFrame()->ItemView()->m_newFlowNumber, 1);
  ASSERT_TRUE(cancelled->JudgeFrame()->SendCommand(ID_FLOW_CANCEL_NEW));
  ProcessEvents();

  // Judged from the in-box, the second template's flow shows and saves its own row.
  CFlowFrame* lists = SelectAwaiting("second", 0);
  ASSERT_NE(lists, nullptr);
  QLineEdit* name = FieldEdit(lists->ItemView()->m_design, "Name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "second 0");
  EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("app/flow_second_templates_row.png")));
  name->setText("second 0 judged");
  m_sink.Clear();
  ASSERT_TRUE(lists->JudgeFrame()->SendCommand(ID_FLOW_SAVE));
  m_sink.QueueAnswer(IDYES);
  ASSERT_TRUE(lists->JudgeFrame()->SendCommand(ID_FLOW_AGREE));
  EXPECT_EQ(m_sink.Messages(),
            (std::vector<CString>{LoadResString(IDS_SUBMIT_QUESTION), LoadResString(IDS_SUBMITTED)}));
  ProcessEvents();
  lists = SelectAwaiting("first", 0);
  ASSERT_NE(lists, nullptr);
  EXPECT_EQ(FieldEdit(lists->ItemView()->m_design, "Name")->text(), "first 0");

  // So it is stored, and read again after reopening.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "open" : "reopened");
    if (pass == 1) {
      CloseAnsweringNo();
      doc = Open(path);
      ASSERT_NE(doc, nullptr);
    }
    EXPECT_EQ(doc->GetDatabase()->FindTable("Orders")->GetRowCount(TRUE), 3);
    EXPECT_EQ(RowName(doc, "first", 0), "first 0");
    EXPECT_EQ(RowName(doc, "second", 0), "second 0 judged");
    EXPECT_EQ(RowName(doc, "first", 1), "first 1");
    EXPECT_EQ(RowName(doc, "second", 1), "gone");
    CFlowStore store;
    store.SetDatabase(doc->GetDatabase());
    EXPECT_EQ(store.GetMaxMachineID("first"), 2);
    EXPECT_EQ(store.GetMaxMachineID("second"), 2) << "the cancelled flow's number stays used";
    std::unique_ptr<CFlowMachine> judged = store.LoadInstance("second", 0);
    ASSERT_NE(judged, nullptr);
    EXPECT_NE(judged->CurrentItem()->m_completionTime, 0);
    std::unique_ptr<CFlowMachine> waiting = store.LoadInstance("first", 0);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->CurrentItem()->m_completionTime, 0);
    EXPECT_EQ(store.LoadInstance("second", 1), nullptr);
  }
}

// A template deleted while two of its flows are open and made again numbers its flows
// past theirs: its next flow, cancelled, takes only its own row, and the one after it
// starts on its own row. The other template's numbers go on as they were.
TEST_F(FlowCommandsTest, ATemplateMadeAgainNumbersItsFlowsPastTheOnesStillOpen) {
  CDataDoc* doc = OpenOrdersDatabase("again");
  ASSERT_NE(doc, nullptr);
  for (const char* name : {"FA", "FB"}) SaveOneStepFlow(doc, name);
  // Starts a flow of `flow` with `typed` in its row; the number it took (-1 failed).
  auto start = [&](const char* flow, const char* typed) {
    CNewFlowView* view = OpenNewFlow(Frame(), m_sink, flow);
    if (view == nullptr) return -1;
    const int number = view->JudgeFrame()->ItemView()->m_newFlowNumber;
    QLineEdit* name = FieldEdit(view->JudgeFrame()->ItemView()->m_design, "Name");
    if (name == nullptr) return -1;
    name->setText(typed);
    m_sink.Clear();
    if (!view->JudgeFrame()->SendCommand(ID_FLOW_SUBMIT)) return -1;
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{}) << flow << " started without a word";
    ProcessEvents();
    return number;
  };
  ASSERT_EQ(start("FB", "fb 0"), 0);
  ASSERT_EQ(start("FB", "fb 1"), 1);
  ASSERT_EQ(start("FA", "fa 0"), 0);

  // FB deleted from the template list, then made again.
  ASSERT_TRUE(Frame()->SendCommand(ID_FLOW_TEMPLATES));
  auto* templates = qobject_cast<CFlowTemplateView*>(Frame()->GetActiveChildFrame()->GetOtherView());
  ASSERT_NE(templates, nullptr);
  const QList<QListWidgetItem*> found = templates->findItems(QStringLiteral("FB"), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  templates->setCurrentItem(found.front());
  found.front()->setSelected(true);
  m_sink.QueueAnswer(IDYES);
  templates->OnDeleteFlow();
  CFlowStore store;
  store.SetDatabase(doc->GetDatabase());
  ASSERT_EQ(store.LoadTemplate("FB"), nullptr);
  SaveOneStepFlow(doc, "FB");
  ASSERT_TRUE(doc->OpenTable("Orders", TRUE));  // the template list is read afresh next
  ProcessEvents();

  CNewFlowView* cancelled = OpenNewFlow(Frame(), m_sink, "FB");
  ASSERT_NE(cancelled, nullptr);
  EXPECT_EQ(cancelled->JudgeFrame()->ItemView()->m_newFlowNumber, 2) << "past the open flows' numbers";
  ASSERT_TRUE(cancelled->JudgeFrame()->SendCommand(ID_FLOW_CANCEL_NEW));
  ProcessEvents();
  EXPECT_EQ(RowName(doc, "FB", 0), "fb 0");
  EXPECT_EQ(RowName(doc, "FB", 1), "fb 1");
  EXPECT_EQ(RowName(doc, "FB", 2), "gone");
  for (int id : {0, 1}) {
    SCOPED_TRACE(id);
    EXPECT_NE(store.LoadInstance("FB", id), nullptr);
    EXPECT_NE(SelectAwaiting("FB", id), nullptr) << "its task and the in-box entry stay";
  }

  EXPECT_EQ(start("FB", "fb 3"), 3) << "the cancelled flow's number stays used";
  EXPECT_EQ(RowName(doc, "FB", 3), "fb 3");
  EXPECT_NE(store.LoadInstance("FB", 3), nullptr);
  EXPECT_EQ(start("FA", "fa 1"), 1);
  EXPECT_EQ(doc->GetDatabase()->FindTable("Orders")->GetRowCount(TRUE), 5);
}

// A new flow's form left without a submit, whatever road it leaves by, takes back the
// row it added and the number, as if the flow had never been opened; values typed into it
// are given up only when the applicant says so (No to 40731). One submitted keeps both.
TEST_F(FlowCommandsTest, ANewFlowLeftUnsubmittedTakesBackItsRowAndNumberByEveryRoadOut) {
  CString path;
  CDataDoc* doc = OpenOrdersDatabase("left", &path);
  ASSERT_NE(doc, nullptr);
  SaveOneStepFlow(doc, "leave");
  std::vector<CString> said;  // what the road out asked, in order
  const struct {
    const char* name;
    bool typed;  // a value typed into the form, never submitted
    std::function<void()> leave;
  } roads[] = {
      {"the in-box shown in its place", false,
       [&] {
         ASSERT_TRUE(Frame()->SendCommand(ID_FLOW_AWAITING));
         ProcessEvents();
       }},
      {"the table shown in its place", true,
       [&] {
         ASSERT_TRUE(doc->OpenTable("Orders", TRUE));
         ProcessEvents();
       }},
      {"the document closed", true,
       [&] {
         ASSERT_TRUE(Frame()->SendCommand(ID_FILE_CLOSE));
         ProcessEvents();
       }},
      {"the program closed", true,
       [&] {
         Frame()->close();
         ProcessEvents();
         said = m_sink.Messages();
         Restart();
       }},
  };
  const CString question = LoadResString(IDS_NEW_FLOW_UNSUBMITTED);
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    CNewFlowView* view = OpenTheOnlyNewFlow(Frame(), m_sink);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->JudgeFrame()->ItemView()->m_newFlowNumber, 0);
    ASSERT_EQ(doc->GetDatabase()->FindTable("Orders")->GetRowCount(TRUE), 1);
    if (road.typed) FieldEdit(view->JudgeFrame()->ItemView()->m_design, "Name")->setText("typed");
    m_sink.Clear();
    for (int i = 0; i < 4; ++i) m_sink.QueueAnswer(IDNO);
    said.clear();
    road.leave();
    if (said.empty()) said = m_sink.Messages();
    EXPECT_EQ(std::count(said.begin(), said.end(), question), road.typed ? 1 : 0);
    if (!said.empty() && road.typed) EXPECT_EQ(said.front(), question) << "asked before anything goes";
    m_sink.Clear();
    const std::vector<CDataDoc*> open = m_app->GetDocTemplate()->GetDocuments();
    doc = open.empty() ? Open(path) : open.front();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetDatabase()->FindTable("Orders")->GetRowCount(TRUE), 0);
    CFlowStore store;
    store.SetDatabase(doc->GetDatabase());
    EXPECT_EQ(store.GetMaxMachineID("leave"), 0);
  }
  // Submitted, the flow keeps its row and number whatever follows.
  CNewFlowView* view = OpenTheOnlyNewFlow(Frame(), m_sink);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->JudgeFrame()->SendCommand(ID_FLOW_SUBMIT));
  ProcessEvents();
  CloseAnsweringNo();
  doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(RowName(doc, "leave", 0), "");
  CFlowStore store;
  store.SetDatabase(doc->GetDatabase());
  EXPECT_EQ(store.GetMaxMachineID("leave"), 1);
}

// Leaving a new flow's form with values typed in asks first: 取消 keeps the form with its
// row and values, 是 submits the flow before the other view shows, and a form with
// nothing typed goes without a question even where its row holds computed values.
TEST_F(FlowCommandsTest, LeavingANewFlowsTypedValuesIsAskedAndEachAnswerHolds) {
  // Beside its "Name" and "Note", a column whose value the table computes: the form shows
  // it, nobody types it.
  std::unique_ptr<COTableDef> table = MakeTable("Orders", 0);
  ASSERT_TRUE(table->AddField("Length", kFieldDouble, FALSE));
  table->FindField("Length")->SetFormula("LEN([Name])+1");
  DynamicDowncast<CWndDesignData>(table->FindInputWindow(CString::FromUtf8("录入"), TRUE))
      ->GenerateInputWindow();
  const CString source = Scratch("asked.odb");
  WriteDocument(source, Tables(std::move(table)));
  CDataDoc* doc = Open(source);
  ASSERT_NE(doc, nullptr);
  doc = Open(ExportAndClose(doc, "asked.mdb"));
  ASSERT_NE(doc, nullptr);
  COTableDef* orders = doc->GetDatabase()->FindTable("Orders");
  SaveOneStepFlow(doc, "asked");
  const CString question = LoadResString(IDS_NEW_FLOW_UNSUBMITTED);

  // Nothing typed: no question, the row and its number go.
  CNewFlowView* view = OpenTheOnlyNewFlow(Frame(), m_sink);
  ASSERT_NE(view, nullptr);
  m_sink.Clear();
  ASSERT_TRUE(doc->OpenTable("Orders", TRUE));
  ProcessEvents();
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{});
  EXPECT_EQ(orders->GetRowCount(TRUE), 0);

  // Typed, and 取消: the form stays with what was typed.
  view = OpenTheOnlyNewFlow(Frame(), m_sink);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->JudgeFrame()->ItemView()->m_newFlowNumber, 0) << "the number came back";
  FieldEdit(view->JudgeFrame()->ItemView()->m_design, "Name")->setText("kept");
  m_sink.Clear();
  m_sink.QueueAnswer(IDCANCEL);
  EXPECT_FALSE(doc->OpenTable("Orders", TRUE));
  ProcessEvents();
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{question});
  ASSERT_EQ(Frame()->GetActiveChildFrame()->GetOtherView(), view);
  EXPECT_EQ(FieldEdit(view->JudgeFrame()->ItemView()->m_design, "Name")->text(), "kept");
  EXPECT_EQ(orders->GetRowCount(TRUE), 1);
  EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("app/new_flow_kept_form.png")));

  // 是: submitted with what was typed, then the table shows.
  m_sink.Clear();
  m_sink.QueueAnswer(IDYES);
  EXPECT_TRUE(doc->OpenTable("Orders", TRUE));
  ProcessEvents();
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{question});
  EXPECT_EQ(Frame()->GetActiveChildFrame()->GetOtherView(), nullptr) << "the table shows";
  EXPECT_EQ(RowName(doc, "asked", 0), "kept");
  CFlowStore store;
  store.SetDatabase(doc->GetDatabase());
  EXPECT_NE(store.LoadInstance("asked", 0), nullptr);
  EXPECT_EQ(store.GetMaxMachineID("asked"), 1);
}

TEST_F(FlowCommandsTest, TheHistoryFollowsEachAnswerOpinionAndJudgementAtOnce) {
  ASSERT_NE(StartReview("history"), nullptr);
  ASSERT_TRUE(Frame()->SendCommand(ID_FLOW_AWAITING));
  ProcessEvents();
  auto* lists = qobject_cast<CFlowView*>(Frame()->GetActiveChildFrame()->GetOtherView());
  ASSERT_NE(lists, nullptr);
  CFlowFrame* frame = lists->Frame();
  ASSERT_EQ(frame->InBoxView()->topLevelItemCount(), 1);
  QTreeWidgetItem* item = frame->InBoxView()->topLevelItem(0);
  frame->InBoxView()->setCurrentItem(item);
  item->setSelected(true);
  ProcessEvents();
  // The history's rows, newest first: step handler, decision, time, opinion.
  auto history = [&] {
    std::vector<std::vector<QString>> rows;
    for (int i = 0; i < frame->StateView()->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = frame->StateView()->topLevelItem(i);
      rows.push_back({row->text(0), row->text(1), row->text(2), row->text(3)});
    }
    return rows;
  };
  const QString notJudged = ToQString(LoadResString(57613));
  ASSERT_EQ(history().size(), 1u);
  EXPECT_EQ(history()[0][1], notJudged);

  // 同意, and No to submitting: the history says so at once, and again when it is taken back.
  m_sink.QueueAnswer(IDNO);
  ASSERT_TRUE(frame->JudgeFrame()->SendCommand(ID_FLOW_AGREE));
  EXPECT_EQ(history()[0][1], QString::fromUtf8("同意"));
  ASSERT_TRUE(frame->JudgeFrame()->SendCommand(ID_FLOW_AGREE));
  EXPECT_EQ(history()[0][1], notJudged);

  // The opinion shows as soon as it is given.
  WhenDialogShows(IDD_JUDGE_OPINION, [](QDialog* dialog) {
    dialog->findChild<QPlainTextEdit*>("1029")->setPlainText("fine");
    dialog->accept();
  });
  ASSERT_TRUE(frame->JudgeFrame()->SendCommand(ID_FLOW_OPINION));
  EXPECT_EQ(history()[0][3], "fine");

  // 同意 and Yes: judged; the next step waits on top, the judged one below with its time.
  m_sink.QueueAnswer(IDYES);
  ASSERT_TRUE(frame->JudgeFrame()->SendCommand(ID_FLOW_AGREE));
  std::vector<std::vector<QString>> judged = history();
  ASSERT_EQ(judged.size(), 2u);
  EXPECT_EQ(judged[0][1], notJudged);
  EXPECT_EQ(judged[1][1], QString::fromUtf8("同意"));
  EXPECT_FALSE(judged[1][2].isEmpty()) << "the time of the judgement";
  EXPECT_EQ(judged[1][3], "fine");
  ProcessEvents();  // the in-box is filled afresh
  EXPECT_EQ(history(), judged);
}

// Two sessions on one database file, logged in as the same judge, show one flow. One
// agrees, and the flow goes on to the next judge's step. The other's form, still on the
// first step, answers, gives an opinion, saves its row and submits: each is refused and
// told, nothing is written, and the next judge's step stands unjudged.
TEST_F(FlowCommandsTest, AFormLeftOpenJudgesNoStepThatIsNotItsUsers) {
  CString path;
  CDataDoc* first = OpenOrdersDatabase("stale", &path);
  ASSERT_NE(first, nullptr);
  std::vector<std::unique_ptr<CFlowItem>> steps;
  steps.push_back(JudgeStep("check", "Admin", {"final", "final", ""}, 0));
  steps.push_back(JudgeStep("final", "fin", {"", "check", ""}, 1));
  SaveFlow(first, "review", std::move(steps));
  StartTheOnlyFlow();
  CFlowFrame* stale = SelectAwaiting("review", 0);
  ASSERT_NE(stale, nullptr);
  QLineEdit* name = FieldEdit(stale->ItemView()->m_design, "Name");
  ASSERT_NE(name, nullptr);
  name->setText("typed in the stale form");

  // The second session: a document of its own on the same file, its window on top.
  CDataDoc* second = m_app->GetDocTemplate()->OpenDocumentFile(Frame(), path);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  CFlowFrame* fresh = SelectAwaiting("review", 0);
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(fresh, stale);
  // The first session's form, finding the flow's row, left Orders' record set on it, and
  // the statement keeps the file's shared lock until the record set moves: the second
  // session's commit would wait out the busy timeout and fail. Released here, as the
  // first session's next write releases it.
  first->GetDatabase()->m_connection.GetActiveConnection()->BeforeChange();
  m_sink.Clear();
  m_sink.QueueAnswer(IDYES);
  ASSERT_TRUE(fresh->JudgeFrame()->SendCommand(ID_FLOW_AGREE));
  ASSERT_EQ(m_sink.Messages(),
            (std::vector<CString>{LoadResString(IDS_SUBMIT_QUESTION), LoadResString(IDS_SUBMITTED)}));
  ProcessEvents();

  const struct {
    const char* name;
    UINT command;
  } roads[] = {{"不同意", ID_FLOW_DISAGREE}, {"同意", ID_FLOW_AGREE},    {"有待研究", ID_FLOW_TO_STUDY},
               {"意见", ID_FLOW_OPINION},    {"保存修改", ID_FLOW_SAVE}, {"提交审批", ID_FLOW_SUBMIT}};
  WhenDialogShows(IDD_JUDGE_OPINION, [](QDialog* dialog) {
    ADD_FAILURE() << "the opinion of a step not his is asked for";
    dialog->findChild<QPlainTextEdit*>("1029")->setPlainText("stale opinion");
    dialog->accept();
  });
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    m_sink.Clear();
    m_sink.QueueAnswer(IDYES);  // were he asked to submit
    ASSERT_TRUE(stale->JudgeFrame()->SendCommand(road.command));
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_NOT_JUDGE)});
  }
  ProcessEvents();

  // As the file holds it, read by the second session.
  CFlowStore store;
  store.SetDatabase(second->GetDatabase());
  std::unique_ptr<CFlowMachine> flow = store.LoadInstance("review", 0);
  ASSERT_NE(flow, nullptr);
  ASSERT_EQ(flow->GetItemCount(), 2);
  EXPECT_EQ(flow->GetItem(0)->m_answer, CFlowItem::kAgree);
  EXPECT_NE(flow->GetItem(0)->m_completionTime, 0);
  EXPECT_EQ(flow->GetItem(1)->m_name, "final");
  EXPECT_EQ(flow->GetItem(1)->m_answer, CFlowItem::kNoAnswer) << "no answer in the next judge's name";
  EXPECT_EQ(flow->GetItem(1)->m_description, "");
  EXPECT_EQ(flow->GetItem(1)->m_completionTime, 0);
  std::vector<CFlowStore::HistoryRow> history;
  ASSERT_TRUE(store.ReadHistory("review", 0, history));
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].handler, "fin");
  EXPECT_EQ(history[0].decision, LoadResString(57613)) << "未审批";
  second->GetDatabase()->FindTable("Orders")->LoadRows();
  EXPECT_EQ(RowName(second, "review", 0), "") << "the stale form's value is not written";
  // The first session's in-box follows the store: the flow has left it.
  std::vector<CFlowStore::ListRow> awaiting;
  ASSERT_TRUE(store.ReadFlowList(CFlowStore::kAwaiting, "Admin", awaiting));
  EXPECT_TRUE(awaiting.empty());
  EXPECT_EQ(stale->InBoxView()->topLevelItemCount(), 0);
}

TEST_F(FlowCommandsTest, FlowViewsTakeTheWindowUntilATableIsOpened) {
  const CString path = Scratch("flows.odb");
  WriteDocument(path, Tables(MakeTable("Orders", 2)));
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  CMainFrame* frame = Frame();
  CChildFrame* child = frame->GetActiveChildFrame();
  ASSERT_NE(child, nullptr);
  CDataView* table = child->GetActiveDataView();
  const QString title = child->windowTitle();

  EXPECT_TRUE(frame->SendCommand(ID_FLOW_TEMPLATES));
  auto* templates = qobject_cast<CFlowTemplateView*>(child->GetOtherView());
  ASSERT_NE(templates, nullptr);
  EXPECT_EQ(child->widget(), templates);
  EXPECT_EQ(child->GetActiveView(), static_cast<CView*>(templates));
  EXPECT_EQ(templates->GetDocument(), doc) << "the document's commands still reach it";
  EXPECT_NE(child->windowTitle(), title);

  // The lists replace the template list; another list refills the same view.
  EXPECT_TRUE(frame->SendCommand(ID_FLOW_AWAITING));
  ProcessEvents();
  auto* lists = qobject_cast<CFlowView*>(child->GetOtherView());
  ASSERT_NE(lists, nullptr);
  EXPECT_TRUE(frame->SendCommand(ID_FLOW_NOTIFIED));
  EXPECT_EQ(child->GetOtherView(), lists);
  EXPECT_EQ(lists->Frame()->InBoxView()->ListType(), 2);
  EXPECT_TRUE(frame->SendCommand(ID_FLOW_SUBMITTED));
  EXPECT_TRUE(frame->SendCommand(ID_FLOW_JUDGED));
  EXPECT_EQ(lists->Frame()->InBoxView()->ListType(), 4);

  // Opening a table shows the table view again, the same one, with the table.
  EXPECT_TRUE(doc->OpenTable("Orders", TRUE));
  ProcessEvents();
  EXPECT_EQ(child->GetOtherView(), nullptr);
  EXPECT_EQ(child->widget(), table);
  EXPECT_TRUE(table->isVisible());
  EXPECT_EQ(child->GetActiveView(), static_cast<CView*>(table));
  EXPECT_EQ(table->GetTableName(), "Orders");
}

TEST_F(FlowCommandsTest, TheListsNameThemselvesAndAClickOnTheSelectedTableBringsItBack) {
  const CString path = Scratch("named.odb");
  WriteDocument(path, Tables(MakeTable("Orders", 2), MakeTable("Notes", 1)));
  ASSERT_NE(Open(path), nullptr);
  CMainFrame* frame = Frame();
  CChildFrame* child = frame->GetActiveChildFrame();
  CTableTreeView* tree = frame->m_pTableTree;
  ASSERT_TRUE(FindTreeItem(tree, "Orders", nullptr, TRUE, TRUE));
  ProcessEvents();
  ASSERT_EQ(child->windowTitle(), "Orders");

  // Each view names what it shows, in the window's caption and, for the lists, above them.
  const struct {
    UINT command;
    const char* name;
    bool list;
  } views[] = {{ID_FLOW_AWAITING, "待审公文", true},
               {ID_FLOW_SUBMITTED, "已提公文", true},
               {ID_FLOW_JUDGED, "已审公文", true},
               {ID_FLOW_NOTIFIED, "公文通知", true},
               {ID_FLOW_TEMPLATES, "新建公文", false},
               {ID_FLOW_AWAITING, "待审公文", true}};
  for (const auto& v : views) {
    ASSERT_TRUE(frame->SendCommand(v.command));
    ProcessEvents();
    EXPECT_EQ(child->windowTitle(), QString::fromUtf8(v.name)) << v.name;
    if (!v.list) continue;
    auto* lists = qobject_cast<CFlowView*>(child->GetOtherView());
    ASSERT_NE(lists, nullptr);
    auto* heading = lists->findChild<QLabel*>(QStringLiteral("FlowListHeading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), QString::fromUtf8(v.name));
    EXPECT_TRUE(heading->isVisible());
  }
  EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("app/flow_list_heading.png")));

  // The table stays selected in the tree all along: clicking it shows it again.
  QTreeWidgetItem* orders = tree->currentItem();
  ASSERT_NE(orders, nullptr);
  ASSERT_TRUE(orders->isSelected());
  ASSERT_EQ(orders->text(0), "Orders");
  const QPoint at = tree->visualItemRect(orders).center();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  ProcessEvents();
  EXPECT_EQ(child->GetOtherView(), nullptr);
  ASSERT_NE(child->GetActiveDataView(), nullptr);
  EXPECT_EQ(child->GetActiveDataView()->GetTableName(), "Orders");
  EXPECT_EQ(child->windowTitle(), "Orders");
  // With the table view shown, the same click changes nothing.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  ProcessEvents();
  EXPECT_EQ(child->GetActiveDataView()->GetTableName(), "Orders");
}

TEST_F(FlowCommandsTest, AFlowStartedByAMemberReachesTheHeadOfItsDepartment) {
  // The administrator sets up a department headed by bob with ann in it, in a database.
  const CString source = Scratch("team.odb");
  WriteDocument(source, Tables(MakeTableWithWindow("Orders", 0)), {{"Admin", ""}, {"ann", ""}, {"bob", ""}});
  m_login.QueueAttempt("Admin", "");
  CDataDoc* doc = Open(source);
  ASSERT_NE(doc, nullptr);
  CODatabase* db = doc->GetDatabase();
  db->AddDepartment("Sales");
  db->FindDepartment("Sales")->m_heads = {"bob"};
  for (const char* member : {"ann", "bob"}) db->FindUser(member)->m_department = "Sales";
  db->FindTable("Orders")->m_allowedDepartments = {"Sales"};  // the department works on the orders
  const CString path = ExportAndClose(doc, "team.mdb");

  // A template whose approver is the first choice the design dialog offers.
  QueueLoginAs("Admin", "", path);
  doc = Open(path);
  ASSERT_NE(doc, nullptr);
  std::vector<std::unique_ptr<CFlowItem>> steps;
  steps.push_back(JudgeStep("head", FlowHandlerChoices(doc->GetDatabase()).front(), {"", "", ""}, 1));
  SaveFlow(doc, "leave", std::move(steps));
  m_sink.QueueAnswer(IDNO);
  m_app->CloseAllDocuments();
  ProcessEvents();

  // ann starts the flow from the template list.
  QueueLoginAs("ann", "", path);
  doc = Open(path);
  ASSERT_NE(doc, nullptr);
  StartTheOnlyFlow();
  m_sink.QueueAnswer(IDNO);
  m_app->CloseAllDocuments();
  ProcessEvents();

  // bob, the head, finds it in his in-box.
  QueueLoginAs("bob", "", path);
  doc = Open(path);
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(Frame()->SendCommand(ID_FLOW_AWAITING));
  ProcessEvents();
  auto* lists = qobject_cast<CFlowView*>(Frame()->GetActiveChildFrame()->GetOtherView());
  ASSERT_NE(lists, nullptr);
  EXPECT_EQ(lists->Frame()->InBoxView()->topLevelItemCount(), 1);
  ProcessEvents();
  EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("app/flow_inbox.png")));
}

TEST_F(FlowCommandsTest, AnEndStepSendsTheFlowBackOnARefusalAndApprovesOnAnAnswerLeadingNowhere) {
  CString path;
  CDataDoc* doc = StartReview("review", &path);
  ASSERT_NE(doc, nullptr);

  // Each judgement from the in-box, answered and submitted with Yes.
  const std::vector<CString> submitted{LoadResString(IDS_SUBMIT_QUESTION), LoadResString(IDS_SUBMITTED)};
  auto inbox = [&] {
    EXPECT_TRUE(Frame()->SendCommand(ID_FLOW_AWAITING));
    ProcessEvents();
    auto* lists = qobject_cast<CFlowView*>(Frame()->GetActiveChildFrame()->GetOtherView());
    return lists != nullptr ? lists->Frame() : nullptr;
  };
  for (const auto& [answer, step] : {std::pair{ID_FLOW_AGREE, "check"},
                                     {ID_FLOW_DISAGREE, "final"},  // back to the check
                                     {ID_FLOW_AGREE, "check"},
                                     {ID_FLOW_AGREE, "final"}}) {  // approved
    SCOPED_TRACE(step);
    CFlowFrame* lists = inbox();
    ASSERT_NE(lists, nullptr);
    ASSERT_EQ(lists->InBoxView()->topLevelItemCount(), 1) << "the flow waits for Admin";
    QTreeWidgetItem* item = lists->InBoxView()->topLevelItem(0);
    EXPECT_EQ(item->text(1), QString::fromUtf8(step));
    lists->InBoxView()->setCurrentItem(item);
    item->setSelected(true);
    m_sink.Clear();
    m_sink.QueueAnswer(IDYES);
    ASSERT_TRUE(lists->JudgeFrame()->SendCommand(answer));
    EXPECT_EQ(m_sink.Messages(), submitted);
    ProcessEvents();
  }
  EXPECT_EQ(inbox()->InBoxView()->topLevelItemCount(), 0) << "finished";

  // Opened again, the flow is finished at its approved end step.
  m_sink.QueueAnswer(IDNO);
  m_app->CloseAllDocuments();
  ProcessEvents();
  doc = Open(path);
  ASSERT_NE(doc, nullptr);
  CFlowStore store;
  store.SetDatabase(doc->GetDatabase());
  std::unique_ptr<CFlowMachine> instance = store.LoadInstance("review", 0);
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(instance->GetItemCount(), 4);
  EXPECT_EQ(instance->CurrentItem()->m_name, "final");
  EXPECT_EQ(instance->CurrentItem()->m_answer, CFlowItem::kAgree);
  EXPECT_NE(instance->CurrentItem()->m_completionTime, 0);
  EXPECT_EQ(inbox()->InBoxView()->topLevelItemCount(), 0);
}

TEST_F(FlowCommandsTest, AFinishingJudgementWhoseTaskTheDatabaseKeepsLeavesTheFlowOpenAndListed) {
  CDataDoc* doc = OpenOrdersDatabase("closing");
  ASSERT_NE(doc, nullptr);
  std::vector<std::unique_ptr<CFlowItem>> steps;
  steps.push_back(JudgeStep("final", "Admin", {"", "", ""}, 1));
  SaveFlow(doc, "closing", std::move(steps));
  StartTheOnlyFlow();
  // From now on the database refuses to take any flow off the open tasks.
  CADODataBase& db = doc->GetDatabase()->m_connection;
  ASSERT_TRUE(db.Execute("CREATE TRIGGER tv_keep BEFORE DELETE ON " + db.QuoteName("osysTask") +
                         " BEGIN SELECT RAISE(ABORT, 'refused'); END"));

  // Agreed from the in-box (the answer is kept even when the submit fails), or submitted
  // again as answered.
  auto judge = [&](UINT command) {
    EXPECT_TRUE(Frame()->SendCommand(ID_FLOW_AWAITING));
    ProcessEvents();
    auto* lists = qobject_cast<CFlowView*>(Frame()->GetActiveChildFrame()->GetOtherView());
    ASSERT_NE(lists, nullptr);
    CFlowFrame* frame = lists->Frame();
    ASSERT_EQ(frame->InBoxView()->topLevelItemCount(), 1) << "the flow waits for Admin";
    QTreeWidgetItem* item = frame->InBoxView()->topLevelItem(0);
    frame->InBoxView()->setCurrentItem(item);
    item->setSelected(true);
    m_sink.Clear();
    m_sink.QueueAnswer(IDYES);
    ASSERT_TRUE(frame->JudgeFrame()->SendCommand(command));
    ProcessEvents();
  };
  auto inBox = [&] {
    EXPECT_TRUE(Frame()->SendCommand(ID_FLOW_AWAITING));
    ProcessEvents();
    auto* lists = qobject_cast<CFlowView*>(Frame()->GetActiveChildFrame()->GetOtherView());
    return lists != nullptr ? lists->Frame()->InBoxView()->topLevelItemCount() : -1;
  };
  auto finished = [&] {
    CFlowStore store;
    store.SetDatabase(doc->GetDatabase());
    std::unique_ptr<CFlowMachine> instance = store.LoadInstance("closing", 0);
    return instance != nullptr && instance->CurrentItem()->m_completionTime != 0;
  };

  judge(ID_FLOW_AGREE);
  const std::vector<CString> said = m_sink.Messages();
  ASSERT_EQ(said.size(), 2u) << "the question, then the refusal";
  EXPECT_EQ(said[0], LoadResString(IDS_SUBMIT_QUESTION));
  EXPECT_NE(said[1], LoadResString(IDS_SUBMITTED));
  EXPECT_FALSE(finished()) << "the judgement went with the task";
  EXPECT_EQ(inBox(), 1) << "still open, still listed";

  // Once the database lets the task go, the same judgement finishes the flow.
  ASSERT_TRUE(db.Execute("DROP TRIGGER tv_keep"));
  judge(ID_FLOW_SUBMIT);
  ASSERT_FALSE(m_sink.Messages().empty());
  EXPECT_EQ(m_sink.Messages().back(), LoadResString(IDS_SUBMITTED));
  EXPECT_TRUE(finished());
  EXPECT_EQ(inBox(), 0);
}

}  // namespace
