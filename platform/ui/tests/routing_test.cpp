/*
 * Checks the route of a command from the main frame to the active view, its document, the child
 * frame, the main frame itself and the application, stopping at the first handler. Small overrides
 * wire the frames together, so no window has to be shown. OnCmdMsg walks the route to execute,
 * update or probe, while SendCommand also lets an update handler veto the command. Posted commands
 * wait until Qt delivers its posted events.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/cmd_ui.h"
#include "platform/ui/frame_route.h"
#include "platform/ui/win_app.h"

namespace {

constexpr UINT kCmd = 32870;

class TestView : public CView {};
class TestDoc : public CDocument {};

// Answers the route's questions about view and main frame from plain pointers that the test sets.
// The pointers own nothing and may be null.
class TestChild : public CMDIChildWnd {
 public:
  CView* GetActiveView() const override { return m_view; }
  CMDIFrameWnd* GetMDIFrame() const override { return m_frame; }
  CView* m_view = nullptr;
  CMDIFrameWnd* m_frame = nullptr;
};

class TestMain : public CMDIFrameWnd {
 public:
  CMDIChildWnd* MDIGetActive() const override { return m_active; }
  CMDIChildWnd* m_active = nullptr;
};

// A main frame with one child frame showing one view of one document.
struct World {
  // Links the objects in both directions: main leads down to child and view, and child leads back
  // to main. The application is not linked here, so the route has to find it by itself.
  World() {
    view.SetDocument(&doc);
    child.m_view = &view;
    child.m_frame = &main;
    main.m_active = &child;
  }
  // Any name not listed yields the application, so a misspelt name in a test maps its handler
  // there without an error.
  CCmdTarget& Target(const std::string& name, CWinApp& app) {
    if (name == "view") return view;
    if (name == "doc") return doc;
    if (name == "child") return child;
    if (name == "main") return main;
    return app;
  }
  // Members are destroyed in reverse order, so the frames and the view go before the document they
  // refer to.
  TestDoc doc;
  TestView view;
  TestChild child;
  TestMain main;
};

// The world and the application behind it; handlers record who ran.
class RoutingTest : public ::testing::Test {
 protected:
  // The name is captured by value because the handler runs long after this call has returned.
  void Handle(const std::string& name, UINT id = kCmd) {
    m_world.Target(name, m_app).MapCommand(id, [this, name] { m_ran.push_back(name); });
  }

  // Declared before the world, so the application exists before the targets and outlives them.
  CWinApp m_app{"platform_ui_routing"};
  World m_world;
  TestView& m_view = m_world.view;
  TestDoc& m_doc = m_world.doc;
  TestChild& m_child = m_world.child;
  TestMain& m_main = m_world.main;
  std::vector<std::string> m_ran;
};

TEST_F(RoutingTest, ReachesViewDocumentChildMainFrameAndApplicationInOrder) {
  struct Case {
    std::vector<std::string> handlers;
    std::string expected;  // empty: nobody
  };
  // Each row drops the first handler of the row above, so the expected receiver moves one step
  // along the route.
  const Case cases[] = {
      {{"view", "doc", "child", "main", "app"}, "view"},
      {{"doc", "child", "main", "app"}, "doc"},
      {{"child", "main", "app"}, "child"},
      {{"main", "app"}, "main"},
      {{"app"}, "app"},
      {{}, ""},
  };
  // Handlers mapped on the application stay there and refer to the vector of their own case. With
  // a shared id, the last case, which expects nobody, would reach one of them after its vector was
  // gone.
  UINT id = 40000;  // the application outlives the cases: one id per case
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    World world;
    std::vector<std::string> ran;
    ++id;
    for (const std::string& h : c.handlers)
      world.Target(h, m_app).MapCommand(id, [&ran, h] { ran.push_back(h); });
    EXPECT_EQ(world.main.SendCommand(id), !c.expected.empty());
    EXPECT_EQ(ran, c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected});
  }
}

TEST_F(RoutingTest, UpdateHandlersFollowTheSameRouteAndStopAtTheFirst) {
  std::vector<std::string> updated;
  m_doc.MapUpdate(kCmd, [&](CCmdUI*) { updated.push_back("doc"); });
  m_main.MapUpdate(kCmd, [&](CCmdUI*) { updated.push_back("main"); });
  CCmdUI ui(kCmd);
  // The message enters at the main frame, yet the document's handler wins: a frame offers it to
  // its active child before looking at its own entries.
  EXPECT_TRUE(m_main.OnCmdMsg(kCmd, CmdPass::update, &ui));
  EXPECT_EQ(updated, std::vector<std::string>{"doc"});
  // An update handler is not a command handler: the probe finds none.
  EXPECT_FALSE(m_main.OnCmdMsg(kCmd, CmdPass::probe, nullptr));
  Handle("app");
  EXPECT_TRUE(m_main.OnCmdMsg(kCmd, CmdPass::probe, nullptr));
  EXPECT_TRUE(m_ran.empty()) << "a probe runs nothing";
}

TEST_F(RoutingTest, WithoutAnActiveChildTheMainFrameAndApplicationRemain) {
  Handle("view");
  Handle("main");
  // The view still has its handler, but nothing leads to it any more.
  m_main.m_active = nullptr;
  EXPECT_TRUE(m_main.SendCommand(kCmd));
  EXPECT_EQ(m_ran, std::vector<std::string>{"main"});
}

TEST_F(RoutingTest, ACommandSentToTheChildFrameStillReachesTheMainFrameAndApplication) {
  Handle("app");
  // The child has no handler itself. It passes the command on through its main frame, which is why
  // the handler added there next takes precedence over the application's.
  EXPECT_TRUE(m_child.SendCommand(kCmd));
  Handle("main");
  EXPECT_TRUE(m_child.SendCommand(kCmd));
  EXPECT_EQ(m_ran, (std::vector<std::string>{"app", "main"}));
}

TEST_F(RoutingTest, ALaterEntryHidesAnEarlierOneAndRangesPassTheirId) {
  std::vector<UINT> got;
  m_view.MapCommandRange(100, 110, [&](UINT id) { got.push_back(id); });
  // Recorded as 0 to tell it from the range handler, which would record 105. Both ends of the
  // range belong to it: 110 runs and 111 finds nobody.
  m_view.MapCommand(105, [&] { got.push_back(0); });  // a derived class's own handler
  EXPECT_TRUE(m_main.SendCommand(104));
  EXPECT_TRUE(m_main.SendCommand(105));
  EXPECT_TRUE(m_main.SendCommand(110));
  EXPECT_FALSE(m_main.SendCommand(111));
  EXPECT_EQ(got, (std::vector<UINT>{104, 0, 110}));
}

TEST_F(RoutingTest, ACommandDisabledByItsUpdateHandlerIsDropped) {
  bool enabled = false;
  Handle("app");
  // The update handler sits on the view and the command handler on the application, so the veto
  // must hold for the whole route, not just for one target.
  m_view.MapUpdate(kCmd, [&](CCmdUI* ui) { ui->Enable(enabled); });
  EXPECT_FALSE(m_main.SendCommand(kCmd));
  EXPECT_TRUE(m_ran.empty());
  enabled = true;
  EXPECT_TRUE(m_main.SendCommand(kCmd));
  EXPECT_EQ(m_ran, std::vector<std::string>{"app"});
  // Calling the route directly skips the check, as the framework's OnCmdMsg does.
  enabled = false;
  EXPECT_TRUE(m_main.OnCmdMsg(kCmd, CmdPass::execute, nullptr));
  EXPECT_EQ(m_ran.size(), 2u);
}

TEST(PostedCommands, RunAfterSentOnesAndInTheOrderPosted) {
  CCmdTarget a, b;
  std::vector<UINT> order;
  // Command 1 posts 2 and 3, sends 4 and posts 5. The sent 4 runs at once, inside the handler of
  // 1, giving 1, 4; the posted ones follow on delivery as 2, 3, 5, in one order across both
  // targets.
  a.MapCommandRange(1, 99, [&](UINT id) {
    order.push_back(id);
    if (id == 1) {
      a.PostCommand(2);
      b.PostCommand(3);
      a.SendCommand(4);
      a.PostCommand(5);
    }
  });
  b.MapCommandRange(1, 99, [&](UINT id) { order.push_back(id); });
  a.SendCommand(1);
  EXPECT_EQ(order, (std::vector<UINT>{1, 4}));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(order, (std::vector<UINT>{1, 4, 2, 3, 5}));
}

TEST(PostedCommands, ArePassedOverWhenTheirTargetIsGone) {
  int ran = 0;
  auto target = std::make_unique<CCmdTarget>();
  target->MapCommand(7, [&] { ++ran; });
  target->PostCommand(7);
  // The target goes while its command is still waiting. The count must stay 0 both on destruction
  // and on the later delivery.
  target.reset();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(ran, 0);
}

}  // namespace
