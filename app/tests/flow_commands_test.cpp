// The document's flow commands in a running program: the views they show take the place
// of the table view in the document's window, and opening a table brings it back.

#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "workflow/flow_list_views.h"
#include "workflow/flow_views.h"
#include "workflow/workflow_ids.h"

namespace {

using FlowCommandsTest = ProgramTest;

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
  EXPECT_EQ(child->windowTitle(), title);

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

}  // namespace
