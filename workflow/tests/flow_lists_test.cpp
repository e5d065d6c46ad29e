// The template list, the flow lists and the history of a flow, over a SQLite document.

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSplitter>
#include <algorithm>

#include "platform/ui/tests/modal_script.h"
#include "workflow/flow_list_views.h"
#include "workflow/tests/workflow_fixture.h"
#include "workflow/workflow_ids.h"

namespace {

using FlowListsTest = WorkflowTest;

// 同意 (agree), code page 936.
#define TV_AGREE "\xCD\xAC\xD2\xE2"

CStringArray Names(const QListWidget& list) { return Entries(&list); }

void SelectItem(QListWidget& list, const char* text) { Highlight(&list, text); }

CString Exists(const char* name) {
  CString text;
  text.Format(LoadResString(IDS_FLOW_EXISTS).GetString(), name);
  return text;
}

TEST_F(FlowListsTest, TemplatesAreListedCreatedRenamedAndDeleted) {
  SaveApproval("approval");
  SaveApproval("leave");
  CFlowTemplateView view(&m_store);
  view.Fill();
  EXPECT_EQ(Names(view), (CStringArray{"approval", "leave"}));

  // A new template under a name some template has overwrites nothing.
  WhenDialogShows(IDD_FLOW_DESIGN, [](QDialog* dialog) {
    dialog->findChild<QLineEdit*>("1018")->setText("LEAVE");
    dialog->accept();
  });
  view.SendCommand(ID_FLOW_NEW);
  EXPECT_EQ(Messages(), std::vector<CString>{Exists("LEAVE")});
  EXPECT_EQ(m_store.LoadTemplate("leave")->GetItemCount(), 2);
  WhenDialogShows(IDD_FLOW_DESIGN, [](QDialog* dialog) {
    dialog->findChild<QLineEdit*>("1018")->setText("trip");
    dialog->accept();
  });
  view.SendCommand(ID_FLOW_NEW);
  EXPECT_EQ(Names(view), (CStringArray{"approval", "leave", "trip"}));
  ASSERT_NE(m_store.LoadTemplate("trip"), nullptr);

  // Designing needs a selection; a rename onto another template is refused.
  m_sink.Clear();
  view.SendCommand(ID_FLOW_DESIGN);
  EXPECT_EQ(Messages(), std::vector<CString>{Text(IDS_CHOOSE_FLOW)});
  SelectItem(view, "trip");
  WhenDialogShows(IDD_FLOW_DESIGN, [](QDialog* dialog) {
    dialog->findChild<QLineEdit*>("1018")->setText("approval");
    dialog->accept();
  });
  m_sink.Clear();
  view.SendCommand(ID_FLOW_DESIGN);
  EXPECT_EQ(Messages(), std::vector<CString>{Exists("approval")});
  EXPECT_EQ(m_store.LoadTemplate("approval")->GetItemCount(), 2);

  // Label edits: a name taken says so, letter case alone is ignored, a new name renames
  // the row and the template stored in it.
  m_sink.Clear();
  view.OnEndLabelEdit(2, "Leave");
  EXPECT_EQ(Messages(), std::vector<CString>{Exists("Leave")});
  view.OnEndLabelEdit(2, "TRIP");
  view.OnEndLabelEdit(2, "");
  EXPECT_EQ(Names(view), (CStringArray{"approval", "leave", "trip"}));
  view.OnEndLabelEdit(2, "journey");
  EXPECT_EQ(Names(view), (CStringArray{"approval", "leave", "journey"}));
  ASSERT_NE(m_store.LoadTemplate("journey"), nullptr);
  EXPECT_EQ(m_store.LoadTemplate("journey")->m_name, "journey");

  SelectItem(view, "leave");
  view.SendCommand(ID_FLOW_DELETE);
  EXPECT_EQ(Names(view), (CStringArray{"approval", "journey"}));
  EXPECT_EQ(m_store.LoadTemplate("leave"), nullptr);
  EXPECT_TRUE(view.SendCommand(ID_FLOW_RIGHTS));  // offered, does nothing

  // A double click answered Yes starts a flow of the selected template.
  CString started;
  view.m_onStartFlow = [&](const CString& name) { started = name; };
  SelectItem(view, "approval");
  emit view.itemDoubleClicked(view.item(0));
  EXPECT_EQ(started, "approval");
  view.resize(300, 160);
  view.show();
  SaveScreenshot(&view, "flow_templates.png");
}

// A flow is the design of its table: who may not design it designs, renames and deletes
// none of its templates, and is told so.
TEST_F(FlowListsTest, AMemberWhoMayNotDesignTheTableChangesNoTemplateOfIt) {
  SaveApproval("approval");
  COTableDef* orders = m_doc->FindTable("Orders");
  orders->m_allowedUsers = {"bob"};
  orders->m_barredDesignUsers = {"bob"};
  m_doc->m_currentUser = "bob";
  CFlowTemplateView view(&m_store);
  view.Fill();
  const CString refused = LoadResString(34007);  // 你无权进行数据表设计。
  SelectItem(view, "approval");
  WhenDialogShows(IDD_FLOW_DESIGN, [](QDialog* dialog) { dialog->accept(); });
  m_sink.Clear();
  view.SendCommand(ID_FLOW_DESIGN);
  view.OnEndLabelEdit(0, "mine");
  view.SendCommand(ID_FLOW_DELETE);
  const std::vector<CString> told = Messages();
  EXPECT_EQ(std::count(told.begin(), told.end(), refused), 3) << "the design, the rename and the deletion";
  EXPECT_EQ(Names(view), CStringArray{"approval"});
  std::unique_ptr<CFlowMachine> stored = m_store.LoadTemplate("approval");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetItemCount(), 2);
  // Nor a new one of it.
  WhenDialogShows(IDD_FLOW_DESIGN, [](QDialog* dialog) {
    dialog->findChild<QLineEdit*>("1018")->setText("his");
    auto* table = dialog->findChild<QComboBox*>("1158");
    ASSERT_NE(table, nullptr);
    table->setEditText("Orders");
    dialog->accept();
  });
  m_sink.Clear();
  view.SendCommand(ID_FLOW_NEW);
  EXPECT_EQ(Messages(), std::vector<CString>{refused});
  EXPECT_EQ(m_store.LoadTemplate("his"), nullptr);
}

TEST_F(FlowListsTest, ListsShowTheUsersFlowsAndTheirHistory) {
  SaveApproval("approval");
  const int first = StartFlow("approval", "ann");
  const int second = StartFlow("approval", "bob");
  QSplitter frame(Qt::Vertical);  // made first, so that its panes go before it
  CFlowStateView state(&m_store);
  CInBoxView inbox(&m_store, &state);
  std::vector<std::pair<CString, int>> shown;
  int mode = 0;
  inbox.m_onShowFlow = [&](const CString& name, int id) { shown.emplace_back(name, id); };
  inbox.m_onListType = [&](int type) { mode = type; };

  inbox.ShowList(CFlowStore::kAwaiting);
  EXPECT_EQ(mode, 1);
  ASSERT_EQ(inbox.columnCount(), 4);
  EXPECT_EQ(Column(&inbox, 2), (CStringArray{"bob", "ann"}));
  EXPECT_EQ(Column(&inbox, 1), (CStringArray{"judge", "judge"}));
  EXPECT_FALSE(Column(&inbox, 3)[0].IsEmpty());

  // Judged: the history shows the answer, the flow leaves the list.
  std::unique_ptr<CFlowMachine> flow = m_store.LoadInstance("approval", first);
  flow->CurrentItem()->m_answer = 0;
  flow->CurrentItem()->m_description = "fine by me";
  ASSERT_TRUE(m_store.SaveInstance("approval", first, flow.get()));
  ASSERT_EQ(m_store.Judge("approval", first, "Admin"), CFlowStore::JudgeResult::judged);
  inbox.ShowList(CFlowStore::kAwaiting);
  EXPECT_EQ(Column(&inbox, 2), CStringArray{"bob"});
  inbox.ShowList(CFlowStore::kJudgedFlows);
  ASSERT_EQ(inbox.columnCount(), 3);
  EXPECT_EQ(Column(&inbox, 1), CStringArray{"ann"});
  shown.clear();
  Highlight(&inbox, 0);
  EXPECT_EQ(shown, (std::vector<std::pair<CString, int>>{{"approval", first}}));
  EXPECT_EQ(Column(&state, 0), CStringArray{"Admin"});
  EXPECT_EQ(Column(&state, 1), CStringArray{TV_AGREE});
  EXPECT_EQ(Column(&state, 3), CStringArray{"fine by me"});

  frame.addWidget(&inbox);
  frame.addWidget(&state);
  frame.resize(560, 260);
  frame.show();
  SaveScreenshot(&frame, "flow_lists.png");

  // Delete in a list of the user's own: the rows go, the flows stay.
  m_doc->m_currentUser = "bob";
  inbox.ShowList(CFlowStore::kSubmittedFlows);
  EXPECT_EQ(Column(&inbox, 0), CStringArray{"approval"});
  Highlight(&inbox, 0);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(&inbox, &press);
  EXPECT_EQ(inbox.topLevelItemCount(), 0);
  EXPECT_EQ(state.topLevelItemCount(), 0);
  EXPECT_NE(m_store.LoadInstance("approval", second), nullptr);
  m_doc->m_currentUser = "ann";
  inbox.ShowList(CFlowStore::kSubmittedFlows);
  EXPECT_EQ(inbox.topLevelItemCount(), 1);
  // In the list of flows awaiting the user, Delete does nothing.
  m_doc->m_currentUser = "Admin";
  inbox.ShowList(CFlowStore::kAwaiting);
  Highlight(&inbox, 0);
  QApplication::sendEvent(&inbox, &press);
  EXPECT_EQ(inbox.topLevelItemCount(), 1);
}

TEST_F(FlowListsTest, AnArchiveDocumentShowsEmptyListsWithoutColumns) {
  CODatabase archive;
  CFlowStore store;
  store.SetDatabase(&archive);
  CInBoxView inbox(&store, nullptr);
  inbox.ShowList(CFlowStore::kAwaiting);
  EXPECT_EQ(inbox.columnCount(), 0);
  CFlowTemplateView templates(&store);
  templates.Fill();
  EXPECT_EQ(templates.count(), 0);
}

}  // namespace
