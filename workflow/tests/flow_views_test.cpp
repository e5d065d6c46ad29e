// The flow form, the new-flow view and the document's flow commands, over a SQLite
// document whose table "Orders" has a generated input window.

#include "workflow/flow_views.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolBar>

#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/runtime/run_controls.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/tests/modal_script.h"
#include "workflow/flow_commands.h"
#include "workflow/flow_item_view.h"
#include "workflow/flow_list_views.h"
#include "workflow/tests/workflow_fixture.h"
#include "workflow/workflow_ids.h"

namespace {

// 同意 (agree) and 未审批 (not judged), code page 936.
#define TV_AGREE "\xCD\xAC\xD2\xE2"
#define TV_NOT_JUDGED "\xCE\xB4\xC9\xF3\xC5\xFA"

// The document's side of the flow views: the commands they send it.
class RecordingDocument : public CDocument {
 public:
  // Maps the two commands the flow form sends back when it is done. The handlers do nothing but
  // log, so a test sees whether and when a command arrived without any view changing.
  RecordingDocument() {
    for (UINT id : {ID_FLOW_TEMPLATES, ID_FLOW_AWAITING})
      MapCommand(id, [this, id] { m_commands.push_back(id); });
  }
  // The ids in order of arrival, repeats included, so comparing the whole vector also catches a
  // refresh that was asked for twice.
  std::vector<UINT> m_commands;
};

// A document window that shows one view at a time.
class TestHost : public CFlowDocumentHost {
 public:
  // Store and document are borrowed, not owned: both have to outlive the host.
  TestHost(CFlowStore* store, CDocument* document) : m_store(store), m_document(document) {
    m_window.resize(640, 720);
  }
  CFlowStore* GetFlowStore() override { return m_store; }
  CString GetFilesFolder() const override { return CString(); }
  CDocument* GetDocument() override { return m_document; }
  QWidget* GetShownView() const override { return m_shown; }
  // Takes the view out of its unique_ptr and gives it to m_window, which deletes it as its Qt
  // parent. The old view goes by deleteLater, not delete: a double click in the template list
  // replaces that very list from inside its own signal, and an immediate delete would destroy the
  // object under the running call.
  BOOL ReplaceView(std::unique_ptr<QWidget> view, CView* /*route*/) override {
    if (m_shown != nullptr) m_shown->deleteLater();
    m_shown = view.release();
    m_shown->setParent(&m_window);
    m_shown->setGeometry(m_window.rect());
    m_shown->show();
    // Tells a view that was kept from one replaced by another of the same type.
    ++m_replaced;
    return TRUE;
  }

  CFlowStore* m_store;
  CDocument* m_document;
  QWidget m_window;
  // Turns null by itself when Qt deletes the view, so no dangling pointer is handed out.
  QPointer<QWidget> m_shown;
  int m_replaced = 0;
};

// The defaults stand for an update that neither enables nor checks the command.
struct CommandState {
  bool enabled = false;
  int check = 0;
  bool operator==(const CommandState&) const = default;
};

// Keeps what the update handler sets instead of passing it to a menu item or button, so the state
// of a command can be tested without a widget.
class ProbeCmdUI : public CCmdUI {
 public:
  using CCmdUI::CCmdUI;
  CommandState m_state;

 protected:
  void DoEnable(bool on) override { m_state.enabled = on; }
  void DoSetCheck(int check) override { m_state.check = check; }
};

// Asks the target for the state of one command and returns it by value; the command itself is not
// sent.
CommandState Probe(CCmdTarget& target, UINT id) {
  ProbeCmdUI ui(id);
  ui.DoUpdate(&target, true);
  return ui.m_state;
}

// The edit box of `field` in the window the form shows; null when none is shown.
QLineEdit* FieldEdit(const CFlowItemView& view, const char* field) {
  if (view.m_design == nullptr) return nullptr;
  // The generated window holds record buttons as well, hence the cast on each object. The first
  // edit box with the field's name decides: if it has no Qt line edit behind it, the result is
  // null and no later box is tried.
  for (int i = 0; i < view.m_design->GetObjectCount(); ++i) {
    auto* edit = dynamic_cast<CWndEditBox*>(view.m_design->GetItem(i));
    if (edit == nullptr || edit->m_fieldName != field) continue;
    auto* control = dynamic_cast<CWidgetControl*>(edit->GetControl());
    return control != nullptr ? qobject_cast<QLineEdit*>(control->Widget()) : nullptr;
  }
  return nullptr;
}

// The recording document belongs to the fixture because the frames from JudgeOn are given its
// address; being locals of a test body, they are gone before it is.
class FlowViewsTest : public WorkflowTest {
 protected:
  // Reads the table behind the views, with rows counted from 0, so a test can tell what was
  // written from what a form merely shows.
  CString Cell(const char* field, int row) {
    CString text;
    m_doc->FindTable("Orders")->GetCellText(field, row, &text, 0);
    return text;
  }
  // Asks the store for the list of `user`, whoever the document's current user is, so the effect
  // on one user can be checked while another is at work.
  std::vector<CFlowStore::ListRow> List(int type, const char* user) {
    std::vector<CFlowStore::ListRow> rows;
    m_store.ReadFlowList(type, user, rows);
    return rows;
  }
  // A form on list 1 showing the flow (name, id), posting to m_document.
  std::unique_ptr<CJudgeFrame> JudgeOn(const CString& name, int id) {
    // The mode counts as much as the flow: the same flow shown in the notifications or judged mode
    // offers no judgement commands.
    auto frame = std::make_unique<CJudgeFrame>(&m_store);
    frame->ItemView()->SetDocument(&m_document);
    frame->ItemView()->m_mode = CFlowItemView::kAwaitingList;
    frame->ItemView()->ShowFlow(name, id);
    return frame;
  }

  RecordingDocument m_document;
};

// One flow is followed from start to end, each stage building on the rows and the number left by
// the one before, so the stages can't be reordered. The ASSERTs stand where a null view or an
// empty list would make the next line crash.
TEST_F(FlowViewsTest, AFlowRunsFromTheTemplateListThroughTheInBoxToTheHistory) {
  SaveApproval("approval");
  AddOrderWindow();
  CDocument document;
  auto host = std::make_shared<TestHost>(&m_store, &document);
  MapFlowCommands(document, host);
  EXPECT_EQ(Probe(document, ID_FLOW_TEMPLATES), (CommandState{true, 0}));

  // ann, of Sales, who may work on the orders, starts a flow from the template list.
  m_doc->FindTable("Orders")->m_allowedDepartments = {"Sales"};
  m_doc->m_currentUser = "ann";
  document.SendCommand(ID_FLOW_TEMPLATES);
  auto* templates = qobject_cast<CFlowTemplateView*>(host->m_shown);
  ASSERT_NE(templates, nullptr);
  EXPECT_EQ(Entries(templates), CStringArray{"approval"});
  // A second command for the list on show must keep the view, and with it the user's selection, so
  // the replace count stays at 1.
  document.SendCommand(ID_FLOW_TEMPLATES);
  EXPECT_EQ(host->m_replaced, 1) << "the list is shown already";
  // The answer has to be waiting beforehand: the emit below opens the new flow completely before
  // it returns.
  m_sink.QueueAnswer(IDYES);
  Highlight(templates, "approval");
  emit templates->itemDoubleClicked(templates->item(0));
  auto* newFlow = qobject_cast<CNewFlowView*>(host->m_shown);
  ASSERT_NE(newFlow, nullptr);
  CFlowItemView* form = newFlow->JudgeFrame()->ItemView();
  COTableDef* orders = m_doc->FindTable("Orders");
  ASSERT_EQ(orders->GetRowCount(TRUE), 1);
  // The number is taken when the form opens, not at submit. In a new database the first flow gets
  // 0, its row is found at index 0, and the counter then reads 1, the number the next flow will
  // get.
  const int id = form->m_newFlowNumber;
  EXPECT_EQ(orders->FindFlowRow("approval", id), 0);
  EXPECT_EQ(m_store.GetMaxMachineID("approval"), id + 1);
  // A flow that has not been submitted has no step to judge, so agreeing is off while submitting
  // is on.
  EXPECT_EQ(Probe(*newFlow->JudgeFrame(), ID_FLOW_AGREE), (CommandState{false, 0}));
  EXPECT_EQ(Probe(*newFlow->JudgeFrame(), ID_FLOW_SUBMIT), (CommandState{true, 0}));
  QLineEdit* name = FieldEdit(*form, "Name");
  ASSERT_NE(name, nullptr);
  name->setText("paper");
  FieldEdit(*form, "Amount")->setText("12.5");
  // Lets Qt deliver the pending layout and paint events before the picture is taken.
  QApplication::processEvents();
  SaveScreenshot(&host->m_window, "flow_new.png");

  // Submitting writes the row, opens the flow in the approver's in-box and goes back to
  // the template list.
  newFlow->JudgeFrame()->SendCommand(ID_FLOW_SUBMIT);
  // The row is written within the command itself; the change of view has to wait for the event
  // loop.
  EXPECT_EQ(Cell("Name", 0), "paper");
  // The posted command runs here and replaces the new-flow view, so `newFlow`, `form` and `name`
  // must not be used from here on.
  QApplication::processEvents();
  EXPECT_NE(qobject_cast<CFlowTemplateView*>(host->m_shown), nullptr);
  ASSERT_EQ(List(CFlowStore::kAwaiting, "Admin").size(), 1u);
  EXPECT_EQ(List(CFlowStore::kSubmittedFlows, "ann").size(), 1u);

  // Admin sees it in list 1 with its row and an open judgement.
  m_doc->m_currentUser = "Admin";
  document.SendCommand(ID_FLOW_AWAITING);
  auto* lists = qobject_cast<CFlowView*>(host->m_shown);
  ASSERT_NE(lists, nullptr);
  CInBoxView* inbox = lists->Frame()->InBoxView();
  ASSERT_EQ(inbox->topLevelItemCount(), 1);
  // Making the entry current is what loads its flow into the form and the state list beside it.
  Highlight(inbox, 0);
  CFlowItemView* item = lists->Frame()->ItemView();
  EXPECT_EQ(item->m_instanceNumber, id);
  ASSERT_NE(FieldEdit(*item, "Name"), nullptr);
  EXPECT_EQ(FieldEdit(*item, "Name")->text(), "paper");
  EXPECT_EQ(Column(lists->Frame()->StateView(), 1), CStringArray{TV_NOT_JUDGED});
  EXPECT_EQ(Probe(*lists->Frame()->JudgeFrame(), ID_FLOW_AGREE), (CommandState{true, 0}));
  QApplication::processEvents();
  SaveScreenshot(&host->m_window, "flow_list.png");

  // Agree, and Yes to submitting: the applicant is told, the task goes, the history says
  // 同意 and the in-box is shown afresh.
  m_sink.Clear();
  // The earlier messages are cleared first, so that the comparison below covers this one command
  // and its order: the question comes before the confirmation.
  m_sink.QueueAnswer(IDYES);
  lists->Frame()->JudgeFrame()->SendCommand(ID_FLOW_AGREE);
  EXPECT_EQ(Messages(), (std::vector<CString>{Text(IDS_SUBMIT_QUESTION), Text(IDS_SUBMITTED)}));
  // Agreeing leads to the template's "tell" step, which notifies the applicant. That is why ann
  // gains an entry in the same command that empties Admin's list.
  EXPECT_EQ(List(CFlowStore::kNotifications, "ann").size(), 1u);
  EXPECT_TRUE(List(CFlowStore::kAwaiting, "Admin").empty());
  QApplication::processEvents();
  EXPECT_EQ(host->m_shown, lists) << "the lists stay, refilled";
  EXPECT_EQ(inbox->topLevelItemCount(), 0);
  // Switches the same view to another list, which is why `lists` and `inbox` from above are still
  // good to use.
  document.SendCommand(ID_FLOW_JUDGED);
  ASSERT_EQ(inbox->topLevelItemCount(), 1);
  Highlight(inbox, 0);
  EXPECT_EQ(Column(lists->Frame()->StateView(), 1), CStringArray{TV_AGREE});
  EXPECT_EQ(Probe(*lists->Frame()->JudgeFrame(), ID_FLOW_AGREE), (CommandState{false, 0}))
      << "the notification is current";
  m_doc->m_currentUser = "ann";
  document.SendCommand(ID_FLOW_SUBMITTED);
  EXPECT_EQ(Column(inbox, 0), CStringArray{"approval"});
}

// Sets the view's mode and step kind by hand, which reaches combinations the lists would need
// several users and templates to produce.
TEST_F(FlowViewsTest, CommandsAreEnabledByModeFlowAndStep) {
  SaveApproval("approval");
  AddOrderWindow();
  const int id = StartFlow("approval", "ann");
  // `mode`, `flow` and `other` are the input, the rest the expected states. `answers` stands for
  // agree, disagree and to study together, as these three are enabled alike.
  struct Case {
    const char* what;
    int mode;
    bool flow;
    bool other;
    bool answers, opinion, save, submit, cancel, progress;
  };
  // Compare the two rows with an awaiting flow: on an Other step there is nothing to agree or
  // disagree with, so `answers` turns false while opinion, save and submit stay on. Progress is
  // the reverse of a new flow: off in mode 0, on in the other rows.
  const Case cases[] = {
      {"new flow", 0, false, false, false, false, false, true, true, false},
      {"awaiting, nothing shown", 1, false, false, false, false, false, false, false, true},
      {"awaiting, a flow", 1, true, false, true, true, true, true, false, true},
      {"awaiting, an Other step", 1, true, true, false, true, true, true, false, true},
      {"notifications", 2, true, false, false, false, false, false, false, true},
      {"judged", 4, true, false, false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new frame for each case, so that no flow or flag is carried over from the case before.
    CJudgeFrame frame(&m_store);
    CFlowItemView* view = frame.ItemView();
    view->m_mode = c.mode;
    if (c.flow) view->ShowFlow("approval", id);
    // Set after ShowFlow, so that loading the flow can't overwrite it; the approval template's own
    // step is a manual judgement.
    view->m_isOtherStep = c.other ? TRUE : FALSE;
    for (UINT answer : {ID_FLOW_AGREE, ID_FLOW_DISAGREE, ID_FLOW_TO_STUDY})
      EXPECT_EQ(Probe(frame, answer).enabled, c.answers);
    EXPECT_EQ(Probe(frame, ID_FLOW_OPINION).enabled, c.opinion);
    EXPECT_EQ(Probe(frame, ID_FLOW_SAVE).enabled, c.save);
    EXPECT_EQ(Probe(frame, ID_FLOW_SUBMIT).enabled, c.submit);
    EXPECT_EQ(Probe(frame, ID_FLOW_CANCEL_NEW).enabled, c.cancel);
    EXPECT_EQ(Probe(frame, ID_FLOW_PROGRESS).enabled, c.progress);
  }
  // The tool bar holds the seven buttons in their order, each 50 x 20 at least.
  CJudgeFrame frame(&m_store);
  std::vector<UINT> ids;
  for (QAction* action : frame.ToolBar()->actions()) {
    // The separator counts too. It yields id 0, which is the 0 between the opinion and save
    // buttons in the expected list.
    ids.push_back(CommandIdOf(action));
    if (!action->isSeparator()) {
      EXPECT_GE(frame.ToolBar()->widgetForAction(action)->minimumWidth(), 50);
    }
  }
  EXPECT_EQ(ids, (std::vector<UINT>{ID_FLOW_AGREE, ID_FLOW_DISAGREE, ID_FLOW_TO_STUDY, ID_FLOW_OPINION, 0,
                                    ID_FLOW_SAVE, ID_FLOW_SUBMIT, ID_FLOW_CANCEL_NEW}));
}

// "Orders" gets no input window here, so the test also shows that judging needs the flow but not a
// visible form.
TEST_F(FlowViewsTest, AnswersToggleAskOnlyToSubmitAgreeAndDisagree) {
  SaveApproval("approval");
  const int id = StartFlow("approval", "ann");
  std::unique_ptr<CJudgeFrame> frame = JudgeOn("approval", id);
  CFlowItemView* view = frame->ItemView();
  // Loads the instance anew on each call, so it reports what was saved and not what the view
  // remembers.
  auto stored = [&] { return m_store.LoadInstance("approval", id)->CurrentItem()->m_answer; };

  // Agree, No to submitting: stored; agree again clears it without asking.
  m_sink.QueueAnswer(IDNO);
  frame->SendCommand(ID_FLOW_AGREE);
  EXPECT_EQ(Messages(), std::vector<CString>{Text(IDS_SUBMIT_QUESTION)});
  EXPECT_EQ(stored(), CFlowItem::kAgree);
  EXPECT_EQ(Probe(*frame, ID_FLOW_AGREE), (CommandState{true, 1}));
  // No answer is queued for this click: taking an agreement back must not ask. The message count
  // therefore stays at the 1 from the first click.
  frame->SendCommand(ID_FLOW_AGREE);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(stored(), CFlowItem::kNoAnswer);
  // The view's own copy has to follow the store, as the check mark on the tool bar would otherwise
  // be out of step.
  EXPECT_EQ(view->m_shownAnswer, CFlowItem::kNoAnswer);

  // Submitting with no answer says so and changes nothing.
  m_sink.Clear();
  frame->SendCommand(ID_FLOW_SUBMIT);
  EXPECT_EQ(Messages(), std::vector<CString>{Text(IDS_JUDGE_FIRST)});
  // The refused submit must leave the flow with its judge.
  EXPECT_EQ(List(CFlowStore::kAwaiting, "Admin").size(), 1u);

  // To be studied is saved and never asks; the flow stays in list 1. Disagree replaces it.
  m_sink.Clear();
  frame->SendCommand(ID_FLOW_TO_STUDY);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(stored(), CFlowItem::kToBeStudied);
  EXPECT_EQ(List(CFlowStore::kAwaiting, "Admin").size(), 1u);
  // A flow carries one answer at a time: disagreeing overwrites "to be studied", and answering No
  // to the question keeps the new answer without moving the flow on.
  m_sink.QueueAnswer(IDNO);
  frame->SendCommand(ID_FLOW_DISAGREE);
  EXPECT_EQ(Messages(), std::vector<CString>{Text(IDS_SUBMIT_QUESTION)});
  EXPECT_EQ(stored(), CFlowItem::kDisagree);
  EXPECT_EQ(Probe(*frame, ID_FLOW_DISAGREE), (CommandState{true, 1}));
  EXPECT_EQ(Probe(*frame, ID_FLOW_AGREE), (CommandState{true, 0}));
  EXPECT_TRUE(m_document.m_commands.empty());
}

TEST_F(FlowViewsTest, TheOpinionStartsFromTheStepsDescription) {
  SaveApproval("approval");
  std::unique_ptr<CFlowMachine> flow = m_store.LoadTemplate("approval");
  // Changed in the template before the flow is started, so that the new instance begins with this
  // text.
  flow->GetItem(0)->m_description = "check the amount";
  ASSERT_TRUE(m_store.SaveTemplate(flow.get()));
  const int id = StartFlow("approval", "ann");
  std::unique_ptr<CJudgeFrame> frame = JudgeOn("approval", id);

  QString shown;
  // Registered before the command is sent, because the dialog is modal: SendCommand comes back
  // once this handler has closed it. The edit box is found by its object name, which is its
  // control id as text.
  WhenDialogShows(IDD_JUDGE_OPINION, [&](QDialog* dialog) {
    auto* edit = dialog->findChild<QPlainTextEdit*>("1029");
    shown = edit->toPlainText();
    edit->setPlainText("fine");
    dialog->accept();
  });
  frame->SendCommand(ID_FLOW_OPINION);
  EXPECT_EQ(shown, "check the amount");
  EXPECT_EQ(m_store.LoadInstance("approval", id)->CurrentItem()->m_description, "fine");
  // The same dialog left by reject: the text typed in it is dropped and the opinion stored before
  // stays.
  WhenDialogShows(IDD_JUDGE_OPINION, [](QDialog* dialog) {
    dialog->findChild<QPlainTextEdit*>("1029")->setPlainText("dropped");
    dialog->reject();
  });
  frame->SendCommand(ID_FLOW_OPINION);
  EXPECT_EQ(m_store.LoadInstance("approval", id)->CurrentItem()->m_description, "fine");
}

TEST_F(FlowViewsTest, SavingAndSubmittingWriteTheFormUnlessItIsRefused) {
  SaveApproval("approval");
  AddOrderWindow();
  const int id = StartFlow("approval", "ann");
  std::unique_ptr<CJudgeFrame> frame = JudgeOn("approval", id);
  CFlowItemView* view = frame->ItemView();
  ASSERT_NE(FieldEdit(*view, "Name"), nullptr);
  FieldEdit(*view, "Name")->setText("ink");
  // Saving writes the form's row at once and leaves the flow on its step.
  frame->SendCommand(ID_FLOW_SAVE);
  EXPECT_EQ(Cell("Name", 0), "ink");

  // A refused value stops the submit before anything is judged.
  m_doc->FindTable("Orders")->FindField("Name")->m_required = TRUE;
  FieldEdit(*view, "Name")->setText("");
  // The answer is put straight into the store. With a judgement present, the submit can't be
  // refused for the lack of one, so the single message below must come from the empty required
  // field.
  std::unique_ptr<CFlowMachine> flow = m_store.LoadInstance("approval", id);
  flow->CurrentItem()->m_answer = CFlowItem::kAgree;
  ASSERT_TRUE(m_store.SaveInstance("approval", id, flow.get()));
  m_sink.Clear();
  frame->SendCommand(ID_FLOW_SUBMIT);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0], Text(IDS_SUBMITTED));
  // The refused form writes nothing: the cell still holds the value saved before.
  EXPECT_EQ(Cell("Name", 0), "ink");
  EXPECT_EQ(List(CFlowStore::kAwaiting, "Admin").size(), 1u);
  EXPECT_TRUE(m_document.m_commands.empty());

  // Accepted: judged, said, and the in-box is asked for afresh once the command ended.
  FieldEdit(*view, "Name")->setText("toner");
  m_sink.Clear();
  frame->SendCommand(ID_FLOW_SUBMIT);
  EXPECT_EQ(Messages(), std::vector<CString>{Text(IDS_SUBMITTED)});
  EXPECT_EQ(Cell("Name", 0), "toner");
  EXPECT_TRUE(m_document.m_commands.empty()) << "posted, not sent";
  QApplication::processEvents();
  EXPECT_EQ(m_document.m_commands, std::vector<UINT>{ID_FLOW_AWAITING});
  EXPECT_EQ(List(CFlowStore::kJudgedFlows, "Admin").size(), 1u);
}

TEST_F(FlowViewsTest, AFlowWithoutItsRowShowsNothingAndOffersNoCommand) {
  SaveApproval("approval");
  AddOrderWindow();
  const int id = StartFlow("approval", "ann");
  COTableDef* orders = m_doc->FindTable("Orders");
  // A second flow with a row of its own. Once the first row is gone this one moves up to index 0,
  // where a lookup that fell back to the first row would wrongly find it.
  const int other = StartFlow("approval", "bob");
  // The first flow's row is gone: the second flow's row must not stand in for it.
  ASSERT_TRUE(m_store.CancelNewFlow("approval", id));
  ASSERT_EQ(orders->GetRowCount(TRUE), 1);
  std::unique_ptr<CJudgeFrame> frame = JudgeOn("approval", id);
  EXPECT_EQ(frame->ItemView()->m_design, nullptr);
  // The view drops the number as well as the form; with -1 no command has a flow to act on.
  EXPECT_EQ(frame->ItemView()->m_instanceNumber, -1);
  for (UINT command : {ID_FLOW_AGREE, ID_FLOW_OPINION, ID_FLOW_SAVE, ID_FLOW_SUBMIT})
    EXPECT_FALSE(Probe(*frame, command).enabled) << command;
  // The same view recovers when it is given a flow that has its row, and an empty name with -1
  // clears it again.
  frame->ItemView()->ShowFlow("approval", other);
  EXPECT_NE(frame->ItemView()->m_design, nullptr);
  frame->ItemView()->ShowFlow(CString(), -1);
  EXPECT_EQ(frame->ItemView()->m_design, nullptr);
}

TEST_F(FlowViewsTest, CancellingANewFlowDeletesItsRowAndKeepsItsNumberUsed) {
  SaveApproval("approval");
  AddOrderWindow();
  COTableDef* orders = m_doc->FindTable("Orders");
  // Table and flow name have to be set before OnInitialUpdate, since that call takes the number
  // and appends the row under that flow name.
  auto openNewFlow = [&] {
    auto view = std::make_unique<CNewFlowView>(&m_store);
    view->Bind(&m_document, CString());
    view->JudgeFrame()->SetTableName("Orders");
    view->JudgeFrame()->SetFlowName("approval");
    view->OnInitialUpdate();
    return view;
  };
  std::unique_ptr<CNewFlowView> first = openNewFlow();
  const int number = first->JudgeFrame()->ItemView()->m_newFlowNumber;
  ASSERT_GE(number, 0);
  ASSERT_EQ(orders->GetRowCount(TRUE), 1);
  // Another user takes the next number for a row of their own meanwhile.
  int taken = -1;
  // Goes to the store directly to play the other user, leaving this form's number one behind the
  // counter.
  ASSERT_TRUE(m_store.AllocateMachineID("approval", taken));
  EXPECT_EQ(taken, number + 1);
  ASSERT_TRUE(orders->AppendFlowRow("approval", taken));

  // The row must be found by flow and number. The other user's row was appended later, so deleting
  // the last row would hit the wrong one; after the right delete it moves from index 1 to 0.
  first->JudgeFrame()->SendCommand(ID_FLOW_CANCEL_NEW);
  EXPECT_EQ(orders->GetRowCount(TRUE), 1);
  EXPECT_EQ(orders->FindFlowRow("approval", number), -1);
  EXPECT_EQ(orders->FindFlowRow("approval", taken), 0) << "the other user's row stays";
  QApplication::processEvents();
  EXPECT_EQ(m_document.m_commands, std::vector<UINT>{ID_FLOW_TEMPLATES});
  first.reset();

  // The next new flow gets the following number, and its submit starts the flow under
  // that number although the counter has moved on again.
  std::unique_ptr<CNewFlowView> second = openNewFlow();
  // Numbers are not given back: if the cancelled flow had 0 and the other user took 1, this one
  // gets 2.
  const int next = second->JudgeFrame()->ItemView()->m_newFlowNumber;
  EXPECT_EQ(next, number + 2);
  // Moves the counter past the open form, to 3 in the same example. The submit must still start
  // flow 2, the number its row was appended with, and leave 3 without an instance.
  ASSERT_TRUE(m_store.AllocateMachineID("approval", taken));
  second->JudgeFrame()->SendCommand(ID_FLOW_SUBMIT);
  EXPECT_NE(m_store.LoadInstance("approval", next), nullptr);
  EXPECT_EQ(m_store.LoadInstance("approval", taken), nullptr);
}

// ann and bob are both in Sales, so the department lets both in and the barred list alone makes
// the difference.
TEST_F(FlowViewsTest, AUserWhoMayNotAddToTheTableStartsNoFlow) {
  SaveApproval("approval");
  AddOrderWindow();
  COTableDef* orders = m_doc->FindTable("Orders");
  orders->m_allowedDepartments = {"Sales"};
  CDocument document;
  auto host = std::make_shared<TestHost>(&m_store, &document);
  MapFlowCommands(document, host);
  const struct {
    const char* user;
    bool barred;
    bool started;
  } cases[] = {{"ann", true, false}, {"bob", false, true}};
  for (const auto& c : cases) {
    m_doc->m_currentUser = c.user;
    orders->m_barredModifyUsers = {c.barred ? c.user : ""};
    m_sink.Clear();
    // Forgets the view of the case before, so that the check below can't be met by an old one.
    host->m_shown = nullptr;
    // Called directly and not by a double click, this asks no question, which is why bob's case
    // expects no message at all.
    EXPECT_EQ(ShowFlowItem(host, "approval"), c.started ? TRUE : FALSE) << c.user;
    EXPECT_EQ(orders->GetRowCount(TRUE), c.started ? 1 : 0) << c.user;
    // The right is checked before a number is taken. ann's refusal leaves the counter at 0, and
    // bob's flow then brings it to 1.
    EXPECT_EQ(m_store.GetMaxMachineID("approval"), c.started ? 1 : 0) << c.user << ": no number is used up";
    EXPECT_EQ(qobject_cast<CNewFlowView*>(host->m_shown) != nullptr, c.started) << c.user;
    EXPECT_EQ(m_sink.Messages(), c.started ? std::vector<CString>{}
                                           : std::vector<CString>{LoadResString(34075)})
        << c.user;
  }
}

TEST_F(FlowViewsTest, ANewFlowWithNothingToFillInSaysSo) {
  SaveApproval("approval");
  CDocument document;
  auto host = std::make_shared<TestHost>(&m_store, &document);
  // "Orders" has no input window: no row, no number, no empty page, and the user told.
  EXPECT_FALSE(ShowFlowItem(host, "approval"));
  EXPECT_EQ(Messages(), std::vector<CString>{FormatResString(IDS_NO_FLOW_WINDOW, "Orders")});
  EXPECT_EQ(host->m_shown, nullptr);
  EXPECT_EQ(m_doc->FindTable("Orders")->GetRowCount(TRUE), 0);
  EXPECT_EQ(m_store.GetMaxMachineID("approval"), 0);

  // A new-flow form that got no row says so when it is submitted, and starts nothing.
  CNewFlowView view(&m_store);
  // Builds the view by hand, past the check in ShowFlowItem that refused above, to reach a form
  // that has no row behind it.
  view.Bind(&m_document, CString());
  view.JudgeFrame()->SetTableName("Orders");
  view.JudgeFrame()->SetFlowName("approval");
  view.OnInitialUpdate();
  m_sink.Clear();
  view.JudgeFrame()->SendCommand(ID_FLOW_SUBMIT);
  EXPECT_EQ(Messages(), std::vector<CString>{Text(IDS_NEW_FLOW_WITHOUT_ROW)});
  EXPECT_TRUE(List(CFlowStore::kSubmittedFlows, "Admin").empty());

  // A template without a table says so too; a template that is gone shows nothing.
  CFlowMachine loose;
  // No table name is set, which is what sets this template apart from the approval.
  loose.m_name = "loose";
  ASSERT_TRUE(m_store.SaveTemplate(&loose));
  m_sink.Clear();
  EXPECT_FALSE(ShowFlowItem(host, "loose"));
  EXPECT_EQ(Messages(), std::vector<CString>{Text(IDS_NO_FLOW_TABLE)});
  m_sink.Clear();
  EXPECT_FALSE(ShowFlowItem(host, "missing"));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(host->m_shown, nullptr);
}

TEST_F(FlowViewsTest, AFlowOfARowBarredToItsJudgeShowsNoRowAndSavesNone) {
  // bob judges; the row-rights formula bars him the flow's row, not his own "mine".
  SaveApproval("approval", "bob");
  AddOrderWindow();
  COTableDef* orders = m_doc->FindTable("Orders");
  // The formula has to hold for a row to be open to a user bound by it: "mine" passes, "secret"
  // does not.
  orders->m_userFilter = "[Name]<>\"secret\"";
  // This row is appended before the flow starts, so it takes index 0 and the flow's row index 1. A
  // form or a save that used the first row it may see would end up here.
  ASSERT_TRUE(orders->AppendRow(-1));
  orders->SetCellText("Name", 0, "mine", 1);
  const int id = StartFlow("approval", "ann");
  orders->SetCellText("Name", 1, "secret", 1);
  orders->SetCellDouble("Amount", 1, 99, 1);
  CDocument document;
  auto host = std::make_shared<TestHost>(&m_store, &document);
  MapFlowCommands(document, host);

  struct Case {
    const char* judge;
    bool shown;
  } cases[] = {{"bob", false}, {"Admin", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.judge);
    m_sink.Clear();
    m_doc->m_currentUser = c.judge;
    // List 1 goes by the handler of the current step, so without this change the flow would not
    // appear for Admin.
    if (CString(c.judge) == "Admin") {
      // The administrator judges the same flow in bob's place.
      std::unique_ptr<CFlowMachine> flow = m_store.LoadInstance("approval", id);
      flow->CurrentItem()->m_handler = "Admin";
      m_store.SaveInstance("approval", id, flow.get());
    }
    document.SendCommand(ID_FLOW_AWAITING);
    auto* lists = qobject_cast<CFlowView*>(host->m_shown);
    ASSERT_NE(lists, nullptr);
    CInBoxView* inbox = lists->Frame()->InBoxView();
    // The right to the row does not decide the list: a judge barred from the row still finds the
    // flow waiting.
    ASSERT_EQ(inbox->topLevelItemCount(), 1) << "the flow waits for him";
    Highlight(inbox, 0);
    CFlowItemView* item = lists->Frame()->ItemView();
    QLineEdit* name = FieldEdit(*item, "Name");
    EXPECT_EQ(name != nullptr, c.shown) << "the form shows the flow's row, or nothing";
    if (name != nullptr) EXPECT_EQ(name->text(), "secret");
    EXPECT_EQ(Messages(), c.shown ? std::vector<CString>{} : std::vector<CString>{Text(IDS_NO_MODIFY)})
        << "he is told";
    // 保存 writes nothing under the flow but its own row.
    if (name != nullptr) name->setText("judged");
    // Sent for bob too, although no form is shown: a save without a form must change neither row.
    lists->Frame()->JudgeFrame()->SendCommand(ID_FLOW_SAVE);
    // As stored, whoever reads.
    auto stored = [orders](int row) {
      // Reads the field's cells directly, so the current user's rights can't alter what the checks
      // see.
      return CString(orders->FindField("Name")->m_cellTexts[static_cast<std::size_t>(row)]);
    };
    // For bob both rows keep their texts; for Admin the flow's row alone changes, from "secret" to
    // "judged".
    EXPECT_EQ(stored(0), "mine");
    EXPECT_EQ(stored(1), c.shown ? "judged" : "secret");
  }
}

}  // namespace
